// What the system menu draws: the gradient band, the guide arrow, the icon pop, the widgets it makes
// at run time, the zoom and PIP values shown at opening, and the rendered panel.
#include "system_menu_fixture.h"

#include "core/ui_keys.h"
#include "device/ui_prop.h"
#include "settings_menus/system_menu.h"
#include "standin/standin_control.h"

#include <string>
#include <vector>

namespace {

TEST_F(SystemMenuTest, TheBandIsAGradientOf32StripsBehindTheIcons)
{
    // Focus on item 2 puts the band in a page 0 row.
    open_at(2);
    lv_obj_t *band = find_band();
    ASSERT_NE(band, nullptr);
    lv_obj_t *column = lv_obj_get_parent(item_icon(2));
    EXPECT_EQ(lv_obj_get_index(band), 1);  // above the column's background image, below the icons
    // Child 0 is the background image, so index 1 puts the band directly above it.
    EXPECT_EQ(lv_obj_get_child(column, 0), guider_ui.system_menu_page1_icons_background_img);
    // Layout must be updated before reading coordinates, or they would still be zero.
    lv_obj_update_layout(band);
    EXPECT_EQ(lv_obj_get_x(band), 0);
    EXPECT_EQ(lv_obj_get_width(band), 140);
    EXPECT_EQ(lv_obj_get_height(band), 90);
    // The strips must tile the band with no gaps, each starting where the previous one ended and
    // being 4 or 5 wide. Filling 140 with 32 such strips forces 12 of width 5 and 20 of width 4.
    lv_coord_t next_x = 0;
    lv_opa_t previous_opa = LV_OPA_COVER;
    for (uint32_t k = 0; k < 32; ++k) {
        SCOPED_TRACE("strip " + std::to_string(k));
        lv_obj_t *strip = lv_obj_get_child(band, int32_t(k));
        EXPECT_EQ(lv_obj_get_x(strip), next_x);
        EXPECT_GE(lv_obj_get_width(strip), 4);
        EXPECT_LE(lv_obj_get_width(strip), 5);
        EXPECT_EQ(lv_obj_get_height(strip), 90);
        next_x = lv_coord_t(next_x + lv_obj_get_width(strip));
        const lv_opa_t opa = lv_obj_get_style_bg_opa(strip, LV_PART_MAIN);
        // Opacity falls strictly from left to right, starting at 112 and ending at 0.
        EXPECT_LT(opa, previous_opa);
        previous_opa = opa;
    }
    EXPECT_EQ(next_x, 140);
    EXPECT_EQ(lv_obj_get_style_bg_opa(lv_obj_get_child(band, 0), LV_PART_MAIN), 112);
    EXPECT_EQ(lv_obj_get_style_bg_opa(lv_obj_get_child(band, 31), LV_PART_MAIN), 0);
}

// The band and the arrow are the menu's own widgets: when the toolkit deletes them the menu must
// make new ones, never touch the old ones.
TEST_F(SystemMenuTest, ADeletedBandOrArrowIsMadeAgainAtTheNextFocus)
{
    const struct {
        const char *what;
        bool band, arrow;
        bool reopen;  // the next focus comes from closing and opening again instead of NEXT
    } cases[] = {{"band", true, false, false},
                 {"arrow", false, true, false},
                 {"both", true, true, false},
                 {"both, then close and reopen", true, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open_at(10);
        // The opening runs for 250 ms before the widgets are looked up and deleted.
        run_ms(250);
        lv_obj_t *band = find_band();
        lv_obj_t *arrow = find_guide_arrow();
        ASSERT_NE(band, nullptr);
        ASSERT_NE(arrow, nullptr);
        // Deleting through the toolkit leaves the menu holding pointers to objects that no longer
        // exist.
        if (c.band) lv_obj_del(band);
        if (c.arrow) lv_obj_del(arrow);
        if (c.reopen) {
            press(UI_KEY_BACK);
            run_ms(300);
            goto_system_menu();
        } else {
            press(UI_KEY_NEXT);
        }
        // NEXT moves focus from 10 to 11, while closing and reopening lands on 10 again.
        const int focused = c.reopen ? 10 : 11;
        lv_obj_t *icon = item_icon(focused);
        lv_obj_t *new_band = find_band();
        lv_obj_t *new_arrow = find_guide_arrow();
        ASSERT_NE(new_band, nullptr);
        ASSERT_NE(new_arrow, nullptr);
        EXPECT_TRUE(shown(new_band));
        EXPECT_TRUE(shown(new_arrow));
        // The new band has all 32 strips and shares the focused icon's parent.
        EXPECT_EQ(lv_obj_get_child_cnt(new_band), 32u);
        EXPECT_EQ(lv_obj_get_parent(new_band), lv_obj_get_parent(icon));
        EXPECT_EQ(lv_obj_get_parent(new_arrow), lv_obj_get_parent(icon));
        // The menu is closed between cases so that each case opens it fresh.
        press(UI_KEY_BACK);
        run_ms(300);
    }
}

TEST_F(SystemMenuTest, TheFocusedIconPopsAndSettlesAndALeftIconStopsAtOnce)
{
    open_at(5);
    lv_obj_t *icon = item_icon(5);
    run_ms(40);
    // A transform zoom of 256 is the toolkit's 1:1 scale, so after 40 ms the icon is enlarged,
    // pivoting on its centre.
    EXPECT_GT(lv_obj_get_style_transform_zoom(icon, LV_PART_MAIN), 256);
    EXPECT_EQ(lv_obj_get_style_transform_pivot_x(icon, LV_PART_MAIN), lv_obj_get_width(icon) / 2);
    EXPECT_EQ(lv_obj_get_style_transform_pivot_y(icon, LV_PART_MAIN), lv_obj_get_height(icon) / 2);
    press(UI_KEY_NEXT);  // mid-pop
    // The icon that loses focus is back at 256 straight away, without waiting for its pop to
    // finish.
    EXPECT_EQ(lv_obj_get_style_transform_zoom(icon, LV_PART_MAIN), 256);
    run_ms(300);
    EXPECT_EQ(lv_obj_get_style_transform_zoom(icon, LV_PART_MAIN), 256);
    // After 300 ms the new focused icon has also settled at 256.
    EXPECT_EQ(lv_obj_get_style_transform_zoom(item_icon(6), LV_PART_MAIN), 256);
}

TEST_F(SystemMenuTest, OpeningOnTheZoomItemShowsTheCurrentMagnification)
{
    const struct {
        int lens, pip_mode, zoom, pip_zoom;
        const char *text;
    } cases[] = {
        {0, 0, 10, 10, "1.8X"}, {0, 0, 20, 10, "3.6X"}, {0, 0, 80, 10, "14.4X"}, {1, 0, 10, 10, "2.5X"},
        {1, 0, 20, 10, "5X"},   {57, 0, 40, 10, "10X"}, {0, 2, 40, 15, "2.7X"},  {1, 3, 10, 40, "10X"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        UI_PROP_STR.module_lens_profile = c.lens;
        UI_PROP_STR.module_pip = c.pip_mode;
        UI_PROP_STR.image_zoom = c.zoom;
        UI_PROP_STR.image_pip_zoom = c.pip_zoom;
        // The stale text proves that opening rewrites the label.
        lv_label_set_text(guider_ui.system_menu_zoom_value_label, "stale");
        open_at(11);
        EXPECT_STREQ(lv_label_get_text(guider_ui.system_menu_zoom_value_label), c.text);
        EXPECT_TRUE(shown(guider_ui.system_menu_zoom_value_label));
    }
}

TEST_F(SystemMenuTest, ThePipItemShowsItsModeInsteadOfTheBuiltSwitch)
{
    const struct {
        int mode;
        const char *text;
    } cases[] = {{0, "OFF"}, {1, "1"}, {3, "3"}, {7, "OFF"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        UI_PROP_STR.module_pip = c.mode;
        open_at(4);
        lv_obj_t *label = find_pip_label();
        ASSERT_NE(label, nullptr);
        EXPECT_STREQ(lv_label_get_text(label), c.text);
        EXPECT_TRUE(shown(label));
        EXPECT_FALSE(shown(guider_ui.system_menu_pip_switch_btn));
        EXPECT_FALSE(shown(find_pip_arrow(true)));
        // Moving focus off the item hides the mode label again.
        press(UI_KEY_NEXT);
        EXPECT_FALSE(shown(label));
    }
}

// Every icon of a page stands in its row and the older items stay hidden.
TEST_F(SystemMenuTest, EachPageShowsItsEightOrFiveIconsInTheirRows)
{
    // Pixel rows for the eight icon slots. Item i sits in slot i % 8 on either page.
    const lv_coord_t row_y[] = {203, 305, 407, 507, 610, 714, 812, 916};
    for (const int page : {0, 1}) {
        SCOPED_TRACE("page " + std::to_string(page));
        // Focus on 2 opens page 0 and focus on 12 opens page 1.
        open_at(page == 0 ? 2 : 12);
        lv_obj_update_layout(guider_ui.system_menu_cont);
        for (int i = 0; i < 13; ++i) {
            SCOPED_TRACE("item " + std::to_string(RING[i].id));
            lv_obj_t *icon = item_icon(RING[i].id);
            ASSERT_NE(icon, nullptr);
            // The first eight ring items show only on page 0 and the last five only on page 1.
            EXPECT_EQ(shown(icon), (i >= 8) == (page == 1));
            EXPECT_EQ(lv_obj_get_y(icon), row_y[i % 8]);
        }
        for (lv_obj_t *older : {guider_ui.system_menu_brightness_icon_btn, guider_ui.system_menu_contrast_icon_btn,
                                guider_ui.system_menu_zero_configuration_icon_btn,
                                guider_ui.system_menu_smart_ballistic_icon_btn, guider_ui.system_menu_audio_icon_btn})
            EXPECT_FALSE(shown(older));
    }
}

// The panel as the user sees it: the band darkens the left of the focused row, the rest of the
// screen stays clear. With SIGHT_SNAPSHOT_DIR set, both pages are written there for a person.
TEST_F(SystemMenuTest, TheOpenPanelDrawsTheBandBesideTheFocusedIcon)
{
    const struct {
        int id;
        const char *name;
    } cases[] = {{2, "system-menu-page0"}, {13, "system-menu-page1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open_at(c.id);
        run_ms(400);
        render_snapshot(c.name);
        const std::vector<uint32_t> frame = standin_frame_copy();
        // The frame is 1344 × 1080 pixels, one 32-bit word each, with alpha in the top byte.
        ASSERT_EQ(frame.size(), size_t{1344} * 1080);
        const int index = ring_index(c.id);
        const int row_y[] = {203, 305, 407, 507, 610, 714, 812, 916};
        // The sample row is 32 pixels below the focused row's top.
        const int band_mid_y = row_y[index % 8] + 32;
        const auto alpha = [&](int x, int y) { return frame[size_t(y) * 1344 + size_t(x)] >> 24; };
        // At x = 3 the band's left strips, whose opacity starts at 112, must leave alpha above 80.
        EXPECT_GT(alpha(3, band_mid_y), 80u);   // the band's dark end
        EXPECT_EQ(alpha(700, band_mid_y), 0u);  // right of the panel
        press(UI_KEY_BACK);
        run_ms(300);
    }
}

}  // namespace
