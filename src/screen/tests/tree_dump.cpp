// Test support: the widget tree as rows of text and their comparison with the expected table.
#include "tree_dump.h"

#include "screen/fonts/ui_fonts.h"
#include "screen/images/ui_images.h"

#include <algorithm>
#include <fstream>

namespace {

constexpr std::array<const char *, TREE_COLUMNS> COLUMN_NAMES = {
    "index", "kind", "parent", "x", "y", "width", "height", "hidden", "text", "image", "font", "name"};

template <typename T>
struct named {
    const char *name;
    const T *object;
};

#define UI_IMAGE(n) named<lv_img_dsc_t>{#n, &n}
// Every descriptor of ui_images.h, so a source pointer reads back as the identifier it was set from.
constexpr named<lv_img_dsc_t> IMAGES[] = {
    UI_IMAGE(_anti_burn_img_alpha_40x40),
    UI_IMAGE(_audio_blue_alpha_64x64),
    UI_IMAGE(_audio_white_alpha_64x64),
    UI_IMAGE(_axis_background_275x282),
    UI_IMAGE(_azimuth_angle_alpha_15x13),
    UI_IMAGE(_ballistic_set_blue_alpha_64x64),
    UI_IMAGE(_ballistic_set_white_alpha_64x64),
    UI_IMAGE(_bar_compass_alpha_43x43),
    UI_IMAGE(_bar_lrf_alpha_43x43),
    UI_IMAGE(_bar_wifi_alpha_43x43),
    UI_IMAGE(_bar_zoom_img_alpha_44x44),
    UI_IMAGE(_battery0_5_alpha_62x36),
    UI_IMAGE(_battery0_alpha_143x242),
    UI_IMAGE(_battery10_20_alpha_62x36),
    UI_IMAGE(_battery1_alpha_143x242),
    UI_IMAGE(_battery20_40_alpha_62x36),
    UI_IMAGE(_battery2_alpha_143x242),
    UI_IMAGE(_battery3_alpha_143x242),
    UI_IMAGE(_battery40_60_alpha_62x36),
    UI_IMAGE(_battery4_alpha_143x242),
    UI_IMAGE(_battery5_10_alpha_62x36),
    UI_IMAGE(_battery5_alpha_143x242),
    UI_IMAGE(_battery60_80_alpha_62x36),
    UI_IMAGE(_battery80_100_alpha_62x36),
    UI_IMAGE(_battery_charging_alpha_20x32),
    UI_IMAGE(_brightness_blue_alpha_64x64),
    UI_IMAGE(_brightness_white_alpha_64x64),
    UI_IMAGE(_checkmark_select_alpha_31x31),
    UI_IMAGE(_checkmark_select_alpha_49x49),
    UI_IMAGE(_checkmark_unselect_alpha_31x31),
    UI_IMAGE(_checkmark_unselect_alpha_49x49),
    UI_IMAGE(_compass_cali8_alpha_800x411),
    UI_IMAGE(_compass_cali_alpha_44x44),
    UI_IMAGE(_contrast_blue_alpha_64x64),
    UI_IMAGE(_contrast_white_alpha_64x64),
    UI_IMAGE(_crf_cali_img_alpha_40x40),
    UI_IMAGE(_device_information_background_500x402),
    UI_IMAGE(_device_information_img_alpha_40x40),
    UI_IMAGE(_down_blue_alpha_15x8),
    UI_IMAGE(_down_white_alpha_15x8),
    UI_IMAGE(_dp_cali_coordinate_background_190x70),
    UI_IMAGE(_dp_cali_coordinate_background_210x164),
    UI_IMAGE(_dp_cali_coordinate_background_211x164),
    UI_IMAGE(_dp_cali_coordinate_background_746x104),
    UI_IMAGE(_dp_cali_coordinate_background_750x70),
    UI_IMAGE(_dp_cali_coordinate_background_850x70),
    UI_IMAGE(_dp_cali_coordinate_background_850x96),
    UI_IMAGE(_dp_cali_img_alpha_40x40),
    UI_IMAGE(_freeze_blue_alpha_64x64),
    UI_IMAGE(_freeze_blue_alpha_78x78),
    UI_IMAGE(_freeze_white_alpha_64x64),
    UI_IMAGE(_freeze_white_alpha_78x78),
    UI_IMAGE(_func_set_blue_alpha_64x64),
    UI_IMAGE(_func_set_sub_back_img_1264x121),
    UI_IMAGE(_func_set_white_alpha_64x64),
    UI_IMAGE(_general_set_blue_alpha_64x64),
    UI_IMAGE(_general_set_white_alpha_64x64),
    UI_IMAGE(_hd_alpha_43x43),
    UI_IMAGE(_hd_blue_alpha_64x54),
    UI_IMAGE(_hd_white_alpha_64x54),
    UI_IMAGE(_hot_track_blue_alpha_64x64),
    UI_IMAGE(_hot_track_white_alpha_64x64),
    UI_IMAGE(_hottrack_img_alpha_43x43),
    UI_IMAGE(_language_img_alpha_40x40),
    UI_IMAGE(_left_alpha_11x20),
    UI_IMAGE(_left_blue_alpha_15x25),
    UI_IMAGE(_left_blue_alpha_7x16),
    UI_IMAGE(_left_guide_symbol_alpha_13x22),
    UI_IMAGE(_low_battery_background_440x235),
    UI_IMAGE(_low_battery_warning_alpha_48x51),
    UI_IMAGE(_lrf_blue_alpha_64x64),
    UI_IMAGE(_lrf_cali_icon_alpha_20x20),
    UI_IMAGE(_lrf_freeze_img_alpha_67x74),
    UI_IMAGE(_lrf_white_alpha_63x63),
    UI_IMAGE(_lrf_white_alpha_64x64),
    UI_IMAGE(_menu_background2_alpha_119x714),
    UI_IMAGE(_menu_background_alpha_119x816),
    UI_IMAGE(_off_blue_alpha_94x40),
    UI_IMAGE(_off_white_alpha_94x40),
    UI_IMAGE(_oled_brightness_blue_alpha_64x64),
    UI_IMAGE(_oled_brightness_white_alpha_64x64),
    UI_IMAGE(_on_blue_alpha_94x40),
    UI_IMAGE(_on_white_alpha_94x40),
    UI_IMAGE(_osd_img_alpha_39x38),
    UI_IMAGE(_page_select_alpha_24x24),
    UI_IMAGE(_page_unselet_alpha_24x24),
    UI_IMAGE(_palette_g_alpha_45x45),
    UI_IMAGE(_palette_w_alpha_45x45),
    UI_IMAGE(_pip_blue_alpha_63x63),
    UI_IMAGE(_pip_blue_alpha_64x64),
    UI_IMAGE(_pip_white_alpha_63x63),
    UI_IMAGE(_pip_white_alpha_64x64),
    UI_IMAGE(_pitch_angle_alpha_11x12),
    UI_IMAGE(_pitch_down_alpha_21x19),
    UI_IMAGE(_pitch_img_1_alpha_59x900),
    UI_IMAGE(_pitch_img_2_alpha_59x776),
    UI_IMAGE(_pitch_up_alpha_21x19),
    UI_IMAGE(_popup_no_alpha_440x235),
    UI_IMAGE(_popup_yes_alpha_440x235),
    UI_IMAGE(_pre_video_blue_alpha_64x64),
    UI_IMAGE(_pre_video_white_alpha_64x64),
    UI_IMAGE(_recording_alpha_20x20),
    UI_IMAGE(_reset_img_alpha_40x39),
    UI_IMAGE(_restore_img_alpha_42x43),
    UI_IMAGE(_right_alpha_11x20),
    UI_IMAGE(_right_guide_symble_alpha_13x22),
    UI_IMAGE(_right_guide_symble_alpha_13x23),
    UI_IMAGE(_right_guide_symbol_blue_alpha_13x23),
    UI_IMAGE(_roll_angle_alpha_23x20),
    UI_IMAGE(_roll_left_alpha_29x17),
    UI_IMAGE(_roll_line_alpha_272x75),
    UI_IMAGE(_roll_right_alpha_29x17),
    UI_IMAGE(_roll_ruler_alpha_1301x83),
    UI_IMAGE(_scene_blue_alpha_64x60),
    UI_IMAGE(_scene_white_alpha_64x60),
    UI_IMAGE(_set_back_img_high_big_alpha_267x100),
    UI_IMAGE(_sharpness_blue_alpha_64x64),
    UI_IMAGE(_sharpness_white_alpha_64x64),
    UI_IMAGE(_shutter_mode_img_alpha_39x38),
    UI_IMAGE(_shutter_mode_img_alpha_40x40),
    UI_IMAGE(_smart_ballistic_blue_alpha_64x64),
    UI_IMAGE(_smart_ballistic_white_alpha_64x64),
    UI_IMAGE(_smart_ballistics_alpha_73x19),
    UI_IMAGE(_state_bar_1344x72),
    UI_IMAGE(_target_set_cursor_alpha_27x27),
    UI_IMAGE(_time_day_select_alpha_129x140),
    UI_IMAGE(_time_day_select_alpha_191x105),
    UI_IMAGE(_time_day_select_alpha_228x140),
    UI_IMAGE(_time_day_unselect_alpha_129x140),
    UI_IMAGE(_time_day_unselect_alpha_191x105),
    UI_IMAGE(_time_day_unselect_alpha_228x140),
    UI_IMAGE(_time_down_alpha_44x25),
    UI_IMAGE(_time_img_alpha_40x40),
    UI_IMAGE(_time_unit_img_alpha_40x40),
    UI_IMAGE(_time_unit_interval_alpha_3x62),
    UI_IMAGE(_time_up_alpha_44x25),
    UI_IMAGE(_up_blue_alpha_15x8),
    UI_IMAGE(_up_white_alpha_15x8),
    UI_IMAGE(_watermark_img_alpha_28x28),
    UI_IMAGE(_watermark_logo_alpha_191x42),
    UI_IMAGE(_wifi_blue_alpha_64x64),
    UI_IMAGE(_wifi_white_alpha_64x64),
    UI_IMAGE(_zero_axis_blue_alpha_64x64),
    UI_IMAGE(_zero_axis_white_alpha_64x64),
    UI_IMAGE(_zero_background_270x968),
    UI_IMAGE(_zero_color_alpha_32x32),
    UI_IMAGE(_zero_color_blue_alpha_64x64),
    UI_IMAGE(_zero_color_white_alpha_64x64),
    UI_IMAGE(_zero_conf_blue_alpha_64x64),
    UI_IMAGE(_zero_conf_white_alpha_64x64),
    UI_IMAGE(_zero_distance_blue_alpha_64x64),
    UI_IMAGE(_zero_distance_white_alpha_64x64),
    UI_IMAGE(_zero_zoom_blue_alpha_64x64),
    UI_IMAGE(_zero_zoom_white_alpha_64x64),
    UI_IMAGE(_zeroing_blue_alpha_64x64),
    UI_IMAGE(_zeroing_configure_blue_alpha_64x64),
    UI_IMAGE(_zeroing_configure_white_alpha_64x64),
    UI_IMAGE(_zeroing_style_blue_alpha_64x64),
    UI_IMAGE(_zeroing_style_white_alpha_64x64),
    UI_IMAGE(_zeroing_white_alpha_64x64),
    UI_IMAGE(_zoom_blue_alpha_64x64),
    UI_IMAGE(_zoom_white_alpha_64x64),
    UI_IMAGE(mouse_cursor_icon),
};
#undef UI_IMAGE

#define UI_FONT(n) named<lv_font_t>{#n, &n}
// Every font of ui_fonts.h.
constexpr named<lv_font_t> FONTS[] = {
    UI_FONT(lv_font_MiSans_Normal_12),
    UI_FONT(lv_font_MiSans_Normal_16),
    UI_FONT(lv_font_MiSans_Normal_20),
    UI_FONT(lv_font_MiSans_Normal_21),
    UI_FONT(lv_font_MiSans_Normal_24),
    UI_FONT(lv_font_MiSans_Normal_25),
    UI_FONT(lv_font_MiSans_Normal_27),
    UI_FONT(lv_font_MiSans_Normal_28),
    UI_FONT(lv_font_MiSans_Normal_29),
    UI_FONT(lv_font_MiSans_Normal_30),
    UI_FONT(lv_font_MiSans_Normal_31),
    UI_FONT(lv_font_MiSans_Normal_32),
    UI_FONT(lv_font_MiSans_Normal_34),
    UI_FONT(lv_font_MiSans_Normal_39),
    UI_FONT(lv_font_MiSans_Normal_57),
    UI_FONT(lv_font_montserratMedium_11),
    UI_FONT(lv_font_montserratMedium_15),
    UI_FONT(lv_font_montserratMedium_16),
    UI_FONT(lv_font_montserratMedium_21),
    UI_FONT(lv_font_montserratMedium_25),
    UI_FONT(lv_font_montserratMedium_28),
    UI_FONT(ui_i18n_20),
    UI_FONT(ui_i18n_24),
    UI_FONT(ui_i18n_28),
    UI_FONT(ui_i18n_32),
    UI_FONT(ui_i18n_cjk_20),
    UI_FONT(ui_i18n_cjk_24),
    UI_FONT(ui_i18n_cjk_28),
    UI_FONT(ui_i18n_cjk_32),
    UI_FONT(cebc_ballistic_zh_24),
};
#undef UI_FONT

std::string kind_of(const lv_obj_t *obj)
{
    // Exact classes: a widget of a derived class is none of these and shows as "other".
    if (lv_obj_check_type(obj, &lv_label_class)) return "label";
    if (lv_obj_check_type(obj, &lv_img_class)) return "image";
    if (lv_obj_check_type(obj, &lv_imgbtn_class)) return "image_button";
    if (lv_obj_check_type(obj, &lv_obj_class)) return "container";
    return "other";
}

std::string optional_image(const void *src) { return src == nullptr ? "-" : tree_image_name(src); }

std::string image_of(lv_obj_t *obj, const std::string &kind)
{
    if (kind == "image") return optional_image(lv_img_get_src(obj));
    if (kind == "image_button") {
        return optional_image(lv_imgbtn_get_src_middle(obj, LV_IMGBTN_STATE_RELEASED)) + "/" +
               optional_image(lv_imgbtn_get_src_middle(obj, LV_IMGBTN_STATE_PRESSED));
    }
    if (kind == "container") return optional_image(lv_obj_get_style_bg_img_src(obj, LV_PART_MAIN));
    return "-";
}

void dump_children(lv_obj_t *parent, int parent_index, std::vector<tree_row> &rows)
{
    const uint32_t count = lv_obj_get_child_cnt(parent);
    for (uint32_t i = 0; i < count; ++i) {
        lv_obj_t *obj = lv_obj_get_child(parent, static_cast<int32_t>(i));
        tree_row row;
        const int index = static_cast<int>(rows.size()) + 1;
        const std::string kind = kind_of(obj);
        row[TREE_INDEX] = std::to_string(index);
        row[TREE_KIND] = kind;
        row[TREE_PARENT] = std::to_string(parent_index);
        row[TREE_X] = std::to_string(lv_obj_get_x(obj));
        row[TREE_Y] = std::to_string(lv_obj_get_y(obj));
        row[TREE_WIDTH] = std::to_string(lv_obj_get_width(obj));
        row[TREE_HEIGHT] = std::to_string(lv_obj_get_height(obj));
        row[TREE_HIDDEN] = lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN) ? "hidden" : "shown";
        row[TREE_TEXT] = kind == "label" ? tree_quote(lv_label_get_text(obj)) : "-";
        row[TREE_IMAGE] = image_of(obj, kind);
        // The font the widget draws with, inherited or local; an image button's inner label
        // takes its button's.
        row[TREE_FONT] = kind == "label" || kind == "image_button"
                             ? tree_font_name(lv_obj_get_style_text_font(obj, LV_PART_MAIN))
                             : "-";
        rows.push_back(std::move(row));
        dump_children(obj, index, rows);
    }
}

std::vector<std::string> split_tabs(const std::string &line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

}  // namespace

const char *tree_column_name(tree_column column) { return COLUMN_NAMES.at(column); }

std::vector<tree_row> tree_dump(lv_obj_t *root)
{
    std::vector<tree_row> rows;
    if (root != nullptr) dump_children(root, 0, rows);
    return rows;
}

std::vector<tree_row> tree_table_read(const std::string &path, std::string &error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return {};
    }
    std::vector<tree_row> rows;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = split_tabs(line);
        if (fields.size() != TREE_COLUMNS) {
            error = path + ":" + std::to_string(number) + ": " + std::to_string(fields.size()) + " fields, " +
                    std::to_string(TREE_COLUMNS) + " expected";
            return {};
        }
        tree_row row;
        std::copy(fields.begin(), fields.end(), row.begin());
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string tree_table_format(const std::vector<tree_row> &rows)
{
    std::string out = "#";
    for (std::size_t c = 0; c < TREE_COLUMNS; ++c) out += std::string(c == 0 ? " " : "\t") + COLUMN_NAMES[c];
    out += '\n';
    for (const tree_row &row : rows) {
        for (std::size_t c = 0; c < TREE_COLUMNS; ++c) out += (c == 0 ? "" : "\t") + row[c];
        out += '\n';
    }
    return out;
}

std::vector<std::string> tree_compare(const std::vector<tree_row> &expected, const std::vector<tree_row> &actual)
{
    std::vector<std::string> messages;
    const std::size_t common = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < common; ++i) {
        const tree_row &want = expected[i];
        const tree_row &got = actual[i];
        std::string first;
        std::string others;
        for (std::size_t c = 0; c < TREE_COLUMNS; ++c) {
            if (c == TREE_NAME || want[c] == got[c]) continue;
            if (first.empty()) {
                first = std::string(COLUMN_NAMES[c]) + ": expected " + want[c] + ", built " + got[c];
            } else {
                others += (others.empty() ? "" : ", ") + std::string(COLUMN_NAMES[c]);
            }
        }
        if (first.empty()) continue;
        std::string message = "#" + want[TREE_INDEX] + " " + want[TREE_NAME] + " (" + want[TREE_KIND] + "): " + first;
        if (!others.empty()) message += " (also differ: " + others + ")";
        messages.push_back(std::move(message));
    }
    for (std::size_t i = common; i < expected.size(); ++i) {
        messages.push_back("#" + expected[i][TREE_INDEX] + " " + expected[i][TREE_NAME] + " (" +
                           expected[i][TREE_KIND] + "): missing from the built tree");
    }
    for (std::size_t i = common; i < actual.size(); ++i) {
        messages.push_back("#" + actual[i][TREE_INDEX] + " (" + actual[i][TREE_KIND] +
                           "): built but not in the expected table");
    }
    return messages;
}

std::string tree_quote(std::string_view text)
{
    std::string out = "\"";
    for (const char ch : text) {
        switch (ch) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        default: out += ch; break;
        }
    }
    return out + "\"";
}

std::string tree_image_name(const void *src)
{
    for (const auto &image : IMAGES) {
        if (image.object == src) return image.name;
    }
    switch (lv_img_src_get_type(src)) {
    case LV_IMG_SRC_FILE: return "?file " + std::string(static_cast<const char *>(src));
    case LV_IMG_SRC_SYMBOL: return "?symbol";
    default: return "?unknown image";
    }
}

std::string tree_font_name(const lv_font_t *font)
{
    for (const auto &known : FONTS) {
        if (known.object == font) return known.name;
    }
    if (font == LV_FONT_DEFAULT) return "?toolkit default font";
    return font == nullptr ? "?no font" : "?unknown font";
}
