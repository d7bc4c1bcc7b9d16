// Display glue: draw buffer, display driver, flush into the overlay frame.
#include "display.h"

#include "device/device_lib.h"

#include <algorithm>
#include <cstring>

namespace {

static_assert(sizeof(lv_color_t) == sizeof(uint32_t), "the frame holds 32-bit pixels");

constexpr uint32_t BUF_PIXELS = static_cast<uint32_t>(UI_SCREEN_WIDTH) * UI_SCREEN_HEIGHT;

// One full-screen draw buffer, static and never freed; no second buffer.
lv_color_t buf1[BUF_PIXELS];
lv_disp_draw_buf_t disp_buf;
lv_disp_drv_t disp_drv;

// With a transparent screen the toolkit clears its draw buffer before rendering each area. It
// renders an area into the start of the buffer with the area's width as stride, so clearing
// only the area's pixels is enough; clearing all 5.8 MB for every small change is not.
void clear_area_cb(lv_disp_drv_t *drv, uint8_t *buf, uint32_t size_px)
{
    uint32_t px = size_px;
    if (drv->draw_ctx != nullptr && drv->draw_ctx->buf_area != nullptr)
        px = std::min<uint32_t>(px, lv_area_get_size(drv->draw_ctx->buf_area));
    std::memset(buf, 0, static_cast<size_t>(px) * sizeof(lv_color_t));
}

}  // namespace

extern "C" void flush_ui_cb(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *pixels)
{
    uint32_t *frame = ui_vir_buff;
    const int hor = drv->hor_res;
    const int ver = drv->ver_res;
    if (frame != nullptr && area != nullptr && pixels != nullptr && area->x2 >= 0 && area->y2 >= 0 &&
        area->x1 < hor && area->y1 < ver) {
        const int area_w = area->x2 - area->x1 + 1;
        const int x_first = std::max<int>(area->x1, 0);
        const int x_last = std::min<int>(area->x2, hor - 1);
        const int y_first = std::max<int>(area->y1, 0);
        const int y_last = std::min<int>(area->y2, ver - 1);
        const size_t row_bytes = static_cast<size_t>(x_last - x_first + 1) * sizeof(uint32_t);
        for (int y = y_first; y <= y_last; ++y) {
            const lv_color_t *src = pixels + static_cast<ptrdiff_t>(y - area->y1) * area_w + (x_first - area->x1);
            std::memcpy(frame + static_cast<ptrdiff_t>(y) * UI_SCREEN_WIDTH + x_first, src, row_bytes);
        }
    }
    lv_disp_flush_ready(drv);
}

lv_disp_t *ui_display_init()
{
    lv_disp_draw_buf_init(&disp_buf, buf1, nullptr, BUF_PIXELS);
    lv_disp_drv_init(&disp_drv);
    disp_drv.hor_res = UI_SCREEN_WIDTH;
    disp_drv.ver_res = UI_SCREEN_HEIGHT;
    disp_drv.draw_buf = &disp_buf;
    disp_drv.screen_transp = 1;
    disp_drv.flush_cb = flush_ui_cb;
    disp_drv.clear_cb = clear_area_cb;
    lv_disp_t *disp = lv_disp_drv_register(&disp_drv);
    // The toolkit's own initial screen is never shown; keep it transparent all the same.
    lv_obj_set_style_bg_opa(lv_disp_get_scr_act(disp), LV_OPA_TRANSP, 0);
    return disp;
}

lv_disp_drv_t *ui_display_driver() { return &disp_drv; }
