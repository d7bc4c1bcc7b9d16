#!/usr/bin/env bash
# Checks the sight's ballistic solver against an independent published solver, py-ballisticcalc,
# installed from the Python package registry into a virtual environment of its own under build/
# (never a dependency of the product or of the default test run).
#   tools/ballistics-reference/run.sh tables   rewrite tables/reference.csv (committed; the
#                                              ballistics_reference_tests compare against it)
#   tools/ballistics-reference/run.sh speed    time the same trajectory in py-ballisticcalc and,
#                                              with the release benchmarks built, give the ratio
set -euo pipefail
usage="usage: tools/ballistics-reference/run.sh tables|speed [reference.py's options]
Installs py-ballisticcalc in a virtual environment under build/ (first run) and checks the sight's
solver against it: tables rewrites tables/reference.csv, speed times both solvers.
Exit status: 0 done, else the failing step's; 2 bad arguments."
case "${1:-tables}" in
    -h|--help) echo "$usage"; exit 0 ;;
    tables|speed) ;;
    *) echo "run.sh: unknown command '$1'" >&2; echo "$usage" >&2; exit 2 ;;
esac
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
venv="$root/build/ballistics-reference/venv"
python=/usr/bin/python3  # Debian's: the one whose venv module the install script provides

if [[ ! -x "$venv/bin/python" ]]; then
    "$python" -m venv "$venv"
fi
# Pinned so that the committed tables can be reproduced; the compiled engines are optional.
"$venv/bin/pip" install --quiet --disable-pip-version-check "py-ballisticcalc==3.1.1"
"$venv/bin/pip" install --quiet --disable-pip-version-check "py-ballisticcalc-exts==3.1.1" ||
    echo "run.sh: py-ballisticcalc-exts not available; timing the pure-Python engine only" >&2

command="${1:-tables}"
shift || true
case "$command" in
    tables) "$venv/bin/python" -W ignore::DeprecationWarning "$here/reference.py" tables "$@" ;;
    speed)
        bench="$root/build/release/bench/bench"
        if [[ -x "$bench" ]]; then
            "$venv/bin/python" -W ignore::DeprecationWarning "$here/reference.py" speed --bench "$bench" "$@"
        else
            echo "run.sh: $bench not built (cmake --build build/release --target bench); Python timings only" >&2
            "$venv/bin/python" -W ignore::DeprecationWarning "$here/reference.py" speed "$@"
        fi
        ;;
esac
