// Value properties.
#include "value_props.h"

int_value_prop ui_v_edit_distance_index = {0, 3, 0, 0};
