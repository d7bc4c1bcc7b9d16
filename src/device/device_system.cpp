// Device-library wrappers for storage, capture, time, compass, versions and rangefinder.
#include "device_wrappers.h"

#include "device_lib.h"

#include <cstdio>

int recoil_video_state_set(int) { return 0; }  // placeholder

int compass_angle_get(int *azimuth, float *pitch, float *roll, int *spare)
{
    // placeholder: a level sight facing north
    *azimuth = 0;
    *pitch = 0.0f;
    *roll = 0.0f;
    *spare = 0;
    return 0;
}

int ui_version_set(const char *) { return 0; }  // placeholder

int emit_ui_ready_sem_post()
{
    printf("*********%s\n", __func__);
    return static_cast<int8_t>(app_ui_ready_sem_post());
}
