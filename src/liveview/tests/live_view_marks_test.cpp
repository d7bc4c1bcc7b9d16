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
#include "liveview/pip.h"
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

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The marks, named as the user sees them. The distance screen's read-out and its target frame
// count apart: a menu that hides the screen hides both, and either left showing is a fault.
enum mark : unsigned {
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
    menu_deal_with_key(key);
    ui_key_dispatch_on_timer(nullptr);
}
void press(int key, int times)
{
    for (int i = 0; i < times; ++i) press(key);
}

bool shown(lv_obj_t *obj)
{
    for (lv_obj_t *o = obj; o != nullptr; o = lv_obj_get_parent(o))
        if (!lv_obj_is_valid(o) || lv_obj_has_flag(o, LV_OBJ_FLAG_HIDDEN)) return false;
    return obj != nullptr;
}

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

class LiveViewMarksUnderMenus : public LiveViewImage, public ::testing::WithParamInterface<covering_case> {
protected:
    void SetUp() override
    {
        LiveViewImage::SetUp();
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

TEST_P(LiveViewMarksUnderMenus, StayHiddenWhileOpenStayUnderThePanelAndComeBackAfter)
{
    const covering_case &c = GetParam();
    if (c.inset) {
        UI_REG->module_pip = 1;
        ASSERT_EQ(start_menu_apply_pip_runtime_state(1), 0);
        ticks(2);
    }
    const unsigned before = marks_shown();
    ASSERT_EQ(names(before), names(EVERY_MARK)) << "the live view must show every mark first";

    c.open();
    ui_test_run_ms(600);
    lv_obj_t *panel = c.panel();
    ASSERT_TRUE(shown(panel)) << "the menu did not open";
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
    start_menu_refresh_main_zoom_overlays();
    start_menu_overlay_refresh_request(OVERLAY_REFRESH_RETICLE_SHOWN | OVERLAY_REFRESH_MAIN_ZOOM);
    ticks(2);
    expect_hidden("after the zoom-dependent refresh");

    if (c.before_close != nullptr) c.before_close();
    ui_exit_to_start_menu();
    ui_test_run_ms(600);
    ASSERT_EQ(menu_item, &start_menu);
    ticks(3);
    EXPECT_EQ(names(marks_shown()), names(before)) << "every mark comes back on the live view";
    if (c.inset) {
        EXPECT_EQ(pip_runtime_enabled, 1) << "the inset comes back";
    }
}

INSTANTIATE_TEST_SUITE_P(Menus, LiveViewMarksUnderMenus, ::testing::ValuesIn(CASES),
                         [](const auto &param_info) { return std::string(param_info.param.name); });

}  // namespace
