// The function and general settings menus over a live inset: entry refused when the inset cannot
// be suspended, exit refused when it cannot be restored, each with its message and nothing moved.
#include "system_menu_fixture.h"

#include "core/ui_keys.h"
#include "device/ui_prop.h"
#include "liveview/pip.h"
#include "settings_menus/function_menu.h"
#include "settings_menus/general_menu.h"
#include "settings_menus/system_menu.h"
#include "standin/standin_control.h"

#include <string>

namespace {

// One menu under test: its ring id, its system-menu item, the row it opens on, and the exact
// stderr text of a refused entry and of a refused exit.
struct settings_menu {
    const char *name;
    int id;
    menu_node *item;
    menu_node *first_row;
    // A function rather than a pointer, since MENUS is filled before any screen is built and each
    // SetUp rebuilds the widgets.
    lv_obj_t *(*list)();
    const char *entry_refused;
    const char *exit_refused;
};

const settings_menu MENUS[] = {
    {"function settings", 16, &function_menu, &burn_protect_menu, [] { return guider_ui.func_menu_cont; },
     "function menu entry deferred because PIP suspend failed\n",
     "function menu exit deferred because PIP restore failed\n"},
    {"general settings", 17, &general_menu, &language_menu, [] { return guider_ui.general_menu_cont; },
     "general menu entry deferred because PIP suspend failed\n",
     "general menu exit deferred because PIP restore failed\n"},
};

class SettingsPipTest : public SystemMenuTest {
protected:
    void SetUp() override
    {
        SystemMenuTest::SetUp();
        // Clears any results scripted by earlier tests, so the inset starts here and only the
        // failures each test scripts occur.
        standin_reset();
        UI_PROP_STR.module_pip = 1;
        // The inset must be running before each test, or a refused suspend would have nothing to
        // keep.
        ASSERT_EQ(start_menu_resume_pip_after_menu(), 0);  // the inset shows over the live view
        ASSERT_EQ(pip_runtime_enabled, 1);
    }
    void TearDown() override
    {
        // Turning the setting off before suspending leaves the inset stopped for the next test.
        UI_PROP_STR.module_pip = 0;
        start_menu_suspend_pip_for_menu();
        SystemMenuTest::TearDown();
    }

    static std::string press_capturing_stderr(int key)
    {
        // Captures only what the one key press writes, so the comparison fails on any extra or
        // missing line.
        testing::internal::CaptureStderr();
        press(key);
        return testing::internal::GetCapturedStderr();
    }
};

}  // namespace

TEST_F(SettingsPipTest, AnInsetThatCannotBeSuspendedKeepsTheSystemMenuOnItsItem)
{
    for (const settings_menu &m : MENUS) {
        SCOPED_TRACE(m.name);
        open_at(m.id);
        run_ms(300);
        // The next PIP state change reports failure, so the submenu's suspend is refused.
        standin_script_result("app_pip_state_set", 1, 1);
        EXPECT_EQ(press_capturing_stderr(UI_KEY_ENTER), m.entry_refused);
        EXPECT_EQ(menu_item, m.item);
        EXPECT_FALSE(shown(m.list()));
        run_ms(300);
        // The system menu stays up after 300 ms, and the inset keeps running.
        EXPECT_TRUE(shown(guider_ui.system_menu_cont));
        EXPECT_EQ(pip_runtime_enabled, 1);

        press(UI_KEY_ENTER);  // the next attempt goes through
        EXPECT_EQ(menu_item, m.first_row);
        // While the submenu is open the inset is suspended; BACK from its first row restores it.
        EXPECT_EQ(pip_runtime_enabled, 0);
        press(UI_KEY_BACK);
        EXPECT_EQ(pip_runtime_enabled, 1);
        press(UI_KEY_BACK);
        run_ms(300);
    }
}

TEST_F(SettingsPipTest, AnInsetThatCannotBeRestoredKeepsTheMenuOpenUntilTheNextBack)
{
    for (const settings_menu &m : MENUS) {
        SCOPED_TRACE(m.name);
        open_at(m.id);
        run_ms(300);
        press(UI_KEY_ENTER);
        ASSERT_EQ(menu_item, m.first_row);
        // Makes the restore on the next BACK fail, which keeps the list open on its first row.
        standin_script_result("app_pip_state_set", 1, 1);
        EXPECT_EQ(press_capturing_stderr(UI_KEY_BACK), m.exit_refused);
        EXPECT_EQ(menu_item, m.first_row);
        EXPECT_TRUE(shown(m.list()));

        // The retry restores the inset and returns to the system-menu item.
        press(UI_KEY_BACK);
        EXPECT_EQ(menu_item, m.item);
        EXPECT_FALSE(shown(m.list()));
        EXPECT_EQ(pip_runtime_enabled, 1);
        press(UI_KEY_BACK);
        run_ms(300);
    }
}
