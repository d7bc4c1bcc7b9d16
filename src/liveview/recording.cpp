// Photo and video recording.
#include "recording.h"

int ui_take_picture() { return 0; }           // placeholder
int ui_record_start() { return 0; }           // placeholder
int ui_record_stop() { return 0; }            // placeholder
int ui_recording_state_check() { return 0; }  // placeholder
