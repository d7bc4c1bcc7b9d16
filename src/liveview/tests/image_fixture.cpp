// Support for the main zoom, picture-in-picture, palette and inset tests.
#include "image_fixture.h"

#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/main_zoom.h"
#include "liveview/palette.h"
#include "liveview/pip.h"
#include "liveview/pip_overlay.h"
#include "liveview/start_menu.h"
#include "standin/standin_control.h"

#include <cstdio>

// The first argument packs x into the low 16 bits and the row into the high 16. For example,
// 0x00AD00C0 reads as x 192, row 173. Entries the pattern does not match are skipped.
std::vector<zoom_command> traced_zoom_commands()
{
    std::vector<zoom_command> commands;
    for (const std::string &entry : standin_trace()) {
        unsigned long centre = 0;
        double factor = 0;
        int result = 0;
        if (std::sscanf(entry.c_str(), "adv_coordinate_zoom_set(ptr, %lu, %lf) = %d", &centre, &factor, &result) == 3)
            commands.push_back({static_cast<int>(centre & 0xFFFFu), static_cast<int>(centre >> 16), factor});
    }
    return commands;
}

// A prefix matches only at the start of an entry. The `break` records an entry that several
// prefixes match just once, and the " = result" tail is cut off.
std::vector<std::string> traced_calls(const std::vector<std::string> &prefixes)
{
    std::vector<std::string> calls;
    for (const std::string &entry : standin_trace())
        for (const std::string &prefix : prefixes)
            if (entry.rfind(prefix, 0) == 0) {
                calls.push_back(entry.substr(0, entry.find(" = ")));
                break;
            }
    return calls;
}

size_t traced_count(const std::string &prefix) { return traced_calls({prefix}).size(); }

void LiveViewImage::SetUp()
{
    LiveViewOverlay::SetUp();
    UI_REG->module_pip = 0;
    UI_REG->image_pip_zoom = 20;
    UI_REG->image_pip_position = 0;
    UI_REG->image_palette = 0;
    UI_REG->image_scene = 0;
    UI_REG->smart_ballistics_on = 0;
    ui_v_image_zoom.current = 2;
    pip_runtime_enabled = 0;
    main_zoom_key_command_marked = 0;
    pip_zoom_key_command_marked = 0;
    palette_last_scene_comm = -1;
    // Timers left from an earlier test are deleted and not just forgotten, so they cannot fire
    // later against this test's state.
    for (lv_timer_t **timer : {&palette_update_timer_id, &palette_conf_save_timer_id}) {
        if (*timer != nullptr) lv_timer_del(*timer);
        *timer = nullptr;
    }
    start_menu_overlay_refresh_pending_reasons.store(0);
    standin_trace_clear();
}

void LiveViewImage::TearDown()
{
    UI_REG->module_pip = 0;
    pip_runtime_enabled = 0;
    LiveViewOverlay::TearDown();
}
