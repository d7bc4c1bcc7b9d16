// An older device library's picture-in-picture reticle switch: a variable the library reads instead
// of the function newer libraries offer. Tests load it to take that fallback.
#include "device/device_lib.h"

extern "C" {
pip_reticle_state_var pip_reticle_state = 0;
}
