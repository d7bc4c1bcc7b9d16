// The camera module's command channel.
#include "module_cmd.h"

int get_module_stream_ready() { return 0; }  // placeholder
int module_command_check() { return 0; }     // placeholder
int shutter_mode_state_set(int) { return 0; } // placeholder
int burn_protect_set(int) { return 0; }      // placeholder
