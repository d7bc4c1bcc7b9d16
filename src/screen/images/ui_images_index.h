// Every compiled-in image with its name, for tests and review tools that walk all of them. The
// table is generated with the images; the product itself refers to images by their names.
#pragma once

#include "lvgl.h"

#ifdef __cplusplus
extern "C" {
#endif

struct ui_image_index_entry {
    const char *name;
    const lv_img_dsc_t *dsc;
};

/** All `ui_images_index_count` images of ui_images.h, in the header's order. Constant. */
extern const struct ui_image_index_entry ui_images_index[];
extern const unsigned ui_images_index_count;

#ifdef __cplusplus
}
#endif
