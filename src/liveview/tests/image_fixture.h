// Support for the main zoom, picture-in-picture, palette and inset tests: the overlay fixture with
// the zoom, inset and palette state of a fresh process, and readers of the device calls made.
#pragma once

#include "overlay_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

/** One main-zoom command as the device received it. */
struct zoom_command {
    int x;
    int row;  // counted from the top
    double factor;
};

/** The main-zoom commands in the trace since it was last cleared. */
std::vector<zoom_command> traced_zoom_commands();
/** The trace entries (without results) that start with any of `prefixes`, in order. */
std::vector<std::string> traced_calls(const std::vector<std::string> &prefixes);
/** Number of trace entries starting with `prefix`. */
size_t traced_count(const std::string &prefix);

class LiveViewImage : public LiveViewOverlay {
protected:
    void SetUp() override;
    void TearDown() override;
};
