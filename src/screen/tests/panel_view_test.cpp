// What shows after the build and after each panel is shown, that nothing is drawn where no widget
// is, and the stacking of the screen's panels.
#include "screen_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using names = std::vector<const char *>;

// One parameterised case. Its name becomes the gtest suffix, so it may hold only letters, digits
// and underscores. The shown and hidden lists extend START_SHOWN and START_HIDDEN, and any name in
// show is then removed from the hidden list.
struct PanelCase {
    const char *name;
    names show;           // hidden flags cleared, in this order
    // When this list is empty, as in the last four cases, the widgets in show can only be expected
    // visible if they lie inside a START_SHOWN tree. Showing them just lifts them out of the
    // hidden list.
    names shown_trees;    // these widgets and everything in them show...
    names hidden_inside;  // ...except these and everything in them
};

// After the build: the live-view layer with its configuration box, and the status bar.
const names START_SHOWN = {"start_menu_cont", "state_bar_cont"};
// Subtrees inside the START_SHOWN trees that are expected hidden after the build. Each one is
// excluded with everything under it, unless a case names it in show.
const names START_HIDDEN = {
    "compass_angle_cont",     "smart_ballistics_cursor_img", "recording_cont",          "hotspot_track_cursor_img",
    "lrf_freeze_img",         "low_battery_hint_cont",       "low_battery_shutdown_cont", "power_off_query_cont",
    "photo_success_cont",     "storage_not_enough_cont",     "recording_save_cont",     "system_updating_cont",
    "package_invalid_cont",   "check_package_cont",          "package_not_exist_cont",  "state_bar_battery_low_img",
    "state_bar_hd_img",       "state_bar_palette_label",
};

// The parts of zeroing_menu_cont that stay hidden when only the panel itself is unhidden. The
// ballistic case reuses this list without ballistic_set_cont.
const names ZEROING_MENU_HIDDEN = {
    "zeroing_menu_configure_adjust_cont", "zeroing_menu_distance_adjust_cont", "zeroing_menu_style_adjust_cont",
    "zeroing_menu_color_adjust_cont",     "zeroing_menu_zoom_adjust_cont",     "zeroing_reticle_preview_img",
    "ballistic_set_cont",
};

// The popups, mask and editors of general_menu_cont that stay hidden while the panel alone is
// shown. The date and language cases remove the entries they unhide.
const names GENERAL_MENU_HIDDEN = {
    "general_menu_popup_mask_cont", "language_popup_cont", "restore_query_cont", "time_unit_popup_cont",
    "time_menu_cont",               "format_progress_cont",
};

// Appends b after a and keeps duplicates, which are harmless because the lists are only searched.
// Because a is taken by value, the constant lists it is called with stay unchanged.
names operator+(names a, const names &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Removes every entry whose text equals gone, comparing contents rather than pointers, since equal
// literals need not share one address. A name that is absent leaves the list as it was.
names without(names a, const char *gone)
{
    a.erase(std::remove_if(a.begin(), a.end(), [&](const char *n) { return std::string(n) == gone; }), a.end());
    return a;
}

// Each case runs on a freshly built tree, so its show list starts from the build's flags. For
// example, DateAndTimeEditorShowsItsFieldsWithoutArrows unhides general_menu_cont and then
// time_menu_cont. Its exclusions are GENERAL_MENU_HIDDEN without time_menu_cont, plus the five
// adjust boxes. So the editor is expected to show while its day, month, year, hour and minute
// adjust boxes stay hidden.
const PanelCase PANEL_CASES[] = {
    {"AfterTheBuild", {}, {}, {}},
    {"SystemMenuAloneShowsTitleAndPageDots", {"system_menu_cont"}, {"system_menu_cont"},
     {"system_menu_page1_cont", "system_menu_page2_cont"}},
    {"SystemMenuPageOneShowsEightIcons", {"system_menu_cont", "system_menu_page1_cont"}, {"system_menu_cont"},
     {"system_menu_page2_cont", "system_menu_brightness_cont", "system_menu_contrast_cont", "system_menu_pip_cont",
      "system_menu_oled_brightness_cont", "system_menu_sharpness_cont", "system_menu_scene_cont",
      "system_menu_zero_configuration_cont", "system_menu_page1_icons_background_img"}},
    {"SystemMenuPageTwoShowsEightIconsWithoutAudio", {"system_menu_cont", "system_menu_page2_cont"},
     {"system_menu_cont"},
     {"system_menu_page1_cont", "system_menu_lrf_cont", "system_menu_zoom_cont", "system_menu_hot_track_cont",
      "system_menu_pre_video_cont", "system_menu_audio_cont", "system_menu_wifi_cont",
      "system_menu_smart_ballistic_cont", "system_menu_page2_icons_background_img", "system_menu_audio_icon_btn"}},
    {"FunctionSettingsShowAllSixRows", {"func_menu_cont"}, {"func_menu_cont"}, {}},
    {"GeneralSettingsShowSixRowsAndNoPopup", {"general_menu_cont"}, {"general_menu_cont"}, GENERAL_MENU_HIDDEN},
    {"DateAndTimeEditorShowsItsFieldsWithoutArrows", {"general_menu_cont", "time_menu_cont"}, {"general_menu_cont"},
     without(GENERAL_MENU_HIDDEN, "time_menu_cont") +
         names{"time_menu_day_adjust_cont", "time_menu_month_adjust_cont", "time_menu_year_adjust_cont",
               "time_menu_hour_adjust_cont", "time_menu_min_adjust_cont"}},
    {"LanguagePopupOverTheMask", {"general_menu_cont", "general_menu_popup_mask_cont", "language_popup_cont"},
     {"general_menu_cont"}, without(without(GENERAL_MENU_HIDDEN, "general_menu_popup_mask_cont"), "language_popup_cont")},
    {"DeviceInformationShowsOutsideTheGeneralSettings", {"device_information_cont"}, {"device_information_cont"}, {}},
    {"ZeroingAxisShowsValuesAndCursorOnly", {"zeroing_axis_cont"}, {"zeroing_axis_cont"},
     {"zeroing_axis_x_adjust_cont", "zeroing_axis_y_adjust_cont", "zeroing_axis_x_select_img",
      "zeroing_axis_y_select_img"}},
    {"ZeroingMenuShowsEightEntriesWithoutAdjustPreviewOrBallistics", {"zeroing_menu_cont"}, {"zeroing_menu_cont"},
     ZEROING_MENU_HIDDEN},
    {"BallisticSettingsShowEveryRowButTheFieldOfViewAndUnitlessUnits", {"zeroing_menu_cont", "ballistic_set_cont"},
     {"zeroing_menu_cont"},
     without(ZEROING_MENU_HIDDEN, "ballistic_set_cont") +
         names{"ballistic_set_fov_cont", "ballistic_set_windage_line_unit_label", "ballistic_set_drop_color_unit_label",
               "ballistic_set_twist_dir_unit_label", "ballistic_set_twist_unit_label",
               "ballistic_set_spin_drift_unit_label", "ballistic_set_wind_dir_unit_label",
               "ballistic_set_wind_enable_unit_label", "ballistic_set_atmosphere_unit_label",
               "ballistic_set_attitude_auto_unit_label", "ballistic_set_bc_unit_label",
               "ballistic_set_drag_model_unit_label", "ballistic_set_para_unit_label"}},
    {"LaserCursorCalibrationShowsOnlyTheCoordinateBox", {"lrf_cali_cont"}, {"lrf_cali_cont"},
     {"lrf_cali_x_select_img", "lrf_cali_y_select_img", "lrf_cali_x_adjust_cont", "lrf_cali_y_adjust_cont"}},
    {"DefectivePixelCalibrationShowsTheBoxAndTheInformationBar", {"dp_cali_cont"}, {"dp_cali_cont"},
     {"dp_cali_x_select_img", "dp_cali_y_select_img", "dp_cali_x_adjust_cont", "dp_cali_y_adjust_cont",
      "dp_save_query_cont"}},
    {"FactoryMenuShowsItsRow", {"factory_menu_cont"}, {"factory_menu_cont"}, {}},
    {"CompassCalibrationShowsTheFigureEightNotTheHint", {"compass_cali_cont"}, {"compass_cali_cont"},
     {"compass_cali_level_hint_label"}},
    {"MenuTitleBar", {"menu_state_bar_cont"}, {"menu_state_bar_cont"}, {}},
    {"DistanceReadOut", {"lrf_dist_cont"}, {"lrf_dist_cont"}, {}},
    {"RecoilVideoToast", {"recoil_video_start_cont"}, {"recoil_video_start_cont"}, {}},
    {"ChargingScreenShowsTheFirstBatteryOnly", {"charge_menu_cont"}, {"charge_menu_cont"},
     {"charge_menu_battery1_img", "charge_menu_battery2_img", "charge_menu_battery3_img", "charge_menu_battery4_img",
      "charge_menu_battery5_img"}},
    {"CompassOverlayShowsAllThreeInstruments", {"compass_angle_cont"}, {}, {}},
    {"PowerOffQuestion", {"power_off_query_cont"}, {}, {}},
    {"LowBatteryPopups", {"low_battery_hint_cont", "low_battery_shutdown_cont"}, {}, {}},
};

// Walks from obj up through its parents and returns true when tree is obj itself or one of its
// ancestors. If tree is null, the loop stops before comparing, so the result is false and an
// unknown name matches nothing.
bool inside(const lv_obj_t *obj, const lv_obj_t *tree)
{
    for (; obj != nullptr; obj = lv_obj_get_parent(obj))
        if (obj == tree) return true;
    return false;
}

// Each name is looked up with screen_test_widget, which rebuilds the whole widget list on every
// call. The cost therefore grows with the number of names times the number of widgets.
bool inside_any(const lv_obj_t *obj, const names &trees)
{
    return std::any_of(trees.begin(), trees.end(), [&](const char *n) { return inside(obj, screen_test_widget(n)); });
}

// A container without background, background image or border draws nothing of its own.
bool draws_itself(lv_obj_t *obj)
{
    // Labels, images and image buttons are not plain containers, so they are always counted as
    // drawing. lv_obj_check_type matches the exact class only.
    if (!lv_obj_check_type(obj, &lv_obj_class)) return true;
    return lv_obj_get_style_bg_opa(obj, LV_PART_MAIN) != LV_OPA_TRANSP ||
           lv_obj_get_style_bg_img_src(obj, LV_PART_MAIN) != nullptr ||
           lv_obj_get_style_border_width(obj, LV_PART_MAIN) != 0;
}

// Where a widget can draw: its area (with what it draws beyond it, as a turned image), cut by every
// ancestor's area.
lv_area_t drawable_area(lv_obj_t *obj)
{
    lv_area_t area;
    lv_obj_get_coords(obj, &area);
    // Widens the area by the extra draw size on every side. For example, an image at
    // (10,10)-(109,59) with an extra size of 5 becomes (5,5)-(114,64).
    lv_area_increase(&area, _lv_obj_get_ext_draw_size(obj), _lv_obj_get_ext_draw_size(obj));
    for (lv_obj_t *up = lv_obj_get_parent(obj); up != nullptr; up = lv_obj_get_parent(up)) {
        lv_area_t parent_area;
        lv_obj_get_coords(up, &parent_area);
        // Clips by each ancestor's full coordinates, not its content area. When an intersection is
        // empty, the inverted area (y1 0, y2 -1) makes the caller's pixel loops run zero times.
        if (!_lv_area_intersect(&area, &area, &parent_area)) return {0, 0, -1, -1};
    }
    return area;
}

class PanelView : public ::testing::TestWithParam<PanelCase> {
protected:
    // Each case starts from a fresh build, so flags cleared by an earlier case do not carry over.
    void SetUp() override { screen_test_rebuild(); }
};

TEST_P(PanelView, ShowsExactlyWhatThePanelHoldsAndDrawsNothingElsewhere)
{
    const PanelCase &c = GetParam();
    // Only the named widget's own flag is cleared; its ancestors are left alone. The ASSERT stops
    // the case on a misspelled name before a null pointer reaches the toolkit.
    for (const char *n : c.show) {
        lv_obj_t *obj = screen_test_widget(n);
        ASSERT_NE(obj, nullptr) << n;
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_HIDDEN);
    }
    const names shown = START_SHOWN + c.shown_trees;
    names hidden_now;
    // The exclusions are START_HIDDEN plus the case's own list, minus every name the case unhid.
    // Names are compared by text.
    for (const char *n : START_HIDDEN + c.hidden_inside)
        if (std::find_if(c.show.begin(), c.show.end(), [&](const char *s) { return std::string(s) == n; }) == c.show.end())
            hidden_now.push_back(n);

    std::set<std::string> want, got;
    // want is what the case tables say should show; got is what is visible through all its
    // ancestors. Checking both ways reports each missing widget and each extra one by name.
    for (const named_widget &w : screen_test_widgets()) {
        if (inside_any(w.obj, shown) && !inside_any(w.obj, hidden_now)) want.insert(w.name);
        if (screen_test_visible(w.obj)) got.insert(w.name);
    }
    for (const std::string &n : want) EXPECT_TRUE(got.count(n)) << n << " should show";
    for (const std::string &n : got) EXPECT_TRUE(want.count(n)) << n << " should not show";

    // One flag per pixel of the 1344 by 1080 frame, laid out row by row like screen_test_pixel. A
    // flag is set wherever some visible widget that draws itself may paint.
    std::vector<bool> may_draw(size_t(1344) * 1080, false);
    for (const named_widget &w : screen_test_widgets()) {
        // Hidden widgets and bare containers mark nothing, so a pixel covered only by a
        // transparent container must stay untouched.
        if (!screen_test_visible(w.obj) || !draws_itself(w.obj)) continue;
        const lv_area_t a = drawable_area(w.obj);
        // Clamped to the frame bounds. An empty area from drawable_area skips both loops.
        for (int y = std::max<int>(a.y1, 0); y <= std::min<int>(a.y2, 1079); ++y)
            for (int x = std::max<int>(a.x1, 0); x <= std::min<int>(a.x2, 1343); ++x) may_draw[size_t(y) * 1344 + x] = true;
    }
    const std::vector<uint32_t> frame = screen_test_render();
    int stray = 0;
    // stray++ runs only after both earlier tests hold, so stray counts every stray pixel while
    // only the first five are reported one by one.
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1344; ++x)
            if (!may_draw[size_t(y) * 1344 + x] && (screen_test_pixel(frame, x, y) >> 24) != 0 && stray++ < 5)
                ADD_FAILURE() << "drawn at " << x << "," << y << " where no widget is";
    EXPECT_EQ(stray, 0) << "pixels drawn outside every widget";
}

// The lambda turns each case's name field into the test's name suffix.
INSTANTIATE_TEST_SUITE_P(Panels, PanelView, ::testing::ValuesIn(PANEL_CASES),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

class Stacking : public ::testing::Test {
protected:
    void SetUp() override { screen_test_rebuild(); }
};

TEST_F(Stacking, PanelsStackInCreationOrderWithTheChargingScreenOnTop)
{
    // The window's direct children in expected index order; the later a child stands, the higher
    // it is drawn.
    const names panels = {"start_menu_cont",     "system_menu_cont",   "func_menu_cont",  "lrf_cali_cont",
                          "dp_cali_cont",        "general_menu_cont",  "device_information_cont",
                          "zeroing_axis_cont",   "zeroing_menu_cont",  "factory_menu_cont", "compass_cali_cont",
                          "menu_state_bar_cont", "lrf_dist_cont",      "state_bar_cont",  "recoil_video_start_cont",
                          "charge_menu_cont"};
    // Checking the exact child count first makes an added or missing top-level child fail here,
    // before any order check.
    ASSERT_EQ(lv_obj_get_child_cnt(guider_ui.win), panels.size());
    for (uint32_t i = 0; i < panels.size(); ++i)
        EXPECT_EQ(lv_obj_get_child(guider_ui.win, int32_t(i)), screen_test_widget(panels[i])) << panels[i];
}

// Every menu panel opened with everything inside it shown must leave the fully opaque pixels of the
// bars, the read-out and the toast above it as they were.
struct CoverCase {
    const char *name;
    // Widgets unhidden before the reference frame; their opaque pixels are the ones compared.
    names top;  // shown above the menus
    // Widgets hidden before the reference frame; for example, TitleBar hides state_bar_cont.
    names hide;
};

class MenusBelowTheBars : public ::testing::TestWithParam<CoverCase> {
protected:
    void SetUp() override { screen_test_rebuild(); }
};

TEST_P(MenusBelowTheBars, NoMenuCoversWhatLiesAboveIt)
{
    const CoverCase &c = GetParam();
    for (const char *n : c.hide) lv_obj_add_flag(screen_test_widget(n), LV_OBJ_FLAG_HIDDEN);
    for (const char *n : c.top) lv_obj_clear_flag(screen_test_widget(n), LV_OBJ_FLAG_HIDDEN);
    // Reference frame, taken while the menus still carry their build-time flags.
    const std::vector<uint32_t> before = screen_test_render();

    lv_obj_t *first_menu = screen_test_widget("system_menu_cont");
    lv_obj_t *last_menu = screen_test_widget("compass_cali_cont");
    // The menus are taken to be every window child whose index lies between system_menu_cont and
    // compass_cali_cont, which relies on the order checked in
    // PanelsStackInCreationOrderWithTheChargingScreenOnTop.
    const uint32_t from = lv_obj_get_index(first_menu), to = lv_obj_get_index(last_menu);
    for (const named_widget &w : screen_test_widgets()) {
        // Every record widget inside one of those menus is unhidden, including its popups and
        // editors, so the whole content of every menu is drawn at once.
        for (uint32_t i = from; i <= to; ++i)
            if (inside(w.obj, lv_obj_get_child(guider_ui.win, int32_t(i)))) lv_obj_clear_flag(w.obj, LV_OBJ_FLAG_HIDDEN);
    }
    const std::vector<uint32_t> after = screen_test_render();

    int opaque = 0, changed = 0;
    for (const char *n : c.top) {
        lv_area_t a;
        lv_obj_get_coords(screen_test_widget(n), &a);
        for (int y = a.y1; y <= a.y2; ++y)
            for (int x = a.x1; x <= a.x2; ++x) {
                // Only fully opaque pixels are compared, because translucent ones blend with
                // whatever lies beneath them and may change.
                if ((screen_test_pixel(before, x, y) >> 24) != 0xff) continue;
                ++opaque;
                if (screen_test_pixel(after, x, y) != screen_test_pixel(before, x, y) && changed++ < 5)
                    ADD_FAILURE() << n << " changed at " << x << "," << y;
            }
    }
    // A check that at least one pixel was compared, so the test cannot pass while the top widgets
    // draw no opaque pixel.
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(changed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, MenusBelowTheBars,
    ::testing::Values(CoverCase{"StatusBarReadOutAndToast", {"state_bar_cont", "lrf_dist_cont", "recoil_video_start_cont"}, {}},
                      CoverCase{"TitleBar", {"menu_state_bar_cont"}, {"state_bar_cont"}}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(Stacking, TheChargingScreenCoversEverythingInOpaqueBlack)
{
    // Unhides every top-level panel but none of the hidden widgets inside them.
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(guider_ui.win); ++i)
        lv_obj_clear_flag(lv_obj_get_child(guider_ui.win, int32_t(i)), LV_OBJ_FLAG_HIDDEN);
    const std::vector<uint32_t> frame = screen_test_render();
    lv_area_t battery;
    // The battery image's area is skipped; every other pixel must be 0xff000000, opaque black in
    // the ARGB frame.
    lv_obj_get_coords(guider_ui.charge_menu_battery0_img, &battery);
    int not_black = 0;
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1344; ++x) {
            const lv_point_t p{lv_coord_t(x), lv_coord_t(y)};
            if (_lv_area_is_point_on(&battery, &p, 0)) continue;
            if (screen_test_pixel(frame, x, y) != 0xff000000u && not_black++ < 5)
                ADD_FAILURE() << "not black at " << x << "," << y;
        }
    EXPECT_EQ(not_black, 0);
}

TEST_F(Stacking, TheMaskDimsTheGeneralSettingsButNotThePopupShownAboveIt)
{
    lv_obj_clear_flag(guider_ui.general_menu_cont, LV_OBJ_FLAG_HIDDEN);
    lv_obj_clear_flag(guider_ui.language_popup_cont, LV_OBJ_FLAG_HIDDEN);
    // The reference frame has the menu and the popup but no mask; the masked frame adds only the
    // mask.
    const std::vector<uint32_t> plain = screen_test_render();
    lv_obj_clear_flag(guider_ui.general_menu_popup_mask_cont, LV_OBJ_FLAG_HIDDEN);
    const std::vector<uint32_t> masked = screen_test_render();

    // Inside its rounded corners the popup is opaque, so those pixels are the popup's own.
    lv_area_t popup, row;
    lv_obj_get_coords(guider_ui.language_popup_cont, &popup);
    // Shrinks the popup's area by 15 on each side so the compared pixels stay clear of its rounded
    // corners.
    lv_area_increase(&popup, -15, -15);
    lv_obj_get_coords(guider_ui.general_menu_reset_cont, &row);
    for (int y = popup.y1; y <= popup.y2; ++y) {
        for (int x = popup.x1; x <= popup.x2; ++x) {
            // ASSERT stops at the first differing pixel instead of reporting thousands of them.
            ASSERT_EQ(screen_test_pixel(masked, x, y), screen_test_pixel(plain, x, y)) << x << "," << y;
        }
    }
    // The centre of the reset row serves as a sample row pixel. It must differ between the two
    // frames, which shows the mask lies over the rows.
    const int x = (row.x1 + row.x2) / 2, y = (row.y1 + row.y2) / 2;
    EXPECT_NE(screen_test_pixel(masked, x, y), screen_test_pixel(plain, x, y)) << "the rows are dimmed";
}

}  // namespace
