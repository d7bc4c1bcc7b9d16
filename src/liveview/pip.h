// Picture-in-picture.
#pragma once

struct impact_drop_data;

/** Applies picture-in-picture mode 0..3 with its zoom; 0 on success. */
int pip_on_off_zoom(int mode);

/** Re-centres the inset on the aim point, or on the impact point of `drop` (null: solve it), and
 *  redraws its overlay; 0, or -1 when the device refused the centre. User-interface thread. */
int pip_refresh_center_with_drop(const impact_drop_data *drop);

/** Suspends picture-in-picture while a menu covers the live image; 0 when done, else nothing
 *  changed. User-interface thread. */
int start_menu_suspend_pip_for_menu();
/** Restores picture-in-picture after a menu; 0 when done. User-interface thread. */
int start_menu_resume_pip_after_menu();
