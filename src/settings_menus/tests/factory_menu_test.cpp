// The factory menu opened as the simulator's command does, its lens switch with everything that
// follows the lens, and the compass calibration's two timed steps on virtual time with detached
// workers (the late result of an abandoned calibration is the case ThreadSanitizer watches).
#include "system_menu_fixture.h"

#include "ballistics/ballistic_impact_table.h"
#include "core/ui_clock.h"
#include "core/ui_keys.h"
#include "device/device_root.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "liveview/start_menu.h"
#include "settings_menus/compass_cali.h"
#include "settings_menus/factory_menu.h"
#include "settings_menus/system_menu.h"
#include "standin/standin_control.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

// Drives the factory menu as the simulator's script command opens it, with the compass
// calibration's device calls on virtual time. SetUp points the standin's blocking calls at the
// toolkit clock, so a device call lasts 3000 ms of virtual time and ends only when advance_ms
// moves the clock past it. advance_ms steps that clock in 5 ms ticks and, before each tick, waits
// in real time until every calibration worker is asleep. This keeps a detached worker's result in
// step with the timers that read it. TearDown drains the workers before undoing the menus in a
// fixed order. CompassDumpTest instead points the device root at a private temporary directory, so
// the diagnostic dump reads files the test wrote.
class FactoryMenuTest : public SystemMenuTest {
protected:
    void SetUp() override
    {
        SystemMenuTest::SetUp();
        standin_set_clock(ui_clock_now_us, ui_clock_sleep_us);
        standin_set_blocking_ms(3000);
        UI_PROP_STR.osd = 1;
        UI_PROP_STR.module_lens_profile = 0;
    }

    void TearDown() override
    {
        // Every worker comes out of its device call before the next test drives the clock.
        for (int i = 0; i < 400 && compass_cali_workers_running() > 0; ++i) advance_ms(100);
        // Up to 400 steps of 100 ms, 40 s of virtual time, which is more than one 3000 ms device
        // call needs; a worker still inside after that fails the test here rather than in the next
        // one.
        EXPECT_EQ(compass_cali_workers_running(), 0);
        // The calibration screen is closed first, because it sits on top of the factory menu, and
        // quit_factory_menu is called only from a node inside the factory menu.
        if (menu_item == &compass_cali) quit_compass_cali();
        if (menu_item == &compass_cali || menu_item == &compass_cali_menu || menu_item == &lens_switch_menu)
            quit_factory_menu();
        menu_item = &start_menu;
        // Gives back the 3000 ms blocking time set in SetUp.
        standin_set_blocking_ms(1500);
        standin_set_clock(nullptr, nullptr);
        SystemMenuTest::TearDown();
    }

    // Starts from the live view because the script command refuses to open the menu from any other
    // node, as the first test shows.
    static void open_menu()
    {
        menu_item = &start_menu;
        ASSERT_EQ(ui_open_menu_by_name("factory_menu"), 0);
    }

    // Waits in real time, the clock standing still, until `done`.
    static bool wait_real(const std::function<bool()> &done)
    {
        // About 2 s of real time at most. A condition that never holds makes the caller go on
        // after that delay instead of hanging.
        for (int i = 0; i < 2000; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // Runs the toolkit through `ms` of virtual time, letting each worker reach its sleep first so
    // that virtual time never runs ahead of a worker's untimed steps.
    static void advance_ms(uint32_t ms)
    {
        // Each step is 5 ms, so a call with 3100 runs 620 ticks. A value that is not a multiple of
        // 5 is rounded up by one tick, and 0 runs no tick. The result of wait_real is ignored, so
        // a worker that never sleeps only slows the loop.
        for (uint32_t elapsed = 0; elapsed < ms; elapsed += 5) {
            wait_real([] { return ui_clock_sleeping_threads() >= compass_cali_workers_running(); });
            lv_timer_handler();
            ui_clock_advance_ms(5);
        }
        // A last handler pass after the final tick lets timers due at exactly `ms` fire before the
        // caller checks the screen.
        wait_real([] { return ui_clock_sleeping_threads() >= compass_cali_workers_running(); });
        lv_timer_handler();
    }

    static std::string status_bar_zoom() { return lv_label_get_text(guider_ui.state_bar_zoom_label); }
    static std::string system_menu_zoom() { return lv_label_get_text(guider_ui.system_menu_zoom_value_label); }
};

}  // namespace

TEST_F(FactoryMenuTest, TheScriptCommandOpensTheMenuOnlyFromTheLiveViewWithItsLensRowBuiltOnce)
{
    menu_item = &function_menu;
    // The command is refused from any node but the live view, and the system menu cannot be opened
    // by name even from there.
    EXPECT_EQ(ui_open_menu_by_name("factory_menu"), -1);
    menu_item = &start_menu;
    EXPECT_EQ(ui_open_menu_by_name("system_menu"), -1);

    open_menu();
    EXPECT_EQ(menu_item, &compass_cali_menu);
    EXPECT_TRUE(shown(guider_ui.factory_menu_cont));
    EXPECT_FALSE(shown(guider_ui.state_bar_cont));
    EXPECT_STREQ(lv_label_get_text(guider_ui.factory_menu_compass_cali_label), "Compass Calibration");
    lv_obj_t *lens_row = factory_lens_cont_get();
    ASSERT_NE(lens_row, nullptr);
    // A background opacity of 130 marks the current row and 0 marks the others; the menu opens on
    // the compass row.
    EXPECT_EQ(lv_obj_get_style_bg_opa(guider_ui.factory_menu_compass_cali_cont, LV_PART_MAIN), 130);
    EXPECT_EQ(lv_obj_get_style_bg_opa(lens_row, LV_PART_MAIN), 0);

    press(UI_KEY_NEXT);
    EXPECT_EQ(menu_item, &lens_switch_menu);
    EXPECT_EQ(lv_obj_get_style_bg_opa(lens_row, LV_PART_MAIN), 130);
    press(UI_KEY_BACK);
    EXPECT_EQ(menu_item, &start_menu);
    EXPECT_FALSE(shown(guider_ui.factory_menu_cont));

    open_menu();
    // Reopening must hand back the same object, so the lens row is created once and then kept.
    EXPECT_EQ(factory_lens_cont_get(), lens_row);  // reused, not built again
    press(UI_KEY_BACK);
    EXPECT_EQ(menu_item, &start_menu);
}

TEST_F(FactoryMenuTest, TheLensSwitchTogglesSavesAndMovesTheMagnificationAndTheImpactTable)
{
    struct Case {
        int stored;
        const char *shown_before;
        int after;
        const char *shown_after;
        const char *zoom_after;  // 3.0x digital zoom through the new lens
    };
    // The third case shows that any stored value other than 0 is read as the 50 mm lens and
    // toggles to 35 mm.
    const Case cases[] = {
        {0, "35mm", 1, "50mm", "7.5X"},
        {1, "50mm", 0, "35mm", "5.4X"},
        {57, "50mm", 0, "35mm", "5.4X"},  // a stored 57 is the 50 mm lens
    };
    ui_device_paras_init();  // a ballistic profile the solver accepts
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        UI_PROP_STR.module_pip = 0;
        UI_PROP_STR.module_lens_profile = c.stored;
        // 30 is the 3.0x digital zoom that zoom_after refers to.
        UI_PROP_STR.image_zoom = 30;
        open_menu();
        ASSERT_NE(factory_lens_value_get(), nullptr);
        EXPECT_STREQ(lv_label_get_text(factory_lens_value_get()), c.shown_before);
        press(UI_KEY_NEXT);
        press(UI_KEY_ENTER);
        EXPECT_EQ(menu_item, &lens_switch_menu);
        // Read right after the first toggle, so it holds the impact table computed for the new
        // lens `c.after`.
        const double first_rows = table[600].drop.y_px;  // 300 m
        EXPECT_EQ(UI_PROP_STR.module_lens_profile, c.after);
        EXPECT_EQ(UI_PROP_STR.ballistic[0].fov, c.after);
        EXPECT_EQ(standin_conf_value("module.lens_profile"), c.after);
        EXPECT_STREQ(lv_label_get_text(factory_lens_value_get()), c.shown_after);
        EXPECT_EQ(status_bar_zoom(), c.zoom_after);
        EXPECT_EQ(system_menu_zoom(), c.zoom_after);

        // Back again: the same drop covers fewer rows through the narrower field of view.
        press(UI_KEY_ENTER);
        const double second_rows = table[600].drop.y_px;
        ASSERT_NE(first_rows, 0.0);
        // The drop in pixel rows times the lens's vertical field of view is an angle, and that
        // angle must not change with the lens: if one lens has half the field of view, the same
        // drop covers twice the rows. The tolerance is 0.1 % of that angle.
        const double first_span = first_rows * ballistic_lens_vfov_deg(c.after);
        EXPECT_NEAR(first_span, second_rows * ballistic_lens_vfov_deg(1 - c.after), 1e-3 * std::abs(first_span));
        EXPECT_NE(first_rows, second_rows);
        // The second ENTER has put the lens back to `c.stored`, so the next case starts from its
        // own stored value.
        press(UI_KEY_BACK);
        run_ms(100);
    }
}

TEST_F(FactoryMenuTest, AnEarlyMagnetometerSuccessKeepsTheFigureEightUntilFifteenSeconds)
{
    open_menu();
    press(UI_KEY_ENTER);
    ASSERT_EQ(menu_item, &compass_cali);
    EXPECT_TRUE(shown(guider_ui.compass_cali_figure8_img));
    EXPECT_FALSE(shown(guider_ui.compass_cali_level_hint_label));
    EXPECT_FALSE(shown(guider_ui.factory_menu_cont));
    EXPECT_STREQ(lv_label_get_text(guider_ui.compass_cali_figure8_label), "Figure-8 Calibration");

    // At 3.1 s the worker has returned from its 3000 ms call, so its success is readable through
    // compass_cali_result.
    advance_ms(3100);  // the device reports success after 3 s
    ASSERT_TRUE(wait_real([] { return compass_cali_result() == 1; }));
    // At 14.1 s the figure-8 is still shown: an early success does not end the first step.
    advance_ms(11000);
    EXPECT_TRUE(shown(guider_ui.compass_cali_figure8_img));
    EXPECT_EQ(menu_item, &compass_cali);

    advance_ms(1000);  // 15.1 s since the start
    EXPECT_FALSE(shown(guider_ui.compass_cali_figure8_cont));
    EXPECT_TRUE(shown(guider_ui.compass_cali_level_hint_label));
    EXPECT_STREQ(lv_label_get_text(guider_ui.compass_cali_level_hint_label),
                 "Place the sight on a flat surface and keep it still");
    EXPECT_EQ(menu_item, &compass_cali);

    // At 29.9 s the accelerometer step, begun at 15 s, is still running.
    advance_ms(14800);
    EXPECT_EQ(menu_item, &compass_cali);
    // At 30.2 s, 15 s after the accelerometer step began, the screen returns to the factory menu
    // on the compass row.
    advance_ms(300);  // 15 s of the accelerometer step, whether or not its worker is done
    EXPECT_EQ(menu_item, &compass_cali_menu);
    EXPECT_TRUE(shown(guider_ui.factory_menu_cont));
    EXPECT_FALSE(shown(guider_ui.compass_cali_cont));
}

TEST_F(FactoryMenuTest, AMagnetometerFailureReturnsToTheFactoryMenuAtTheNextPoll)
{
    // The magnetometer call is scripted to return 1, which compass_cali_result reports as -1.
    standin_script_result("app_compass_magnet_cali", 1, 1);
    open_menu();
    press(UI_KEY_ENTER);
    ASSERT_EQ(menu_item, &compass_cali);
    advance_ms(3000);
    ASSERT_TRUE(wait_real([] { return compass_cali_result() == -1; }));
    // A failure is acted on within 100 ms of virtual time, not held until the 15 s mark as a
    // success is.
    advance_ms(100);
    EXPECT_EQ(menu_item, &compass_cali_menu);
    EXPECT_TRUE(shown(guider_ui.factory_menu_cont));
    EXPECT_FALSE(shown(guider_ui.compass_cali_cont));
}

TEST_F(FactoryMenuTest, AnAbandonedCalibrationsLateResultIsIgnoredAndARestartWaitsForItsWorker)
{
    open_menu();
    press(UI_KEY_ENTER);
    ASSERT_EQ(menu_item, &compass_cali);
    // Back is pressed at 1 s, while the worker is still 2 s away from the end of its device call.
    advance_ms(1000);
    press(UI_KEY_BACK);
    EXPECT_EQ(menu_item, &compass_cali_menu);
    EXPECT_TRUE(shown(guider_ui.factory_menu_cont));

    // The first worker is still inside the device: a new start is refused and the row stays.
    ASSERT_EQ(compass_cali_workers_running(), 1);
    // The screen refuses to start while compass_cali_workers_running is above zero, so this press
    // leaves the node unchanged.
    press(UI_KEY_ENTER);
    EXPECT_EQ(menu_item, &compass_cali_menu);
    EXPECT_FALSE(shown(guider_ui.compass_cali_cont));

    // At 3.5 s the abandoned worker returns with a success. The result staying 0 and the node not
    // changing show that a worker from an abandoned run writes nothing the screen reads.
    advance_ms(2500);  // the abandoned worker succeeds late
    ASSERT_TRUE(wait_real([] { return compass_cali_workers_running() == 0; }));
    EXPECT_EQ(compass_cali_result(), 0);
    advance_ms(20000);
    EXPECT_EQ(menu_item, &compass_cali_menu);  // nothing moved on to the accelerometer step

    // With no worker left, a new start is accepted and runs the whole first step again.
    press(UI_KEY_ENTER);
    ASSERT_EQ(menu_item, &compass_cali);
    advance_ms(3100);
    EXPECT_TRUE(wait_real([] { return compass_cali_result() == 1; }));
    press(UI_KEY_BACK);
    EXPECT_EQ(menu_item, &compass_cali_menu);
}

TEST_F(FactoryMenuTest, TheHomeKeyAbandonsTheCalibrationAndLeavesTheFactoryMenu)
{
    open_menu();
    press(UI_KEY_ENTER);
    ASSERT_EQ(menu_item, &compass_cali);
    // The home key's path: calibration and factory menu are closed in one call, and the pending
    // result is cleared to 0.
    ui_exit_to_start_menu();
    EXPECT_EQ(menu_item, &start_menu);
    EXPECT_FALSE(shown(guider_ui.compass_cali_cont));
    EXPECT_FALSE(shown(guider_ui.factory_menu_cont));
    EXPECT_EQ(compass_cali_result(), 0);
}

namespace {

class CompassDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved so TearDown can restore the root that the other tests in the process use.
        previous_root_ = device_root_get();
        // The process id too: CTest runs these tests in processes side by side, and a sanitizer's
        // allocator may hand each of them the same address for the fixture.
        root_ = std::filesystem::temp_directory_path() /
                ("compass-dump-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        // Only the `customer` folder is made, so a test that writes nothing leaves acc_cali.bin
        // absent, which is the missing-file case.
        std::filesystem::create_directories(root_ / "customer");
        device_root_set(root_.c_str());
    }
    void TearDown() override
    {
        device_root_set(previous_root_.c_str());
        std::error_code ec;
        // The error_code overload is used so a failed removal cannot throw out of TearDown.
        std::filesystem::remove_all(root_, ec);
    }

    void write(const std::vector<unsigned char> &bytes) const
    {
        // Each call truncates the file, so a second write replaces the first content instead of
        // adding to it.
        std::ofstream out(root_ / "customer" / "acc_cali.bin", std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static std::string dump()
    {
        ::testing::internal::CaptureStdout();
        // The path is given as seen on the device, and it resolves under root_ through
        // device_root_set.
        compass_cali_diag_dump_file("t", "/customer/acc_cali.bin", 3);
        // Output buffered by stdio must reach the captured descriptor before the capture ends, or
        // the text would be lost.
        fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    std::filesystem::path root_;
    std::string previous_root_;
};

std::vector<unsigned char> floats(std::initializer_list<float> values)
{
    std::vector<unsigned char> bytes;
    for (float value : values) {
        unsigned char raw[4];
        // The bytes are copied in host order, so the expected hex below, `00 00 C0 3F` for 1.5f,
        // assumes a little-endian host.
        memcpy(raw, &value, 4);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    return bytes;
}

}  // namespace

TEST_F(CompassDumpTest, AMissingFileIsOneLine)
{
    EXPECT_EQ(dump(), "COMPASS cali file t /customer/acc_cali.bin missing\n");
}

TEST_F(CompassDumpTest, AShortFileIsLoggedInHexOnly)
{
    // Five bytes are not a whole number of 4-byte floats, so no float line is printed.
    write({0x01, 0xAB, 0x00, 0x10, 0xFF});
    EXPECT_EQ(dump(), "COMPASS cali file t /customer/acc_cali.bin size=5\n"
                      "COMPASS cali file t /customer/acc_cali.bin hex=01 AB 00 10 FF\n");
}

TEST_F(CompassDumpTest, AFullFileAddsItsFloatsAndTheHexStopsAtSixtyFourBytes)
{
    std::vector<unsigned char> bytes = floats({1.5f, -2.25f, 0.0f});
    write(bytes);
    EXPECT_EQ(dump(), "COMPASS cali file t /customer/acc_cali.bin size=12\n"
                      "COMPASS cali file t /customer/acc_cali.bin hex=00 00 C0 3F 00 00 10 C0 00 00 00 00\n"
                      "COMPASS cali file t /customer/acc_cali.bin float=1.500000,-2.250000,0.000000\n");

    // Grows the data to 100 bytes by adding 0xEE bytes after the three floats.
    bytes.resize(100, 0xEE);
    write(bytes);
    const std::string text = dump();
    EXPECT_NE(text.find("size=100\n"), std::string::npos);
    const size_t hex = text.find("hex=");
    // Cuts the text after "hex=" up to its newline. 64 bytes printed as two hex digits each, with
    // spaces between them, make 64 × 3 − 1 = 191 characters, which proves the hex stops at 64
    // bytes.
    const std::string hex_line = text.substr(hex + 4, text.find('\n', hex) - hex - 4);
    EXPECT_EQ(hex_line.size(), 64u * 3 - 1);
}
