// The aim-point page: the conversions and their round trip, the zoom-dependent step within the
// movable range, the click counters and their counts read back after a restart, the reset with its
// keys, and leaving with the zoom re-centred.
#include "aiming_fixture.h"

#include "liveview/pip.h"
#include "screen/screen_table.h"
#include "tools/settings-check/settings_check.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace {

class AimPointTest : public AimingTest {
protected:
    // Opens the zeroing menu, sets the zoom row's magnification and enters the aim-point page.
    static void open_page(int zoom_x10 = 10)
    {
        open_zeroing_menu();
        if (zoom_x10 != 10) {
            testing::internal::CaptureStdout();
            zeroing_apply_image_zoom(unsigned(zoom_x10));
            testing::internal::GetCapturedStdout();
        }
        menu_item = &zeroing_axis_menu;
        press(UI_KEY_ENTER);
        ASSERT_EQ(menu_item, &zeroing_x_menu);
        standin_trace_clear();
    }

    // The home key: every open menu unwound back to the live view.
    static void home()
    {
        testing::internal::CaptureStdout();
        ui_exit_to_start_menu();
        testing::internal::GetCapturedStdout();
    }

    static zeroing_mcurve_point &point() { return UI_REG->profile[0].mcurve[0]; }
    static std::string text(lv_obj_t *label) { return lv_label_get_text(label); }
};

int sent_y(int sensor_y) { return 512 - sensor_y; }

TEST_F(AimPointTest, EverySensorPointSurvivesTheRoundTripThroughHalfPixels)
{
    for (int x = 0; x < 640; ++x) ASSERT_EQ(zeroing_osd_x2_to_sensor(zeroing_sensor_x_to_osd_x2(x)), x) << "x " << x;
    for (int y = 0; y < 512; ++y) ASSERT_EQ(zeroing_osd_y2_to_sensor(zeroing_sensor_y_to_osd_y2(y)), y) << "y " << y;

    struct known {
        int x, y, x2, y2;
    };
    for (const known k : {known{320, 256, 1344, 1078}, known{80, 448, 336, 268}, known{560, 64, 2352, 1888}}) {
        SCOPED_TRACE(std::to_string(k.x) + ", " + std::to_string(k.y));
        EXPECT_EQ(zeroing_sensor_x_to_osd_x2(k.x), k.x2);
        EXPECT_EQ(zeroing_sensor_y_to_osd_y2(k.y), k.y2);
    }
    EXPECT_EQ(zeroing_sensor_x_to_osd_x2(-1), 2686) << "a negative column lands on the edge, not before it";
    EXPECT_EQ(zeroing_div_round_i64(-5, 2), -3);
    EXPECT_EQ(zeroing_div_round_i64(5, 2), 3);
}

TEST_F(AimPointTest, AKeyStepShrinksWithTheZoomAndMovesTheCounterByOne)
{
    struct step_case {
        int zoom;
        int key;
        int step_x2;
    };
    for (const step_case c : {step_case{10, UI_KEY_NEXT, 8}, step_case{20, UI_KEY_NEXT, 4}, step_case{40, UI_KEY_NEXT, 2},
                              step_case{80, UI_KEY_NEXT, 1}, step_case{10, UI_KEY_FAST_NEXT, 80},
                              step_case{20, UI_KEY_FAST_NEXT, 40}, step_case{40, UI_KEY_FAST_NEXT, 20},
                              step_case{80, UI_KEY_FAST_NEXT, 10}}) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom) + " key " + std::to_string(c.key));
        SetUp();
        open_page(c.zoom);
        press(UI_KEY_ENTER);
        ASSERT_EQ(menu_item, &zeroing_x_adjust);
        press(c.key);  // right
        EXPECT_EQ(zeroing_axis_snapshot_get().osd_x2, 1344 + c.step_x2);
        EXPECT_EQ(zeroing_axis_snapshot_get().count_x, 1);
        EXPECT_EQ(text(guider_ui.zeroing_axis_x_label), "X : 1");
        EXPECT_EQ(point().osd_x2, 1344 + c.step_x2) << "kept in the point in memory";
        EXPECT_EQ(point().x, 320) << "the sensor position changes only on leaving";
        EXPECT_TRUE(key_writes().empty()) << "a step writes nothing";

        menu_item = &zeroing_y_adjust;
        press(c.key == UI_KEY_NEXT ? UI_KEY_PREV : UI_KEY_FAST_PREV);  // up
        EXPECT_EQ(zeroing_axis_snapshot_get().osd_y2, 1078 - c.step_x2);
        EXPECT_EQ(zeroing_axis_snapshot_get().count_y, 1);
        TearDown();
    }
}

TEST_F(AimPointTest, AtOneXAStepRightMovesTheSensorPointTwoColumns)
{
    open_page();
    press(UI_KEY_ENTER);
    press(UI_KEY_NEXT);
    EXPECT_EQ(ui_v_zeroing_x.current, 322);
    press(UI_KEY_ENTER);  // confirm the axis: applied, nothing saved
    EXPECT_EQ(menu_item, &zeroing_x_menu);
    EXPECT_TRUE(key_writes().empty());
}

TEST_F(AimPointTest, TheMovableRangeStopsThePointAndItsCounter)
{
    struct limit_case {
        const char *name;
        int osd_x2, osd_y2;  // stored
        menu_node *node;
        int key;
        int x2, y2;  // after opening and the press
    };
    for (const limit_case c : {
             limit_case{"stored beyond the right edge opens at it", 2686, 1078, &zeroing_x_adjust, UI_KEY_NEXT, 2352, 1078},
             limit_case{"left edge", 336, 1078, &zeroing_x_adjust, UI_KEY_FAST_PREV, 336, 1078},
             limit_case{"top edge", 1344, 268, &zeroing_y_adjust, UI_KEY_PREV, 1344, 268},
             limit_case{"bottom edge", 1344, 1888, &zeroing_y_adjust, UI_KEY_NEXT, 1344, 1888},
             limit_case{"a fast step stops at the edge", 1344, 300, &zeroing_y_adjust, UI_KEY_FAST_PREV, 1344, 268},
         }) {
        SCOPED_TRACE(c.name);
        SetUp();
        point().osd_x2 = c.osd_x2;
        point().osd_y2 = c.osd_y2;
        point().display_x = 7;
        point().display_y = 7;
        open_page();
        menu_item = c.node;
        press(c.key);
        EXPECT_EQ(zeroing_axis_snapshot_get().osd_x2, c.x2);
        EXPECT_EQ(zeroing_axis_snapshot_get().osd_y2, c.y2);
        const bool moved = c.osd_y2 != c.y2;
        EXPECT_EQ(zeroing_axis_snapshot_get().count_x, 7);
        EXPECT_EQ(zeroing_axis_snapshot_get().count_y, moved ? 8 : 7);
        TearDown();
    }
}

// The counters run from INT_MIN to one below INT_MAX, which the settings store reads as a missing
// key. A press a counter cannot take leaves the point where it is, so count and point stay in step.
TEST_F(AimPointTest, CountersStopAtTheEndsOfTheirRangeAndThePointStopsWithThem)
{
    struct counter_case {
        const char *name;
        bool vertical;
        int start;
        int key;
        int expected;
    };
    for (const counter_case c : {
             counter_case{"X at the top, right", false, 2147483646, UI_KEY_NEXT, 2147483646},
             counter_case{"X at the top, fast right", false, 2147483646, UI_KEY_FAST_NEXT, 2147483646},
             counter_case{"X at the bottom, left", false, INT_MIN, UI_KEY_PREV, INT_MIN},
             counter_case{"Y at the top, up", true, 2147483646, UI_KEY_PREV, 2147483646},
             counter_case{"Y at the bottom, down", true, INT_MIN, UI_KEY_NEXT, INT_MIN},
             counter_case{"Y at the bottom, fast down", true, INT_MIN, UI_KEY_FAST_NEXT, INT_MIN},
             counter_case{"X up to the top", false, 2147483645, UI_KEY_NEXT, 2147483646},
             counter_case{"X back from the top", false, 2147483646, UI_KEY_PREV, 2147483645},
             counter_case{"Y back from the bottom", true, INT_MIN, UI_KEY_PREV, INT_MIN + 1},
             counter_case{"X through zero", false, -1, UI_KEY_NEXT, 0},
             counter_case{"X a fast step counts one", false, 0, UI_KEY_FAST_PREV, -1},
         }) {
        SCOPED_TRACE(c.name);
        SetUp();
        (c.vertical ? point().display_y : point().display_x) = c.start;
        open_page();
        const zeroing_axis_snapshot opened = zeroing_axis_snapshot_get();
        menu_item = c.vertical ? &zeroing_y_adjust : &zeroing_x_adjust;
        press(c.key);
        const zeroing_axis_snapshot after = zeroing_axis_snapshot_get();
        EXPECT_EQ(c.vertical ? after.count_y : after.count_x, c.expected);
        const bool counted = c.expected != c.start;
        EXPECT_EQ(c.vertical ? after.osd_y2 != opened.osd_y2 : after.osd_x2 != opened.osd_x2, counted)
            << "the point moves exactly when the counter does";
        EXPECT_EQ(text(c.vertical ? guider_ui.zeroing_axis_y_label : guider_ui.zeroing_axis_x_label),
                  std::string(c.vertical ? "Y : " : "X : ") + std::to_string(c.expected));
        TearDown();
    }
}

// Every count the counters hold shows whole inside the panel, each digit at once: one too long for
// the page's own size takes a smaller size of the same face, and a count that fits, or the 0 a
// reset brings, keeps the page's own look.
TEST_F(AimPointTest, EveryCountShowsWholeInsideThePanel)
{
    const lv_font_t *own_font = screen_row_find("zeroing_axis_x_label")->font;
    struct shown_case {
        int count;
        bool own_size;
    };
    for (const shown_case c : {shown_case{-47, true}, shown_case{-1234567, true}, shown_case{-9999999, false},
                               shown_case{2147483646, false}, shown_case{INT_MIN, false}}) {
        SCOPED_TRACE(std::to_string(c.count));
        SetUp();
        point().display_x = c.count;
        point().display_y = c.count;
        open_page();
        const auto expect_whole_inside_the_panel = [&](bool own_size) {
            lv_obj_t *panel = guider_ui.zeroing_axis_panel_cont;
            lv_obj_update_layout(panel);
            lv_area_t inside{};
            lv_obj_get_content_coords(panel, &inside);
            for (lv_obj_t *label : {guider_ui.zeroing_axis_x_label, guider_ui.zeroing_axis_y_label}) {
                lv_area_t room{};
                lv_obj_get_content_coords(label, &room);
                const lv_font_t *font = lv_obj_get_style_text_font(label, LV_PART_MAIN);
                lv_point_t size{};
                lv_txt_get_size(&size, lv_label_get_text(label), font,
                                lv_obj_get_style_text_letter_space(label, LV_PART_MAIN),
                                lv_obj_get_style_text_line_space(label, LV_PART_MAIN), lv_area_get_width(&room),
                                LV_TEXT_FLAG_NONE);
                SCOPED_TRACE(text(label));
                EXPECT_GE(room.x1, inside.x1);
                EXPECT_LE(room.x1 + size.x - 1, inside.x2) << "every digit inside the panel";
                EXPECT_LE(room.y1 + size.y - 1, room.y2) << "on one line inside its row";
                EXPECT_EQ(font == own_font, own_size);
                if (own_size) {
                    EXPECT_EQ(lv_obj_get_style_pad_top(label, LV_PART_MAIN), 0);
                }
            }
        };
        EXPECT_EQ(text(guider_ui.zeroing_axis_x_label), "X : " + std::to_string(c.count));
        EXPECT_EQ(text(guider_ui.zeroing_axis_y_label), "Y : " + std::to_string(c.count));
        expect_whole_inside_the_panel(c.own_size);

        press(UI_KEY_PREV);  // the reset row
        press(UI_KEY_ENTER);
        EXPECT_EQ(text(guider_ui.zeroing_axis_x_label), "X : 0");
        expect_whole_inside_the_panel(true);
        TearDown();
    }
}

TEST_F(AimPointTest, ResetPutsThePointBackToTheCentreAndWritesItsSixKeysAtOnce)
{
    for (const int zoom : {10, 40}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        SetUp();
        point() = {100, 400, 300, zeroing_sensor_x_to_osd_x2(400), zeroing_sensor_y_to_osd_y2(300), 5, -3};
        target_point = {100, 400, 300};
        open_page(zoom);
        const zeroing_axis_snapshot opened = zeroing_axis_snapshot_get();
        EXPECT_EQ(opened.reference_x, zoom > 10 ? 672 : 840) << "the target cursor marks where the point stood";
        press(UI_KEY_PREV);  // reset row
        ASSERT_EQ(menu_item, &zeroing_axis_reset_menu);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE("reset " + std::to_string(round + 1));
            standin_trace_clear();
            press(UI_KEY_ENTER);
            EXPECT_EQ(menu_item, &zeroing_axis_reset_menu);
            EXPECT_EQ(key_writes(), (std::vector<std::string>{"profile0.mcurve0.x=320", "profile0.mcurve0.y=256",
                                                              "profile0.mcurve0.osd_x2=1344", "profile0.mcurve0.osd_y2=1078",
                                                              "profile0.mcurve0.display_x=0", "profile0.mcurve0.display_y=0"}));
        }
        EXPECT_EQ(point().x, 320);
        EXPECT_EQ(point().y, 256);
        const zeroing_axis_snapshot reset = zeroing_axis_snapshot_get();
        EXPECT_EQ(reset.osd_x2, 1344);
        EXPECT_EQ(reset.osd_y2, 1078);
        EXPECT_EQ(reset.count_x, 0);
        EXPECT_EQ(reset.count_y, 0);
        EXPECT_EQ(text(guider_ui.zeroing_axis_y_label), "Y : 0");

        // The picture is still centred where the page opened, so the reticle is drawn where the
        // centre of the sensor lies on that picture.
        const standin_picture picture = standin_get_picture();
        if (zoom > 10) {
            EXPECT_EQ(picture.zoom_centre_x, 400);
            EXPECT_EQ(picture.zoom_centre_row, sent_y(300));
            EXPECT_EQ(zeroing_axis_base_x2_to_view_osd(reset.osd_x2), 672 + (672 - 840) * 4);
        } else {
            EXPECT_EQ(zeroing_axis_base_x2_to_view_osd(reset.osd_x2), 672);
            EXPECT_EQ(zeroing_axis_base_y2_to_view_osd(reset.osd_y2), 539);
        }

        press(UI_KEY_BACK);
        EXPECT_EQ(menu_item, &zeroing_axis_menu);
        EXPECT_EQ(target_point.x, 320);
        EXPECT_EQ(target_point.y, 256);
        if (zoom > 10) {
            EXPECT_EQ(standin_get_picture().zoom_centre_x, 320) << "leaving centres the picture on the new point";
            EXPECT_EQ(standin_get_picture().zoom_centre_row, sent_y(256));
        }
        TearDown();
    }
}

TEST_F(AimPointTest, NearTheSensorsEdgeThePageDrawsWhereThePointShowsOnTheMagnifiedPicture)
{
    struct edge_case {
        int x, y, zoom;
        int centre_x;     // where the picture is centred, held clear of the edge
        int reference_x;  // where the point shows on the screen
    };
    for (const edge_case c : {edge_case{80, 256, 20, 160, 336}, edge_case{80, 256, 40, 80, 672},
                              edge_case{560, 256, 20, 479, 1012}}) {
        SCOPED_TRACE(std::to_string(c.x) + " at zoom " + std::to_string(c.zoom));
        start(3, c.x, c.y);
        open_page(c.zoom);
        EXPECT_EQ(standin_get_picture().zoom_centre_x, c.centre_x);
        EXPECT_EQ(zeroing_axis_snapshot_get().reference_x, c.reference_x);
        TearDown();
    }
}

// The red aim cross a template reticle draws on its aim point, found in a rendered frame: the
// column and the row holding the most pure red pixels (each arm is about ten pixels long).
struct frame_point {
    int x;
    int y;
    bool operator==(const frame_point &) const = default;
};

std::ostream &operator<<(std::ostream &out, const frame_point &p) { return out << "(" << p.x << ", " << p.y << ")"; }

frame_point aim_cross_in(const std::vector<uint32_t> &frame)
{
    std::vector<int> columns(1344);
    std::vector<int> rows(1080);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1344; ++x)
            if (screen_test_pixel(frame, x, y) == 0xFFFF0000u) {
                ++columns[size_t(x)];
                ++rows[size_t(y)];
            }
    const auto densest = [](const std::vector<int> &counts) {
        const auto top = std::max_element(counts.begin(), counts.end());
        return *top >= 8 ? int(top - counts.begin()) : -1;
    };
    return {densest(columns), densest(rows)};
}

// With SIGHT_SNAPSHOT_DIR set, also writes the frame there as `snapshot`.png.
frame_point rendered_aim_cross(const char *snapshot)
{
    ui_test_run_ms(400);
    const std::vector<uint32_t> frame = screen_test_render();
    if (const char *dir = std::getenv("SIGHT_SNAPSHOT_DIR")) {
        EXPECT_TRUE(standin_write_frame_png(std::string(dir) + "/" + snapshot + ".png", true));
    }
    return aim_cross_in(frame);
}

// The zeroing menu's preview is drawn where the magnified picture shows the aim point, which is
// where the aim-point page then draws it: near the sensor's edges the picture is not centred on
// the point, and entering the page must not make the reticle jump.
TEST_F(AimPointTest, ThePreviewLiesWhereThePageDrawsTheReticleAtEveryMagnification)
{
    struct preview_case {
        const char *name;
        int x, y, zoom;
        frame_point preview;
    };
    // Overlay column of sensor x: (x * 1344 + 320) / 640; row: 1079 - ((y * 1080 + 256) >> 9).
    // Magnified, the zoom window is held on the sensor: at 2.0x its centre stays within sensor
    // columns 160..479 and rows 128..383, at 4.0x within rows 64..447.
    const preview_case cases[] = {
        {"left edge at 2x", 80, 256, 20, {336, 540}},
        {"top-left corner at 2x", 80, 448, 20, {336, 266}},
        {"right edge at 2x", 560, 256, 20, {1012, 540}},
        {"top edge at 4x", 80, 448, 40, {672, 532}},
        {"top-left corner at 8x", 80, 448, 80, {672, 540}},
        {"1x: where the point lies on the overlay", 80, 448, 10, {168, 134}},
        {"centred point at 2x", 320, 256, 20, {672, 540}},
        {"centred point at 1x", 320, 256, 10, {672, 539}},
    };
    for (const preview_case &c : cases) {
        SCOPED_TRACE(c.name);
        start(4, c.x, c.y);  // a green reticle: its red aim cross is the only red on the screen
        open_zeroing_menu();
        if (c.zoom != 10) {
            testing::internal::CaptureStdout();
            zeroing_apply_image_zoom(unsigned(c.zoom));
            testing::internal::GetCapturedStdout();
        }
        const std::string name = std::to_string(c.x) + "-" + std::to_string(c.y) + "-at-" + std::to_string(c.zoom);
        const frame_point preview = rendered_aim_cross(("zeroing-preview-" + name).c_str());
        EXPECT_EQ(preview, c.preview);
        menu_item = &zeroing_axis_menu;
        press(UI_KEY_ENTER);
        ASSERT_EQ(menu_item, &zeroing_x_menu);
        // The page's target cursor marks the same point and covers the aim cross: it is measured
        // apart, and hidden while the reticle under it is found.
        lv_obj_t *cursor = guider_ui.zeroing_axis_cursor_img;
        lv_obj_update_layout(cursor);
        EXPECT_EQ((frame_point{lv_obj_get_x(cursor) + lv_obj_get_width(cursor) / 2,
                               lv_obj_get_y(cursor) + lv_obj_get_height(cursor) / 2}),
                  preview);
        lv_obj_add_flag(cursor, LV_OBJ_FLAG_HIDDEN);
        EXPECT_EQ(rendered_aim_cross(("aim-point-page-" + name).c_str()), preview)
            << "the reticle stays where it was on entering the page";
        lv_obj_clear_flag(cursor, LV_OBJ_FLAG_HIDDEN);
        TearDown();
    }
}

TEST_F(AimPointTest, LeavingStoresTheEditedPointWritesItsKeysAndCentresTheZoomOnIt)
{
    open_page(40);
    EXPECT_TRUE(zeroing_axis_page_active());
    EXPECT_EQ(ui_overlay_owner_get(), UI_OVERLAY_OWNER_ZEROING_AXIS);
    EXPECT_EQ(text(guider_ui.menu_state_bar_title_label), "Coordinates");
    press(UI_KEY_ENTER);
    for (int i = 0; i < 3; ++i) press(UI_KEY_FAST_NEXT);  // 60 half pixels right
    press(UI_KEY_ENTER);
    press(UI_KEY_NEXT);
    press(UI_KEY_ENTER);
    press(UI_KEY_NEXT);  // 2 half pixels down
    standin_trace_clear();
    press(UI_KEY_ENTER);  // the value node confirms
    press(UI_KEY_BACK);  // the row leaves the page
    EXPECT_EQ(menu_item, &zeroing_axis_menu);
    EXPECT_FALSE(zeroing_axis_page_active());
    EXPECT_EQ(ui_overlay_owner_get(), UI_OVERLAY_OWNER_ZEROING_PREVIEW);
    EXPECT_EQ(text(guider_ui.menu_state_bar_title_label), "Zeroing");

    const int x = zeroing_osd_x2_to_sensor(1344 + 60);
    const int y = zeroing_osd_y2_to_sensor(1078 + 2);
    EXPECT_EQ(x, 334);
    EXPECT_EQ(point().x, x);
    EXPECT_EQ(point().y, y);
    EXPECT_EQ(key_writes(), (std::vector<std::string>{
                                "profile0.mcurve0.x=" + std::to_string(x), "profile0.mcurve0.y=" + std::to_string(y),
                                "profile0.mcurve0.osd_x2=1404", "profile0.mcurve0.osd_y2=1080",
                                "profile0.mcurve0.display_x=3", "profile0.mcurve0.display_y=-1"}));
    const standin_picture picture = standin_get_picture();
    EXPECT_FLOAT_EQ(picture.zoom_factor, 4.0f);
    EXPECT_EQ(picture.zoom_centre_x, x);
    EXPECT_EQ(picture.zoom_centre_row, sent_y(y));
}

// The menu drives the main zoom while it holds a configured inset suspended, so leaving the page
// re-centres the picture on the new point as it does without an inset; closing the menu brings
// the inset back.
TEST_F(AimPointTest, WithAnInsetConfiguredLeavingThePageCommandsTheZoomAboutTheNewPoint)
{
    struct inset_off {
        ~inset_off()
        {
            UI_REG->module_pip = 0;
            start_menu_apply_pip_runtime_state(0);
        }
    } put_back;
    UI_REG->module_pip = 1;
    ASSERT_EQ(start_menu_apply_pip_runtime_state(1), 0);
    open_page(40);
    ASSERT_FALSE(standin_get_picture().pip_on) << "the menu suspends the inset";
    press(UI_KEY_ENTER);
    for (int i = 0; i < 3; ++i) press(UI_KEY_FAST_NEXT);  // 30 overlay pixels right
    press(UI_KEY_ENTER);
    standin_trace_clear();
    press(UI_KEY_BACK);
    ASSERT_EQ(menu_item, &zeroing_axis_menu);

    const int x = zeroing_osd_x2_to_sensor(1344 + 60);
    EXPECT_TRUE(standin_trace_contains("adv_coordinate_zoom_set")) << "the zoom is commanded on leaving";
    const standin_picture picture = standin_get_picture();
    EXPECT_FLOAT_EQ(picture.zoom_factor, 4.0f);
    EXPECT_EQ(picture.zoom_centre_x, x);
    EXPECT_EQ(picture.zoom_centre_row, sent_y(256));
    EXPECT_EQ(rendered_aim_cross("zeroing-preview-inset-configured"), (frame_point{672, 540}))
        << "the picture is centred on the new point, and so is the preview";

    press(UI_KEY_BACK);  // closes the menu
    EXPECT_EQ(menu_item, &zeroing_menu);
    EXPECT_TRUE(standin_get_picture().pip_on) << "the inset is back";
}

TEST_F(AimPointTest, TheHomeKeyLeavesThePageAndTheMenuAndSavesThePosition)
{
    open_page();
    press(UI_KEY_ENTER);
    press(UI_KEY_NEXT);
    ui_exit_to_start_menu();
    EXPECT_EQ(menu_item, &start_menu);
    EXPECT_FALSE(zeroing_axis_page_active());
    EXPECT_EQ(point().x, 322);
    EXPECT_EQ(standin_conf_value("profile0.mcurve0.x"), 322);
    EXPECT_EQ(ui_overlay_owner_get(), UI_OVERLAY_OWNER_MAIN);
}

// A counter moves by one for every press that moves the point, whatever the zoom: a press moves it
// one half pixel at 8x and eight at 1x, so presses at 8x count past the overlay's edge at 1x (168
// across, 135 up and down), and presses at mixed zooms count where the point has not moved. Such
// counts come back unchanged after a restart, with no repair said, in a file settings-check finds
// sound; so do counts at the ends of the counters' range, where a press moves nothing.
TEST_F(AimPointTest, ClickCountsMadeAtAnyZoomComeBackAfterARestart)
{
    struct presses {
        bool vertical;
        int key;
        int times;
    };
    struct visit {  // the page opened at one zoom
        int zoom;
        std::vector<presses> steps;
    };
    // 16 left and 16 up at 8x, then 2 right and 2 down at 1x: back where it started, each count 14
    // further.
    std::vector<visit> mixed;
    for (int round = 0; round < 13; ++round) {
        mixed.push_back({80, {{false, UI_KEY_PREV, 16}, {true, UI_KEY_PREV, 16}}});
        mixed.push_back({10, {{false, UI_KEY_NEXT, 2}, {true, UI_KEY_NEXT, 2}}});
    }
    const struct {
        const char *name;
        int start_x, start_y;  // the counts stored before the first visit
        std::vector<visit> visits;
        int osd_x2, osd_y2, count_x, count_y;
    } cases[] = {
        {"200 right and 150 down at 8x", 0, 0, {{80, {{false, UI_KEY_NEXT, 200}, {true, UI_KEY_NEXT, 150}}}},
         1544, 1228, 200, -150},
        {"mixed zooms", 0, 0, mixed, 1344, 1078, -182, 182},
        {"right and down at the ends of the counters' range", 2147483646, INT_MIN,
         {{10, {{false, UI_KEY_NEXT, 1}, {true, UI_KEY_NEXT, 1}}}}, 1344, 1078, 2147483646, INT_MIN},
    };

    const scratch_settings_file scratch;
    const std::string file = scratch.path();

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::filesystem::remove(file);
        standin_conf_set_path(file);
        point().display_x = c.start_x;
        point().display_y = c.start_y;
        for (const visit &v : c.visits) {
            open_page(v.zoom);
            for (const presses &p : v.steps) {
                if (p.vertical && menu_item == &zeroing_x_menu) press(UI_KEY_NEXT);
                ASSERT_EQ(menu_item, p.vertical ? &zeroing_y_menu : &zeroing_x_menu);
                press(UI_KEY_ENTER);
                for (int i = 0; i < p.times; ++i) press(p.key);
                press(UI_KEY_ENTER);
            }
            home();  // leaves the page and the menu; the point's keys are written
            ASSERT_EQ(menu_item, &start_menu);
        }
        EXPECT_EQ(point().osd_x2, c.osd_x2);
        EXPECT_EQ(point().osd_y2, c.osd_y2);
        EXPECT_EQ(point().display_x, c.count_x);
        EXPECT_EQ(point().display_y, c.count_y);
        testing::internal::CaptureStdout();
        ui_paras_save();  // as the power-off saves
        testing::internal::GetCapturedStdout();

        standin_conf_set_path(file);  // the next start reads the file again
        UI_PROP_STR = ui_prop{};
        testing::internal::CaptureStdout();
        ui_device_paras_init();
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(said.find("settings: "), std::string::npos) << said;
        EXPECT_EQ(point().display_x, c.count_x);
        EXPECT_EQ(point().display_y, c.count_y);
        open_page();
        EXPECT_EQ(text(guider_ui.zeroing_axis_x_label), "X : " + std::to_string(c.count_x));
        EXPECT_EQ(text(guider_ui.zeroing_axis_y_label), "Y : " + std::to_string(c.count_y));
        home();

        std::string problems;
        for (const std::string &problem : settings_check_file(file)) problems += problem + "\n";
        EXPECT_EQ(problems, "");
        TearDown();
    }
}

}  // namespace
