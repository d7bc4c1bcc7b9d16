// Programs that a test starts itself. In a cross build they run through the tests' own emulator:
// the machine is not assumed to hand foreign programs to an emulator by itself.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#ifndef SIGHT_TEST_EMULATOR
#define SIGHT_TEST_EMULATOR ""
#endif

/** The words of the command that starts `program`: the emulator's, if any, then the program. */
inline std::vector<std::string> test_program_command(const std::string &program)
{
    std::vector<std::string> words;
    std::istringstream emulator(SIGHT_TEST_EMULATOR);
    for (std::string word; emulator >> word;) words.push_back(word);
    words.push_back(program);
    return words;
}

/** The same command for a shell command line, each word single-quoted (no word holds a quote). */
inline std::string test_program_shell(const std::string &program)
{
    std::string line;
    for (const std::string &word : test_program_command(program)) line += (line.empty() ? "'" : " '") + word + "'";
    return line;
}
