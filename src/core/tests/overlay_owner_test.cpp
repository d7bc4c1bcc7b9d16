// Which screen may draw the aiming reticle.
#include "core/overlay_owner.h"

#include <gtest/gtest.h>

// Expects the owner to be main without any earlier set call in this process. The loop leaves the
// zeroing-axis owner set, which the checks after it rely on.
TEST(OverlayOwner, OnlyTheMainOwnerAllowsTheLiveViewReticle)
{
    EXPECT_TRUE(ui_overlay_owner_allows_main_reticle()) << "the live view draws from start-up";
    for (int32_t owner : {UI_OVERLAY_OWNER_ZEROING_PREVIEW, UI_OVERLAY_OWNER_ZEROING_AXIS}) {
        ui_overlay_owner_set(owner);
        EXPECT_FALSE(ui_overlay_owner_allows_main_reticle()) << owner;
        EXPECT_EQ(ui_overlay_owner_get(), owner);
        EXPECT_TRUE(ui_overlay_owner_is(owner));
    }
    EXPECT_TRUE(ui_overlay_owner_is_zeroing_axis());
    ui_overlay_owner_set(UI_OVERLAY_OWNER_MAIN);
    EXPECT_TRUE(ui_overlay_owner_allows_main_reticle());
    EXPECT_FALSE(ui_overlay_owner_is_zeroing_axis());
}

TEST(OverlayOwner, NamesInTheLog)
{
    // Owners 0 to 4 have names; values outside that range, above or below, both log as "unknown".
    const std::pair<int32_t, const char *> names[] = {
        {0, "main"}, {1, "zeroing_preview"}, {2, "zeroing_axis"}, {3, "lrf"}, {4, "suppressed"}, {5, "unknown"}, {-1, "unknown"}};
    for (const auto &[owner, name] : names) EXPECT_STREQ(ui_overlay_owner_name(owner), name) << owner;
}
