// The generated screen: one transparent 1344 x 1080 screen and every widget under it, built once at
// start-up into the widget record `guider_ui`.
#pragma once

#include "lvgl.h"

struct guider_ui_widgets {
    lv_obj_t *win;
    bool win_del;
};

extern guider_ui_widgets guider_ui;

/** Builds the widget tree into `ui`, sets its deleted flag and loads the screen `win`. */
void setup_ui(guider_ui_widgets *ui);
