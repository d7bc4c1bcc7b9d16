// Test support: the widget tree as rows of text and their comparison with the expected table.
#include "tree_dump.h"

#include "screen/fonts/ui_fonts.h"
#include "screen/images/ui_images_index.h"

#include <algorithm>
#include <fstream>

namespace {

// Header names in column order. Indexes must match tree_column, since tree_column_name and
// tree_table_format read them by position.
constexpr std::array<const char *, TREE_COLUMNS> COLUMN_NAMES = {
    "index", "kind", "parent", "x", "y", "width", "height", "hidden", "text", "image", "font", "name"};

// Pairs a printable name with an object's address, so the dump can turn a pointer back into a
// name.
template <typename T>
struct named {
    const char *name;
    const T *object;
};

// The macro stringizes its argument, so a font's name in the table is its C identifier.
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

// "-" stands for no source; anything else is looked up by address.
std::string optional_image(const void *src) { return src == nullptr ? "-" : tree_image_name(src); }

// An image button shows its released and pressed middle images as "released/pressed", for example
// "-/-" when it has neither. A container shows its background image.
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

// Depth-first, with each row pushed before its children are visited. So index = rows so far + 1
// gives 1-based numbering in which every parent comes before its children. For example, the root's
// first child is row 1 with parent 0, and its first child is row 2 with parent 1.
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
        // Text is quoted and escaped so that a tab or newline in it cannot break the row.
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

// Splits at every tab and keeps empty fields: "a\t\tb" gives "a", "" and "b". A line with no tab
// gives one field, and a trailing tab gives a trailing empty field.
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

// at() throws std::out_of_range for a column outside the table.
const char *tree_column_name(tree_column column) { return COLUMN_NAMES.at(column); }

std::vector<tree_row> tree_dump(lv_obj_t *root)
{
    std::vector<tree_row> rows;
    // A null root gives an empty table.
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
    // The counter still advances on skipped blank and '#' lines, so error messages name the file's
    // own line numbers.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = split_tabs(line);
        // A single row with the wrong number of fields sets error and discards the whole table. On
        // success, error is left untouched.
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
    // The header starts with '#', so tree_table_read skips it when the written file is read back.
    std::string out = "#";
    for (std::size_t c = 0; c < TREE_COLUMNS; ++c) out += std::string(c == 0 ? " " : "\t") + COLUMN_NAMES[c];
    out += '\n';
    for (const tree_row &row : rows) {
        for (std::size_t c = 0; c < TREE_COLUMNS; ++c) out += (c == 0 ? "" : "\t") + row[c];
        out += '\n';
    }
    return out;
}

// Rows are paired by position, not by name. One inserted or missing widget therefore shifts every
// later row, and those rows can all report differences.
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
            // The name column is never compared; the built tree's rows carry no names.
            if (c == TREE_NAME || want[c] == got[c]) continue;
            // The first differing column is reported with both values; any further differing
            // columns are only named.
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
    // Rows beyond the shorter table are listed as missing or as extra.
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

// Escapes the backslash, the double quote, tab and newline, and copies other bytes as they are.
// For example, a"b becomes "a\"b", quotes included.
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

// Looks the image up by descriptor address in the image index. The fallbacks start with '?', so
// they cannot be mistaken for an index name.
std::string tree_image_name(const void *src)
{
    for (unsigned i = 0; i < ui_images_index_count; ++i)
        if (ui_images_index[i].dsc == src) return ui_images_index[i].name;
    switch (lv_img_src_get_type(src)) {
    case LV_IMG_SRC_FILE: return "?file " + std::string(static_cast<const char *>(src));
    case LV_IMG_SRC_SYMBOL: return "?symbol";
    default: return "?unknown image";
    }
}

// Fonts are matched by address. If LV_FONT_DEFAULT is itself one of the listed fonts, its listed
// name wins, because the list is searched first.
std::string tree_font_name(const lv_font_t *font)
{
    for (const auto &known : FONTS) {
        if (known.object == font) return known.name;
    }
    if (font == LV_FONT_DEFAULT) return "?toolkit default font";
    return font == nullptr ? "?no font" : "?unknown font";
}
