// Key scripts: what parses into which step, and the message for what does not.
#include "sim/key_script.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>

namespace {

using kind = key_script_step::kind;

// Parses the line with a newline appended and expects no error; when the parse gives other than
// exactly one step it returns a default step, so the caller's field checks fail instead of reading
// past the vector.
key_script_step only_step(const std::string &line)
{
    const key_script script = key_script_parse(line + "\n");
    EXPECT_EQ(script.error, "") << line;
    return script.steps.size() == 1 ? script.steps[0] : key_script_step{};
}

TEST(KeyScript, ParsesCommentsBlankLinesAndLineNumbers)
{
    const key_script script = key_script_parse(
        "# demo\n"
        "wait 250   # settle\n"
        "\n"
        "key NEXT\n"
        "key 13 3\n"
        "snap live-view\n"
        "stop\n");
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(script.steps.size(), 5u);
    EXPECT_EQ(script.steps[0].what, kind::wait);
    EXPECT_EQ(script.steps[0].value, 250);
    EXPECT_EQ(script.steps[1].what, kind::key);
    // A key name becomes its code ("NEXT" gives 12), while a numeric key such as "key 13 3" keeps
    // the code as written and takes the second number as its repeat count.
    EXPECT_EQ(script.steps[1].value, 12);
    EXPECT_EQ(script.steps[2].value, 13);
    EXPECT_EQ(script.steps[2].repeat, 3);
    EXPECT_EQ(script.steps[3].name, "live-view");
    EXPECT_EQ(script.steps[4].what, kind::stop);
    EXPECT_EQ(script.steps[4].line, 7);
}

// Each case pairs one script line with the kind of step it must become and a check of that kind's
// fields. The phone settings are numbered palette 0, zoom 1, brightness 2, contrast 3, scene 4. A
// distance is kept in tenths of a metre (152.5 gives 1525, 80 gives 800). A storage line with one
// number leaves the free space at -1.
TEST(KeyScript, EachCommandBecomesItsStep)
{
    struct Case {
        const char *line;
        kind what;
        std::function<void(const key_script_step &)> check;
    };
    const Case cases[] = {
        {"show compass_angle_cont", kind::show, [](auto &s) { EXPECT_EQ(s.name, "compass_angle_cont"); }},
        {"hide state_bar_cont", kind::hide, [](auto &s) { EXPECT_EQ(s.name, "state_bar_cont"); }},
        {"open factory_menu", kind::open, [](auto &s) { EXPECT_EQ(s.name, "factory_menu"); }},
        {"phone palette 3", kind::phone, [](auto &s) { EXPECT_EQ(s.setting, 0); EXPECT_EQ(s.phone_word, 3u); }},
        {"phone zoom 20", kind::phone, [](auto &s) { EXPECT_EQ(s.setting, 1); EXPECT_EQ(s.phone_word, 20u); }},
        {"phone brightness 7", kind::phone, [](auto &s) { EXPECT_EQ(s.setting, 2); EXPECT_EQ(s.phone_word, 7u); }},
        {"phone contrast 4", kind::phone, [](auto &s) { EXPECT_EQ(s.setting, 3); EXPECT_EQ(s.phone_word, 4u); }},
        {"phone scene 1", kind::phone, [](auto &s) { EXPECT_EQ(s.setting, 4); EXPECT_EQ(s.phone_word, 1u); }},
        {"battery 35", kind::battery, [](auto &s) { EXPECT_EQ(s.value, 35); }},
        {"charger on", kind::charger, [](auto &s) { EXPECT_EQ(s.value, 1); }},
        {"battery-link off", kind::battery_link, [](auto &s) { EXPECT_EQ(s.value, 0); }},
        {"compass 270 -1.5 3", kind::compass,
         [](auto &s) {
             // The heading is checked exactly and the pitch and roll within float tolerance, since
             // they parse as floats.
             EXPECT_EQ(s.compass.azimuth_deg, 270);
             EXPECT_FLOAT_EQ(s.compass.pitch_deg, -1.5f);
             EXPECT_FLOAT_EQ(s.compass.roll_deg, 3.0f);
         }},
        {"recoil 2.25", kind::recoil, [](auto &s) { EXPECT_FLOAT_EQ(s.compass.recoil, 2.25f); }},
        {"hotspot 639 0", kind::hotspot, [](auto &s) { EXPECT_EQ(s.point, (std::array<int, 2>{639, 0})); }},
        {"shutter free", kind::shutter, [](auto &s) { EXPECT_EQ(s.value, STANDIN_SHUTTER_FREE); }},
        {"shutter locked", kind::shutter, [](auto &s) { EXPECT_EQ(s.value, STANDIN_SHUTTER_LOCKED); }},
        {"shutter -3", kind::shutter, [](auto &s) { EXPECT_EQ(s.value, -3); }},
        {"date 2024-02-29 23:59:58", kind::date,
         [](auto &s) {
             // All six date fields are compared as one array, so a failure shows the whole date at
             // once.
             EXPECT_EQ((std::array{s.when.year, s.when.month, s.when.day, s.when.hour, s.when.minute, s.when.second}),
                       (std::array{2024, 2, 29, 23, 59, 58}));
         }},
        {"date 1970-01-01 00:00", kind::date, [](auto &s) { EXPECT_EQ(s.when.year, 1970); EXPECT_EQ(s.when.second, 0); }},
        {"distance 152.5", kind::distance, [](auto &s) { EXPECT_EQ(s.value, 1525); }},
        {"distance 80", kind::distance, [](auto &s) { EXPECT_EQ(s.value, 800); }},
        {"storage 1000 5000", kind::storage, [](auto &s) { EXPECT_EQ(s.point, (std::array<int, 2>{1000, 5000})); }},
        {"storage 1000", kind::storage, [](auto &s) { EXPECT_EQ(s.point, (std::array<int, 2>{1000, -1})); }},
        {"fail app_get_battery_level 3 255", kind::fail,
         [](auto &s) { EXPECT_EQ(s.name, "app_get_battery_level"); EXPECT_EQ(s.repeat, 3); EXPECT_EQ(s.value, 255); }},
        {"fail adv_shutter_status_get 1", kind::fail, [](auto &s) { EXPECT_EQ(s.value, 1); }},
        {"fail app_module_comm:7 2 0", kind::fail, [](auto &s) { EXPECT_EQ(s.name, "app_module_comm:7"); EXPECT_EQ(s.value, 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // only_step also fails the case when the line is rejected or yields more than one step.
        const key_script_step step = only_step(c.line);
        EXPECT_EQ(step.what, c.what);
        c.check(step);
    }
}

TEST(KeyScript, RejectsBadLinesNamingTheLine)
{
    const std::pair<const char *, const char *> cases[] = {
        {"wait\n", "line 1: usage: wait MILLISECONDS"},
        {"wait -5\n", "line 1: wait needs a number of milliseconds"},
        {"key 1\nkey 17\n", "line 2: unknown key '17'"},
        {"key ZOOM\n", "line 1: unknown key 'ZOOM'"},
        {"key NEXT 0\n", "line 1: a key repeats 1..1000 times"},
        {"snap\n", "line 1: usage: snap NAME"},
        {"snap ../etc\n", "line 1: a snapshot name has no '/'"},
        {"jump 3\n", "line 1: unknown command 'jump'"},
        {"open system_menu\n", "line 1: no menu 'system_menu' to open"},
        {"key NEXT 2 extra\n", "line 1: usage: key KEY [TIMES]"},
        {"stop now\n", "line 1: usage: stop"},
        {"phone volume 3\n", "line 1: phone needs palette, zoom, brightness, contrast or scene and an integer"},
        {"phone zoom 2.5\n", "line 1: phone needs palette, zoom, brightness, contrast or scene and an integer"},
        {"phone zoom 1e3\n", "line 1: phone needs palette, zoom, brightness, contrast or scene and an integer"},
        {"battery 101\n", "line 1: the battery level is 0..100"},
        {"charger yes\n", "line 1: on or off, not 'yes'"},
        {"compass 360 0 0\n", "line 1: the heading is 0..359, the pitch -90..90 and the roll -180..180 degrees"},
        {"compass 10 nan 0\n", "line 1: the heading is 0..359, the pitch -90..90 and the roll -180..180 degrees"},
        {"compass 10 0\n", "line 1: usage: compass HEADING PITCH ROLL"},
        {"recoil inf\n", "line 1: recoil needs a number"},
        {"hotspot 640 0\n", "line 1: the hot spot lies at 0..639, 0..511"},
        {"shutter open\n", "line 1: the shutter is free, locked or a status number"},
        {"date 2023-02-29 10:00\n", "line 1: no such date and time '2023-02-29 10:00'"},
        {"date 2024-01-01 24:00\n", "line 1: no such date and time '2024-01-01 24:00'"},
        {"date 2024-01-01 10:00:5x\n", "line 1: no such date and time '2024-01-01 10:00:5x'"},
        {"date 2024-01-01\n", "line 1: usage: date YYYY-MM-DD HH:MM[:SS]"},
        {"distance -1\n", "line 1: the distance is 0..99999 metres"},
        {"storage 10 5\n", "line 1: more free space than there is"},
        {"storage lots\n", "line 1: storage needs kilobytes"},
        {"fail app_get_batery_level 1\n", "line 1: no device function 'app_get_batery_level'"},
        {"fail app_module_comm:x 1\n", "line 1: no device function 'app_module_comm:x'"},
        {"fail app_capture_enable 0\n", "line 1: fail needs a number of calls 1..1000000"},
        {"fail app_capture_enable 1 one\n", "line 1: the result is a number"},
    };
    // An empty steps vector shows that a script with one bad line keeps none of its steps.
    for (const auto &[text, error] : cases) {
        SCOPED_TRACE(text);
        const key_script script = key_script_parse(text);
        EXPECT_EQ(script.error, error);
        EXPECT_TRUE(script.steps.empty());
    }
}

// The value is stored as the unsigned 32-bit word, saturating at both ends. 4294967295 and
// anything larger give 0xFFFFFFFF. A negative value gives its two's-complement word, so -7 gives
// 0xFFFFFFF9. Anything below -2147483648 gives 0x80000000, as -2147483648 itself does.
TEST(KeyScript, PhoneValuesReachTheCallbacksAsTheThirtyTwoBitWordTheAppSends)
{
    const std::pair<const char *, uint32_t> cases[] = {
        {"0", 0u},
        {"2147483647", 0x7FFF'FFFFu},
        {"2147483648", 0x8000'0000u},
        {"4294967295", 0xFFFF'FFFFu},
        {"4294967296", 0xFFFF'FFFFu},
        {"99999999999999999999999", 0xFFFF'FFFFu},
        {"-1", 0xFFFF'FFFFu},
        {"-7", 0xFFFF'FFF9u},
        {"-2147483648", 0x8000'0000u},
        {"-2147483649", 0x8000'0000u},
        {"-99999999999999999999999", 0x8000'0000u},
    };
    for (const auto &[word, expected] : cases) {
        SCOPED_TRACE(word);
        EXPECT_EQ(only_step(std::string("phone brightness ") + word).phone_word, expected);
    }
}

TEST(KeyScript, KeyNamesCodesAndDates)
{
    // Upper-case key names and decimal codes both map to a code, with "16" and "FAST_NEXT" giving
    // the same 16. "0" and the lower-case "next" give no code.
    EXPECT_EQ(key_script_code("HOME"), 1);
    EXPECT_EQ(key_script_code("FAST_NEXT"), 16);
    EXPECT_EQ(key_script_code("16"), 16);
    EXPECT_EQ(key_script_code("0"), std::nullopt);
    EXPECT_EQ(key_script_code("next"), std::nullopt);
    // A path that cannot be read comes back as a script whose error names the path.
    EXPECT_EQ(key_script_load("/nonexistent/demo.keys").error, "cannot read /nonexistent/demo.keys");

    // key_script_date accepts 'T' as well as a space between date and time, and sets the seconds
    // to 0 when they are left out.
    const std::optional<standin_date_time> t = key_script_date("2031-12-31T07:08");
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ((std::array{t->year, t->month, t->day, t->hour, t->minute, t->second}), (std::array{2031, 12, 31, 7, 8, 0}));
    // Rejected inputs: an empty string, a date without a time, a trailing space, an underscore
    // separator, and the years 2100 and 1969. So only a single space or 'T' may separate the
    // parts, and both of those years lie outside what is accepted.
    for (const char *bad : {"", "2031-12-31", "2031-12-31 07:08 ", "2031-12-31_07:08", "2100-01-01 00:00", "1969-12-31 23:59"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(key_script_date(bad).has_value());
    }
}

}  // namespace
