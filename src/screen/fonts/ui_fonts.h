// Every compiled-in bitmap font under its global name. The definitions are generated at build
// time (lv_font_conv) into the shared build directory and compiled into the ui_assets library.
#pragma once

#include "lvgl.h"

#ifdef __cplusplus
extern "C" {
#endif

// MiSans Normal: ASCII and the toolkit's symbols, a few with extra characters.
extern const lv_font_t lv_font_MiSans_Normal_12;
extern const lv_font_t lv_font_MiSans_Normal_16;
extern const lv_font_t lv_font_MiSans_Normal_20;
extern const lv_font_t lv_font_MiSans_Normal_21;
extern const lv_font_t lv_font_MiSans_Normal_24;
extern const lv_font_t lv_font_MiSans_Normal_25;
extern const lv_font_t lv_font_MiSans_Normal_27;
extern const lv_font_t lv_font_MiSans_Normal_28;
extern const lv_font_t lv_font_MiSans_Normal_29;
extern const lv_font_t lv_font_MiSans_Normal_30;
extern const lv_font_t lv_font_MiSans_Normal_31;
extern const lv_font_t lv_font_MiSans_Normal_32;
extern const lv_font_t lv_font_MiSans_Normal_34;
extern const lv_font_t lv_font_MiSans_Normal_39;
extern const lv_font_t lv_font_MiSans_Normal_57;

// Montserrat Medium: ASCII and the toolkit's symbols.
extern const lv_font_t lv_font_montserratMedium_11;
extern const lv_font_t lv_font_montserratMedium_15;
extern const lv_font_t lv_font_montserratMedium_16;
extern const lv_font_t lv_font_montserratMedium_21;
extern const lv_font_t lv_font_montserratMedium_25;
extern const lv_font_t lv_font_montserratMedium_28;

// The language fonts (reached through ui_font_i18n_20() ... in fonts.h); each falls back to the
// CJK font of its size for what it lacks (Hangul, some ideographs, the percent sign).
extern const lv_font_t ui_i18n_20;
extern const lv_font_t ui_i18n_24;
extern const lv_font_t ui_i18n_28;
extern const lv_font_t ui_i18n_32;
extern const lv_font_t ui_i18n_cjk_20;
extern const lv_font_t ui_i18n_cjk_24;
extern const lv_font_t ui_i18n_cjk_28;
extern const lv_font_t ui_i18n_cjk_32;

// Chinese ballistic captions (compressed bitmaps).
extern const lv_font_t cebc_ballistic_zh_24;

#ifdef __cplusplus
}
#endif
