// Test support: a widget tree as rows of text (one per widget, in creation order), the expected
// table's file format, and a field-by-field comparison that names every widget that differs.
#pragma once

#include "lvgl.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The columns of a row, in file order. Every field is text so rows compare uniformly:
// index      1.. in creation order; the root (the screen) is 0 and has no row
// kind       container, label, image or image_button ("other" for any other class)
// parent     index of the parent, 0 for a child of the root
// x, y       position relative to the parent's content area, as the built tree holds it
// width, height
// hidden     hidden or shown (the widget's own flag, not its visibility)
// text       a label's text, quoted and escaped (tree_quote); "-" for the other kinds
// image      the identifier of an image's source, "released/pressed" for an image button,
//            the background image for a container; "-" where there is none
// font       the font a label or an image button draws with; "-" for the other kinds
// name       the widget's field name; only the expected table has it, a dump leaves it empty
enum tree_column : std::size_t {
    TREE_INDEX,
    TREE_KIND,
    TREE_PARENT,
    TREE_X,
    TREE_Y,
    TREE_WIDTH,
    TREE_HEIGHT,
    TREE_HIDDEN,
    TREE_TEXT,
    TREE_IMAGE,
    TREE_FONT,
    TREE_NAME,
    TREE_COLUMNS
};

using tree_row = std::array<std::string, TREE_COLUMNS>;

/** Column names as the file's header gives them, for messages. */
const char *tree_column_name(tree_column column);

/** Rows of every widget under `root`, in creation order (depth first, children in stacking
 *  order). Reads coordinates as they stand: it does not update the layout. Toolkit thread only. */
std::vector<tree_row> tree_dump(lv_obj_t *root);

/** Reads an expected table: tab-separated rows of TREE_COLUMNS fields, lines starting with '#'
 *  skipped. On a malformed file returns no rows and sets `error`. */
std::vector<tree_row> tree_table_read(const std::string &path, std::string &error);

/** The rows in the file format (header line included), e.g. to save a dump for diffing. */
std::string tree_table_format(const std::vector<tree_row> &rows);

/** One message per widget that differs: its index, its name from `expected`, the first differing
 *  column with both values, and the names of any further differing columns. Rows present on one
 *  side only are reported too. Empty when the two agree (the name column is not compared). */
std::vector<std::string> tree_compare(const std::vector<tree_row> &expected,
                                      const std::vector<tree_row> &actual);

/** `text` in double quotes with backslash, quote, tab and newline escaped as \\ \" \t \n. */
std::string tree_quote(std::string_view text);

/** The global name of a compiled-in image descriptor, or a "?"-marked description. */
std::string tree_image_name(const void *src);

/** The global name of a compiled-in font, or a "?"-marked description. */
std::string tree_font_name(const lv_font_t *font);
