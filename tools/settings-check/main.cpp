// settings-check FILE: whether a settings file that the sight wrote loads cleanly; each problem
// on standard output. Exit 0 sound, 1 problems found, 2 bad arguments.
#include "settings_check.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char USAGE[] =
    "usage: settings-check FILE\n"
    "Checks a settings file the sight wrote: every key known, every value within the range the\n"
    "sight writes it in, every bullet weight beside its format mark, nothing changed by a load and\n"
    "a save (on a private copy; FILE is never changed). One line on standard output per problem.\n"
    "Exit status: 0 sound, 1 problems found, 2 bad arguments.\n";

}  // namespace

int main(int argc, char **argv)
{
    // Help is searched across all arguments first, so it wins beside anything else.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        // Any other argument starting with '-' is refused, so a file whose name begins with '-'
        // cannot be given.
        if (argv[i][0] == '-') {
            std::fprintf(stderr, "settings-check: unknown option '%s' (settings-check --help)\n", argv[i]);
            return 2;
        }
    }
    if (argc != 2) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    // Each string is one problem; an empty list means the file is sound.
    const std::vector<std::string> problems = settings_check_file(argv[1]);
    for (const std::string &problem : problems) std::printf("settings-check: %s: %s\n", argv[1], problem.c_str());
    // A sound file still gets one line, so the output is never empty.
    if (problems.empty()) std::printf("settings-check: %s: every key known and in range, unchanged by a load and a save\n", argv[1]);
    return problems.empty() ? 0 : 1;
}
