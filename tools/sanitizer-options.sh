# The sanitizers' run-time options, one place for every run under a sanitizer: tools/test.sh
# sources this file, tools/shuffle-tests and tools/storm read it (tools/sanitizers.py). One
# "export NAME=VALUE" a line, no quotes and no spaces in a value; $tools stands for this folder
# (the sourcing script sets it).
export LSAN_OPTIONS=suppressions=$tools/lsan.supp:print_suppressions=0
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$tools/tsan.supp
