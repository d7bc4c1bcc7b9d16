// Picture-in-picture: the magnified inset of the aim-point area in one corner while the main
// picture stays at 1.0x; its on/off, suspend/resume and zoom transactions with their undo.
#pragma once

#include <cstdint>

struct impact_drop_data;

/** 1 while the device's inset is on; differs from `module_pip` while a menu has suspended it.
 *  User-interface thread. */
extern uint8_t pip_runtime_enabled;

/** Tick of the last inset zoom change a key made, and whether there was one (120 ms key limit).
 *  User-interface thread. */
extern uint32_t pip_zoom_key_last_command_tick;
extern uint8_t pip_zoom_key_command_marked;

/** The on/off transaction for mode 0..3 (above 3 counts as 0): 0, or -1 with the device brought
 *  back where the undo steps succeed. Never writes `module_pip`; callers store the mode after
 *  success. User-interface thread. */
int start_menu_apply_pip_runtime_state(unsigned mode);
/** The same; for the system menu's item and the charging screen's rollback. */
int start_menu_set_pip_runtime_state(unsigned mode);
/** The same, printing a line on standard error on failure; for start-up and the factory reset. */
int pip_on_off_zoom(int mode);

/** Menus that cover the live image: the off transaction when the inset runs (suspend), the on
 *  transaction for `module_pip` when it is configured but stopped (resume); else 0 with no device
 *  call. -1 when the transaction failed; the caller then refuses its entry or exit. */
int start_menu_suspend_pip_for_menu();
int start_menu_resume_pip_after_menu();
/** The charging screen: the same suspend, and the return (main picture to 1.0x at the sensor
 *  centre, module check, the inset again when configured). 0 or -1. */
int start_menu_suspend_for_charge();
int start_menu_restore_after_charge();

/** Sets the inset zoom (10..40 in fives): 0 when set or already that value, -1 for an invalid
 *  value (no device call) or a refusal (the device put back). Saves "image.pip_zoom". */
int start_menu_apply_pip_zoom(int zoom_x10);
/** The zoom keys' path: 1 when within 120 ms of the last accepted key step, else as above. */
int start_menu_apply_pip_zoom_key(int zoom_x10);
/** Steps the inset zoom by `steps` half steps up (`direction` 1) or down; the system menu's item. */
int pip_adjust_zoom(int direction, int steps);
/** The normalised inset zoom. */
int pip_active_zoom_x10();

/** The inset centre in sensor pixels (y counted upward) for inset zoom `zoom_x10`: the aim point,
 *  or the impact point of the smart-ballistics target (with `drop`, or solved when null), clamped
 *  so the magnified window stays on the sensor. Neither output may be null. */
void start_menu_pip_center_sensor_with_drop(int *out_x, int *out_y, int zoom_x10, const impact_drop_data *drop);

/** Re-centres the inset on the aim point, or on the impact point of `drop` (null: solve it), and
 *  redraws its overlay; 0, or -1 when the device refused the centre. User-interface thread. */
int pip_refresh_center_with_drop(const impact_drop_data *drop);
/** pip_refresh_center_with_drop without a drop. */
int pip_refresh_center();

/** Commands the window to the corner in `image_pip_position` and moves the overlay there; 0 or
 *  -1. */
int pip_apply_display_position();
/** Steps `image_pip_position` one corner forward (`direction` 1) or back with wrap-around and
 *  applies it; saves "image.pip_position" on success, restores the old corner on failure. */
int pip_position_step(int direction);
