/* Toolkit configuration of the sight's user interface.
 * Options not set here keep the toolkit's defaults (lv_conf_internal.h). */
#ifndef LV_CONF_H
#define LV_CONF_H

#include <stdint.h>

/* 32-bit colour with alpha: the overlay frame's own format, so the flush copies pixels unchanged. */
#define LV_COLOR_DEPTH 32
#define LV_COLOR_SCREEN_TRANSP 1
#define LV_COLOR_MIX_ROUND_OFS 0
#define LV_COLOR_CHROMA_KEY lv_color_hex(0x00ff00)

/* Memory from the C heap; 64 temporary draw buffers. */
#define LV_MEM_CUSTOM 1
#define LV_MEM_CUSTOM_INCLUDE <stdlib.h>
#define LV_MEM_CUSTOM_ALLOC malloc
#define LV_MEM_CUSTOM_FREE free
#define LV_MEM_CUSTOM_REALLOC realloc
#define LV_MEM_BUF_MAX_NUM 64
#define LV_MEMCPY_MEMSET_STD 1

/* Display refresh and animation step every 30 ms; the system's own millisecond tick. */
#define LV_DISP_DEF_REFR_PERIOD 30
#define LV_INDEV_DEF_READ_PERIOD 30
#define LV_TICK_CUSTOM 1
#define LV_TICK_CUSTOM_INCLUDE "ui_tick.h"
#define LV_TICK_CUSTOM_SYS_TIME_EXPR (custom_tick_get())
#define LV_DPI_DEF 130

/* Drawing: complex shapes for lines, transforms and masks. */
#define LV_DRAW_COMPLEX 1
#define LV_SHADOW_CACHE_SIZE 0
#define LV_CIRCLE_CACHE_SIZE 4
#define LV_LAYER_SIMPLE_BUF_SIZE (24 * 1024)
#define LV_LAYER_SIMPLE_FALLBACK_BUF_SIZE (3 * 1024)
#define LV_IMG_CACHE_DEF_SIZE 1
#define LV_GRADIENT_MAX_STOPS 2
#define LV_GRAD_CACHE_DEF_SIZE 0
#define LV_DITHER_GRADIENT 0
#define LV_DISP_ROT_MAX_BUF (10 * 1024)
#define LV_USE_GPU_SDL 0

/* Log warnings and worse to standard output. */
#define LV_USE_LOG 1
#define LV_LOG_LEVEL LV_LOG_LEVEL_WARN
#define LV_LOG_PRINTF 1
#define LV_LOG_TRACE_MEM 0
#define LV_LOG_TRACE_TIMER 0
#define LV_LOG_TRACE_INDEV 0
#define LV_LOG_TRACE_DISP_REFR 0
#define LV_LOG_TRACE_EVENT 0
#define LV_LOG_TRACE_OBJ_CREATE 0
#define LV_LOG_TRACE_LAYOUT 0
#define LV_LOG_TRACE_ANIM 0

/* Null-pointer and allocation checks on; the costly ones off. */
#define LV_USE_ASSERT_NULL 1
#define LV_USE_ASSERT_MALLOC 1
#define LV_USE_ASSERT_STYLE 0
#define LV_USE_ASSERT_MEM_INTEGRITY 0
#define LV_USE_ASSERT_OBJ 0
#define LV_ASSERT_HANDLER_INCLUDE <stdlib.h>
/* Stop with a core dump rather than hang the sight on a failed assertion. */
#define LV_ASSERT_HANDLER abort();

#define LV_USE_PERF_MONITOR 0
#define LV_USE_MEM_MONITOR 0
#define LV_USE_REFR_DEBUG 0
#define LV_SPRINTF_CUSTOM 0
#define LV_USE_USER_DATA 1
#define LV_ENABLE_GC 0

/* Fonts: Montserrat 14 is the default; missing glyphs are drawn as placeholder boxes; one
 * compiled-in font stores its bitmaps compressed. */
#define LV_FONT_MONTSERRAT_14 1
#define LV_FONT_DEFAULT &lv_font_montserrat_14
#define LV_FONT_FMT_TXT_LARGE 1
#define LV_USE_FONT_COMPRESSED 1
#define LV_USE_FONT_SUBPX 0
#define LV_USE_FONT_PLACEHOLDER 1

/* Text: UTF-8, bidirectional text and Arabic/Persian shaping. */
#define LV_TXT_ENC LV_TXT_ENC_UTF8
#define LV_USE_BIDI 1
#define LV_BIDI_BASE_DIR_DEF LV_BASE_DIR_AUTO
#define LV_USE_ARABIC_PERSIAN_CHARS 1

/* Widgets the screen and the reticles use. */
#define LV_USE_LABEL 1
#define LV_LABEL_TEXT_SELECTION 0
#define LV_LABEL_LONG_TXT_HINT 1
#define LV_USE_IMG 1
#define LV_USE_LINE 1
#define LV_USE_IMGBTN 1

/* The default light theme. */
#define LV_USE_THEME_DEFAULT 1
#define LV_THEME_DEFAULT_DARK 0
#define LV_THEME_DEFAULT_GROW 1
#define LV_THEME_DEFAULT_TRANSITION_TIME 80

/* FreeType glue, initialised by the toolkit at start-up with one face, one size and 32 KiB of cache.
 * The system opens no font file with it. */
#define LV_USE_FREETYPE 1
#define LV_FREETYPE_CACHE_SIZE (32 * 1024)
#define LV_FREETYPE_SBIT_CACHE 0
#define LV_FREETYPE_CACHE_FT_FACES 1
#define LV_FREETYPE_CACHE_FT_SIZES 1

#define LV_BUILD_EXAMPLES 0

#endif /* LV_CONF_H */
