// The phone bridge: requests from the device library's threads, queued and applied one per 20 ms on
// the user-interface thread (the test's thread, on virtual time), with a double of the live view.
#include "device_test_support.h"
#include "live_view_double.h"

#include "device/phone_bridge.h"
#include "device/settings_store.h"
#include "liveview/live_view_settings.h"
#include "testing/ui_test_env.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int PALETTE = 0, ZOOM = 1, BRIGHTNESS = 2, CONTRAST = 3, SCENE = 4;  // standin_phone_request

// The bridge's timing as the phone app relies on it, written out rather than taken from the
// product's constants so that a changed period or wait shows here.
constexpr uint32_t TICK_MS = 20;            // one request applied per tick
constexpr milliseconds PENDING_WAIT{1000};  // how long a caller waits for a request not yet taken

class PhoneBridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_test_boot();
        standin_reset();
        clear_record();
        UI_REG->image_zoom = 10;
        UI_REG->image_brightness = 3;
        UI_REG->image_contrast = 3;
        live_view_double_reset();
        ASSERT_EQ(app_phone_callback_init(), 0);
        ASSERT_EQ(app_phone_callback_activate(), 0);
    }

    void TearDown() override { app_phone_callback_deinit(); }

    // A request made by the phone, on a thread of the device library.
    static std::future<int> from_phone(int which, unsigned value)
    {
        return std::async(std::launch::async, [which, value] { return standin_phone_request(which, value).value_or(-99); });
    }

    // Waits (real time) until `count` requests are queued.
    static bool wait_queued(int count)
    {
        const auto deadline = steady_clock::now() + milliseconds(2000);
        while (phone_request_queued_count() != count)
            if (steady_clock::now() > deadline) return false;
            else std::this_thread::sleep_for(milliseconds(1));
        return true;
    }

    static int on_ui_thread(int which, unsigned value) { return standin_phone_request(which, value).value_or(-99); }
};

TEST_F(PhoneBridge, PaletteCodesMapToThePalettes)
{
    const int expected[] = {0, 1, 0, 3, 2, 0, 4, 5};
    for (unsigned code = 0; code < 8; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        live_view_double_reset();
        EXPECT_EQ(on_ui_thread(PALETTE, code), 0);
        const std::vector<live_view_call> calls = live_view_double_calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].what, "palette");
        EXPECT_EQ(calls[0].value, expected[code]);
    }
    live_view_double_reset();
    EXPECT_EQ(on_ui_thread(PALETTE, 8), -1);
    EXPECT_TRUE(live_view_double_calls().empty());
}

struct ZoomCase {
    const char *name;
    int pip_mode;
    unsigned request;
    int expected;
    const char *call;  // nullptr: the live view is not asked
};

class PhoneZoom : public PhoneBridge, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(PhoneZoom, GoesToTheZoomThatIsShown)
{
    UI_REG->module_pip = GetParam().pip_mode;
    ui_test_run_ms(TICK_MS);  // the timer refreshes what the callbacks see
    EXPECT_EQ(on_ui_thread(ZOOM, GetParam().request), GetParam().expected);
    const std::vector<live_view_call> calls = live_view_double_calls();
    if (GetParam().call == nullptr) {
        EXPECT_TRUE(calls.empty());
        return;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, GetParam().call);
    EXPECT_EQ(calls[0].value, static_cast<int>(GetParam().request));
}

INSTANTIATE_TEST_SUITE_P(Cases, PhoneZoom,
                         ::testing::Values(ZoomCase{"MainInTens", 0, 30, 0, "main_zoom"},
                                           ZoomCase{"MainHalfStepRefused", 0, 25, -1, nullptr},
                                           ZoomCase{"MainAboveRangeRefused", 0, 90, -1, nullptr},
                                           ZoomCase{"MainAlreadySet", 0, 10, 0, nullptr},
                                           ZoomCase{"PipInFives", 2, 25, 0, "pip_zoom"},
                                           ZoomCase{"PipAboveRangeRefused", 1, 50, -1, nullptr},
                                           ZoomCase{"PipOffStepRefused", 3, 22, -1, nullptr}),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(PhoneBridge, AZoomFiledForAnotherPictureInPictureModeIsRefused)
{
    UI_REG->module_pip = 1;
    ui_test_run_ms(TICK_MS);
    std::future<int> request = from_phone(ZOOM, 25);
    ASSERT_TRUE(wait_queued(1));
    UI_REG->module_pip = 0;
    ui_test_run_ms(TICK_MS);
    EXPECT_EQ(request.get(), -1);
    EXPECT_TRUE(live_view_double_calls().empty());
}

TEST_F(PhoneBridge, BrightnessAndContrastGoToTheModuleAndTheStore)
{
    EXPECT_EQ(on_ui_thread(BRIGHTNESS, 3), 0) << "already set: nothing to change";
    EXPECT_TRUE(trace_entries("app_module_comm").empty());

    EXPECT_EQ(on_ui_thread(BRIGHTNESS, 7), 0);
    EXPECT_EQ(trace_entries("app_module_comm"), std::vector<std::string>({"app_module_comm(cmd=2 value=92) = 0"}));
    EXPECT_EQ(int(UI_REG->image_brightness), 7);
    EXPECT_EQ(standin_conf_value("image.brightness"), 7);

    EXPECT_EQ(on_ui_thread(CONTRAST, 9), 0);
    EXPECT_EQ(int(UI_REG->image_contrast), 9);
    EXPECT_EQ(standin_conf_value("image.contrast"), 9);

    standin_script_result("app_module_comm", 1, 1);
    capture_output([] { EXPECT_EQ(on_ui_thread(CONTRAST, 2), -1); });
    EXPECT_EQ(int(UI_REG->image_contrast), 9) << "a refused level is not stored";
    EXPECT_EQ(standin_conf_value("image.contrast"), 9);

    EXPECT_EQ(on_ui_thread(BRIGHTNESS, 11), -1);
    EXPECT_EQ(on_ui_thread(CONTRAST, 0), -1);
}

TEST_F(PhoneBridge, SceneAndTheLiveViewsAnswers)
{
    EXPECT_EQ(on_ui_thread(SCENE, 3), -1);
    EXPECT_TRUE(live_view_double_calls().empty());
    EXPECT_EQ(on_ui_thread(SCENE, 2), 0);
    live_view_double().answer = 1;  // already current
    EXPECT_EQ(on_ui_thread(SCENE, 1), 0);
    live_view_double().answer = -1;
    EXPECT_EQ(on_ui_thread(SCENE, 0), -1);
    EXPECT_EQ(live_view_double_calls().size(), 3u);
}

// What the app may send is any 32-bit word; a script's negative numbers arrive as their two's
// complement. Whatever lies outside a setting's range is refused before it is queued, with neither
// the live view nor the module nor the store touched, from the app's thread as from the
// user-interface thread.
TEST_F(PhoneBridge, ValuesOutsideTheSettingsRangesAreRefusedWithNothingChanged)
{
    UI_REG->module_pip = 2;  // zoom in fives while the inset is on
    ui_test_run_ms(TICK_MS);
    const struct {
        int which;
        unsigned value;
    } cases[] = {
        {PALETTE, 8}, {PALETTE, 0x7FFF'FFFFu}, {PALETTE, 0x8000'0000u}, {PALETTE, 0xFFFF'FFFFu},
        {ZOOM, 0}, {ZOOM, 5}, {ZOOM, 45}, {ZOOM, 0x8000'0000u}, {ZOOM, 0xFFFF'FFFBu}, {ZOOM, 0xFFFF'FFFFu},
        {BRIGHTNESS, 0}, {BRIGHTNESS, 11}, {BRIGHTNESS, 0x8000'0001u}, {BRIGHTNESS, 0xFFFF'FFFFu},
        {CONTRAST, 0}, {CONTRAST, 11}, {CONTRAST, 0x8000'0000u}, {CONTRAST, 0xFFFF'FFFFu},
        {SCENE, 3}, {SCENE, 0x8000'0000u}, {SCENE, 0xFFFF'FFFFu},
    };
    for (const auto &[which, value] : cases) {
        SCOPED_TRACE("request " + std::to_string(which) + " value " + std::to_string(value));
        EXPECT_EQ(on_ui_thread(which, value), -1);
        EXPECT_EQ(from_phone(which, value).get(), -1);
        EXPECT_EQ(phone_request_queued_count(), 0);
    }
    ui_test_run_ms(5 * TICK_MS);
    EXPECT_TRUE(live_view_double_calls().empty());
    EXPECT_TRUE(trace_entries("app_module_comm").empty());
    EXPECT_EQ(int(UI_REG->image_brightness), 3);
    EXPECT_EQ(int(UI_REG->image_contrast), 3);
    EXPECT_EQ(standin_conf_values().size(), 0u);

    UI_REG->module_pip = 0;  // and in tens without it
    ui_test_run_ms(TICK_MS);
    for (const unsigned zoom : {0u, 9u, 15u, 90u, 0xFFFF'FFF6u}) {
        SCOPED_TRACE("main zoom " + std::to_string(zoom));
        EXPECT_EQ(from_phone(ZOOM, zoom).get(), -1);
    }
    EXPECT_TRUE(live_view_double_calls().empty());
}

TEST_F(PhoneBridge, NineCallersAtOnceEightQueueAndTheNinthIsRefused)
{
    UI_REG->image_zoom = 0;  // every zoom below is a change
    std::vector<std::future<int>> requests;
    for (unsigned i = 0; i < 9; ++i) requests.push_back(from_phone(ZOOM, 10 + 10 * (i % 8)));

    // The first to come back is the one that found every slot taken.
    const auto deadline = steady_clock::now() + milliseconds(900);
    int refused = -1;
    while (refused < 0 && steady_clock::now() < deadline) {
        for (int i = 0; i < 9 && refused < 0; ++i)
            if (requests[i].wait_for(milliseconds(0)) == std::future_status::ready) refused = i;
    }
    ASSERT_GE(refused, 0) << "no caller was refused at once";
    EXPECT_EQ(requests[refused].get(), -1);
    EXPECT_EQ(phone_request_queued_count(), 8);

    for (size_t applied = 1; applied <= 8; ++applied) {
        ui_test_run_ms(TICK_MS);
        EXPECT_EQ(live_view_double_calls().size(), applied) << "one request per 20 ms";
    }
    for (int i = 0; i < 9; ++i)
        if (i != refused) {
            EXPECT_EQ(requests[i].get(), 0);
        }
    EXPECT_EQ(phone_request_queued_count(), 0);
}

TEST_F(PhoneBridge, RequestsAreAppliedInTheOrderTheyCameOnePerTick)
{
    UI_REG->image_zoom = 0;
    std::vector<std::future<int>> requests;
    for (int i = 0; i < 6; ++i) {
        requests.push_back(from_phone(ZOOM, 80 - 10 * i));
        ASSERT_TRUE(wait_queued(i + 1));
    }
    ui_test_run_ms(6 * TICK_MS);
    for (std::future<int> &request : requests) EXPECT_EQ(request.get(), 0);
    const std::vector<live_view_call> calls = live_view_double_calls();
    ASSERT_EQ(calls.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(calls[i].value, 80 - 10 * i);
        if (i > 0) {
            EXPECT_EQ(calls[i].at_ms - calls[i - 1].at_ms, TICK_MS);
        }
    }
}

TEST_F(PhoneBridge, ARequestStillPendingAfterOneSecondIsWithdrawn)
{
    const auto start = steady_clock::now();
    std::future<int> request = from_phone(SCENE, 1);
    // The user-interface thread never comes round: withdrawn after one second, not much later.
    ASSERT_EQ(request.wait_for(PENDING_WAIT + milliseconds(700)), std::future_status::ready);
    EXPECT_EQ(request.get(), -1);
    EXPECT_GE(steady_clock::now() - start, PENDING_WAIT);
    EXPECT_EQ(phone_request_queued_count(), 0);
    ui_test_run_ms(5 * TICK_MS);
    EXPECT_TRUE(live_view_double_calls().empty()) << "a withdrawn request is never applied";
}

TEST_F(PhoneBridge, ATakenRequestIsAwaitedHoweverLongItRuns)
{
    live_view_double().during_call = [] { std::this_thread::sleep_for(milliseconds(1300)); };
    const auto start = steady_clock::now();
    std::future<int> request = from_phone(SCENE, 2);
    ASSERT_TRUE(wait_queued(1));
    ui_test_run_ms(TICK_MS);
    EXPECT_EQ(request.get(), 0);
    EXPECT_GT(steady_clock::now() - start, PENDING_WAIT);
}

TEST_F(PhoneBridge, WithAMenuOpenRequestsAreRefused)
{
    // Queued before the menu opened: refused when applied.
    std::future<int> queued = from_phone(SCENE, 1);
    ASSERT_TRUE(wait_queued(1));
    menu_level = 1;
    ui_test_run_ms(TICK_MS);
    EXPECT_EQ(queued.get(), -1);

    // From the tick that saw the menu on: refused at once, without queuing.
    const auto start = steady_clock::now();
    EXPECT_EQ(from_phone(SCENE, 1).get(), -1);
    EXPECT_EQ(from_phone(ZOOM, 20).get(), -1);
    EXPECT_LT(steady_clock::now() - start, PENDING_WAIT);
    EXPECT_EQ(on_ui_thread(SCENE, 1), -1);
    EXPECT_TRUE(live_view_double_calls().empty());
}

// The upgrade worker saves the whole record while the user-interface thread goes on applying phone
// requests and editing settings: every shared word is read and written whole (ThreadSanitizer
// checks that no access races), and the save stores whichever value it read.
TEST_F(PhoneBridge, AWholeRecordSaveOnAnotherThreadRacesWithNothing)
{
    std::atomic<bool> saving{true};
    testing::internal::CaptureStdout();  // the saves' trace lines; a race report still reaches stderr
    std::thread upgrade_worker([&saving] {
        while (saving.load()) ui_paras_save();
    });
    for (int level = 1; level <= 10; ++level) {
        std::future<int> request = from_phone(BRIGHTNESS, static_cast<unsigned>(level));
        ASSERT_TRUE(wait_queued(1));
        UI_REG->profile[2].mcurve[1].display_x = -level;
        UI_REG->ballistic[4].temp = -level;
        ui_test_run_ms(TICK_MS);
        EXPECT_EQ(request.get(), 0);
    }
    saving.store(false);
    upgrade_worker.join();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(int(UI_REG->image_brightness), 10);
    capture_output([] { ui_paras_save(); });
    EXPECT_EQ(standin_conf_value("image.brightness"), 10);
    EXPECT_EQ(standin_conf_value("ballistic4.temp"), -10);
}

TEST_F(PhoneBridge, ClosingFailsPendingRequestsAndAnswersMinusOneFromThenOn)
{
    std::future<int> pending = from_phone(SCENE, 1);
    ASSERT_TRUE(wait_queued(1));
    app_phone_callback_deinit();
    EXPECT_EQ(pending.get(), -1);
    EXPECT_EQ(from_phone(SCENE, 1).get(), -1);
    EXPECT_EQ(on_ui_thread(BRIGHTNESS, 5), -1);
    EXPECT_EQ(app_phone_callback_activate(), -1) << "not initialised";
    EXPECT_TRUE(live_view_double_calls().empty());

    EXPECT_EQ(app_phone_callback_init(), 0) << "a plain close allows a restart";
}

}  // namespace
