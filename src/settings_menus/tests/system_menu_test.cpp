// The system menu's ring, opening and closing, and its keys.
#include "system_menu_fixture.h"

#include "aiming/zeroing_menu.h"
#include "core/ui_keys.h"
#include "device/ui_prop.h"
#include "liveview/live_view_settings.h"
#include "liveview/pip.h"
#include "liveview/start_menu.h"
#include "settings_menus/function_menu.h"
#include "settings_menus/general_menu.h"
#include "settings_menus/system_menu.h"
#include "settings_menus/system_menu_values.h"
#include "standin/standin_control.h"

#include <string>

namespace {

// Where the panel is placed now (the layout pass may not have run since).
lv_coord_t panel_x() { return lv_obj_get_style_x(guider_ui.system_menu_cont, LV_PART_MAIN); }

// Everything a person sees of the focus: page, dots, title, pressed icon, value box, band, arrow.
void expect_focus_on(int id)
{
    // ASSERT in this helper returns from the helper only, so the caller continues after a failed
    // lookup.
    const int index = ring_index(id);
    ASSERT_GE(index, 0);
    // Indexes 0..7 are page 0 and 8..12 page 1. For example, id 11 is index 7, the last row of
    // page 0, and id 12 is index 8, the first row of page 1.
    const int page = index >= 8 ? 1 : 0;
    // The y of each of the eight row slots on a page. index % 8 picks the slot, so id 12 at index
    // 8 sits at 203.
    const lv_coord_t row_y[] = {203, 305, 407, 507, 610, 714, 812, 916};
    EXPECT_EQ(main_menu_select, id);
    EXPECT_EQ(menu_item, RING[index].node);
    EXPECT_EQ(shown(guider_ui.system_menu_page1_cont), page == 0);
    EXPECT_EQ(shown(guider_ui.system_menu_page2_cont), page == 1);
    EXPECT_EQ(pressed(guider_ui.system_menu_page1_dot_btn), page == 0);
    EXPECT_EQ(pressed(guider_ui.system_menu_page2_dot_btn), page == 1);
    EXPECT_STREQ(lv_label_get_text(guider_ui.system_menu_title_label), RING[index].title);
    // Only the focused icon may be pressed; every other ring icon must be released.
    for (const ring_item &item : RING) {
        SCOPED_TRACE("icon of item " + std::to_string(item.id));
        EXPECT_EQ(pressed(item_icon(item.id)), item.id == id);
    }
    lv_obj_t *icon = item_icon(id);
    ASSERT_NE(icon, nullptr);
    // Layout runs first so get_y reports the settled position, not a stale one.
    lv_obj_update_layout(icon);
    EXPECT_TRUE(shown(icon));
    EXPECT_EQ(lv_obj_get_y(icon), row_y[index % 8]);

    lv_obj_t *band = find_band();
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(shown(band));
    EXPECT_EQ(lv_obj_get_parent(band), lv_obj_get_parent(icon));
    // The band is centred vertically on the icon for a height of 90: an icon 54 high puts the band
    // 18 above the row's y.
    EXPECT_EQ(lv_obj_get_y(band), row_y[index % 8] + (lv_obj_get_height(icon) - 90) / 2);
    lv_obj_t *arrow = find_guide_arrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(shown(arrow));
    EXPECT_TRUE(pressed(arrow));
    EXPECT_EQ(lv_obj_get_parent(arrow), lv_obj_get_parent(icon));
    EXPECT_EQ(lv_obj_get_x(arrow), 123);
    // The arrow is centred the same way using 23, the height in its image's name, and sits at the
    // fixed x 123.
    EXPECT_EQ(lv_obj_get_y(arrow), row_y[index % 8] + (lv_obj_get_height(icon) - 23) / 2);
}

TEST_F(SystemMenuTest, PrevAndNextStepAroundTheRingAndThePageFollows)
{
    for (int i = 0; i < 13; ++i) {
        for (const int key : {UI_KEY_NEXT, UI_KEY_PREV}) {
            // Wraps at both ends: from index 0 PREV goes to 12, and from 12 NEXT goes to 0. Index
            // 7 NEXT crosses to page 1.
            const int to = key == UI_KEY_NEXT ? (i + 1) % 13 : (i + 12) % 13;
            SCOPED_TRACE("from item " + std::to_string(RING[i].id) + (key == UI_KEY_NEXT ? " NEXT" : " PREV"));
            // Each direction starts from a fresh opening on item i, so the cases do not depend on
            // each other.
            open_at(RING[i].id);
            press(key);
            expect_focus_on(RING[to].id);
            EXPECT_EQ(menu_level, 1);
        }
    }
}

TEST_F(SystemMenuTest, OpeningFocusesTheStoredItemOrTheFirstWhenItIsNotInTheRing)
{
    const struct {
        int stored, focused;
    } cases[] = {{0, 2}, {99, 2}, {-1, 2}, {7, 2}, {15, 2}, {2, 2}, {11, 11}, {12, 12}, {17, 17}};
    for (const auto &c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        open_at(c.stored);
        expect_focus_on(c.focused);
        EXPECT_EQ(menu_level, 1);
        EXPECT_TRUE(shown(guider_ui.system_menu_cont));
    }
}

TEST_F(SystemMenuTest, ARefusedSubmenuEntryChangesNothing)
{
    // Every submenu refuses to open while the inset cannot be suspended.
    pip_runtime_enabled = 1;
    // The runtime flag and the setting both say the inset is on, so each entry below has to
    // suspend it.
    UI_REG->module_pip = 1;
    // The PIP state change is scripted to fail, refusing the entries below.
    standin_script_result("app_pip_state_set", -1, 1);
    // Zeroing, function settings and general settings, the items whose ENTER opens a submenu.
    for (const int id : {8, 16, 17}) {
        SCOPED_TRACE("item " + std::to_string(id));
        open_at(id);
        run_ms(300);
        press(UI_KEY_ENTER);
        run_ms(300);
        expect_focus_on(id);
        EXPECT_TRUE(shown(guider_ui.system_menu_cont));
        // 0 means the panel did not slide away for the refused entry.
        EXPECT_EQ(panel_x(), 0);
        EXPECT_EQ(menu_level, 1);
        press(UI_KEY_NEXT);  // the ring still works afterwards
        // For example, from 17 at index 12 the next item wraps to 2.
        expect_focus_on(RING[(ring_index(id) + 1) % 13].id);
    }
}

// The editors' value steps come later; entering and leaving must already leave the item as it was.
TEST_F(SystemMenuTest, EnterOpensTheItemsEditorAndEnterLeavesItBackOnTheItem)
{
    struct editor_case {
        int id;
        menu_node *value_node;
        lv_obj_t *(*widget)();
        bool (*editing)(const lv_obj_t *);
    };
    // Each case names the node ENTER must reach and how editing shows: a visible adjust box or
    // arrow, or a pressed switch. PIP is listed twice to check both of its arrows.
    const editor_case cases[] = {
        {2, &oled_brightness_adjust, [] { return guider_ui.system_menu_oled_brightness_adjust_cont; }, shown},
        {3, &hd_adjust, find_hd_switch, pressed},
        {4, &pip_adjust, [] { return find_pip_arrow(true); }, shown},
        {4, &pip_adjust, [] { return find_pip_arrow(false); }, shown},
        {5, &sharpness_adjust, [] { return guider_ui.system_menu_sharpness_adjust_cont; }, shown},
        {6, &scene_adjust, [] { return guider_ui.system_menu_scene_adjust_cont; }, shown},
        {10, &lrf_adjust, [] { return guider_ui.system_menu_lrf_adjust_cont; }, shown},
        {11, &zoom_adjust, [] { return guider_ui.system_menu_zoom_adjust_cont; }, shown},
        {12, &hot_track_adjust, [] { return guider_ui.system_menu_hot_track_switch_btn; }, pressed},
        {13, &pre_video_adjust, [] { return guider_ui.system_menu_pre_video_switch_btn; }, pressed},
        {14, &wifi_adjust, [] { return guider_ui.system_menu_wifi_switch_btn; }, pressed},
    };
    for (const editor_case &c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.id));
        open_at(c.id);
        ASSERT_NE(c.widget(), nullptr);
        EXPECT_FALSE(c.editing(c.widget()));
        press(UI_KEY_ENTER);
        EXPECT_EQ(menu_item, c.value_node);
        EXPECT_TRUE(c.editing(c.widget()));
        // None of these keys leaves the editor; only ENTER closes it.
        for (const int key : {UI_KEY_BACK, UI_KEY_PREV, UI_KEY_NEXT, UI_KEY_FAST_NEXT}) {
            press(key);
            EXPECT_EQ(menu_item, c.value_node) << "key " << key;
        }
        EXPECT_EQ(menu_level, 1);
        EXPECT_TRUE(shown(guider_ui.system_menu_cont));
        press(UI_KEY_ENTER);
        // ENTER returns to the ring node for the same item, with focus, band and arrow as before.
        EXPECT_EQ(menu_item, RING[ring_index(c.id)].node);
        EXPECT_FALSE(c.editing(c.widget()));
        expect_focus_on(c.id);
    }
}

// The item the menu opens on shows the value the sight has now: the first opening must not show the
// built-in placeholder, and a reopening must not show a value changed meanwhile by another path.
TEST_F(SystemMenuTest, OpeningShowsTheFocusedItemsCurrentValue)
{
    struct value_case {
        int id;
        // A pointer to the ui_prop field behind the item, written through UI_REG before each
        // opening.
        prop_word ui_prop::*field;
        int32_t first, changed;
        lv_obj_t *(*label)();
        const char *first_text, *changed_text;
    };
    const value_case cases[] = {
        {2, &ui_prop::oled_brightness, 5, 8, [] { return guider_ui.system_menu_oled_brightness_value_label; }, "5", "8"},
        {5, &ui_prop::image_sharpness, 3, 1, [] { return guider_ui.system_menu_sharpness_value_label; }, "3", "1"},
        {6, &ui_prop::image_scene, 1, 0, [] { return guider_ui.system_menu_scene_value_label; }, "Recognition Mode",
         "Jungle Mode"},
        {10, &ui_prop::lrf_mode, 1, 0, [] { return guider_ui.system_menu_lrf_value_label; }, "Continuous", "Single"},
        {11, &ui_prop::image_zoom, 10, 20, [] { return guider_ui.system_menu_zoom_value_label; }, "1.8X", "3.6X"},
    };
    for (const value_case &c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.id));
        // Set before the first opening, so the label must come from the property rather than from
        // the built screen.
        UI_REG->*c.field = c.first;
        open_at(c.id);
        EXPECT_STREQ(lv_label_get_text(c.label()), c.first_text);
        press(UI_KEY_BACK);
        run_ms(300);
        // Changed while the menu is closed, so only a reread on reopening can show the new text.
        UI_REG->*c.field = c.changed;
        open_at(c.id);
        EXPECT_STREQ(lv_label_get_text(c.label()), c.changed_text);
        press(UI_KEY_BACK);
        run_ms(300);
    }
}

TEST_F(SystemMenuTest, HomeInsideAnEditorClosesTheEditorAndTheMenu)
{
    open_at(11);
    press(UI_KEY_ENTER);
    ASSERT_EQ(menu_item, &zoom_adjust);
    // Jumps straight home from inside the zoom editor. The state changes at once, while the panel
    // hides only after its exit.
    ui_exit_to_start_menu();
    EXPECT_EQ(menu_item, &start_menu);
    EXPECT_EQ(menu_level, 0);
    EXPECT_FALSE(shown(guider_ui.system_menu_zoom_adjust_cont));
    run_ms(200);
    EXPECT_FALSE(shown(guider_ui.system_menu_cont));
}

TEST_F(SystemMenuTest, BackSlidesThePanelOutAndHidesItAtTheEnd)
{
    open_at(5);
    // The panel opens off-screen at -680 and has slid to 0 within 250 ms.
    EXPECT_EQ(panel_x(), -680);
    run_ms(250);
    EXPECT_EQ(panel_x(), 0);
    EXPECT_EQ(lv_obj_get_style_opa(guider_ui.system_menu_cont, LV_PART_MAIN), LV_OPA_COVER);

    press(UI_KEY_BACK);
    // BACK changes the state and hides the band and arrow at once, while the panel itself slides
    // out.
    EXPECT_EQ(menu_item, &start_menu);
    EXPECT_EQ(menu_level, 0);
    EXPECT_FALSE(shown(find_band()));
    EXPECT_FALSE(shown(find_guide_arrow()));
    run_ms(100);
    EXPECT_TRUE(shown(guider_ui.system_menu_cont));
    // After 100 ms the panel is still shown and only partly slid out.
    EXPECT_LT(panel_x(), 0);
    run_ms(100);
    EXPECT_FALSE(shown(guider_ui.system_menu_cont));
    // At the end the panel is hidden, with its position and opacity reset, so the next opening
    // starts from a clean panel.
    EXPECT_EQ(panel_x(), 0);
    EXPECT_EQ(lv_obj_get_style_opa(guider_ui.system_menu_cont, LV_PART_MAIN), LV_OPA_COVER);
    EXPECT_TRUE(pressed(item_icon(5)));  // the focus waits in the hidden panel

    goto_system_menu();  // reopens on the same item
    expect_focus_on(5);
}

TEST_F(SystemMenuTest, ReopeningDuringTheSlideOutKeepsThePanelShown)
{
    // These delays span the slide-out from its first instant to shortly before it ends. Each
    // reopening must restart the slide-in at -680 and end fully shown.
    for (const uint32_t after_ms : {0u, 50u, 100u, 155u}) {
        SCOPED_TRACE("reopened after " + std::to_string(after_ms) + " ms");
        open_at(12);
        run_ms(250);
        press(UI_KEY_BACK);
        run_ms(after_ms);
        // Reopens with main_menu_select still 12 from the open_at above.
        goto_system_menu();
        EXPECT_EQ(panel_x(), -680);
        run_ms(500);
        EXPECT_TRUE(shown(guider_ui.system_menu_cont));
        EXPECT_EQ(panel_x(), 0);
        EXPECT_EQ(lv_obj_get_style_opa(guider_ui.system_menu_cont, LV_PART_MAIN), LV_OPA_COVER);
        expect_focus_on(12);
        press(UI_KEY_BACK);
        run_ms(300);
    }
}

TEST_F(SystemMenuTest, ASubmenuReturnShowsThePanelAsLeftAndTheNextStepRestoresBandAndArrow)
{
    open_at(16);
    run_ms(250);
    // Hides and shows the panel the way entering and leaving a submenu do, without opening a real
    // one.
    gui_system_menu_set_visible(false);  // a submenu's entry
    run_ms(200);
    EXPECT_FALSE(shown(guider_ui.system_menu_cont));
    gui_system_menu_set_visible(true);  // its exit
    run_ms(250);
    EXPECT_TRUE(shown(guider_ui.system_menu_cont));
    EXPECT_EQ(panel_x(), 0);
    EXPECT_TRUE(pressed(item_icon(16)));
    // After a submenu return, the band and arrow stay hidden while the icon keeps its pressed
    // focus.
    EXPECT_FALSE(shown(find_band()));
    EXPECT_FALSE(shown(find_guide_arrow()));
    EXPECT_EQ(menu_level, 1);
    // Any step redraws them: PREV from 16 at index 11 lands on 14 at index 10.
    press(UI_KEY_PREV);
    expect_focus_on(14);
}

}  // namespace
