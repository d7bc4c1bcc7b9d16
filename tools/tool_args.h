// What the command-line tools share in reading their arguments: a refusal carries the line the tool
// prints before its exit status 2.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <string>

struct bad_argument {
    std::string message;
};

/** The whole number `text` gives for option `name`, within lo..hi; anything else (not a number,
 *  trailing characters, out of range) throws a bad_argument naming the option, the range with its
 *  `unit` and the text. */
inline long whole_in(const std::string &name, const std::string &text, long lo, long hi, const char *unit = "")
{
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || v < lo || v > hi) {
        throw bad_argument{name + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                           unit + ", not '" + text + "'"};
    }
    return v;
}
