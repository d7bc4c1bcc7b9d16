// The live view's settings entry points used by the phone bridge: palette, main and inset zoom,
// and the scene.
#include "live_view_settings.h"

#include "main_zoom.h"
#include "palette.h"
#include "pip.h"
#include "device/module_cmd.h"
#include "device/settings_store.h"
#include "device/ui_prop.h"
#include "settings_menus/scene_label.h"

int menu_level = 0;

namespace {

constexpr int SCENE_MAX = 2;

}  // namespace

int start_menu_set_palette(int palette)
{
    if (palette < PALETTE_WHITE_HOT || palette > PALETTE_GREEN_HOT) return -1;
    return start_menu_apply_palette(palette, false);
}

int start_menu_set_main_zoom(int zoom_x10) { return start_menu_apply_main_zoom(zoom_x10 < 0 ? 0u : static_cast<unsigned>(zoom_x10), false); }

int start_menu_set_pip_zoom(int zoom_x10) { return start_menu_apply_pip_zoom(zoom_x10); }

int start_menu_set_scene(int scene)
{
    if (scene < 0 || scene > SCENE_MAX) return -1;
    if (scene == UI_REG->image_scene) return 1;
    // Under Black Hot the module keeps scene command 2; the chosen scene is sent when the palette
    // changes away from it.
    if (UI_REG->image_palette != PALETTE_BLACK_HOT) {
        if (image_scene_mode_adjust(scene) != 0) return -1;
        palette_last_scene_comm = scene;
    }
    UI_REG->image_scene = scene;
    app_conf_set_paras("image.scene", scene);
    gui_scene_val_update(scene);
    return 0;
}
