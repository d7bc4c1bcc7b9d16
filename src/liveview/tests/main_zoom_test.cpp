// The main zoom: whole steps within 1.0x..8.0x, the zoom keys' 120 ms limit, the centres taken
// from the aim point for keys and for the re-command, and the rollback of a refused command.
#include "image_fixture.h"

#include "core/distance_point.h"
#include "core/ui_clock.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/aiming_reticle.h"
#include "liveview/live_view_settings.h"
#include "liveview/main_zoom.h"
#include "liveview/start_menu.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

namespace {

using MainZoom = LiveViewImage;

struct StepCase {
    unsigned from;
    int direction;
    unsigned to;
};

TEST_F(MainZoom, StepsMoveByWholeStepsAndStopAtBothEnds)
{
    // The start is first rounded up to a whole step and held in 10..80, then moved one step. 35
    // becomes 40, so up gives 50 and down gives 30. 90 becomes 80, so up stays at 80 and down
    // gives 70. 5 becomes 10, so up gives 20.
    const StepCase cases[] = {{10, 1, 20}, {80, 1, 80}, {10, 0, 10}, {35, 0, 30}, {35, 1, 50},
                              {90, 1, 80}, {90, 0, 70}, {5, 0, 10}, {5, 1, 20}, {70, 1, 80}};
    for (const StepCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.direction == 1 ? " up" : " down"));
        EXPECT_EQ(start_menu_zoom_step(c.from, c.direction, 10), c.to);
    }
}

TEST_F(MainZoom, AZoomKeyWithin120MsOfTheLastAcceptedOneIsIgnored)
{
    // Keys at 0, 100, 119 and 120 ms after the first: the repeats inside the interval neither step
    // nor restart it.
    struct KeyAt {
        uint32_t after_ms;
        int result;
        int zoom;
    };
    // The delays add up, so the keys land at 0, 100, 119, 120, 239 and 240 ms. The key at 120 is
    // accepted although ignored keys came at 100 and 119. The key at 239 is only 119 ms after that
    // accepted key, so only accepted keys restart the interval. An ignored key returns 1.
    const KeyAt keys[] = {{0, 0, 20}, {100, 1, 20}, {19, 1, 20}, {1, 0, 30}, {119, 1, 30}, {1, 0, 40}};
    for (const KeyAt &k : keys) {
        ui_clock_advance_ms(k.after_ms);
        SCOPED_TRACE("key after " + std::to_string(k.after_ms) + " ms");
        EXPECT_EQ(start_menu_increase_zoom_value(), k.result);
        EXPECT_EQ(UI_REG->image_zoom, k.zoom);
    }
    EXPECT_EQ(traced_zoom_commands().size(), 3u) << "an ignored key sends nothing";
}

TEST_F(MainZoom, AnUnchangedZoomSendsNothingAndDoesNotCountForTheKeyLimit)
{
    UI_REG->image_zoom = 80;
    EXPECT_EQ(start_menu_increase_zoom_value(), 0);
    EXPECT_EQ(traced_zoom_commands().size(), 0u);
    EXPECT_FALSE(standin_conf_value("image.zoom").has_value());
    EXPECT_EQ(main_zoom_key_command_marked, 0) << "at 8.0x the key changes nothing";
    // This decrease comes at once and is accepted, which shows that the key that changed nothing
    // at 8.0x did not start the 120 ms limit.
    EXPECT_EQ(start_menu_decrease_zoom_value(), 0);
    EXPECT_EQ(UI_REG->image_zoom, 70);
}

TEST_F(MainZoom, ThePhoneIsNormalisedAndNeverRateLimited)
{
    struct PhoneCase {
        int asked;
        int applied;
    };
    // The requests land without any wait between them. 35 rounds up to 40, and 5 and 90 are held
    // at 10 and 80. The shown index is the zoom over 5, so 40 gives 8.
    for (const PhoneCase &c : {PhoneCase{35, 40}, PhoneCase{5, 10}, PhoneCase{90, 80}, PhoneCase{20, 20}}) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(start_menu_set_main_zoom(c.asked), 0);
        EXPECT_EQ(UI_REG->image_zoom, c.applied);
        EXPECT_EQ(standin_conf_value("image.zoom"), c.applied);
        EXPECT_EQ(ui_v_image_zoom.current, c.applied / 5);
    }
    EXPECT_EQ(traced_zoom_commands().size(), 4u) << "four requests at once, each applied";
}

// Whoever asks for a magnification between two steps gets the next step up, within 1.0x..8.0x;
// the camera is commanded with that step, and the stored, shown and saved zoom is that step.
TEST_F(MainZoom, ARequestBetweenStepsIsRoundedUpToTheNextStepAndClamped)
{
    struct Source {
        const char *name;
        int (*request)(unsigned zoom_x10);
    };
    // Both paths are expected to round and clamp the same way. The key-or-menu path passes true,
    // as every key request in these tests does.
    const Source sources[] = {
        {"phone", [](unsigned z) { return start_menu_set_main_zoom(static_cast<int>(z)); }},
        {"key or menu", [](unsigned z) { return start_menu_apply_main_zoom(z, true); }},
    };
    struct Request {
        unsigned asked;
        int applied;
    };
    // 0 and 9 are held at 1.0x, 11 and 15 round to 2.0x, 31 rounds to 4.0x, and 79 and 81 both end
    // at 8.0x. The factor sent is the zoom over ten, so a request for 31 sends 4.0.
    const Request requests[] = {{0, 10}, {9, 10}, {11, 20}, {15, 20}, {31, 40}, {79, 80}, {81, 80}};
    for (const Source &source : sources) {
        for (const Request &r : requests) {
            SCOPED_TRACE(std::string(source.name) + " asks " + std::to_string(r.asked));
            UI_REG->image_zoom = 50;  // differs from every step asked for
            // Cleared so that no centre held from the previous request carries into this one.
            main_zoom_view_center_valid = 0;
            main_zoom_command_center_valid = 0;
            ui_test_run_ms(120);  // past the key limit
            // Only this request's commands are counted, so exactly one is expected.
            standin_trace_clear();
            EXPECT_EQ(source.request(r.asked), 0);
            EXPECT_EQ(UI_REG->image_zoom, r.applied);
            EXPECT_EQ(ui_v_image_zoom.current, r.applied / 5);
            EXPECT_EQ(standin_conf_value("image.zoom"), r.applied);
            const std::vector<zoom_command> sent = traced_zoom_commands();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_DOUBLE_EQ(sent[0].factor, r.applied / 10.0);
        }
    }
}

// In every case here, the row sent equals 512 minus the view y: 300 gives 212, 128 gives 384 and
// 40 gives 472.
struct CentreCase {
    const char *name;
    int aim_x, aim_y;
    int zoom1, zoom2;
    int view_x, view_y;  // view centre after both steps
    int cmd_x, cmd_row;  // what the device receives for the second step
};

TEST_F(MainZoom, KeyStepsCentreOnTheAimPointOfTheFirstStepAndKeepIt)
{
    // Near a corner, the aim point 600,40 is held inside what the view can show and reads as
    // 479,128 after the 3x step. After going straight to 8x, the centre read for 7x is 594,40.
    const CentreCase cases[] = {
        {"above centre", 320, 300, 20, 30, 320, 300, 320, 212},
        {"near a corner", 600, 40, 20, 30, 479, 128, 479, 384},
        {"straight to 8x, then down", 600, 40, 80, 70, 594, 40, 594, 472},
    };
    for (const CentreCase &c : cases) {
        SCOPED_TRACE(c.name);
        UI_REG->image_zoom = 10;
        main_zoom_view_center_valid = 0;
        main_zoom_command_center_valid = 0;
        main_zoom_key_command_marked = 0;
        target_point = {50, c.aim_x, c.aim_y};
        ASSERT_EQ(start_menu_apply_main_zoom(c.zoom1, true), 0);
        target_point = {50, 100, 100};  // a later aim point does not move the zoom's centre
        // Runs past the key limit so that the second step is not ignored.
        ui_test_run_ms(120);
        standin_trace_clear();
        ASSERT_EQ(start_menu_apply_main_zoom(c.zoom2, true), 0);
        int vx = 0;
        int vy = 0;
        start_menu_main_zoom_view_center_sensor(c.zoom2, &vx, &vy);
        EXPECT_EQ(vx, c.view_x);
        EXPECT_EQ(vy, c.view_y);
        const std::vector<zoom_command> sent = traced_zoom_commands();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].x, c.cmd_x);
        EXPECT_EQ(sent[0].row, c.cmd_row);
        EXPECT_DOUBLE_EQ(sent[0].factor, c.zoom2 / 10.0);
        // The device is centred where the overlay puts the screen centre.
        int mx = 0;
        int my = 0;
        start_menu_main_zoom_command_center_for_sensor(vx, vy, &mx, &my);
        EXPECT_EQ(sent[0].x, mx);
        EXPECT_EQ(sent[0].row, my);
    }
}

TEST_F(MainZoom, TheReCommandUsesTheSameCentreRuleAsTheKeys)
{
    struct RecommandCase {
        const char *name;
        int zoom;
        int aim_x, aim_y;
        int cmd_x, cmd_row;
    };
    // The 8x case and the 1x case share an aim point and get the same command centre, 150,92.
    const RecommandCase cases[] = {
        {"3x above centre", 30, 320, 300, 320, 212},
        {"8x off centre", 80, 150, 420, 150, 92},
        {"1x at the aim point", 10, 150, 420, 150, 92},
    };
    for (const RecommandCase &c : cases) {
        SCOPED_TRACE(c.name);
        UI_REG->image_zoom = 10;
        main_zoom_view_center_valid = 0;
        target_point = {50, c.aim_x, c.aim_y};
        ASSERT_EQ(start_menu_set_main_zoom(c.zoom), 0);
        const std::vector<zoom_command> by_zoom = traced_zoom_commands();
        standin_trace_clear();
        ASSERT_EQ(start_menu_restore_configured_main_zoom_hardware(), 0);
        const std::vector<zoom_command> again = traced_zoom_commands();
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].x, c.cmd_x);
        EXPECT_EQ(again[0].row, c.cmd_row);
        EXPECT_DOUBLE_EQ(again[0].factor, c.zoom / 10.0);
        // This is empty in the 1x case: the zoom was already 10, so the request sent nothing and
        // there is nothing to compare. The re-command still sends one command, centred as at 8x.
        if (!by_zoom.empty()) {
            EXPECT_EQ(again[0].x, by_zoom.back().x);
            EXPECT_EQ(again[0].row, by_zoom.back().row);
        }
        standin_trace_clear();
    }
}

TEST_F(MainZoom, ARefusedCommandLeavesEveryValueAsItWas)
{
    target_point = {50, 320, 300};
    ASSERT_EQ(start_menu_apply_main_zoom(20, true), 0);
    // Records the centres and the time of the last accepted key after an accepted 2x step. Each
    // refusal below must leave all of them unchanged.
    const int saved[] = {main_zoom_view_center_x, main_zoom_view_center_y, main_zoom_view_center_valid,
                         main_zoom_command_center_x, main_zoom_command_center_y, main_zoom_command_center_valid};
    const uint32_t key_tick = main_zoom_key_last_command_tick;
    struct RefusalCase {
        const char *name;
        unsigned zoom;
    };
    for (const RefusalCase &c : {RefusalCase{"step up", 30}, RefusalCase{"back to 1x", 10}}) {
        SCOPED_TRACE(c.name);
        // Runs past the key limit so that the failure comes from the device and not from the 120
        // ms limit.
        ui_test_run_ms(200);
        standin_script_value("adv_coordinate_zoom_set", 1, -1);
        EXPECT_EQ(start_menu_apply_main_zoom(c.zoom, true), -1);
        EXPECT_EQ(UI_REG->image_zoom, 20);
        EXPECT_EQ(ui_v_image_zoom.current, 4);
        EXPECT_EQ(standin_conf_value("image.zoom"), 20);
        EXPECT_EQ(main_zoom_key_last_command_tick, key_tick) << "a refused key does not count";
        const int now[] = {main_zoom_view_center_x, main_zoom_view_center_y, main_zoom_view_center_valid,
                           main_zoom_command_center_x, main_zoom_command_center_y, main_zoom_command_center_valid};
        EXPECT_TRUE(std::equal(std::begin(saved), std::end(saved), std::begin(now)));
    }
    // Without a command handle the phone request fails, and the zoom stays at 2.0x.
    standin_set_ircmd_handle_present(false);
    EXPECT_EQ(start_menu_set_main_zoom(40), -1) << "no command handle";
    EXPECT_EQ(UI_REG->image_zoom, 20);
    standin_set_ircmd_handle_present(true);
}

TEST_F(MainZoom, WhileAnInsetIsConfiguredTheKeysStepTheInsetZoom)
{
    // With an inset configured, the keys step the inset zoom by 5. They send it through
    // app_pip_zoom_set and send no main zoom command.
    UI_REG->module_pip = 1;
    UI_REG->image_pip_zoom = 20;
    UI_REG->image_zoom = 30;
    EXPECT_EQ(start_menu_increase_zoom_value(), 0);
    EXPECT_EQ(UI_REG->image_pip_zoom, 25);
    EXPECT_EQ(UI_REG->image_zoom, 30);
    EXPECT_EQ(traced_zoom_commands().size(), 0u);
    EXPECT_EQ(traced_calls({"app_pip_zoom_set"}), std::vector<std::string>{"app_pip_zoom_set(25)"});
    ui_test_run_ms(120);
    EXPECT_EQ(start_menu_decrease_zoom_value(), 0);
    EXPECT_EQ(UI_REG->image_pip_zoom, 20);
}

TEST_F(MainZoom, TheLiveViewsKeysZoomThroughTheKeyMap)
{
    // Key code 12 zooms in and key code 11 zooms out through the live view's key handling.
    start_menu_state_flow(12);
    EXPECT_EQ(UI_REG->image_zoom, 20);
    start_menu_state_flow(12);
    EXPECT_EQ(UI_REG->image_zoom, 20) << "the second key came within 120 ms";
    ui_test_run_ms(120);
    start_menu_state_flow(11);
    EXPECT_EQ(UI_REG->image_zoom, 10);
}

}  // namespace
