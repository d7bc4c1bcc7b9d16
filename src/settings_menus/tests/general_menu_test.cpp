// The general-settings menu: opening with its values, the language ring with its popup pages and
// captions, the time-format toggle, and the device-information popup with the device's answers.
#include "system_menu_fixture.h"

#include "core/lang.h"
#include "core/ui_keys.h"
#include "device/device_wrappers.h"
#include "device/ui_prop.h"
#include "liveview/start_menu.h"
#include "settings_menus/general_menu.h"
#include "settings_menus/system_menu.h"
#include "standin/standin_control.h"

#include <array>
#include <string>

namespace {

// Runs the general-settings menu on top of the system-menu fixture, starting each case in English
// with the 24h format and a value-initialised card.
class GeneralMenuTest : public SystemMenuTest {
protected:
    void SetUp() override
    {
        SystemMenuTest::SetUp();
        // Stored language 1 shows "English" in the first test, so every case starts from that
        // caption unless it sets its own value.
        UI_PROP_STR.local_language = 1;
        // 0 reads back as "24h" below; the first test sets 1 itself to see "12h".
        UI_PROP_STR.module_time_unit = 0;
        standin_set_sd_card({});
    }
    void TearDown() override
    {
        // The language ring switches the interface language as it steps, so it is put back to
        // English here; otherwise the English captions checked by later tests would fail.
        ui_lang_type_set(1);
        SystemMenuTest::TearDown();
    }

    static void open_menu()
    {
        // Item 17 is General Settings in the ring. The 300 ms lets the panel's slide-in finish
        // before ENTER, which lands on the language row.
        open_at(17);
        run_ms(300);
        press(UI_KEY_ENTER);
    }
    // Opens the menu and the popup of row `row` (0..5).
    static void open_row(int row)
    {
        open_menu();
        // Each NEXT moves one row down the list, and ENTER then opens that row's popup: row 2 is
        // the time format and row 3 the device information.
        for (int i = 0; i < row; ++i) press(UI_KEY_NEXT);
        press(UI_KEY_ENTER);
    }
};

std::string text(lv_obj_t *label) { return label == nullptr ? "<none>" : lv_label_get_text(label); }

// The five popup rows in order. The row named zh is the first slot of whatever page is shown, not
// always Chinese.
std::array<lv_obj_t *, 5> popup_names()
{
    return {guider_ui.language_popup_zh_label, guider_ui.language_popup_en_label, guider_ui.language_popup_de_label,
            guider_ui.language_popup_fr_label, guider_ui.language_popup_ru_label};
}

// Check buttons in the same order as popup_names, so index i of both arrays is one popup row.
std::array<lv_obj_t *, 5> popup_checks()
{
    return {guider_ui.language_popup_zh_check_btn, guider_ui.language_popup_en_check_btn,
            guider_ui.language_popup_de_check_btn, guider_ui.language_popup_fr_check_btn,
            guider_ui.language_popup_ru_check_btn};
}

}  // namespace

TEST_F(GeneralMenuTest, EnterOnTheItemOpensTheListWithItsValuesAndVersion)
{
    standin_set_sw_version("KWX7_2.3.1");
    // 1 is the 12h format, which the time-unit row must show.
    UI_PROP_STR.module_time_unit = 1;
    open_menu();
    EXPECT_EQ(menu_item, &language_menu);
    EXPECT_TRUE(shown(guider_ui.general_menu_cont));
    EXPECT_EQ(lv_obj_get_style_bg_opa(guider_ui.general_menu_language_cont, LV_PART_MAIN), 130);
    EXPECT_EQ(text(guider_ui.general_menu_language_value_label), "English");
    EXPECT_EQ(text(guider_ui.general_menu_time_unit_value_label), "12h");
    // The version row and the popup's version line both join "SW_", the reported version and the
    // GUI version.
    EXPECT_EQ(text(guider_ui.general_menu_device_information_value_label), "SW_KWX7_2.3.1 GUI_U1.0.10");
    EXPECT_EQ(text(guider_ui.device_information_version_label), "SW_KWX7_2.3.1 GUI_U1.0.10");
    EXPECT_EQ(text(guider_ui.general_menu_reset_label), "Factory Reset");

    // The popup's version line holds the whole text on its one visible row.
    lv_obj_t *version = guider_ui.device_information_version_label;
    // The layout pass must run first, or the content width read below is not yet meaningful.
    lv_obj_update_layout(version);
    lv_point_t size;
    // With LV_COORD_MAX as the wrap width, the measured size is the text's unbroken single-line
    // width.
    lv_txt_get_size(&size, lv_label_get_text(version), lv_obj_get_style_text_font(version, LV_PART_MAIN),
                    lv_obj_get_style_text_letter_space(version, LV_PART_MAIN), 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    EXPECT_LE(size.x, lv_obj_get_content_width(version));

    // BACK leaves the list; after the 300 ms exit the focus is back on the General Settings item
    // of the system menu.
    press(UI_KEY_BACK);
    run_ms(300);
    EXPECT_EQ(menu_item, &general_menu);
    EXPECT_FALSE(shown(guider_ui.general_menu_cont));
    EXPECT_TRUE(shown(guider_ui.system_menu_cont));
}

TEST_F(GeneralMenuTest, AnUnreadableVersionShowsTheBuiltInDate)
{
    // The version query is scripted to report failure, so the row falls back to the built-in text
    // in place of a reported version.
    standin_script_result("app_sw_version_get", 1, 1);
    open_menu();
    EXPECT_EQ(text(guider_ui.general_menu_device_information_value_label), "SW_20241214 GUI_U1.0.10");
}

TEST_F(GeneralMenuTest, ALanguageOutsideTheTableShowsChinese)
{
    // 0 is the Chinese entry itself, while 14, -1 and 99 lie outside the table; all four must show
    // the Chinese name.
    for (const int stored : {0, 14, -1, 99}) {
        SCOPED_TRACE(stored);
        UI_PROP_STR.local_language = stored;
        open_menu();
        EXPECT_EQ(text(guider_ui.general_menu_language_value_label), "中文");
        // Closes the list so the next stored value is read on a fresh opening.
        press(UI_KEY_BACK);
    }
}

// Each step lands on the language, shows its page of the popup with it checked, re-captions the
// menu at once and saves it; a stored value out of range steps from 0.
TEST_F(GeneralMenuTest, TheLanguageRingStepsBothWaysWithItsPages)
{
    struct step_case {
        int stored;
        int key;
        int expected;
        const char *first_on_page;
        int rows_on_page;
    };
    // The out-of-range cases step from 0: 99 with NEXT gives 1, and -3 with PREV wraps to 13. 13
    // sits on the third page, which starts at 10 and shows only four rows, 10 to 13.
    const step_case cases[] = {
        {1, UI_KEY_PREV, 0, "中文", 5},      {0, UI_KEY_PREV, 13, "Slovenčina", 4},
        {13, UI_KEY_NEXT, 0, "中文", 5},     {4, UI_KEY_NEXT, 5, "Polski", 5},
        {10, UI_KEY_PREV, 9, "Polski", 5},  {99, UI_KEY_NEXT, 1, "中文", 5},
        {-3, UI_KEY_PREV, 13, "Slovenčina", 4}, {3, UI_KEY_NEXT, 4, "中文", 5},
    };
    for (const step_case &c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.stored));
        UI_PROP_STR.local_language = c.stored;
        // Row 0 is the language row. ASSERT stops the whole test if the popup did not open, since
        // the later presses would then drive another node.
        open_row(0);
        ASSERT_EQ(menu_item, &language_setting);
        EXPECT_TRUE(shown(guider_ui.language_popup_cont));
        press(c.key);
        EXPECT_EQ(menu_item, &language_setting);
        EXPECT_EQ(int(UI_PROP_STR.local_language), c.expected);
        EXPECT_EQ(standin_conf_value("local_language"), c.expected);
        // The caption must follow the new value at once, before the popup is closed.
        EXPECT_EQ(text(guider_ui.general_menu_language_value_label), general_menu_language_name(c.expected));
        // multi_lang_text_match reads the current interface language, so equality means the labels
        // were re-captioned in the language just chosen.
        EXPECT_EQ(text(guider_ui.general_menu_language_label), multi_lang_text_match(22));
        EXPECT_EQ(text(guider_ui.system_menu_title_label), multi_lang_text_match(15));
        if (c.expected == 0) {
            // Guards against the comparison above passing only because both sides are still
            // English.
            EXPECT_NE(text(guider_ui.general_menu_language_label), "Language");
        }

        EXPECT_EQ(text(guider_ui.language_popup_zh_label), c.first_on_page);
        // Pages hold five languages. Expected 9 gives page start 5, so row 4 is the checked one;
        // expected 13 gives start 10 and row 3.
        const int page_start = c.expected / 5 * 5;
        for (int row = 0; row < 5; ++row) {
            SCOPED_TRACE("popup row " + std::to_string(row));
            EXPECT_EQ(shown(popup_names()[size_t(row)]), row < c.rows_on_page);
            EXPECT_EQ(shown(popup_checks()[size_t(row)]), row < c.rows_on_page);
            // Only the row whose language equals the new value is in the pressed state; every
            // other shown row is released.
            EXPECT_EQ(lv_obj_has_state(popup_checks()[size_t(row)], LV_STATE_PRESSED), page_start + row == c.expected);
        }

        press(UI_KEY_BACK);  // nothing in the popup
        EXPECT_EQ(menu_item, &language_setting);
        // ENTER confirms and closes both the popup and its mask, returning to the language row.
        press(UI_KEY_ENTER);
        EXPECT_EQ(menu_item, &language_menu);
        EXPECT_FALSE(shown(guider_ui.language_popup_cont));
        EXPECT_FALSE(shown(guider_ui.general_menu_popup_mask_cont));
        // BACK and the 300 ms close the list before the next case opens it again.
        press(UI_KEY_BACK);
        run_ms(300);
    }
}

TEST_F(GeneralMenuTest, TheTimeFormatTogglesFromEachStoredValueAndIsSaved)
{
    // Each pair is the stored value and the value after one NEXT. 2 is neither format: it shows
    // the 12h check released and steps to 1.
    const int cases[][2] = {{0, 1}, {1, 0}, {2, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE("from " + std::to_string(c[0]));
        UI_PROP_STR.module_time_unit = c[0];
        open_row(2);
        ASSERT_EQ(menu_item, &time_unit_setting);
        // Before any key, the 12h check reflects the stored value and is pressed only for 1.
        EXPECT_EQ(lv_obj_has_state(guider_ui.time_unit_popup_12h_check_btn, LV_STATE_PRESSED), c[0] == 1);
        press(UI_KEY_NEXT);
        EXPECT_EQ(int(UI_PROP_STR.module_time_unit), c[1]);
        EXPECT_EQ(standin_conf_value("module.time_unit"), c[1]);
        // The row's caption follows the saved value: 1 reads "12h" and 0 reads "24h".
        EXPECT_EQ(text(guider_ui.general_menu_time_unit_value_label), c[1] == 1 ? "12h" : "24h");
        EXPECT_EQ(lv_obj_has_state(guider_ui.time_unit_popup_24h_check_btn, LV_STATE_PRESSED), c[1] == 0);
        EXPECT_EQ(lv_obj_has_state(guider_ui.time_unit_popup_12h_check_btn, LV_STATE_PRESSED), c[1] == 1);
        // ENTER closes the popup back onto the time-format row.
        press(UI_KEY_ENTER);
        EXPECT_EQ(menu_item, &time_unit_menu);
        EXPECT_FALSE(shown(guider_ui.time_unit_popup_cont));
        press(UI_KEY_BACK);
        run_ms(300);
    }
}

// Free space is total minus used against the fixed 64.0 total; a card that reports more used than
// total, or a failed query, shows nothing free rather than a wrapped-round figure.
TEST_F(GeneralMenuTest, TheDeviceInformationShowsFreeSpaceAndTheWifiName)
{
    struct storage_case {
        const char *name;
        standin_sd_card card;
        bool query_fails;
        const char *expected;
    };
    // The expected figures match total minus used divided by 1,048,576. 31,000,000 − 1,200,000 =
    // 29,800,000 gives 28.4, and 1,048,576 − 0 gives 1.0. The last case keeps the usual card but
    // scripts the query to fail.
    const storage_case cases[] = {
        {"usual card", {31'000'000, 1'200'000, 29'800'000}, false, "28.4GB/64.0GB"},
        {"empty card", {1'048'576, 0, 1'048'576}, false, "1.0GB/64.0GB"},
        {"used above total", {1'000, 5'000'000, 0}, false, "0.0GB/64.0GB"},
        {"query fails", {31'000'000, 1'200'000, 29'800'000}, true, "0.0GB/64.0GB"},
    };
    for (const storage_case &c : cases) {
        SCOPED_TRACE(c.name);
        standin_set_sd_card(c.card);
        if (c.query_fails) standin_script_result("app_sd_card_storage_volume_get", 1, 1);
        open_row(3);
        ASSERT_EQ(menu_item, &device_information_popup);
        EXPECT_TRUE(shown(guider_ui.device_information_cont));
        EXPECT_EQ(text(guider_ui.device_information_storage_label), c.expected);
        EXPECT_EQ(text(guider_ui.device_information_ssid_label), ssid_buffer);
        EXPECT_EQ(text(guider_ui.device_information_title_label), "Device Information");
        // None of these keys leaves the popup; only ENTER does.
        for (const int key : {UI_KEY_BACK, UI_KEY_PREV, UI_KEY_NEXT}) press(key);
        EXPECT_EQ(menu_item, &device_information_popup);
        press(UI_KEY_ENTER);
        EXPECT_EQ(menu_item, &device_information_menu);
        EXPECT_FALSE(shown(guider_ui.device_information_cont));
        press(UI_KEY_BACK);
        run_ms(300);
    }
    // Rendered after the last case has left the general list and its 300 ms exit has run.
    render_snapshot("general-menu");
}
