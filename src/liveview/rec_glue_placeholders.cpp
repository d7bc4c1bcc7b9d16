// placeholder: the live view's recording glue, until the live view lands.
#include "start_menu.h"

void gui_recording_cont_set_visible(bool) {}
void gui_recording_time_update(int, int) {}
void gui_photo_successs_set_visible(bool) {}
void gui_storage_not_enough_set_visible(bool) {}
void gui_video_saved_set_visible(bool) {}
