// The widget record, the screen's start-up step, and showing or hiding a widget by its field name.
#include "gui_guider.h"
#include "screen_table.h"

guider_ui_widgets guider_ui{};

namespace {

int set_hidden_by_name(const char *name, bool hidden)
{
    if (guider_ui.win == nullptr) return -1;
    const widget_row *row = screen_row_find(name);
    if (row == nullptr) return -1;
    lv_obj_t *obj = guider_ui.*row->field;
    if (obj == nullptr) return -1;
    if (hidden)
        lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
    else
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_HIDDEN);
    return 0;
}

}  // namespace

void setup_ui(guider_ui_widgets *ui)
{
    ui->win_del = true;
    setup_scr_win(ui);
    lv_scr_load(ui->win);
}

extern "C" int ui_screen_show_panel(const char *name) { return set_hidden_by_name(name, false); }

extern "C" int ui_screen_hide_panel(const char *name) { return set_hidden_by_name(name, true); }
