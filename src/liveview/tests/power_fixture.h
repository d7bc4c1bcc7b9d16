// The power screens on the built screen over the device stand-in and virtual time: sleep and wake,
// the charging screen, low battery and power-off start from their power-on state in every test.
#pragma once

#include "capture_fixture.h"

#include "core/lang.h"
#include "core/menu_node.h"
#include "device/settings_store.h"
#include "liveview/charge_menu.h"
#include "liveview/compass_monitor.h"
#include "liveview/power_off.h"
#include "liveview/sleep_wake.h"
#include "liveview/start_menu.h"
#include "rangefinder/lrf.h"
#include "screen/gui_guider.h"

#include <string>

class PowerTest : public CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        if (guider_ui.win == nullptr) setup_ui(&guider_ui);
        hide_power_widgets();
        testing::internal::CaptureStdout();
        ui_device_paras_init();
        testing::internal::GetCapturedStdout();
        ui_lang_type_set(1);  // English
        ASSERT_TRUE(lrf_timer_init());  // the rangefinder knows the user-interface thread
        device_sleep_reset();
        charge_menu_reset();
        power_off_reset();
        menu_item = &start_menu;
        standin_trace_clear();
    }

    void TearDown() override
    {
        device_sleep_reset();
        charge_menu_reset();
        power_off_reset();
        standin_script_result("app_lrf_module_deinit", 0, 0);
        testing::internal::CaptureStdout();
        quit_lrf_dist_menu_forced();  // a module woken by a test is put away again
        testing::internal::GetCapturedStdout();
        lrf_timer_deinit();
        CaptureTest::TearDown();
    }

    static bool shown(lv_obj_t *obj) { return obj != nullptr && !lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN); }

    static std::string label_text(lv_obj_t *label) { return lv_label_get_text(label); }

    /** Runs `body` and returns what it printed on standard error. */
    template <typename Body>
    static std::string stderr_of(Body body)
    {
        testing::internal::CaptureStderr();
        body();
        return testing::internal::GetCapturedStderr();
    }

private:
    static void hide_power_widgets()
    {
        for (lv_obj_t *obj : {guider_ui.low_battery_hint_cont, guider_ui.low_battery_shutdown_cont,
                              guider_ui.power_off_query_cont, guider_ui.charge_menu_cont})
            lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
    }
};
