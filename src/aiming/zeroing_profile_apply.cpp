// placeholder: the zeroing menu's profile apply and picture freeze are built with that menu; weak
// definitions, so the real ones replace them at link time.
#include "zeroing_profile_apply.h"

__attribute__((weak)) int freeze = 0;                         // placeholder
__attribute__((weak)) void zeroing_profile_change_apply(bool) {}  // placeholder
__attribute__((weak)) void freeze_unfreeze_screen() {}           // placeholder
