// Key script parsing: one table row per command, with its usage and the parser of its arguments.
#include "key_script.h"

#include "standin/standin_internal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <utility>

namespace {

using kind = key_script_step::kind;
using words = std::vector<std::string>;

// Codes 6 and 8 have no name here, but key_script_code still accepts them written as numbers,
// since it takes any number from 1 to 16.
constexpr std::array<std::pair<const char *, int>, 14> KEY_NAMES{{
    {"HOME", 1}, {"POWER", 2}, {"LRF", 3}, {"RECORD", 4}, {"SHUTTER", 5}, {"PHOTO", 7}, {"LOCK", 9},
    {"UPGRADE", 10}, {"PREV", 11}, {"NEXT", 12}, {"ENTER", 13}, {"BACK", 14}, {"FAST_PREV", 15},
    {"FAST_NEXT", 16},
}};

// A setting's index in this array becomes step.setting, so the order is part of the script format:
// palette is 0 and scene is 4.
constexpr std::array<const char *, 5> PHONE_SETTINGS{{"palette", "zoom", "brightness", "contrast", "scene"}};

constexpr int MAX_KEY_REPEAT = 1000;
constexpr int MAX_FAIL_CALLS = 1'000'000;
constexpr double MAX_DISTANCE_M = 99'999.9;
// 0x8000'0000 is the two's-complement bit pattern of INT32_MIN.
constexpr uint32_t PHONE_WORD_MOST_NEGATIVE = 0x8000'0000u;  // INT32_MIN as the phone sends it

// from_chars accepts no leading whitespace or '+', and the whole word must be used: "12x" and "+5"
// are refused, as is a number outside the range of int.
std::optional<int> parse_int(const std::string &word)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

std::optional<int> parse_int_in(const std::string &word, int low, int high)
{
    const std::optional<int> value = parse_int(word);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

// from_chars also reads "inf" and "nan", which the isfinite check refuses; exponent forms such as
// "1e3" pass.
std::optional<double> parse_real_in(const std::string &word, double low, double high)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Only the exact lowercase words are accepted; "ON" and "1" are refused.
std::optional<int> parse_on_off(const std::string &word)
{
    if (word == "on") return 1;
    if (word == "off") return 0;
    return std::nullopt;
}

// Each parser fills the step from the command's arguments (their count already checked) and
// gives an error message, or "" when they are good.
using parser = std::string (*)(const words &args, key_script_step &step);

// min_args and max_args are checked in key_script_parse before parse runs, so a parser may read
// args[0] up to args[min_args - 1] freely and must test args.size() only for the optional ones.
struct Command {
    const char *name;
    kind what;
    int min_args;
    int max_args;
    const char *usage;
    parser parse;
};

std::string parse_wait(const words &args, key_script_step &step)
{
    const std::optional<int> ms = parse_int_in(args[0], 0, INT32_MAX);
    if (!ms) return "wait needs a number of milliseconds";
    step.value = *ms;
    return "";
}

// Without a second word, step.repeat keeps the value a fresh key_script_step holds.
std::string parse_key(const words &args, key_script_step &step)
{
    const std::optional<int> code = key_script_code(args[0]);
    if (!code) return "unknown key '" + args[0] + "'";
    step.value = *code;
    if (args.size() > 1) {
        const std::optional<int> repeat = parse_int_in(args[1], 1, MAX_KEY_REPEAT);
        if (!repeat) return "a key repeats 1.." + std::to_string(MAX_KEY_REPEAT) + " times";
        step.repeat = *repeat;
    }
    return "";
}

std::string parse_snap(const words &args, key_script_step &step)
{
    if (args[0].find('/') != std::string::npos) return "a snapshot name has no '/'";
    step.name = args[0];
    return "";
}

// Any single word is taken; whether such a widget exists is not checked here.
std::string parse_widget(const words &args, key_script_step &step)
{
    step.name = args[0];
    return "";
}

std::string parse_menu(const words &args, key_script_step &step)
{
    if (args[0] != "factory_menu") return "no menu '" + args[0] + "' to open";
    step.name = args[0];
    return "";
}

// The phone app hands the device a 32-bit word: a negative number arrives as its two's
// complement, and one beyond 32 bits saturates to the word's limits. Both limits are outside
// every setting's range, so a script can ask for anything and the bridge must refuse it.
std::optional<uint32_t> parse_phone_word(const std::string &word)
{
    int64_t value = 0;
    const char *begin = word.data();
    const char *end = begin + word.size();
    const auto [stop, ec] = std::from_chars(begin, end, value);
    // from_chars still moves past all the digits of an out-of-range number, so such a word passes
    // this check and is saturated below; the empty-word test also guarantees front() has a
    // character to read.
    if (stop != end || begin == end) return std::nullopt;
    const bool negative = word.front() == '-';
    if (ec == std::errc::result_out_of_range) return negative ? PHONE_WORD_MOST_NEGATIVE : UINT32_MAX;
    if (ec != std::errc()) return std::nullopt;
    if (value < INT32_MIN) return PHONE_WORD_MOST_NEGATIVE;
    if (value > int64_t{UINT32_MAX}) return UINT32_MAX;
    return static_cast<uint32_t>(value);
}

// An unknown setting and a bad value give the same message, which names all five settings.
std::string parse_phone(const words &args, key_script_step &step)
{
    int setting = -1;
    for (size_t i = 0; i < PHONE_SETTINGS.size(); ++i)
        if (args[0] == PHONE_SETTINGS[i]) setting = static_cast<int>(i);
    const std::optional<uint32_t> value = parse_phone_word(args[1]);
    if (setting < 0 || !value) return "phone needs palette, zoom, brightness, contrast or scene and an integer";
    step.name = args[0];
    step.setting = setting;
    step.phone_word = *value;
    return "";
}

std::string parse_nothing(const words &, key_script_step &) { return ""; }

std::string parse_battery(const words &args, key_script_step &step)
{
    const std::optional<int> level = parse_int_in(args[0], 0, 100);
    if (!level) return "the battery level is 0..100";
    step.value = *level;
    return "";
}

std::string parse_switch(const words &args, key_script_step &step)
{
    const std::optional<int> on = parse_on_off(args[0]);
    if (!on) return "on or off, not '" + args[0] + "'";
    step.value = *on;
    return "";
}

std::string parse_compass(const words &args, key_script_step &step)
{
    const std::optional<int> heading = parse_int_in(args[0], 0, 359);
    // The heading must be an integer, while pitch and roll may have fractions; the doubles are
    // narrowed to float on storing.
    const std::optional<double> pitch = parse_real_in(args[1], -90, 90);
    const std::optional<double> roll = parse_real_in(args[2], -180, 180);
    if (!heading || !pitch || !roll) return "the heading is 0..359, the pitch -90..90 and the roll -180..180 degrees";
    step.compass.azimuth_deg = *heading;
    step.compass.pitch_deg = static_cast<float>(*pitch);
    step.compass.roll_deg = static_cast<float>(*roll);
    return "";
}

std::string parse_recoil(const words &args, key_script_step &step)
{
    // The recoil value shares the compass member of the step, in its own recoil field.
    const std::optional<double> value = parse_real_in(args[0], -1e6, 1e6);
    if (!value) return "recoil needs a number";
    step.compass.recoil = static_cast<float>(*value);
    return "";
}

std::string parse_hotspot(const words &args, key_script_step &step)
{
    const std::optional<int> x = parse_int_in(args[0], 0, 639);
    const std::optional<int> y = parse_int_in(args[1], 0, 511);
    if (!x || !y) return "the hot spot lies at 0..639, 0..511";
    step.point = {*x, *y};
    return "";
}

// A status number is any int, unchecked against the two named states.
std::string parse_shutter(const words &args, key_script_step &step)
{
    if (args[0] == "free") {
        step.value = STANDIN_SHUTTER_FREE;
    } else if (args[0] == "locked") {
        step.value = STANDIN_SHUTTER_LOCKED;
    } else if (const std::optional<int> status = parse_int(args[0])) {
        step.value = *status;
    } else {
        return "the shutter is free, locked or a status number";
    }
    return "";
}

std::string parse_date(const words &args, key_script_step &step)
{
    // The two words are joined with one space, the separator key_script_date accepts besides 'T'.
    const std::optional<standin_date_time> when = key_script_date(args[0] + " " + args[1]);
    if (!when) return "no such date and time '" + args[0] + " " + args[1] + "'";
    step.when = *when;
    return "";
}

std::string parse_distance(const words &args, key_script_step &step)
{
    const std::optional<double> metres = parse_real_in(args[0], 0, MAX_DISTANCE_M);
    if (!metres) return "the distance is 0.." + std::to_string(static_cast<int>(MAX_DISTANCE_M)) + " metres";
    // Stored in tenths of a metre, rounded: "212.5" gives 2125 and the largest, 99999.9, gives
    // 999999.
    step.value = static_cast<int>(std::lround(*metres * 10));
    return "";
}

std::string parse_storage(const words &args, key_script_step &step)
{
    const std::optional<int> free_kb = parse_int_in(args[0], 0, INT32_MAX);
    // -1 marks a missing total; only a given total is compared, so "storage 10 5" is refused while
    // "storage 10" passes.
    const std::optional<int> total_kb = args.size() > 1 ? parse_int_in(args[1], 0, INT32_MAX) : std::optional<int>(-1);
    if (!free_kb || !total_kb) return "storage needs kilobytes";
    if (*total_kb >= 0 && *free_kb > *total_kb) return "more free space than there is";
    step.point = {*free_kb, *total_kb};
    return "";
}

std::string parse_fail(const words &args, key_script_step &step)
{
    // The function name is checked first, so an unknown name is reported even when the count is
    // also bad.
    if (!standin_device_function_known(args[0])) return "no device function '" + args[0] + "'";
    const std::optional<int> calls = parse_int_in(args[1], 1, MAX_FAIL_CALLS);
    if (!calls) return "fail needs a number of calls 1.." + std::to_string(MAX_FAIL_CALLS);
    // The forced result defaults to 1 and may be any int, negative included.
    const std::optional<int> result = args.size() > 2 ? parse_int(args[2]) : std::optional<int>(1);
    if (!result) return "the result is a number";
    step.name = args[0];
    step.repeat = *calls;
    step.value = *result;
    return "";
}

// Lookup is by exact, case-sensitive name; show and hide share one parser, as do charger and
// battery-link, with the kind taken from the row.
constexpr Command COMMANDS[] = {
    {"wait", kind::wait, 1, 1, "wait MILLISECONDS", parse_wait},
    {"key", kind::key, 1, 2, "key KEY [TIMES]", parse_key},
    {"snap", kind::snap, 1, 1, "snap NAME", parse_snap},
    {"show", kind::show, 1, 1, "show WIDGET", parse_widget},
    {"hide", kind::hide, 1, 1, "hide WIDGET", parse_widget},
    {"open", kind::open, 1, 1, "open factory_menu", parse_menu},
    {"phone", kind::phone, 2, 2, "phone SETTING VALUE", parse_phone},
    {"stop", kind::stop, 0, 0, "stop", parse_nothing},
    {"battery", kind::battery, 1, 1, "battery LEVEL", parse_battery},
    {"charger", kind::charger, 1, 1, "charger on|off", parse_switch},
    {"battery-link", kind::battery_link, 1, 1, "battery-link on|off", parse_switch},
    {"compass", kind::compass, 3, 3, "compass HEADING PITCH ROLL", parse_compass},
    {"recoil", kind::recoil, 1, 1, "recoil VALUE", parse_recoil},
    {"hotspot", kind::hotspot, 2, 2, "hotspot X Y", parse_hotspot},
    {"shutter", kind::shutter, 1, 1, "shutter free|locked|STATUS", parse_shutter},
    {"date", kind::date, 2, 2, "date YYYY-MM-DD HH:MM[:SS]", parse_date},
    {"distance", kind::distance, 1, 1, "distance METRES", parse_distance},
    {"storage", kind::storage, 1, 2, "storage FREE_KB [TOTAL_KB]", parse_storage},
    {"fail", kind::fail, 2, 3, "fail FUNCTION N [VALUE]", parse_fail},
};

const Command *find_command(const std::string &name)
{
    for (const Command &command : COMMANDS)
        if (name == command.name) return &command;
    return nullptr;
}

}  // namespace

std::optional<int> key_script_code(const std::string &word)
{
    for (const auto &[name, code] : KEY_NAMES)
        if (word == name) return code;
    // Names are tried first and are case-sensitive; any other word must be a number from 1 to 16.
    return parse_int_in(word, 1, 16);
}

std::optional<standin_date_time> key_script_date(const std::string &text)
{
    standin_date_time when{};
    char date_time_separator = 0;
    char end = 0;
    int seconds_read = 0;
    // "%n" records how far the seconds got, so "HH:MM" and "HH:MM:SS" both parse and nothing trails.
    const int fields = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n:%2d%n%c", &when.year, &when.month, &when.day,
                                   &date_time_separator, &when.hour, &when.minute, &seconds_read, &when.second,
                                   &seconds_read, &end);
    // Fewer than six fields means the minutes were never read; the %n conversions do not count
    // toward the field count.
    if (fields < 6 || (date_time_separator != ' ' && date_time_separator != 'T')) return std::nullopt;
    // With "HH:MM" the scan stops at the missing ':' and the first %n holds the full length; with
    // seconds the second %n does. Any trailing text leaves the recorded position short of the
    // string's size and is refused.
    if (static_cast<size_t>(seconds_read) != text.size()) return std::nullopt;
    if (fields == 6) when.second = 0;
    if (!standin_date_time_valid(when)) return std::nullopt;
    return when;
}

key_script key_script_parse(const std::string &text)
{
    key_script script;
    std::istringstream lines(text);
    std::string line;
    // Line numbers count every line from 1, blank and comment-only lines included, so an error
    // points at the line in the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        // A '#' anywhere starts a comment, so no argument can contain one.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream split(line);
        words args;
        for (std::string word; split >> word;) args.push_back(word);
        if (args.empty()) continue;
        const std::string name = args.front();
        args.erase(args.begin());

        std::string error;
        key_script_step step;
        step.line = number;
        if (const Command *command = find_command(name); command == nullptr) {
            error = "unknown command '" + name + "'";
        } else if (static_cast<int>(args.size()) < command->min_args || static_cast<int>(args.size()) > command->max_args) {
            error = std::string("usage: ") + command->usage;
        } else {
            step.what = command->what;
            error = command->parse(args, step);
        }
        // Parsing is all-or-nothing: the first bad line sets the error and clears every step, so a
        // caller must check error before playing; empty text gives no steps and no error.
        if (!error.empty()) {
            script.error = "line " + std::to_string(number) + ": " + error;
            script.steps.clear();
            return script;
        }
        script.steps.push_back(step);
    }
    return script;
}

key_script key_script_load(const std::string &path)
{
    using file_kind = standin_file_text::kind;
    const standin_file_text file = standin_read_regular_file(path);
    // Only a successfully read regular file is parsed; any other outcome gives "cannot read PATH",
    // with a reason added for three of the kinds and none for the rest.
    if (file.what == file_kind::read) return key_script_parse(file.text);
    key_script script;
    script.error = "cannot read " + path;
    switch (file.what) {
    case file_kind::directory: script.error += ": it is a directory"; break;
    case file_kind::not_regular: script.error += ": it is not a regular file"; break;
    case file_kind::dangling_link: script.error += ": it is a link to nothing"; break;
    default: break;
    }
    return script;
}
