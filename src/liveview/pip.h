// Picture-in-picture.
#pragma once

/** Applies picture-in-picture mode 0..3 with its zoom; 0 on success. */
int pip_on_off_zoom(int mode);
