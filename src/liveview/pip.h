// Picture-in-picture.
#pragma once

struct impact_drop_data;

/** Applies picture-in-picture mode 0..3 with its zoom; 0 on success. */
int pip_on_off_zoom(int mode);

/** Re-centres the inset on the aim point, or on the impact point of `drop` (null: solve it), and
 *  redraws its overlay; 0, or -1 when the device refused the centre. User-interface thread. */
int pip_refresh_center_with_drop(const impact_drop_data *drop);
