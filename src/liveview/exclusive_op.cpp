// The gate sequence's recording side.
// placeholder: the recoil-recording gate and the recording stops are built with recording and
// recoil-triggered video; until then nothing records, so every step reports success.
#include "exclusive_op.h"

bool ui_recoil_recording_gate_acquire() { return true; }  // placeholder
void ui_recoil_recording_gate_release() {}                // placeholder
int ui_recoil_record_stop() { return 0; }                 // placeholder
bool ui_recoil_recording_state_check() { return false; }  // placeholder
void gui_recoil_video_tip_set_visible(bool) {}            // placeholder
int ui_recording_state_check() { return 0; }              // placeholder
int ui_record_stop() { return 0; }                        // placeholder
