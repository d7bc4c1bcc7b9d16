"""The sanitizers' run-time options for the Python tools that run tests or the simulator, read from
tools/sanitizer-options.sh, which tools/test.sh sources: every run under a sanitizer reports alike."""
import os

TOOLS = os.path.dirname(os.path.abspath(__file__))


def sanitizer_options():
    """NAME: VALUE for each option the file exports, with its folder put in for $tools."""
    options = {}
    with open(os.path.join(TOOLS, "sanitizer-options.sh")) as lines:
        for line in lines:
            if not line.startswith("export "):
                continue
            name, _, value = line[len("export "):].strip().partition("=")
            options[name] = value.replace("$tools", TOOLS)
    return options
