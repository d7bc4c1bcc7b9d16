// settings-check FILE: whether a settings file that the sight wrote loads cleanly; each problem
// on standard output. Exit 0 sound, 1 problems found, 2 bad arguments.
#include "settings_check.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stderr, "usage: settings-check FILE\n");
        return 2;
    }
    const std::vector<std::string> problems = settings_check_file(argv[1]);
    for (const std::string &problem : problems) std::printf("settings-check: %s: %s\n", argv[1], problem.c_str());
    if (problems.empty()) std::printf("settings-check: %s: every key known and in range, unchanged by a load and a save\n", argv[1]);
    return problems.empty() ? 0 : 1;
}
