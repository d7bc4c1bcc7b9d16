// Picture-in-picture.
#pragma once

struct impact_drop_data;

/** Applies picture-in-picture mode 0..3 with its zoom; 0 on success. */
int pip_on_off_zoom(int mode);

/** Re-centres the inset on the aim point, or on the impact point of `drop` (null: solve it), and
 *  redraws its overlay; 0, or -1 when the device refused the centre. User-interface thread. */
int pip_refresh_center_with_drop(const impact_drop_data *drop);

/** Suspends picture-in-picture and the image changes for the charging screen; 0 on success.
 *  User-interface thread. */
int start_menu_suspend_for_charge();
/** Restores the image and picture-in-picture when the charging screen is left; 0 on success. */
int start_menu_restore_after_charge();
/** Applies picture-in-picture mode 0..3 at run time (the stored setting is left alone); 0 on
 *  success. */
int start_menu_set_pip_runtime_state(int mode);
