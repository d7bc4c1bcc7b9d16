// Picture-in-picture.
#pragma once

struct impact_drop_data;

/** Applies picture-in-picture mode 0..3 with its zoom; 0 on success. */
int pip_on_off_zoom(int mode);

/** Re-centres the inset on the aim point, or on the impact point of `drop` (null: solve it), and
 *  redraws its overlay; 0, or -1 when the device refused the centre. User-interface thread. */
int pip_refresh_center_with_drop(const impact_drop_data *drop);

/** Switches picture-in-picture off for a menu that covers the live image; 0 on success, else the
 *  menu must not open. User-interface thread. */
int start_menu_suspend_pip_for_menu();
/** Restores the picture-in-picture mode suspended for a menu; 0 on success, else the menu must
 *  stay open. User-interface thread. */
int start_menu_resume_pip_after_menu();
/** Re-centres the inset on the aim point; 0, or -1 when the device refused. User-interface
 *  thread. */
int pip_refresh_center();
