// The camera module's command channel.
#pragma once

/** Waits until the camera stream is ready; 0 when it is. */
int get_module_stream_ready();
/** Asks the module for its status; returns the device byte. */
int module_command_check();
/** Shutter mode 0 or 1. */
int shutter_mode_state_set(int mode);
/** Burn protection 0 or 1. */
int burn_protect_set(int on);
