// How a wrapper turns the device library's byte into the system's result.
#pragma once

#include <cstdint>
#include <cstdio>

/** 0 for a zero device byte; otherwise prints `failure` (the device function's name and " fail")
 *  and gives -1. */
inline int device_checked(uint8_t result, const char *failure)
{
    if (result == 0) return 0;
    std::puts(failure);
    return -1;
}
