// placeholder: the live view's zoom mapping until the live view is built; without zoom the mapping
// is the clamped identity, which is what the live view does at 1.0x.
#include "rangefinder/lrf_liveview_calls.h"

#include <algorithm>

void start_menu_osd_to_main_osd(int x, int y, int *out_x, int *out_y)
{
    if (out_x != nullptr) *out_x = std::clamp(x, 0, 1343);
    if (out_y != nullptr) *out_y = std::clamp(y, 0, 1079);
}
