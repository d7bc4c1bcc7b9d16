// Which labels of the generated screen take which user-interface font once the language is known;
// the language fonts carry every language's characters through their CJK fallbacks.
#include "fonts.h"
#include "screen/fonts/ui_fonts.h"
#include "screen/gui_guider.h"

#include <cstdio>
#include <initializer_list>
#include <span>

namespace {

using G = guider_ui_widgets;
using label_field = lv_obj_t *G::*;

// Each entry is a pointer to a member of guider_ui_widgets, so `guider_ui.*field` reads the label
// object from the single guider_ui instance. These labels take ui_i18n_20. Every entry here is
// also listed in TIGHT_LABELS.
constexpr label_field FONT_20_LABELS[] = {
    &G::system_menu_scene_value_label,          &G::system_menu_lrf_value_label,
    &G::ballistic_set_pressure_name_label,      &G::ballistic_set_atmosphere_name_label,
    &G::ballistic_set_attitude_auto_name_label, &G::ballistic_set_drag_model_name_label,
};

// Labels that take ui_i18n_24, including the name, unit and value labels of the ballistic settings
// and the three compass angle labels. The groups are applied in the order 20, 24, 28, so a field
// listed in two of these arrays ends with the font of the later group.
constexpr label_field FONT_24_LABELS[] = {
    &G::system_menu_title_label,
    &G::device_information_sd_caption_label,
    &G::check_package_label,
    &G::package_invalid_label,
    &G::state_bar_palette_label,
    &G::ballistic_set_para_name_label,
    &G::ballistic_set_v0_name_label,
    &G::ballistic_set_bc_name_label,
    &G::ballistic_set_temp_name_label,
    &G::ballistic_set_baseline_h_name_label,
    &G::ballistic_set_zero_dis_name_label,
    &G::ballistic_set_bullet_name_label,
    &G::ballistic_set_fov_name_label,
    &G::ballistic_set_fov_unit_label,
    &G::ballistic_set_fov_value_label,
    &G::ballistic_set_windage_line_unit_label,
    &G::ballistic_set_windage_line_value_label,
    &G::ballistic_set_windage_line_name_label,
    &G::ballistic_set_drop_color_unit_label,
    &G::ballistic_set_drop_color_value_label,
    &G::ballistic_set_drop_color_name_label,
    &G::ballistic_set_length_unit_label,
    &G::ballistic_set_length_value_label,
    &G::ballistic_set_length_name_label,
    &G::ballistic_set_diameter_unit_label,
    &G::ballistic_set_diameter_value_label,
    &G::ballistic_set_diameter_name_label,
    &G::ballistic_set_twist_dir_unit_label,
    &G::ballistic_set_twist_dir_value_label,
    &G::ballistic_set_twist_dir_name_label,
    &G::ballistic_set_twist_unit_label,
    &G::ballistic_set_twist_value_label,
    &G::ballistic_set_twist_name_label,
    &G::ballistic_set_spin_drift_unit_label,
    &G::ballistic_set_spin_drift_value_label,
    &G::ballistic_set_spin_drift_name_label,
    &G::ballistic_set_wind_dir_unit_label,
    &G::ballistic_set_wind_dir_value_label,
    &G::ballistic_set_wind_dir_name_label,
    &G::ballistic_set_wind_speed_unit_label,
    &G::ballistic_set_wind_speed_value_label,
    &G::ballistic_set_wind_speed_name_label,
    &G::ballistic_set_wind_enable_unit_label,
    &G::ballistic_set_wind_enable_value_label,
    &G::ballistic_set_wind_enable_name_label,
    &G::ballistic_set_humidity_unit_label,
    &G::ballistic_set_humidity_value_label,
    &G::ballistic_set_humidity_name_label,
    &G::ballistic_set_pressure_unit_label,
    &G::ballistic_set_pressure_value_label,
    &G::ballistic_set_temp_unit_label,
    &G::ballistic_set_temp_value_label,
    &G::ballistic_set_atmosphere_unit_label,
    &G::ballistic_set_atmosphere_value_label,
    &G::ballistic_set_attitude_auto_unit_label,
    &G::ballistic_set_attitude_auto_value_label,
    &G::ballistic_set_baseline_h_unit_label,
    &G::ballistic_set_baseline_h_value_label,
    &G::ballistic_set_zero_dis_unit_label,
    &G::ballistic_set_zero_dis_value_label,
    &G::ballistic_set_bc_unit_label,
    &G::ballistic_set_bc_value_label,
    &G::ballistic_set_drag_model_unit_label,
    &G::ballistic_set_drag_model_value_label,
    &G::ballistic_set_v0_unit_label,
    &G::ballistic_set_v0_value_label,
    &G::ballistic_set_bullet_unit_label,
    &G::ballistic_set_bullet_value_label,
    &G::ballistic_set_para_unit_label,
    &G::ballistic_set_para_value_label,
    &G::compass_angle_heading_label,
    &G::compass_angle_pitch_label,
    &G::compass_angle_roll_label,
};

// The information bar's container takes the font too, so that labels added to it inherit it.
constexpr label_field FONT_28_LABELS[] = {
    &G::low_battery_hint_label,
    &G::low_battery_shutdown_label,
    &G::power_off_query_label,
    &G::photo_success_label,
    &G::storage_not_enough_label,
    &G::recording_save_label,
    &G::system_updating_label,
    &G::package_not_exist_label,
    &G::recoil_video_start_label,
    &G::func_menu_burn_protect_label,
    &G::func_menu_dp_cali_label,
    &G::func_menu_osd_label,
    &G::func_menu_shutter_label,
    &G::func_menu_compass_label,
    &G::func_menu_lrf_cali_label,
    &G::dp_cali_info_cont,
    &G::dp_cali_info_label,
    &G::dp_save_query_label,
    &G::general_menu_language_label,
    &G::general_menu_language_value_label,
    &G::general_menu_time_label,
    &G::general_menu_time_unit_label,
    &G::general_menu_device_information_label,
    &G::general_menu_restore_label,
    &G::general_menu_reset_label,
    &G::language_popup_zh_label,
    &G::language_popup_en_label,
    &G::language_popup_de_label,
    &G::language_popup_fr_label,
    &G::language_popup_ru_label,
    &G::restore_query_label,
    &G::format_progress_label,
    &G::device_information_title_label,
    &G::factory_menu_compass_cali_label,
    &G::compass_cali_figure8_label,
    &G::compass_cali_level_hint_label,
    &G::menu_state_bar_title_label,
};

// These labels also drop the builder's letter spacing.
constexpr label_field TIGHT_LABELS[] = {
    &G::package_invalid_label,
    &G::check_package_label,
    &G::system_menu_title_label,
    &G::system_menu_scene_value_label,
    &G::system_menu_lrf_value_label,
    &G::general_menu_language_value_label,
    &G::language_popup_zh_label,
    &G::language_popup_en_label,
    &G::language_popup_de_label,
    &G::language_popup_fr_label,
    &G::language_popup_ru_label,
    &G::ballistic_set_pressure_name_label,
    &G::ballistic_set_atmosphere_name_label,
    &G::ballistic_set_attitude_auto_name_label,
    &G::ballistic_set_drag_model_name_label,
    &G::state_bar_palette_label,
};

// Pairs one font with the labels that take it, so that a single loop can apply all three arrays.
struct font_group {
    // A reference rather than a copy: the loop passes the font's address to the toolkit, and the
    // labels keep pointing at that font object.
    const lv_font_t &font;
    // Built straight from a constexpr array, so the span's length follows the array. Adding a
    // label needs only a new entry, with no count to update.
    std::span<const label_field> labels;
};

// Main part in the default state: the fonts and spacing set here are local styles for that state
// only, and any other state keeps what the builder gave it.
constexpr lv_style_selector_t MAIN = lv_style_selector_t{LV_PART_MAIN} | LV_STATE_DEFAULT;

}  // namespace

// Applies the three language fonts to their labels, then clears letter spacing on the tight
// labels. It requires the generated screen to exist, and every listed field must already hold a
// created object, because each one is dereferenced and handed to the toolkit without a check.
void label_text_font_set_to_misans()
{
    // A trace line on stdout each time the function runs, including when it returns early.
    printf("*********%s\n", __func__);
    // The window pointer serves as the sign that the generated screen has been built.
    if (guider_ui.win == nullptr) {
        // Nothing to switch yet; the screen is built before the start-up sequence runs.
        fprintf(stderr, "%s: the screen is not built\n", __func__);
        // Returns having changed nothing, so a later call, once the screen is built, still applies
        // every font.
        return;
    }
    // The initializer list and its temporary groups live until this loop ends. Example: a field
    // listed in both FONT_20_LABELS and FONT_28_LABELS would first receive ui_i18n_20 and then be
    // overwritten with ui_i18n_28.
    for (const font_group &group : {font_group{ui_i18n_20, FONT_20_LABELS}, font_group{ui_i18n_24, FONT_24_LABELS},
                                    font_group{ui_i18n_28, FONT_28_LABELS}})
        for (label_field field : group.labels) lv_obj_set_style_text_font(guider_ui.*field, &group.font, MAIN);
    // Letter spacing is set separately from the font, so this pass does not depend on the order
    // above. Tight labels from every font group are set to 0 px spacing, while all other labels
    // keep the builder's spacing.
    for (label_field field : TIGHT_LABELS) lv_obj_set_style_text_letter_space(guider_ui.*field, 0, MAIN);
}
