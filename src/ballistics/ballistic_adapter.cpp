// Impact table and lens profiles.
#include "ballistic_adapter.h"

int calculate_impact_table_ex(int, bool, int, double, double, double, double, double, double, double, double,
                              double, double)
{
    return 0;  // placeholder
}

double ballistic_lens_vfov_deg(int) { return 0.0; }  // placeholder
