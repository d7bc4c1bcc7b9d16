// The looks of the built screen as they are drawn: every text label's colour, the focused row and
// the switch pills of the ballistic-settings list, the accent green of separators, frames and the
// cursor, read back from rendered frames.
#include "screen_fixture.h"

#include "screen/screen_table.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace {

constexpr uint32_t WHITE = 0xffffff;
constexpr uint32_t ACCENT = 0x00eb37;
constexpr uint32_t LIST_TEXT = 0xd8d8d8;
constexpr uint32_t FOCUS_TEXT = 0x00ff52;
constexpr uint32_t PILL_TEXT = 0x555555;
constexpr uint32_t PILL_BACKGROUND = 0xd0d0d0;

struct Pill {
    uint32_t colour;
    uint8_t opacity;
};

struct LabelLook {
    uint32_t text;
    std::optional<Pill> pill;
};

// What each label looks like, written out here from the screen's design rather than taken from
// the builder's tables: white text, but for the ballistic-settings list (grey text, switch values
// as grey pills, one row marked as focused) and the zeroing menu's four values in accent green.
LabelLook expected_look(const std::string &name)
{
    static const std::map<std::string, LabelLook> exceptions = {
        {"zeroing_menu_configure_value_label", {ACCENT, {}}},
        {"zeroing_menu_distance_value_label", {ACCENT, {}}},
        {"zeroing_menu_style_value_label", {ACCENT, {}}},
        {"zeroing_menu_zoom_value_label", {ACCENT, {}}},
        {"ballistic_set_spin_drift_value_label", {PILL_TEXT, Pill{PILL_BACKGROUND, 210}}},
        {"ballistic_set_wind_enable_value_label", {PILL_TEXT, Pill{PILL_BACKGROUND, 210}}},
        {"ballistic_set_atmosphere_value_label", {PILL_TEXT, Pill{PILL_BACKGROUND, 210}}},
        {"ballistic_set_attitude_auto_value_label", {PILL_TEXT, Pill{PILL_BACKGROUND, 210}}},
        {"ballistic_set_bullet_value_label", {FOCUS_TEXT, Pill{ACCENT, 150}}},
        {"ballistic_set_bullet_name_label", {FOCUS_TEXT, {}}},
        {"ballistic_set_wind_enable_name_label", {FOCUS_TEXT, {}}},
    };
    const auto it = exceptions.find(name);
    if (it != exceptions.end()) return it->second;
    if (name.rfind("ballistic_set_", 0) == 0) return {LIST_TEXT, {}};
    return {WHITE, {}};
}

uint32_t rgb(uint32_t argb) { return argb & 0xffffffu; }
uint32_t alpha(uint32_t argb) { return argb >> 24; }

// A colour drawn at `opacity` over the pixel `under`, composited as the frame holds it (both with
// alpha), within a step of rounding.
bool drawn_over(uint32_t got, uint32_t colour, uint8_t opacity, uint32_t under)
{
    const double af = opacity / 255.0, ab = alpha(under) / 255.0;
    const double a = af + ab * (1.0 - af);
    if (std::abs(double(alpha(got)) - a * 255.0) > 3.0) return false;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double c = (colour >> shift & 0xff) * af + (under >> shift & 0xff) * ab * (1.0 - af);
        if (std::abs(double(got >> shift & 0xff) - c / a) > 3.0) return false;
    }
    return true;
}

class Looks : public ::testing::Test {
protected:
    void SetUp() override { screen_test_rebuild(); }

    // The pixels a widget adds to the frame: rendered with it and without it.
    struct Drawn {
        lv_area_t area;
        std::vector<uint32_t> with, without;
        bool changed(int x, int y) const { return screen_test_pixel(with, x, y) != screen_test_pixel(without, x, y); }
    };

    static Drawn draw_alone(lv_obj_t *obj)
    {
        Drawn d{};
        lv_obj_get_coords(obj, &d.area);
        d.area.x1 = std::max<lv_coord_t>(d.area.x1, 0);
        d.area.y1 = std::max<lv_coord_t>(d.area.y1, 0);
        d.area.x2 = std::min<lv_coord_t>(d.area.x2, 1343);
        d.area.y2 = std::min<lv_coord_t>(d.area.y2, 1079);
        d.with = screen_test_render();
        lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
        d.without = screen_test_render();
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_HIDDEN);
        return d;
    }

    // Shows only the panel that holds `obj`, with `obj` and its ancestors.
    static void show_alone(lv_obj_t *obj)
    {
        lv_obj_t *panel = obj;
        while (lv_obj_get_parent(panel) != guider_ui.win) panel = lv_obj_get_parent(panel);
        for (uint32_t i = 0; i < lv_obj_get_child_cnt(guider_ui.win); ++i) {
            lv_obj_t *child = lv_obj_get_child(guider_ui.win, int32_t(i));
            if (child != panel) lv_obj_add_flag(child, LV_OBJ_FLAG_HIDDEN);
        }
        screen_test_show_with_ancestors(obj);
    }
};

// One case per panel table: each renders its labels alone, twice, which is slow under the thread
// sanitizer, so the tables run as separate tests.
class LabelLooks : public Looks, public ::testing::WithParamInterface<size_t> {};

TEST_P(LabelLooks, EveryTextLabelIsDrawnInItsColour)
{
    ASSERT_LT(GetParam(), screen_build_order().size());
    {
        const std::span<const widget_row> table = screen_build_order()[GetParam()];
        for (const widget_row &row : table) {
            if (row.kind != widget_kind::label || row.text == nullptr || row.text[0] == '\0') continue;
            SCOPED_TRACE(row.name);
            lv_obj_t *label = guider_ui.*row.field;
            show_alone(label);
            const Drawn d = draw_alone(label);
            const LabelLook look = expected_look(row.name);
            std::map<uint32_t, int> opaque;  // colour of each fully covered pixel the label adds
            int text_pixels = 0;
            for (int y = d.area.y1; y <= d.area.y2; ++y)
                for (int x = d.area.x1; x <= d.area.x2; ++x) {
                    if (!d.changed(x, y)) continue;
                    const uint32_t pixel = screen_test_pixel(d.with, x, y);
                    if (alpha(pixel) == 0xff) ++opaque[rgb(pixel)];
                    if (pixel == (0xff000000u | look.text)) ++text_pixels;
                }
            if (opaque.empty()) {
                // Only the lower rows of the ballistic-settings list lie outside its viewport.
                EXPECT_EQ(std::string(row.name).rfind("ballistic_set_", 0), 0u) << "nothing drawn";
                continue;
            }
            EXPECT_GE(text_pixels, 3) << "no pixel in #" << std::hex << look.text;
            if (!look.pill) {
                const auto most = std::max_element(opaque.begin(), opaque.end(),
                                                   [](const auto &a, const auto &b) { return a.second < b.second; });
                EXPECT_EQ(most->first, look.text) << std::hex << "drawn mostly in #" << most->first;
            } else {
                // Left of the centred text the pill shows alone.
                const int x = d.area.x1 + 8, y = (d.area.y1 + d.area.y2) / 2;
                EXPECT_TRUE(drawn_over(screen_test_pixel(d.with, x, y), look.pill->colour, look.pill->opacity,
                                       screen_test_pixel(d.without, x, y)))
                    << std::hex << "pill pixel " << screen_test_pixel(d.with, x, y) << " over "
                    << screen_test_pixel(d.without, x, y);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, LabelLooks, ::testing::Range<size_t>(0, screen_build_order().size()));

TEST_F(Looks, AccentGreenDrawsTheSeparatorsFrameBordersAndTheCursor)
{
    constexpr uint32_t OPAQUE_ACCENT = 0xff000000u | ACCENT;
    for (lv_obj_t *separator : {guider_ui.ballistic_set_separator1_cont, guider_ui.ballistic_set_separator2_cont}) {
        show_alone(separator);
        const std::vector<uint32_t> frame = screen_test_render();
        lv_area_t a;
        lv_obj_get_coords(separator, &a);
        for (int x = a.x1; x <= a.x2; x += 50) EXPECT_EQ(screen_test_pixel(frame, x, a.y1 + 1), OPAQUE_ACCENT) << x;
    }
    // One pixel of border along the straight edges, away from the rounded corners.
    for (lv_obj_t *framed : {guider_ui.language_popup_cont, guider_ui.time_unit_popup_cont, guider_ui.time_menu_frame_cont}) {
        show_alone(framed);
        const std::vector<uint32_t> frame = screen_test_render();
        lv_area_t a;
        lv_obj_get_coords(framed, &a);
        const int mid_x = (a.x1 + a.x2) / 2, mid_y = (a.y1 + a.y2) / 2;
        EXPECT_EQ(screen_test_pixel(frame, mid_x, a.y1), OPAQUE_ACCENT);
        EXPECT_EQ(screen_test_pixel(frame, mid_x, a.y2), OPAQUE_ACCENT);
        EXPECT_EQ(screen_test_pixel(frame, a.x1, mid_y), OPAQUE_ACCENT);
        EXPECT_NE(screen_test_pixel(frame, mid_x, a.y1 + 2), OPAQUE_ACCENT) << "one pixel wide";
    }
    // The smart-ballistics cursor is its picture recoloured wholly in the accent.
    show_alone(guider_ui.smart_ballistics_cursor_img);
    const Drawn d = draw_alone(guider_ui.smart_ballistics_cursor_img);
    int drawn = 0;
    for (int y = d.area.y1; y <= d.area.y2; ++y)
        for (int x = d.area.x1; x <= d.area.x2; ++x) {
            const uint32_t pixel = screen_test_pixel(d.with, x, y);
            if (!d.changed(x, y) || alpha(pixel) == 0) continue;
            ++drawn;
            if (rgb(pixel) != ACCENT) {
                ADD_FAILURE() << std::hex << "cursor pixel " << pixel << " at " << std::dec << x << "," << y;
                return;
            }
        }
    EXPECT_GT(drawn, 20);
}

}  // namespace
