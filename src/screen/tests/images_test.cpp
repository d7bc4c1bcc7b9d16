// Every compiled-in image: true colour with alpha, the size its name gives, and whole pixel data.
#include "screen/images/ui_images.h"
#include "screen/images/ui_images_index.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Images, EachIsTrueColourWithAlphaAtTheSizeItsNameGives)
{
    // The count is fixed. Adding or removing an image means changing both this count and the byte
    // total below.
    ASSERT_EQ(ui_images_index_count, 163u);
    std::set<std::string> names;
    std::set<const void *> maps;
    size_t total = 0;
    for (unsigned i = 0; i < ui_images_index_count; ++i) {
        const ui_image_index_entry &e = ui_images_index[i];
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(names.insert(e.name).second) << "listed twice";
        EXPECT_TRUE(maps.insert(e.dsc->data).second) << "pixels shared with another image";
        uint32_t w = 14, h = 20;  // the pointer icon's name carries no size
        const std::string name = e.name;
        if (name != "mouse_cursor_icon") {
            // Reads the size from the name's last `_WxH`. For example, `battery0_5_alpha_62x36`
            // gives w = 62 and h = 36.
            const size_t x = name.rfind('x'), sep = name.rfind('_', x);
            ASSERT_NE(x, std::string::npos);
            ASSERT_NE(sep, std::string::npos);
            w = static_cast<uint32_t>(std::stoul(name.substr(sep + 1, x - sep - 1)));
            h = static_cast<uint32_t>(std::stoul(name.substr(x + 1)));
            // Only named sizes are added to the total, so the cursor icon's bytes are left out of
            // it.
            total += size_t{w} * h * 4;
        }
        EXPECT_EQ(e.dsc->header.cf, LV_IMG_CF_TRUE_COLOR_ALPHA);
        EXPECT_EQ(e.dsc->header.w, w);
        EXPECT_EQ(e.dsc->header.h, h);
        // Each pixel takes four bytes, and its alpha is the fourth byte, as read in the loop
        // below.
        EXPECT_EQ(e.dsc->data_size, w * h * 4);
        ASSERT_NE(e.dsc->data, nullptr);
        // Drawn images are neither empty nor a solid block: some pixels show, some are see-through.
        int shown = 0, clear = 0;
        for (uint32_t p = 0; p < w * h; ++p) {
            const uint8_t a = e.dsc->data[p * 4 + 3];
            shown += a > 0;
            clear += a < 255;
        }
        EXPECT_GT(shown, 0);
        EXPECT_GT(clear, 0);
    }
    // This is the byte sum of every image except the cursor icon.
    EXPECT_EQ(total, 11617324u);
}

TEST(Images, TheIndexHoldsTheNamedGlobals)
{
    std::set<const lv_img_dsc_t *> indexed;
    for (unsigned i = 0; i < ui_images_index_count; ++i) indexed.insert(ui_images_index[i].dsc);
    for (const lv_img_dsc_t *dsc : {&_state_bar_1344x72, &_compass_cali8_alpha_800x411, &_right_guide_symble_alpha_13x23,
                                    &_battery0_5_alpha_62x36, &mouse_cursor_icon}) {
        // The index is stored in a set, so the count is 0 or 1. Each named global must be present.
        EXPECT_EQ(indexed.count(dsc), 1u);
    }
    // 800 × 411 pixels × 4 bytes = 1315200.
    EXPECT_EQ(_compass_cali8_alpha_800x411.data_size, 1315200u);
}

}  // namespace
