// A booted screen over the device stand-in with a known zeroing point, the zeroing menu reachable
// as the user reaches it, and key presses that keep the handlers' prints out of the test log.
#pragma once

#include "aiming/zeroing_axis.h"
#include "aiming/zeroing_menu.h"

#include "core/distance_point.h"
#include "core/lang.h"
#include "core/overlay_owner.h"
#include "core/ui_keys.h"
#include "device/settings_store.h"
#include "device/tests/device_test_support.h"
#include "device/ui_prop.h"
#include "device/value_props.h"
#include "liveview/hotspot_pause.h"
#include "liveview/live_view_settings.h"
#include "liveview/start_menu.h"
#include "screen/gui_guider.h"
#include "screen/tests/screen_fixture.h"
#include "settings_menus/system_menu.h"
#include "standin/standin_control.h"
#include "standin/standin_picture.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A settings file of the test's own, for a restart to read again: the store forgets it and its
// directory is removed when the test ends.
class scratch_settings_file {
public:
    scratch_settings_file() = default;
    ~scratch_settings_file() { standin_conf_set_path(""); }
    scratch_settings_file(const scratch_settings_file &) = delete;
    scratch_settings_file &operator=(const scratch_settings_file &) = delete;

    std::string path() const { return dir_.file("settings.conf"); }

private:
    temp_dir dir_{"aiming-store"};
};

class AimingTest : public ::testing::Test {
protected:
    void SetUp() override { start(3, 320, 256); }

    // Profile 0 with reticle style 1 in colour `color`, its first point at 100 m on sensor (x, y)
    // and committed as the aim point; the live view current.
    void start(int color, int x, int y)
    {
        standin_reset();
        screen_test_rebuild();
        testing::internal::CaptureStdout();
        ui_device_paras_init();
        testing::internal::GetCapturedStdout();
        ui_lang_type_set(1);  // English
        UI_REG->image_zoom = 10;
        UI_REG->module_pip = 0;
        UI_REG->module_hotspot_track = 0;
        UI_REG->smart_ballistics_on = 0;
        UI_REG->profile_index = 0;
        UI_REG->ballistic_index = 0;
        UI_REG->profile[0].style = 1;
        UI_REG->profile[0].color = color;
        zeroing_mcurve_point &point = UI_REG->profile[0].mcurve[0];
        point = {100, x, y, zeroing_sensor_x_to_osd_x2(x), zeroing_sensor_y_to_osd_y2(y), 0, 0};
        edit_distance_index = 0;
        freeze = 0;
        zeroing_menu_state_reset();
        zeroing_axis_state_reset();
        ui_overlay_owner_set(UI_OVERLAY_OWNER_MAIN);
        main_menu_select = 8;
        menu_level = 0;
        menu_item = &start_menu;
        target_point = {100, x, y};
        testing::internal::CaptureStdout();
        user_profile_state_commit();
        testing::internal::GetCapturedStdout();
        standin_trace_clear();
    }

    void TearDown() override
    {
        if (flag != 0) {
            flag = 0;
            hotspot_track_resume();
        }
        ui_test_run_ms(400);
    }

    static void press(int key)
    {
        testing::internal::CaptureStdout();
        menu_item->state_flow(key);
        testing::internal::GetCapturedStdout();
    }

    // The zeroing menu opened from the system menu, on its first row.
    static void open_zeroing_menu()
    {
        goto_system_menu();
        ASSERT_EQ(menu_item, &zeroing_menu);
        press(UI_KEY_ENTER);
        ASSERT_EQ(menu_item, &zeroing_configure_menu);
        ui_test_run_ms(300);
    }

    // The key writes in the order they were made, as "key=value".
    static std::vector<std::string> key_writes()
    {
        std::vector<std::string> writes;
        const std::string prefix = "app_conf_set_int(";
        for (const std::string &line : standin_trace()) {
            if (line.compare(0, prefix.size(), prefix) != 0) continue;
            std::string body = line.substr(prefix.size());
            body = body.substr(0, body.find(')'));
            const size_t comma = body.find(", ");
            writes.push_back(body.substr(0, comma) + "=" + body.substr(comma + 2));
        }
        return writes;
    }
};
