// Key script parsing.
#include "key_script.h"

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

constexpr std::array<std::pair<const char *, int>, 14> KEY_NAMES{{
    {"HOME", 1}, {"POWER", 2}, {"LRF", 3}, {"RECORD", 4}, {"SHUTTER", 5}, {"PHOTO", 7}, {"LOCK", 9},
    {"UPGRADE", 10}, {"PREV", 11}, {"NEXT", 12}, {"ENTER", 13}, {"BACK", 14}, {"FAST_PREV", 15},
    {"FAST_NEXT", 16},
}};

constexpr std::array<const char *, 5> PHONE_SETTINGS{{"palette", "zoom", "brightness", "contrast", "scene"}};

std::optional<int> parse_int(const std::string &word)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int> key_script_code(const std::string &word)
{
    for (const auto &[name, code] : KEY_NAMES)
        if (word == name) return code;
    const std::optional<int> code = parse_int(word);
    if (code && *code >= 1 && *code <= 16) return code;
    return std::nullopt;
}

key_script key_script_parse(const std::string &text)
{
    key_script script;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string command, argument, extra, rest;
        words >> command >> argument >> extra >> rest;
        if (command.empty()) continue;
        auto fail = [&](const std::string &why) {
            script.error = "line " + std::to_string(number) + ": " + why;
            script.steps.clear();
            return script;
        };
        key_script_step step{key_script_step::kind::stop, 0, 1, {}, 0, 0};
        step.line = number;
        if (!rest.empty()) return fail("too many words");
        if (command == "wait") {
            const std::optional<int> ms = parse_int(argument);
            if (!ms || *ms < 0 || !extra.empty()) return fail("wait needs a number of milliseconds");
            step.what = key_script_step::kind::wait;
            step.value = *ms;
        } else if (command == "key") {
            const std::optional<int> code = key_script_code(argument);
            if (!code) return fail("unknown key '" + argument + "'");
            step.what = key_script_step::kind::key;
            step.value = *code;
            if (!extra.empty()) {
                const std::optional<int> repeat = parse_int(extra);
                if (!repeat || *repeat < 1 || *repeat > 1000) return fail("a key repeats 1..1000 times");
                step.repeat = *repeat;
            }
        } else if (command == "snap") {
            if (argument.empty() || !extra.empty()) return fail("snap needs one name");
            if (argument.find('/') != std::string::npos) return fail("a snapshot name has no '/'");
            step.what = key_script_step::kind::snap;
            step.name = argument;
        } else if (command == "show" || command == "hide") {
            if (argument.empty() || !extra.empty()) return fail(command + " needs one widget name");
            step.what = command == "show" ? key_script_step::kind::show : key_script_step::kind::hide;
            step.name = argument;
        } else if (command == "phone") {
            int setting = -1;
            for (size_t i = 0; i < PHONE_SETTINGS.size(); ++i)
                if (argument == PHONE_SETTINGS[i]) setting = static_cast<int>(i);
            const std::optional<int> value = parse_int(extra);
            if (setting < 0 || !value || *value < 0)
                return fail("phone needs palette, zoom, brightness, contrast or scene and a value");
            step.what = key_script_step::kind::phone;
            step.name = argument;
            step.setting = setting;
            step.value = *value;
        } else if (command == "stop") {
            if (!argument.empty()) return fail("stop takes no argument");
        } else {
            return fail("unknown command '" + command + "'");
        }
        script.steps.push_back(step);
    }
    return script;
}

key_script key_script_load(const std::string &path)
{
    std::ifstream file(path);
    if (!file) {
        key_script script;
        script.error = "cannot read " + path;
        return script;
    }
    std::stringstream text;
    text << file.rdbuf();
    return key_script_parse(text.str());
}
