// The live view's lazily built widgets and the label helpers.
#include "live_view_fixture.h"

#include "device/ui_prop.h"
#include "liveview/live_view_settings.h"
#include "liveview/start_menu.h"
#include "screen/gui_guider.h"

namespace {

// The logo is found as the image child of start_menu_cont placed at (1113, 998) after a layout
// pass. The function returns nullptr when no such child exists.
lv_obj_t *watermark_logo()
{
    lv_obj_t *layer = guider_ui.start_menu_cont;
    lv_obj_update_layout(layer);
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(layer); ++i) {
        lv_obj_t *child = lv_obj_get_child(layer, static_cast<int32_t>(i));
        if (lv_obj_check_type(child, &lv_img_class) && lv_obj_get_x(child) == 1113 && lv_obj_get_y(child) == 998)
            return child;
    }
    return nullptr;
}

struct WatermarkCase {
    const char *name;
    bool show;
    int setting;
    int menu_level;
    bool visible;
};

class Watermark : public LiveView, public ::testing::WithParamInterface<WatermarkCase> {};

// The logo shows only when show is true, the setting is 1 and menu_level is 0. With the setting
// off, restoring then hides it.
TEST_P(Watermark, ShowsOnlyOverTheBareLiveViewWithTheSettingOn)
{
    const WatermarkCase &c = GetParam();
    UI_REG->module_watermark = c.setting;
    menu_level = c.menu_level;
    gui_watermark_logo_update(c.show);
    ASSERT_NE(watermark_logo(), nullptr);
    EXPECT_EQ(shown(watermark_logo()), c.visible);
    menu_level = 0;
    UI_REG->module_watermark = 0;
    gui_watermark_logo_restore();
    EXPECT_FALSE(shown(watermark_logo()));
}

INSTANTIATE_TEST_SUITE_P(Cases, Watermark,
                         ::testing::Values(WatermarkCase{"Shown", true, 1, 0, true},
                                           WatermarkCase{"UnderAMenu", true, 1, 1, false},
                                           WatermarkCase{"SettingOff", true, 0, 0, false},
                                           WatermarkCase{"Hidden", false, 1, 0, false}),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

// Restoring twice keeps the same object, so the logo is built once. After the toolkit deletes it,
// restoring builds a new logo and shows it under the setting.
TEST_F(LiveView, TheWatermarkLogoIsBuiltOnceAndAgainAfterTheToolkitDeletedIt)
{
    gui_watermark_logo_restore();
    lv_obj_t *first = watermark_logo();
    ASSERT_NE(first, nullptr);
    gui_watermark_logo_restore();
    EXPECT_EQ(watermark_logo(), first);
    lv_obj_del(first);
    UI_REG->module_watermark = 1;
    gui_watermark_logo_restore();
    EXPECT_TRUE(shown(watermark_logo()));
    UI_REG->module_watermark = 0;
    gui_watermark_logo_restore();
}

TEST_F(LiveView, TheShutterHintIsRebuiltAfterTheToolkitDeletedIt)
{
    gui_shutter_protection_hint_set_visible(true);
    ASSERT_NE(shutter_hint(), nullptr);
    lv_obj_del(shutter_hint());
    gui_shutter_protection_hint_set_visible(false);  // must not touch the deleted label
    gui_shutter_protection_hint_set_visible(true);
    // The rebuilt hint sits on the top layer, is 820 pixels wide and carries the two-line text.
    EXPECT_TRUE(shown(shutter_hint()));
    lv_obj_update_layout(lv_layer_top());
    EXPECT_EQ(lv_obj_get_parent(shutter_hint()), lv_layer_top());
    EXPECT_EQ(lv_obj_get_width(shutter_hint()), 820);
    EXPECT_EQ(text_of(shutter_hint()), "Shutter protection\nMove from bright light, press shutter");
}

struct ToastCase {
    const char *name;
    void (*set_visible)(bool);
    // Member pointers into guider_ui_widgets let one test body reach each toast's container and
    // label.
    lv_obj_t *guider_ui_widgets::*cont;
    lv_obj_t *guider_ui_widgets::*label;
    const char *text;
};

class Toast : public LiveView, public ::testing::WithParamInterface<ToastCase> {};

TEST_P(Toast, ShowingWritesItsTextAndHidingHidesTheBox)
{
    const ToastCase &c = GetParam();
    c.set_visible(true);
    EXPECT_TRUE(shown(guider_ui.*c.cont));
    EXPECT_EQ(text_of(guider_ui.*c.label), c.text);
    c.set_visible(false);
    EXPECT_FALSE(shown(guider_ui.*c.cont));
}

INSTANTIATE_TEST_SUITE_P(
    Toasts, Toast,
    ::testing::Values(ToastCase{"Photo", gui_photo_successs_set_visible, &guider_ui_widgets::photo_success_cont,
                                &guider_ui_widgets::photo_success_label, "Photo Saved"},
                      ToastCase{"Storage", gui_storage_not_enough_set_visible,
                                &guider_ui_widgets::storage_not_enough_cont,
                                &guider_ui_widgets::storage_not_enough_label, "Insufficient memory"},
                      ToastCase{"Video", gui_video_saved_set_visible, &guider_ui_widgets::recording_save_cont,
                                &guider_ui_widgets::recording_save_label, "Video Saved"}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(LiveView, ALabelIsWidenedToItsTextPlus200AndItsNeighboursPlacedAroundIt)
{
    lv_obj_t *parent = guider_ui.start_menu_cont;
    lv_obj_t *label = lv_label_create(parent);
    lv_obj_t *upper = lv_obj_create(parent);
    lv_obj_t *lower = lv_obj_create(parent);
    lv_obj_set_size(upper, 10, 10);
    lv_obj_set_size(lower, 10, 10);
    lv_obj_set_pos(label, 300, 300);
    lv_label_set_text(label, "Contrast 5");
    // update_label_width returns the width of the text, and the label is resized to that width
    // plus 200.
    const int width = update_label_width(label);
    lv_obj_update_layout(parent);
    EXPECT_GT(width, 0);
    EXPECT_EQ(lv_obj_get_width(label), width + 200);

    // The upper neighbour ends 10 pixels above the label, and the lower one starts 14 pixels below
    // it. Horizontally, the upper one is set 99 pixels left of centring. For a text width of 100,
    // its x is 300 + 150 − 5 − 99 = 346.
    set_obj_up_down(label, upper, lower);
    lv_obj_update_layout(parent);
    EXPECT_EQ(lv_obj_get_y(upper), 300 - 10 - 10);
    EXPECT_EQ(lv_obj_get_y(lower), 300 + lv_obj_get_height(label) + 14);
    EXPECT_EQ(lv_obj_get_x(upper), 300 + (width + 200) / 2 - 5 - 99);

    // A null label returns -1 and prints the error line, with nothing else printed.
    const std::string out = printed([] { EXPECT_EQ(update_label_width(nullptr), -1); });
    EXPECT_EQ(out, "Error: Label object is NULL!\n");
    lv_obj_del(label);
    lv_obj_del(upper);
    lv_obj_del(lower);
}

}  // namespace
