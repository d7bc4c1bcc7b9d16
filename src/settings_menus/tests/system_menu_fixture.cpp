// Support for the system menu's tests.
#include "system_menu_fixture.h"

#include "core/lang.h"
#include "screen/tests/screen_fixture.h"
#include "device/ui_prop.h"
#include "liveview/live_view_settings.h"
#include "liveview/start_menu.h"
#include "screen/images/ui_images.h"
#include "settings_menus/system_menu.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <cstdlib>
#include <functional>

// The thirteen ring items in ring order, keyed by the ids main_menu_select holds; ids such as 7, 9
// and 15 are absent and count as outside the ring. Titles must match the title label in English.
const ring_item RING[13] = {
    {2, &oled_brightness_menu, "Display Brightness"},
    {3, &hd_menu, "HD"},
    {4, &pip_menu, "PIP"},
    {5, &sharpness_menu, "Sharpness"},
    {6, &scene_menu, "Scene Mode"},
    {8, &zeroing_menu, "Zeroing"},
    {10, &lrf_menu, "Rangefinder"},
    {11, &zoom_menu, "Zoom"},
    {12, &hot_track_menu, "Hotspot Tracking"},
    {13, &pre_video_menu, "Pre-record Video"},
    {14, &wifi_menu, "Wi-Fi"},
    {16, &function_menu, "Function Settings"},
    {17, &general_menu, "General Settings"},
};

namespace {

// Depth-first search under root: each child is tested before its own children, and the root itself
// is never tested. It returns the first match in that order, or nullptr.
lv_obj_t *find_in(lv_obj_t *root, const std::function<bool(lv_obj_t *)> &match)
{
    if (root == nullptr) return nullptr;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(root); ++i) {
        lv_obj_t *child = lv_obj_get_child(root, int32_t(i));
        if (match(child)) return child;
        if (lv_obj_t *found = find_in(child, match)) return found;
    }
    return nullptr;
}

// Matches an image button whose released middle image is exactly the given descriptor, compared by
// address.
bool is_imgbtn_showing(lv_obj_t *obj, const lv_img_dsc_t *released)
{
    return lv_obj_check_type(obj, &lv_imgbtn_class) &&
           lv_imgbtn_get_src_middle(obj, LV_IMGBTN_STATE_RELEASED) == released;
}

}  // namespace

void SystemMenuTest::SetUp()
{
    // Starts each test from a freshly built screen, so widgets and animations left by an earlier
    // test do not carry over.
    screen_test_rebuild();
    ui_lang_type_set(1);  // English
    // With the inset off, entering a submenu needs no suspend; the PIP tests turn it on
    // themselves.
    UI_PROP_STR.module_pip = 0;
    UI_PROP_STR.image_zoom = 10;
    UI_PROP_STR.image_pip_zoom = 10;
    UI_PROP_STR.module_lens_profile = 0;
    UI_PROP_STR.profile_index = 0;
    UI_PROP_STR.profile[0].style = 1;
    // The live view with nothing open: level 0 on the start menu, with item 2, the first of the
    // ring, as the stored focus.
    main_menu_select = 2;
    menu_level = 0;
    menu_item = &start_menu;
}

void SystemMenuTest::TearDown() { run_ms(400); }  // lets every slide and pop end

void SystemMenuTest::open_at(int id)
{
    main_menu_select = id;
    goto_system_menu();
}

void SystemMenuTest::press(int key) { menu_item->state_flow(key); }

void SystemMenuTest::run_ms(uint32_t ms) { ui_test_run_ms(ms); }

int ring_index(int id)
{
    // Linear scan of the 13 entries; for example, id 11 gives 7 and id 7 gives -1.
    for (int i = 0; i < 13; ++i)
        if (RING[i].id == id) return i;
    return -1;
}

lv_obj_t *item_icon(int id)
{
    switch (id) {
    case 2: return guider_ui.system_menu_oled_brightness_icon_btn;
    // The HD icon is not held in guider_ui, so it is found in the panel by its released image.
    case 3: return find_in(guider_ui.system_menu_cont, [](lv_obj_t *o) { return is_imgbtn_showing(o, &_hd_blue_alpha_64x54); });
    case 4: return guider_ui.system_menu_pip_icon_btn;
    case 5: return guider_ui.system_menu_sharpness_icon_btn;
    case 6: return guider_ui.system_menu_scene_icon_btn;
    case 8: return guider_ui.system_menu_zeroing_icon_btn;
    case 10: return guider_ui.system_menu_lrf_icon_btn;
    case 11: return guider_ui.system_menu_zoom_icon_btn;
    case 12: return guider_ui.system_menu_hot_track_icon_btn;
    case 13: return guider_ui.system_menu_pre_video_icon_btn;
    case 14: return guider_ui.system_menu_wifi_icon_btn;
    case 16: return guider_ui.system_menu_function_menu_icon_btn;
    case 17: return guider_ui.system_menu_general_menu_icon_btn;
    // Ids outside the ring have no icon; shown and pressed both report false for the nullptr.
    default: return nullptr;
    }
}

bool shown(const lv_obj_t *obj) { return obj != nullptr && screen_test_visible(obj); }

bool pressed(const lv_obj_t *obj) { return obj != nullptr && lv_obj_has_state(obj, LV_STATE_PRESSED); }

lv_obj_t *find_band()
{
    return find_in(guider_ui.system_menu_cont, [](lv_obj_t *o) {
        // The first plain object anywhere in the panel with exactly 32 children is taken as the
        // band.
        return lv_obj_check_type(o, &lv_obj_class) && lv_obj_get_child_cnt(o) == 32;
    });
}

lv_obj_t *find_guide_arrow()
{
    return find_in(guider_ui.system_menu_cont,
                   [](lv_obj_t *o) { return is_imgbtn_showing(o, &_right_guide_symbol_blue_alpha_13x23); });
}

lv_obj_t *find_hd_switch()
{
    // The only switch-sized image button on the page that the built screen does not hold.
    return find_in(guider_ui.system_menu_page1_cont, [](lv_obj_t *o) {
        return lv_obj_check_type(o, &lv_imgbtn_class) && lv_obj_get_style_width(o, LV_PART_MAIN) == 94 &&
               o != guider_ui.system_menu_pip_switch_btn && o != guider_ui.system_menu_hot_track_switch_btn &&
               o != guider_ui.system_menu_pre_video_switch_btn && o != guider_ui.system_menu_wifi_switch_btn &&
               o != guider_ui.system_menu_audio_switch_btn;
    });
}

lv_obj_t *find_pip_label()
{
    lv_obj_t *cont = guider_ui.system_menu_pip_cont;
    // Looks only at direct children of the PIP row, taking the first label in child order.
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(cont); ++i) {
        lv_obj_t *child = lv_obj_get_child(cont, int32_t(i));
        if (lv_obj_check_type(child, &lv_label_class)) return child;  // not the built switch's inner label
    }
    return nullptr;
}

lv_obj_t *find_pip_arrow(bool up)
{
    const lv_img_dsc_t *image = up ? &_up_white_alpha_15x8 : &_down_white_alpha_15x8;
    // The capture holds the chosen image, and the source is compared by address, so only image
    // widgets showing that exact descriptor match.
    return find_in(guider_ui.system_menu_pip_cont,
                   [image](lv_obj_t *o) { return lv_obj_check_type(o, &lv_img_class) && lv_img_get_src(o) == image; });
}

void render_snapshot(const std::string &name)
{
    // Always renders, so a caller also flushes pending drawing. The PNG is written only when the
    // variable is set, and a failed write fails the test.
    ui_test_refresh_now();
    if (const char *dir = std::getenv("SIGHT_SNAPSHOT_DIR")) {
        EXPECT_TRUE(standin_write_frame_png(std::string(dir) + "/" + name + ".png", true));
    }
}
