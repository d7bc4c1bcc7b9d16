// A device library without the optional entry points: every wrapper takes its fallback, and the
// messages about a missing entry point are printed as often as they should be.
#include "device_test_support.h"

#include "core/startup.h"
#include "device/device_wrappers.h"
#include "device/phone_bridge.h"
#include "testing/ui_test_env.h"

#include <fstream>
#include <optional>

namespace {

// Each test starts from an empty device trace and the record as at process start, so the counts of
// traced calls and printed messages cover only the test's own calls.
class WithoutOptional : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin_reset();
        clear_record();
    }
};

size_t occurrences(const std::string &text, const std::string &line)
{
    size_t count = 0;
    // Resumes one character past each match, so every start position of `line` in `text` is
    // counted once.
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
    return count;
}

TEST_F(WithoutOptional, MissingEntryPointsAnswerMinusOneWithoutTouchingTheDevice)
{
    const captured_output output = capture_output([] {
        // Two rounds tell a message printed at every call from one printed only at the first.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(pip_display_pos_set(32, 96), -1);
            EXPECT_EQ(pip_zoom_set(20), -1);
            EXPECT_EQ(pip_reticle_state_set(1), -1);
            EXPECT_EQ(pip_reticle_color_set(3), -1);
            EXPECT_EQ(shutter_lock_state_get(), -1);
        }
    });
    // An empty trace shows that each wrapper returned -1 without calling into the device library.
    EXPECT_TRUE(standin_trace().empty());
    EXPECT_EQ(occurrences(output.err, "[ERROR] pip_display_pos_set: current SDK lib misses app_pip_display_pos_set\n"), 2u)
        << "at every call";
    EXPECT_EQ(occurrences(output.err, "[WARN] pip_zoom_set: current SDK lib misses app_pip_zoom_set, skip PiP zoom sync\n"), 1u);
    EXPECT_EQ(occurrences(output.err, "[WARN] pip_reticle_state_set: current SDK lib misses app_pip_reticle_state_set and "
                                      "pip_reticle_state, skip PiP reticle state sync\n"),
              1u);
    EXPECT_EQ(occurrences(output.err, "[WARN] pip_reticle_color_set: current SDK lib misses app_pip_reticle_color_set, skip "
                                      "PiP reticle color sync\n"),
              1u);
}

TEST_F(WithoutOptional, PictureFreezeGoesThroughTheModule)
{
    EXPECT_EQ(screen_freeze_state_set(1), 0);
    EXPECT_EQ(screen_freeze_state_set(0), 0);
    // Freezing (1) goes out as module command 9 with value 0, and releasing (0) with value 1, in
    // call order.
    EXPECT_EQ(standin_trace(),
              std::vector<std::string>({"app_module_comm(cmd=9 value=0) = 0", "app_module_comm(cmd=9 value=1) = 0"}));
}

struct MacCase {
    const char *name;
    std::optional<std::string> file;  // nothing: no such file
    const char *ssid;                 // nullptr: no name
};

class AccessPointName : public WithoutOptional, public ::testing::WithParamInterface<MacCase> {};

TEST_P(AccessPointName, ComesFromTheLastEightDigitsOfTheMacAddress)
{
    // The address file is built under a fresh root that device_root_set points the lookup at, and
    // the root is reset before the checks so it does not reach later tests.
    const temp_dir root("sight-wlan0");
    if (GetParam().file) {
        std::filesystem::create_directories(root.path() / "sys/class/net/wlan0");
        std::ofstream(root.path() / "sys/class/net/wlan0/address", std::ios::binary) << *GetParam().file;
    }
    device_root_set(root.path().c_str());
    int result = 0;
    const captured_output output = capture_output([&] { result = wifi_set_name_from_mac(); });
    device_root_set(nullptr);
    if (GetParam().ssid == nullptr) {
        EXPECT_EQ(result, -1);
        EXPECT_NE(output.err.find("[ERROR] wifi_set_name_from_mac: Failed to get MAC address"), std::string::npos);
        EXPECT_FALSE(standin_trace_contains("app_wifi_change_parameters"));
        return;
    }
    EXPECT_EQ(result, 0);
    // ssid_buffer holds the name the wrapper composed, the same one that is passed to
    // app_wifi_change_parameters.
    EXPECT_STREQ(ssid_buffer, GetParam().ssid);
    EXPECT_EQ(trace_entries("app_wifi_change_parameters"),
              std::vector<std::string>({"app_wifi_change_parameters(0, \"" + std::string(GetParam().ssid) + "\") = 0"}));
}

// The name is "HULD-" and the last eight hex digits among the file's first 17 characters, with
// case kept: "001122334455667788\n" keeps "00112233445566778" and gives "45566778"; fewer than
// eight digits, or no file, fails.
INSTANTIATE_TEST_SUITE_P(
    Files, AccessPointName,
    ::testing::Values(MacCase{"Usual", "aa:bb:cc:dd:ee:ff\n", "HULD-ccddeeff"},
                      MacCase{"UpperCaseWithoutLineFeed", "AA:BB:CC:DD:EE:0F", "HULD-CCDDEE0F"},
                      MacCase{"OnlyTheFirstSeventeenCharactersCount", "001122334455667788\n", "HULD-45566778"},
                      MacCase{"TooFewDigits", "aa:bb:cc\n", nullptr},
                      MacCase{"EmptyFile", "", nullptr},
                      MacCase{"NoFile", std::nullopt, nullptr}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(WithoutOptional, StartUpFailsWithoutThePhoneServiceAndStaysClosed)
{
    // After booting, the device library is reset, so ui_features_init runs against one without the
    // optional phone-service registration and must fail.
    ui_test_boot();
    standin_reset();
    int result = 0;
    const captured_output output = capture_output([&] { result = ui_features_init(); });
    EXPECT_EQ(result, -1);
    EXPECT_NE(output.err.find("phone callback initialization failed\n"), std::string::npos);
    EXPECT_FALSE(standin_ui_ready());
    EXPECT_FALSE(standin_phone_registered());
    // After a failed start the bridge refuses to open again, and its callbacks answer -1.
    EXPECT_EQ(app_phone_callback_init(), -1) << "closed for good after a failed start-up";
    EXPECT_EQ(app_phone_brightness_callback(5), -1);
}

}  // namespace
