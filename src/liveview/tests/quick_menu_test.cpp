// The quick menu: its ring of six rows, the value editors' keys, what each row changes, the panel's
// highlight, pulse and palette label width, the inset suspended around it, and a rebuilt panel.
#include "image_fixture.h"

#include "core/ui_keys.h"
#include "device/ui_prop.h"
#include "liveview/live_view_settings.h"
#include "liveview/pip.h"
#include "liveview/quick_menu.h"
#include "liveview/start_menu.h"
#include "screen/gui_guider.h"
#include "screen/images/ui_images.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using QuickMenu = LiveViewImage;

// The ring in row order: the index here is the row number the tests count in NEXT presses, and
// `->child` of each entry is that row's value editor.
menu_node *const ROWS[6] = {&quick_palette_menu, &quick_pip_menu, &quick_profile_menu, &quick_brightness_menu,
                            &quick_contrast_menu, &quick_smart_ballistic_menu};

// Sends the key to whichever item is current, so after ENTER or NEXT the next press goes to the
// new row or editor.
void press(int key) { menu_item->state_flow(key); }

// The panel is the screen's child of 684 x 684 at (660, 192).
lv_obj_t *panel()
{
    // Finds the panel by its geometry, not by a kept pointer, so a rebuilt panel is found the same
    // way; returns nullptr when no direct child of the window matches.
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(guider_ui.win); ++i) {
        lv_obj_t *child = lv_obj_get_child(guider_ui.win, int32_t(i));
        if (lv_obj_get_style_x(child, 0) == 660 && lv_obj_get_style_y(child, 0) == 192 &&
            lv_obj_get_style_width(child, 0) == 684 && lv_obj_get_style_height(child, 0) == 684)
            return child;
    }
    return nullptr;
}

// Depth-first walk: a hidden child is skipped along with its whole subtree, so a label inside a
// hidden container never counts, and a null root gives an empty list.
std::vector<lv_obj_t *> labels_shown(lv_obj_t *root)
{
    std::vector<lv_obj_t *> found;
    std::function<void(lv_obj_t *)> walk = [&](lv_obj_t *obj) {
        for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); ++i) {
            lv_obj_t *child = lv_obj_get_child(obj, int32_t(i));
            if (lv_obj_has_flag(child, LV_OBJ_FLAG_HIDDEN)) continue;
            if (lv_obj_check_type(child, &lv_label_class)) found.push_back(child);
            walk(child);
        }
    };
    if (root != nullptr) walk(root);
    return found;
}

// Texts come in walk order; with no panel the list is empty and `shows` is false for every text.
std::vector<std::string> texts_shown()
{
    std::vector<std::string> texts;
    for (lv_obj_t *label : labels_shown(panel())) texts.emplace_back(lv_label_get_text(label));
    return texts;
}

// Only a label's whole text counts: "1" does not match a label reading "10".
bool shows(const std::string &text)
{
    for (const std::string &t : texts_shown())
        if (t == text) return true;
    return false;
}

// The pressed icon is the current row's.
lv_obj_t *pressed_icon()
{
    // Looks only at the panel's direct children and skips pressed image buttons left of x 570; the
    // first match is returned.
    lv_obj_t *view = panel();
    for (uint32_t i = 0; view != nullptr && i < lv_obj_get_child_cnt(view); ++i) {
        lv_obj_t *child = lv_obj_get_child(view, int32_t(i));
        if (lv_obj_check_type(child, &lv_imgbtn_class) && lv_obj_has_state(child, LV_STATE_PRESSED) &&
            lv_obj_get_style_x(child, 0) >= 570)
            return child;
    }
    return nullptr;
}

TEST_F(QuickMenu, EnterOpensOnPaletteAndTheRowsFormARingBothWays)
{
    goto_quick_menu();
    ASSERT_TRUE(quick_menu_is_active());
    EXPECT_EQ(menu_level, 1);
    EXPECT_EQ(menu_item, &quick_palette_menu);
    EXPECT_TRUE(shows("Palette"));
    const char *titles[6] = {"Palette", "PIP", "Aiming Settings", "Brightness", "Contrast", "Ballistic Calculator"};
    const int icon_y[6] = {119, 205, 299, 400, 507, 601};
    // Six NEXT presses go once round the ring: `step % 6` maps step 6 to row 0, so the last press
    // must land on Palette again.
    for (int step = 1; step <= 6; ++step) {
        press(UI_KEY_NEXT);
        const int row = step % 6;
        SCOPED_TRACE(titles[row]);
        EXPECT_EQ(menu_item, ROWS[row]);
        EXPECT_TRUE(shows(titles[row]));
        ASSERT_NE(pressed_icon(), nullptr);
        EXPECT_EQ(lv_obj_get_style_y(pressed_icon(), 0), icon_y[row]);
    }
    // From row 0, PREV wraps the other way to row 5.
    press(UI_KEY_PREV);
    EXPECT_EQ(menu_item, ROWS[5]) << "row 0 back to row 5";
    EXPECT_TRUE(shows("Ballistic Calculator"));
}

TEST_F(QuickMenu, TheCurrentIconPulsesUpTo307AndSettlesBack)
{
    goto_quick_menu();
    press(UI_KEY_NEXT);
    lv_obj_t *icon = pressed_icon();
    ASSERT_NE(icon, nullptr);
    // LVGL's zoom 256 is 1:1, so the peak starts there; 307 is about 1.2 times (256 × 1.2 = 307.2)
    // and 320 is 1.25 times. Sampling every 5 ms over 200 ms catches the top of the pulse, and
    // another 200 ms must bring it back to exactly 256.
    int32_t peak = 256;
    for (int ms = 0; ms < 200; ms += 5) {
        ui_test_run_ms(5);
        peak = std::max<int32_t>(peak, lv_obj_get_style_transform_zoom(icon, 0));
    }
    EXPECT_GE(peak, 307);
    EXPECT_LE(peak, 320) << "a small overshoot only";
    ui_test_run_ms(200);
    EXPECT_EQ(lv_obj_get_style_transform_zoom(icon, 0), 256);
}

// The panel lies against the screen's right edge, so its band darkens towards it: the mirror of the
// side menus' band, lower and in fewer strips.
TEST_F(QuickMenu, TheFocusBandDarkensTowardsTheScreensRightEdgeIn24StripsOf84Pixels)
{
    goto_quick_menu();
    // The band must be child 0 for this lookup to work.
    lv_obj_t *band = lv_obj_get_child(panel(), 0);  // behind every other part of the panel
    ASSERT_NE(band, nullptr);
    EXPECT_FALSE(lv_obj_has_flag(band, LV_OBJ_FLAG_HIDDEN));
    lv_obj_update_layout(band);
    lv_area_t area;
    lv_obj_get_coords(band, &area);
    // Columns 1204 to 1343 inclusive make a band 140 pixels wide that ends at the last column.
    EXPECT_EQ(area.x1, 1204);
    EXPECT_EQ(area.x2, 1343) << "the screen's last column";
    EXPECT_EQ(lv_area_get_height(&area), 84);
    ASSERT_EQ(lv_obj_get_child_cnt(band), 24u);
    std::vector<int> opacities;
    for (uint32_t k = 0; k < 24; ++k) {
        lv_obj_t *strip = lv_obj_get_child(band, int32_t(k));
        EXPECT_EQ(lv_obj_get_height(strip), 84) << "strip " << k;
        opacities.push_back(lv_obj_get_style_bg_opa(strip, LV_PART_MAIN));
    }
    EXPECT_EQ(opacities.front(), 0) << "clear at the left";
    // 112 of 255 is the 44 % opacity.
    EXPECT_EQ(opacities.back(), 112) << "44 % at the screen's edge";
    // Strictly increasing: no two neighbouring strips may share an opacity.
    for (size_t k = 1; k < opacities.size(); ++k) EXPECT_GT(opacities[k], opacities[k - 1]) << "strip " << k;
}

// `before` sets the register before the menu opens, so the panel is built from that value. `value`
// reads the register back after the key. `shown`, when set, is a text the panel must show after
// the change.
struct RowCase {
    const char *name;
    int row;
    int key;
    std::function<void()> before;
    std::function<int()> value;
    int expected;
    const char *saved_key;  // nullptr when the change is saved later or not by key
    const char *shown;
};

TEST_F(QuickMenu, EachRowsEditorChangesItsValueAtOnce)
{
    // Wrapping cases: palette 5 goes up to 0 and 0 goes down to 5. Profile 0 goes down to 9, shown
    // as "J". Brightness 5 goes up to 1. A stray calculator value of 2 counts as off, so NEXT
    // turns it on to 1.
    const RowCase cases[] = {
        {"PaletteUp", 0, UI_KEY_NEXT, [] { UI_REG->image_palette = 5; }, [] { return int(UI_REG->image_palette); }, 0, nullptr, "White Hot"},
        {"PaletteDownWraps", 0, UI_KEY_PREV, [] { UI_REG->image_palette = 0; }, [] { return int(UI_REG->image_palette); }, 5, nullptr, "Green Hot"},
        {"PipNext", 1, UI_KEY_PREV, [] { UI_REG->module_pip = 0; }, [] { return int(UI_REG->module_pip); }, 1, "module.pip", "1"},
        {"ProfileDownWraps", 2, UI_KEY_PREV, [] { UI_REG->profile_index = 0; }, [] { return int(UI_REG->profile_index); }, 9, "profile_index", "J"},
        {"BrightnessUpWraps", 3, UI_KEY_NEXT, [] { UI_REG->image_brightness = 5; }, [] { return int(UI_REG->image_brightness); }, 1, "image.brightness", "1"},
        {"ContrastDown", 4, UI_KEY_PREV, [] { UI_REG->image_contrast = 3; }, [] { return int(UI_REG->image_contrast); }, 2, "image.contrast", "2"},
        {"CalculatorStrayTwoOn", 5, UI_KEY_NEXT, [] { UI_REG->smart_ballistics_on = 2; }, [] { return int(UI_REG->smart_ballistics_on); }, 1, "smart_ballistics", nullptr},
        {"CalculatorOff", 5, UI_KEY_PREV, [] { UI_REG->smart_ballistics_on = 1; }, [] { return int(UI_REG->smart_ballistics_on); }, 0, "smart_ballistics", nullptr},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        goto_quick_menu();
        // c.row NEXT presses reach the row from Palette; for example, Contrast is row 4, so it
        // takes four presses.
        for (int i = 0; i < c.row; ++i) press(UI_KEY_NEXT);
        press(UI_KEY_ENTER);
        ASSERT_EQ(menu_item, ROWS[c.row]->child);
        // The value must change on this one key, with no ENTER, and be saved under `saved_key` at
        // once.
        press(c.key);
        EXPECT_EQ(menu_item, ROWS[c.row]->child) << "the editor stays open";
        EXPECT_EQ(c.value(), c.expected);
        // Compared as an optional, so a key that was never saved fails instead of matching.
        if (c.saved_key != nullptr) {
            EXPECT_EQ(standin_conf_value(c.saved_key), std::optional<int32_t>(c.expected));
        }
        if (c.shown != nullptr) {
            EXPECT_TRUE(shows(c.shown));
        }
        // A second ENTER closes the editor and puts the row back as current.
        press(UI_KEY_ENTER);
        EXPECT_EQ(menu_item, ROWS[c.row]);
        ASSERT_TRUE(quit_quick_menu());
        // Gives the UI 500 ms after leaving, so each case enters the menu afresh.
        ui_test_run_ms(500);
    }
}

TEST_F(QuickMenu, TheEditorsArrowsShowOnlyWhileEditingAndBackLeavesFromTheEditor)
{
    UI_REG->image_brightness = 3;
    goto_quick_menu();
    // Three NEXT presses reach the Brightness row.
    press(UI_KEY_NEXT);
    press(UI_KEY_NEXT);
    press(UI_KEY_NEXT);
    const auto arrows_shown = [] {
        int n = 0;
        std::function<void(lv_obj_t *)> walk = [&](lv_obj_t *obj) {
            for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); ++i) {
                lv_obj_t *child = lv_obj_get_child(obj, int32_t(i));
                if (lv_obj_has_flag(child, LV_OBJ_FLAG_HIDDEN)) continue;
                // Counts visible images whose source is the up arrow; images in hidden subtrees
                // are skipped by the walk.
                if (lv_obj_check_type(child, &lv_img_class) && lv_img_get_src(child) == &_up_white_alpha_15x8) ++n;
                walk(child);
            }
        };
        walk(panel());
        return n;
    };
    EXPECT_EQ(arrows_shown(), 0);
    press(UI_KEY_ENTER);
    EXPECT_EQ(arrows_shown(), 1);
    // BACK inside an editor leaves the quick menu entirely, not just the editor, and ends on the
    // start menu at level 0.
    press(UI_KEY_BACK);
    EXPECT_FALSE(quick_menu_is_active());
    EXPECT_EQ(menu_item, &start_menu);
    EXPECT_EQ(menu_level, 0);
}

TEST_F(QuickMenu, ThePaletteLabelIsAsWideAsItsNameWithinItsBounds)
{
    // Palette 0 is the one shown as "White Hot".
    UI_REG->image_palette = 0;
    goto_quick_menu();
    lv_obj_t *label = nullptr;
    for (lv_obj_t *l : labels_shown(panel()))
        if (std::string(lv_label_get_text(l)) == "White Hot") label = l;
    ASSERT_NE(label, nullptr);
    const lv_coord_t width = lv_obj_get_style_width(label, 0);
    EXPECT_GE(width, 95);
    EXPECT_LE(width, 281);
    // The right edge stays at 499 whatever the width: a label 120 wide starts at x 379.
    EXPECT_EQ(lv_obj_get_style_x(label, 0), 499 - width) << "right-aligned in its area";
}

TEST_F(QuickMenu, TheInsetIsSuspendedWhileOpenAndARefusedRestoreKeepsTheMenu)
{
    UI_REG->module_pip = 1;
    // Turns PIP on so that entering has something to suspend; entry must then show
    // `pip_runtime_enabled` at 0.
    ASSERT_EQ(start_menu_apply_pip_runtime_state(1), 0);
    goto_quick_menu();
    ASSERT_TRUE(quick_menu_is_active());
    EXPECT_EQ(pip_runtime_enabled, 0);

    // The restore's position call is made to fail, so the first BACK cannot bring PIP back and the
    // menu must stay open on Palette.
    standin_script_result("app_pip_display_pos_set", 1, 1);
    testing::internal::CaptureStderr();
    press(UI_KEY_BACK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("quick menu exit deferred because PIP restore failed"), std::string::npos);
    EXPECT_TRUE(quick_menu_is_active());
    EXPECT_EQ(menu_item, &quick_palette_menu);

    // Here the restore succeeds: the menu closes and PIP runs again.
    press(UI_KEY_BACK);
    EXPECT_FALSE(quick_menu_is_active());
    EXPECT_EQ(pip_runtime_enabled, 1);
}

TEST_F(QuickMenu, ARefusedSuspendKeepsTheLiveView)
{
    UI_REG->module_pip = 1;
    ASSERT_EQ(start_menu_apply_pip_runtime_state(1), 0);
    // The suspend's reticle call fails, so entry is refused and the start menu stays current.
    standin_script_result("app_pip_reticle_state_set", 1, 1);
    testing::internal::CaptureStderr();
    goto_quick_menu();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("quick menu entry deferred because PIP suspend failed"), std::string::npos);
    EXPECT_FALSE(quick_menu_is_active());
    EXPECT_EQ(menu_item, &start_menu);
}

TEST_F(QuickMenu, APanelTheToolkitDeletedIsBuiltAgainOnTheNextEntry)
{
    goto_quick_menu();
    ASSERT_TRUE(quit_quick_menu());
    lv_obj_t *old = panel();
    ASSERT_NE(old, nullptr);
    // Deletes the panel behind the menu's back: the menu must then report itself inactive, and the
    // next entry must build a new panel that `panel()` finds by the same geometry.
    lv_obj_del(old);
    EXPECT_FALSE(quick_menu_is_active());
    goto_quick_menu();
    EXPECT_TRUE(quick_menu_is_active());
    EXPECT_TRUE(shows("Palette"));
    ASSERT_TRUE(quit_quick_menu());
}

}  // namespace
