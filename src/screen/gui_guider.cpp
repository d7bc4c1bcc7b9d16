// The generated screen.
#include "gui_guider.h"

guider_ui_widgets guider_ui{};

void setup_ui(guider_ui_widgets *ui)
{
    // placeholder: an empty transparent screen until the widget tree is built.
    ui->win = lv_obj_create(nullptr);
    lv_obj_set_size(ui->win, 1344, 1080);
    lv_obj_set_style_bg_opa(ui->win, LV_OPA_TRANSP, 0);
    ui->win_del = false;
    lv_scr_load(ui->win);
}
