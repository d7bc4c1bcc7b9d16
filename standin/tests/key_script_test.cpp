// Key scripts: what parses, and the message for what does not.
#include "sim/key_script.h"

#include <gtest/gtest.h>

namespace {

using kind = key_script_step::kind;

TEST(KeyScript, ParsesEveryCommand)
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
    EXPECT_EQ(script.steps[1].value, 12);
    EXPECT_EQ(script.steps[2].value, 13);
    EXPECT_EQ(script.steps[2].repeat, 3);
    EXPECT_EQ(script.steps[3].name, "live-view");
    EXPECT_EQ(script.steps[4].what, kind::stop);
    EXPECT_EQ(script.steps[4].line, 7);
}

TEST(KeyScript, RejectsBadLinesNamingTheLine)
{
    const std::pair<const char *, const char *> cases[] = {
        {"wait\n", "line 1: wait needs a number of milliseconds"},
        {"wait -5\n", "line 1: wait needs a number of milliseconds"},
        {"key 1\nkey 17\n", "line 2: unknown key '17'"},
        {"key ZOOM\n", "line 1: unknown key 'ZOOM'"},
        {"key NEXT 0\n", "line 1: a key repeats 1..1000 times"},
        {"snap\n", "line 1: snap needs one name"},
        {"snap ../etc\n", "line 1: a snapshot name has no '/'"},
        {"jump 3\n", "line 1: unknown command 'jump'"},
        {"key NEXT 2 extra\n", "line 1: too many words"},
    };
    for (const auto &[text, error] : cases) {
        SCOPED_TRACE(text);
        const key_script script = key_script_parse(text);
        EXPECT_EQ(script.error, error);
        EXPECT_TRUE(script.steps.empty());
    }
}

TEST(KeyScript, KeyNamesAndCodes)
{
    EXPECT_EQ(key_script_code("HOME"), 1);
    EXPECT_EQ(key_script_code("FAST_NEXT"), 16);
    EXPECT_EQ(key_script_code("16"), 16);
    EXPECT_EQ(key_script_code("0"), std::nullopt);
    EXPECT_EQ(key_script_code("next"), std::nullopt);
    EXPECT_EQ(key_script_load("/nonexistent/demo.keys").error, "cannot read /nonexistent/demo.keys");
}

}  // namespace
