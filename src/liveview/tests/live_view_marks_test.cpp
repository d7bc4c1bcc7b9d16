// Every menu and screen that hides live-view marks, opened over a live view that shows them all:
// while it is open, the refresh ticks, a value change and the zoom-dependent refresh leave what it
// hid hidden and lay no live-view object over its panel; after it closes every mark is back.
#include "image_fixture.h"

#include "aiming/zeroing_menu.h"
#include "core/distance_point.h"
#include "core/key_dispatch.h"
#include "core/menu_node.h"
#include "core/ui_keys.h"
#include "device/ui_prop.h"
#include "liveview/aiming_reticle.h"
#include "liveview/compass_monitor.h"
#include "liveview/pip.h"
#include "liveview/power_off.h"
#include "liveview/quick_menu.h"
#include "liveview/smart_ballistics.h"
#include "liveview/start_menu.h"
#include "rangefinder/lrf.h"
#include "rangefinder/lrf_dist_menu.h"
#include "screen/gui_guider.h"
#include "settings_menus/compass_cali.h"
#include "settings_menus/factory_menu.h"
#include "settings_menus/system_menu.h"
#include "testing/ui_test_env.h"
#include "upgrade/upgrade_worker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The marks, named as the user sees them. The distance screen's read-out and its target frame
// count apart: a menu that hides the screen hides both, and either left showing is a fault.
enum mark : unsigned {
    // One bit per mark, so a set of marks fits in one unsigned and `names` can print it for a
    // failure message.
    RETICLE = 1u << 0,
    BALLISTICS = 1u << 1,  // drop rows and impact cursor
    READ_OUT = 1u << 2,
    TARGET_FRAME = 1u << 3,
    HOTSPOT = 1u << 4,
    COMPASS = 1u << 5,
};
constexpr unsigned DISTANCE = READ_OUT | TARGET_FRAME;
constexpr unsigned EVERY_MARK = RETICLE | BALLISTICS | DISTANCE | HOTSPOT | COMPASS;

// As the sight's keys arrive: through the dispatcher.
void press(int key)
{
    // Runs the dispatcher's timer callback at once, so each key has been handled before the next
    // one is pressed.
    menu_deal_with_key(key);
    ui_key_dispatch_on_timer(nullptr);
}
void press(int key, int times)
{
    for (int i = 0; i < times; ++i) press(key);
}

// An object counts as shown only if it and every parent up the chain is valid and not hidden. A
// hidden container therefore hides its children, and null is never shown.
bool shown(lv_obj_t *obj)
{
    for (lv_obj_t *o = obj; o != nullptr; o = lv_obj_get_parent(o))
        if (!lv_obj_is_valid(o) || lv_obj_has_flag(o, LV_OBJ_FLAG_HIDDEN)) return false;
    return obj != nullptr;
}

// The reticle counts as shown if its main image or any of its extra layers is shown; the
// ballistics count if the live-view layer probe finds any line or dot.
unsigned marks_shown()
{
    unsigned marks = 0;
    bool reticle = shown(guider_ui.aiming_reticle_img);
    for (lv_obj_t *layer : reticle_layers()) reticle = reticle || shown(layer);
    if (reticle) marks |= RETICLE;
    const shown_marks live = probe_live_view_layer();
    if (!live.lines.empty() || !live.dots.empty()) marks |= BALLISTICS;
    if (shown(guider_ui.lrf_dist_cont)) marks |= READ_OUT;
    if (shown(lrf_target_frame_get())) marks |= TARGET_FRAME;
    if (shown(guider_ui.hotspot_track_cursor_img)) marks |= HOTSPOT;
    if (shown(guider_ui.compass_angle_cont)) marks |= COMPASS;
    return marks;
}

// The tests compare these strings rather than the bit sets, so a failure lists marks by name. For
// example, READ_OUT | COMPASS gives "distance read-out, compass", and 0 gives "none".
std::string names(unsigned marks)
{
    std::string text;
    const std::pair<unsigned, const char *> NAMES[] = {
        {RETICLE, "reticle"},           {BALLISTICS, "rows/cursor"}, {READ_OUT, "distance read-out"},
        {TARGET_FRAME, "target frame"}, {HOTSPOT, "hot-spot"},       {COMPASS, "compass"}};
    for (const auto &[bit, name] : NAMES)
        if ((marks & bit) != 0) text += std::string(text.empty() ? "" : ", ") + name;
    return text.empty() ? "none" : text;
}

// The screen's child that holds `obj`.
lv_obj_t *screen_child(lv_obj_t *obj)
{
    for (; obj != nullptr; obj = lv_obj_get_parent(obj))
        if (lv_obj_get_parent(obj) == guider_ui.win) return obj;
    return nullptr;
}

// The live-view objects on the screen's level that lie above the panel's.
std::vector<std::string> above_panel(lv_obj_t *panel)
{
    std::vector<std::string> above;
    const lv_obj_t *holder = screen_child(panel);
    if (holder == nullptr) return {"the panel is not on the screen"};
    const auto panel_index = static_cast<int32_t>(lv_obj_get_index(holder));
    const std::pair<lv_obj_t *, const char *> MARKS[] = {{guider_ui.start_menu_cont, "live-view layer"},
                                                         {guider_ui.lrf_dist_cont, "distance read-out"},
                                                         {lrf_target_frame_get(), "target frame"}};
    for (const auto &[obj, name] : MARKS)
        if (shown(obj) && static_cast<int32_t>(lv_obj_get_index(screen_child(obj))) > panel_index) above.push_back(name);
    return above;
}

// Calls the refresh callback directly and then advances one refresh period, so every tick runs the
// refresh whether or not its timer would fire in that span.
void ticks(int n)
{
    for (int i = 0; i < n; ++i) {
        start_menu_refresh_on_timer(nullptr);
        ui_test_run_ms(START_MENU_REFRESH_PERIOD_MS);
    }
}

// From the live view through the system menu's item `id`.
void open_system_item(int id)
{
    main_menu_select = id;
    press(UI_KEY_BACK);
    ui_test_run_ms(600);
    press(UI_KEY_ENTER);
}
void open_zeroing() { open_system_item(8); }
void open_function() { open_system_item(16); }

// The compass calibration's figure-eight screen as its start shows it, without the worker.
void show_compass_calibration()
{
    gui_factory_set_menu_set_visible(false);
    gui_compass_cali_set_visible(true);
}

// `hides` holds the marks the panel must hide; every other mark must stay visible. `inset` turns
// the picture-in-picture on before the menu opens.
struct covering_case {
    const char *name;
    bool inset;
    void (*open)();
    void (*change)();       // a value change inside; may be none
    void (*before_close)();  // what the screen itself does on its way out; may be none
    lv_obj_t *(*panel)();
    unsigned hides;
};

const covering_case CASES[] = {
    {"QuickMenu", false, [] { press(UI_KEY_ENTER); },
     [] {
         press(UI_KEY_NEXT, 3);
         press(UI_KEY_ENTER);
         press(UI_KEY_NEXT);  // brightness up
     },
     nullptr, quick_menu_view_obj, RETICLE | BALLISTICS | COMPASS},
    {"QuickMenuWithInset", true, [] { press(UI_KEY_ENTER); },
     [] {
         press(UI_KEY_NEXT, 2);
         press(UI_KEY_ENTER);
         press(UI_KEY_NEXT);  // the next aiming profile
     },
     nullptr, quick_menu_view_obj, RETICLE | BALLISTICS | COMPASS},
    {"ZeroingMenu", false, open_zeroing,
     [] {
         press(UI_KEY_NEXT);
         press(UI_KEY_ENTER);
         press(UI_KEY_NEXT);  // the zeroing distance up
     },
     nullptr, [] { return guider_ui.zeroing_menu_cont; }, RETICLE | BALLISTICS},
    {"ZeroingMenuWithInset", true, open_zeroing, [] { press(UI_KEY_NEXT); }, nullptr,
     [] { return guider_ui.zeroing_menu_cont; }, RETICLE | BALLISTICS},
    {"AimPointPage", false,
     [] {
         open_zeroing();
         press(UI_KEY_PREV, 2);
         press(UI_KEY_ENTER);
     },
     [] {
         press(UI_KEY_ENTER);
         press(UI_KEY_NEXT);  // one step right
     },
     nullptr, [] { return guider_ui.zeroing_axis_cont; }, RETICLE | BALLISTICS},
    {"BallisticEditor", false,
     [] {
         open_zeroing();
         press(UI_KEY_PREV);
         press(UI_KEY_ENTER);
     },
     [] {
         press(UI_KEY_NEXT);
         press(UI_KEY_ENTER);
         press(UI_KEY_NEXT);  // the bullet weight up
     },
     nullptr, [] { return guider_ui.ballistic_set_cont; }, RETICLE | BALLISTICS | HOTSPOT},
    {"FunctionSettings", false, open_function,
     [] {
         press(UI_KEY_ENTER);
         press(UI_KEY_NEXT);  // burn protection switched
         press(UI_KEY_ENTER);
     },
     nullptr, [] { return guider_ui.func_menu_cont; }, BALLISTICS | DISTANCE},
    {"GeneralSettings", false, [] { open_system_item(17); },
     [] {
         press(UI_KEY_ENTER);
         press(UI_KEY_NEXT);  // the next language, which lays the read-out out again
         press(UI_KEY_PREV);
         press(UI_KEY_ENTER);
     },
     nullptr, [] { return guider_ui.general_menu_cont; }, BALLISTICS | DISTANCE},
    {"DefectivePixelCalibration", false,
     [] {
         open_function();
         press(UI_KEY_NEXT);
         press(UI_KEY_ENTER);
     },
     [] {
         press(UI_KEY_ENTER);
         press(UI_KEY_NEXT);  // the cursor one pixel right
         press(UI_KEY_ENTER);
     },
     nullptr, [] { return guider_ui.dp_cali_cont; }, BALLISTICS | DISTANCE | COMPASS},
    {"FactoryMenu", false, goto_factory_menu, nullptr, nullptr, [] { return guider_ui.factory_menu_cont; }, RETICLE},
    {"FactoryMenuLensSwitch", false, goto_factory_menu,
     [] {
         press(UI_KEY_NEXT);
         press(UI_KEY_ENTER);  // the other lens
         ticks(2);
         press(UI_KEY_ENTER);  // and back
     },
     nullptr, [] { return guider_ui.factory_menu_cont; }, RETICLE},
    {"CompassCalibration", false,
     [] {
         goto_factory_menu();
         show_compass_calibration();
     },
     nullptr, compass_cali_restore_factory_menu, [] { return guider_ui.compass_cali_cont; }, RETICLE},
};

// The live view with every mark shown: reticle, drop rows and impact cursor, compass, hot-spot
// cursor and the distance screen with its read-out and target frame.
class LiveViewEveryMark : public LiveViewImage {
protected:
    // The zeroing point, the target point and the smart-ballistics point share the position 192,
    // 173, and the two ticks at the end let the refresh draw every mark before a test looks.
    void SetUp() override
    {
        LiveViewImage::SetUp();
        // `open_system_item` changes this global, so TearDown restores it for later tests.
        saved_select_ = main_menu_select;
        ui_key_dispatch_open();
        zeroing_profile &profile = UI_REG->profile[UI_REG->profile_index];
        profile.style = 1;
        profile.mcurve[0].distance = 50;
        profile.mcurve[0].x = 192;
        profile.mcurve[0].y = 173;
        target_point = {50, 192, 173};
        UI_REG->smart_ballistics_on = 1;
        smart_ballistics = {150, 192, 173};
        UI_REG->module_compass = 1;
        UI_REG->module_hotspot_track = 1;
        gui_compass_angle_set_visible(true);
        gui_hotspot_track_cursor_set_visible(true);
        gui_hotspot_track_cursor_move(900, 380);
        at_lrf_menu.store(true);
        gui_lrf_dist_menu_set_visible(true);
        gui_cursor_set_visible(true);
        start_menu_smart_ballistics_refresh_for_current_slope();
        ticks(2);
    }

    // Returns to the live view before the marks are switched off, then undoes the setup in roughly
    // reverse order.
    void TearDown() override
    {
        ui_exit_to_start_menu();
        at_lrf_menu.store(false);
        gui_lrf_dist_menu_set_visible(false);
        gui_hotspot_track_cursor_set_visible(false);
        gui_compass_angle_set_visible(false);
        main_menu_select = saved_select_;
        ui_key_dispatch_close();
        LiveViewImage::TearDown();
    }

    int saved_select_ = 0;
};

class LiveViewMarksUnderMenus : public LiveViewEveryMark, public ::testing::WithParamInterface<covering_case> {};

TEST_P(LiveViewMarksUnderMenus, StayHiddenWhileOpenStayUnderThePanelAndComeBackAfter)
{
    const covering_case &c = GetParam();
    if (c.inset) {
        UI_REG->module_pip = 1;
        // The inset must be running before the baseline is taken, so that both the marks and the
        // inset can be checked on return.
        ASSERT_EQ(start_menu_apply_pip_runtime_state(1), 0);
        ticks(2);
    }
    const unsigned before = marks_shown();
    ASSERT_EQ(names(before), names(EVERY_MARK)) << "the live view must show every mark first";

    c.open();
    ui_test_run_ms(600);
    lv_obj_t *panel = c.panel();
    ASSERT_TRUE(shown(panel)) << "the menu did not open";
    // The text after `<<` is built only when the expectation fails, so `front()` is reached only
    // when the list has an entry.
    auto expect_hidden = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(names(marks_shown() & c.hides), "none");
        EXPECT_EQ(names(marks_shown() & EVERY_MARK & ~c.hides), names(EVERY_MARK & ~c.hides))
            << "a mark the menu leaves visible went away";
        EXPECT_TRUE(above_panel(panel).empty()) << above_panel(panel).front() << " lies above the panel";
    };
    expect_hidden("on opening");
    ticks(3);
    expect_hidden("after the ticks");
    if (c.change != nullptr) c.change();
    ticks(3);
    expect_hidden("after a value change and the ticks");
    // The zoom-dependent path can re-place the reticle and its overlays on its own, so it is
    // driven here while the menu is still open.
    start_menu_refresh_main_zoom_overlays();
    start_menu_overlay_refresh_request(OVERLAY_REFRESH_RETICLE_SHOWN | OVERLAY_REFRESH_MAIN_ZOOM);
    ticks(2);
    expect_hidden("after the zoom-dependent refresh");

    // The screen's own way out runs first, then the common exit to the live view.
    if (c.before_close != nullptr) c.before_close();
    ui_exit_to_start_menu();
    ui_test_run_ms(600);
    ASSERT_EQ(menu_item, &start_menu);
    ticks(3);
    // Compared with the marks actually seen before opening, after ticks that let the refresh
    // redraw them.
    EXPECT_EQ(names(marks_shown()), names(before)) << "every mark comes back on the live view";
    if (c.inset) {
        EXPECT_EQ(pip_runtime_enabled, 1) << "the inset comes back";
    }
}

INSTANTIATE_TEST_SUITE_P(Menus, LiveViewMarksUnderMenus, ::testing::ValuesIn(CASES),
                         [](const auto &param_info) { return std::string(param_info.param.name); });

// The live view's toasts and popups, each shown over the open distance screen with the laser point
// where its target frame falls on the message.
struct message_case {
    const char *name;
    int laser_y;  // overlay pixels, counted upward
    void (*show)();
    void (*hide)();
    lv_obj_t *(*message)();  // the widget record is rebuilt for every test
};

const message_case MESSAGES[] = {
    {"PowerOffQuery", 540, [] { press(UI_KEY_POWER); },
     [] {
         press(UI_KEY_NEXT);  // "no"
         press(UI_KEY_ENTER);
     },
     [] { return guider_ui.power_off_query_cont; }},
    {"LowBatteryHint", 540, [] { gui_low_battery_hint_set_visible(1); }, [] { gui_low_battery_hint_set_visible(0); },
     [] { return guider_ui.low_battery_hint_cont; }},
    {"LowBatteryCountdown", 540, [] { gui_low_battery_shutdown_set_visible(true); },
     [] { gui_low_battery_shutdown_set_visible(false); }, [] { return guider_ui.low_battery_shutdown_cont; }},
    {"PhotoSaved", 150, [] { gui_photo_successs_set_visible(true); }, [] { gui_photo_successs_set_visible(false); },
     [] { return guider_ui.photo_success_cont; }},
    {"StorageFull", 150, [] { gui_storage_not_enough_set_visible(true); },
     [] { gui_storage_not_enough_set_visible(false); }, [] { return guider_ui.storage_not_enough_cont; }},
    {"VideoSaved", 150, [] { gui_video_saved_set_visible(true); }, [] { gui_video_saved_set_visible(false); },
     [] { return guider_ui.recording_save_cont; }},
    {"RecoilVideo", 300, [] { gui_recoil_video_tip_set_visible(true); }, [] { gui_recoil_video_tip_set_visible(false); },
     [] { return guider_ui.recoil_video_start_cont; }},
    {"CheckingPackage", 200, [] { gui_check_package_set_visible(true); }, [] { gui_check_package_set_visible(false); },
     [] { return guider_ui.check_package_cont; }},
    {"Updating", 200, [] { gui_system_updating_set_visible(true); }, [] { gui_system_updating_set_visible(false); },
     [] { return guider_ui.system_updating_cont; }},
    {"PackageMissing", 200, [] { gui_package_not_exist_set_visible(true); },
     [] { gui_package_not_exist_set_visible(false); }, [] { return guider_ui.package_not_exist_cont; }},
    {"PackageInvalid", 200, [] { gui_package_invalid_set_visible(true); },
     [] { gui_package_invalid_set_visible(false); }, [] { return guider_ui.package_invalid_cont; }},
};

// Whether `obj` is shown and painted after (over) `message`: its holder on the screen's level lies
// above the message's.
bool painted_over(lv_obj_t *obj, lv_obj_t *message)
{
    return shown(obj) && lv_obj_get_index(screen_child(obj)) > lv_obj_get_index(screen_child(message));
}

// The layout is updated first so the coordinates include any change still pending.
lv_area_t area_of(lv_obj_t *obj)
{
    lv_obj_update_layout(obj);
    lv_area_t area;
    lv_obj_get_coords(obj, &area);
    return area;
}

class DistanceMarksUnderMessages : public LiveViewEveryMark, public ::testing::WithParamInterface<message_case> {};

TEST_P(DistanceMarksUnderMessages, LieUnderTheMessageAndComeBackOverTheLiveViewAfter)
{
    const message_case &c = GetParam();
    // Moves the laser point, re-places the cursor and runs one tick, so the read-out and frame
    // stand at this case's height before the baseline areas are taken.
    UI_REG->lrf_y = static_cast<prop_word>(c.laser_y);
    gui_lrf_cursor_refresh_position();
    ticks(1);
    lv_obj_t *read_out = guider_ui.lrf_dist_cont;
    lv_obj_t *frame = lrf_target_frame_get();
    ASSERT_TRUE(shown(read_out) && shown(frame));
    ASSERT_TRUE(painted_over(read_out, guider_ui.start_menu_cont) && painted_over(frame, guider_ui.start_menu_cont))
        << "the distance screen lies over the live view first";
    // Kept so the test can show that hiding the message puts the read-out and frame back exactly
    // where they were.
    const lv_area_t read_out_before = area_of(read_out);
    const lv_area_t frame_before = area_of(frame);

    c.show();
    lv_obj_t *message = c.message();
    ASSERT_TRUE(shown(message)) << "the message did not show";
    lv_area_t overlap;
    const lv_area_t message_area = area_of(message);
    // `_lv_area_intersect` returns whether the two areas overlap; without an overlap the "under
    // the message" checks would prove nothing.
    ASSERT_TRUE(_lv_area_intersect(&overlap, &frame_before, &message_area)) << "the frame must fall on the message";
    auto expect_under = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(painted_over(read_out, message)) << "the read-out crosses the message";
        EXPECT_FALSE(painted_over(frame, message)) << "the target frame crosses the message";
    };
    expect_under("as it shows");
    ticks(3);
    expect_under("after the ticks");
    start_menu_refresh_main_zoom_overlays();  // re-places the distance screen at the laser point
    ticks(2);
    expect_under("after the zoom-dependent refresh");

    // Once the message is hidden, the distance screen must be back, over the live view and not
    // moved.
    c.hide();
    ASSERT_FALSE(shown(message));
    EXPECT_TRUE(shown(read_out) && shown(frame)) << "the distance screen comes back";
    EXPECT_TRUE(painted_over(read_out, guider_ui.start_menu_cont)) << "the read-out lies over the live view again";
    EXPECT_TRUE(painted_over(frame, guider_ui.start_menu_cont)) << "the frame lies over the live view again";
    const lv_area_t read_out_after = area_of(read_out);
    const lv_area_t frame_after = area_of(frame);
    EXPECT_TRUE(_lv_area_is_equal(&read_out_before, &read_out_after)) << "the read-out moved";
    EXPECT_TRUE(_lv_area_is_equal(&frame_before, &frame_after)) << "the frame moved";
}

INSTANTIATE_TEST_SUITE_P(Messages, DistanceMarksUnderMessages, ::testing::ValuesIn(MESSAGES),
                         [](const auto &param_info) { return std::string(param_info.param.name); });

}  // namespace
