// The settings file check: sound files pass untouched; unknown keys, values outside the range the
// sight writes, unreadable lines and values a load repairs are each reported.
#include "settings_check.h"

#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "standin/standin_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SettingsCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "settings-check-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string &text)
    {
        const std::string path = (dir_ / "settings.conf").string();
        std::ofstream(path) << text;
        return path;
    }

    static std::string read(const std::string &path)
    {
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }

    static std::string joined(const std::vector<std::string> &problems)
    {
        std::string all;
        for (const std::string &problem : problems) all += problem + "\n";
        return all;
    }

    fs::path dir_;
};

TEST_F(SettingsCheck, ASoundFilePassesAndIsLeftAsItWas)
{
    // Negative values where the range holds them, the lens without profile copies, a zoom in tens,
    // and weights as a save cut while marking their format leaves them: negated, with or without
    // the mark.
    const std::string text = "# settings\nimage.zoom=30\nimage.contrast=9\nballistic3.temp=-10\nballistic3.bullet=2500\n"
                             "ballistic3.bullet_scale=100\nprofile2.mcurve1.display_x=-5\nprofile2.color=7\n"
                             "module.lens_profile=1\nballistic0.fov=0\nlocal_language=13\nballistic5.bullet=-1500\n"
                             "ballistic6.bullet=-100\nballistic6.bullet_scale=100\nballistic7.bullet=-5000\n";
    const std::string path = write(text);
    EXPECT_EQ(joined(settings_check_file(path)), "");
    EXPECT_EQ(read(path), text);
}

TEST_F(SettingsCheck, EachFaultIsReported)
{
    const struct {
        const char *file;
        const char *problem;
    } cases[] = {
        {"brightness=3\n", "unknown key brightness=3"},
        {"profile3.mcurve4.x=320\n", "unknown key profile3.mcurve4.x=320"},
        {"ballistic10.v0=300\n", "unknown key ballistic10.v0=300"},
        {"image.palette=6\n", "image.palette=6 is outside 0..5"},
        {"image.zoom=35\n", "image.zoom=35 is outside 10..80 in steps of 10"},
        {"ballistic0.temp=-31\n", "ballistic0.temp=-31 is outside -30..50"},
        {"profile0.color=2\n", "profile0.color=2 is outside 3..7 and comes back as 7 after a load and a save"},
        // Negative, but no weight a save leaves.
        {"ballistic1.bullet=-99\n", "ballistic1.bullet=-99 is outside 100..5000"},
        {"ballistic1.bullet=-5001\nballistic1.bullet_scale=100\n", "ballistic1.bullet=-5001 is outside 100..5000 and comes back as 2000"},
        {"ballistic4.bullet_scale=10\n", "ballistic4.bullet_scale=10 is outside 100..100"},
        {"image.palette=abc\nmic=1\n", "1 line is no key=value the store can read (or repeats a key)"},
        {"mic=1\nmic=0\nimage.palette=abc\nimage.scene=x\n", "3 lines are no key=value"},
    };
    for (const auto &[file, problem] : cases) {
        SCOPED_TRACE(file);
        EXPECT_NE(joined(settings_check_file(write(file))).find(problem), std::string::npos)
            << joined(settings_check_file(write(file)));
    }
    EXPECT_EQ(settings_check_file((dir_ / "missing.conf").string()), std::vector<std::string>{"no such file"});
    EXPECT_EQ(settings_check_file(dir_.string()), std::vector<std::string>{"not a regular file"});
}

// One line for each fault, with all the check has to say about it; whatever the store says on its
// way names the user's file, never the check's private copy, and nothing the report already says.
TEST_F(SettingsCheck, EachFaultIsSaidOnceAndNamesTheUsersFile)
{
    const struct {
        const char *file;
        const char *report;
    } cases[] = {
        {"profile0.mcurve0.x=600\n",
         "profile0.mcurve0.x=600 is outside 80..560 and comes back as 320 after a load and a save\n"},
        {"ballistic1.bullet=-99\n", "ballistic1.bullet=-99 is outside 100..5000 and comes back as 2000 after a load and a save\n"},
        {"image.palette=abc\nmic=1\n", "1 line is no key=value the store can read (or repeats a key)\n"},
    };
    for (const auto &[file, report] : cases) {
        SCOPED_TRACE(file);
        testing::internal::CaptureStderr();
        const std::string problems = joined(settings_check_file(write(file)));
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(problems, report);
        EXPECT_EQ(errors, "") << "the report says it already";
    }
}

// A weight without its format mark loads in an older format, multiplied: reported with what it
// loads as, once.
TEST_F(SettingsCheck, AWeightWithoutItsFormatMarkIsReportedWithWhatItLoadsAs)
{
    const struct {
        const char *file;
        const char *problem;
    } cases[] = {
        {"ballistic1.bullet=5\n", "ballistic1.bullet=5 without ballistic1.bullet_scale=100 loads as 500 (an older format)\n"},
        {"ballistic1.bullet=150\n", "ballistic1.bullet=150 without ballistic1.bullet_scale=100 loads as 1500 (an older format)\n"},
        {"ballistic1.bullet=0\n", "ballistic1.bullet=0 without ballistic1.bullet_scale=100 loads as 100 (an older format)\n"},
        {"ballistic9.bullet=900\n", "ballistic9.bullet=900 without ballistic9.bullet_scale=100 loads as 5000 (an older format)\n"},
        {"ballistic2.bullet=2000\n", "ballistic2.bullet=2000 without ballistic2.bullet_scale=100 loads as 5000 (an older format)\n"},
        {"ballistic2.bullet=2000\nballistic2.bullet_scale=100\n", ""},
        {"ballistic4.bullet=150\nballistic4.bullet_scale=10\n",
         "ballistic4.bullet_scale=10 is outside 100..100 and comes back as 100 after a load and a save\n"
         "ballistic4.bullet=150 without ballistic4.bullet_scale=100 loads as 1500 (an older format)\n"},
    };
    for (const auto &[file, problem] : cases) {
        SCOPED_TRACE(file);
        EXPECT_EQ(joined(settings_check_file(write(file))), problem);
    }
}

// Values the sight never writes, as a damaged or hand-edited file holds them, every key at once:
// a load brings each into the range this check holds and names each value it repairs, a value
// already inside it comes back unchanged, and what a power-off save then leaves is a sound file.
TEST_F(SettingsCheck, EveryKeyLoadsIntoTheRangeTheSightWritesItIn)
{
    // Every key of a file the sight wrote: those of a whole-record save, and the zoom, which only
    // a zoom change writes.
    const std::string path = (dir_ / "settings.conf").string();
    testing::internal::CaptureStdout();
    standin_reset();
    standin_conf_set_path(path);
    ui_device_paras_init();
    ui_paras_save();
    std::set<std::string> keys = {"image.zoom"};
    for (const auto &[key, value] : standin_conf_values()) keys.insert(key);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(keys.size(), 30u + 10 * 30 + 10 * 25) << "every global, zeroing and ballistic key";

    const auto name_of = [](const std::string &key) { return key.substr(key.find('.') + 1); };
    // Written as the sight writes them whatever it loaded: the fixed ballistic values, and each
    // profile's copy of the lens.
    const std::set<std::string> FOLLOW_OTHERS = {"wind_enable", "wind_speed", "wind_dir", "spin_drift", "twist",
                                                  "twist_dir", "diameter", "length", "fov"};
    const auto follows_others = [&](const std::string &key) { return FOLLOW_OTHERS.count(name_of(key)) > 0; };
    // One past a range that ends at a 32-bit edge is that edge.
    const auto past = [](int64_t value) { return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); };

    const struct {
        const char *name;
        std::function<int(const std::string &, const settings_range &)> value;
    } cases[] = {
        {"2147483647", [](const std::string &, const settings_range &) { return INT_MAX; }},
        {"-2147483648", [](const std::string &, const settings_range &) { return INT_MIN; }},
        {"0", [](const std::string &, const settings_range &) { return 0; }},
        {"-7", [](const std::string &, const settings_range &) { return -7; }},
        {"99999", [](const std::string &, const settings_range &) { return 99999; }},
        {"each range's bottom", [](const std::string &, const settings_range &r) { return r.lo; }},
        {"each range's top", [](const std::string &, const settings_range &r) { return r.hi; }},
        {"one below each range", [&](const std::string &, const settings_range &r) { return past(int64_t(r.lo) - 1); }},
        {"one above each range", [&](const std::string &, const settings_range &r) { return past(int64_t(r.hi) + 1); }},
        // The weights beside their format mark, and the lens at the older mark of its 50 mm.
        {"one above each range, the weights marked, the lens 57",
         [&](const std::string &key, const settings_range &r) {
             if (name_of(key) == "bullet_scale") return r.lo;
             if (key == "module.lens_profile") return 57;
             return past(int64_t(r.hi) + 1);
         }},
        {"one below each range, the weights marked",
         [&](const std::string &key, const settings_range &r) {
             return name_of(key) == "bullet_scale" ? r.lo : past(int64_t(r.lo) - 1);
         }},
    };
    for (const auto &[name, value_of] : cases) {
        SCOPED_TRACE(name);
        std::map<std::string, int> stored;
        {
            std::ofstream file(path, std::ios::trunc);
            for (const std::string &key : keys) {
                const std::optional<settings_range> range = settings_check_range(key);
                ASSERT_TRUE(range) << key;
                stored[key] = value_of(key, *range);
                file << key << '=' << stored[key] << '\n';
            }
        }
        testing::internal::CaptureStdout();
        standin_reset();
        standin_conf_set_path(path);
        ui_device_paras_init();
        ui_paras_save();
        app_conf_set_paras("image.zoom", UI_REG->image_zoom);  // as a zoom change writes what was loaded
        const std::map<std::string, int32_t> saved = standin_conf_values();
        standin_conf_set_path("");
        const std::string said = testing::internal::GetCapturedStdout();

        EXPECT_EQ(joined(settings_check_file(path)), "");
        // The load names every value it repairs, with what it loads as. It says nothing of a value
        // it does not take as read: a negative answer (a failed read, for which the default stands
        // in), the missing mark where it is read as such (on a key that may hold negatives, and on
        // the lens, which a missing key rebuilds from the profiles), the lens's older mark, the
        // weight's format mark (always written anew), and a weight beside no such mark (an older
        // format).
        const auto taken_as_read = [&](const std::string &key, int value, const settings_range &range) {
            const bool lens = key == "module.lens_profile";
            if (value < 0 || (value == INT_MAX && (range.lo < 0 || lens)) || (lens && value == 57)) return false;
            if (name_of(key) == "bullet_scale") return false;
            if (name_of(key) != "bullet") return true;
            const auto mark = stored.find(key + "_scale");
            return mark != stored.end() && mark->second == 100;
        };
        std::set<std::string> expected_lines;
        for (const auto &[key, value] : stored) {
            const settings_range range = *settings_check_range(key);
            const bool in_range = value >= range.lo && value <= range.hi && value % range.multiple_of == 0;
            if (follows_others(key)) continue;
            const auto after = saved.find(key);
            ASSERT_TRUE(after != saved.end()) << key;
            if (in_range) {
                EXPECT_EQ(after->second, value) << key << "=" << value << " came back changed";
            } else if (taken_as_read(key, value, range)) {
                expected_lines.insert("settings: " + key + "=" + std::to_string(value) +
                                      " is outside the range the sight writes it in; it loads as " +
                                      std::to_string(after->second));
            }
        }
        std::set<std::string> lines;
        std::istringstream output(said);
        for (std::string line; std::getline(output, line);)
            if (line.starts_with("settings: ")) lines.insert(line);
        std::vector<std::string> missing, unexpected;
        std::ranges::set_difference(expected_lines, lines, std::back_inserter(missing));
        std::ranges::set_difference(lines, expected_lines, std::back_inserter(unexpected));
        EXPECT_EQ(joined(missing), "") << "repairs the load did not name";
        EXPECT_EQ(joined(unexpected), "") << "lines for values the load did not repair";
    }
}

}  // namespace
