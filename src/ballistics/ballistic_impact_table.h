// The impact table of the current ballistic profile: the one global object the adapter exports.
#pragma once

#include "ballistic_adapter.h"

/** Row i is for range i x 0.5 m; only the first ballistic_impact_table_valid_count() rows hold
 *  solved values, the rest their range with zero drops. Rewritten whole by every build;
 *  user-interface thread only. */
extern impact_table_row table[IMPACT_TABLE_ROWS];
