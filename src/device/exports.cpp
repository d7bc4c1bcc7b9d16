// The objects the system defines for the device library, which reads them and never has the
// system write them.
#include "device_lib.h"

extern "C" {
std::atomic<uint8_t> module_get{0};
double playback_speed = 1.0;
int playback_seek_request = 0;
}
