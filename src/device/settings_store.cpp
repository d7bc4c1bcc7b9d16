// Settings load, save and reset: the record's keys, defaults and load repairs, walked key by key
// over the device library's key-value store.
#include "settings_store.h"

#include "device_lib.h"
#include "ui_prop.h"
#include "value_props.h"
#include "core/lang_table.h"
#include "settings_menus/system_menu.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Read as the default of a key that marks it as missing: no stored setting takes this value.
constexpr int MISSING = INT_MAX;
constexpr int BULLET_SCALE_GRAMS_X100 = 100;  // "bullet_scale" of the current weight format
constexpr int OLD_BULLET_DEFAULT = 200;
constexpr int KEY_SIZE = 64;
// How the store answers a read that failed; a stored -1 answers the same.
constexpr int READ_FAILED = -1;

// ---- global keys ----

using repair_fn = int (*)(int);

struct GlobalKey {
    const char *key;
    prop_word ui_prop::*field;
    int32_t fallback;  // default, also the factory value
    int32_t lo;        // the range the sight writes it in
    int32_t hi;
    repair_fn repair;  // the key's own repair of what was read; nullptr: outside lo..hi, the default
};

int one_or_zero(int value) { return value == 1 ? 1 : 0; }

int repair_main_zoom(int zoom_x10)
{
    if (zoom_x10 < 10) return 10;
    if (zoom_x10 > 80) return 80;
    return (zoom_x10 + 9) / 10 * 10;
}

// The text lookup shows a language past the last one as the first: a load keeps what was shown.
int repair_language(int language) { return language < UI_LANG_COUNT ? language : 0; }

// Loaded in this order; "module.lens_profile" is read first and applied between the two tables.
// Brightness, contrast and scene span what the phone may set, wider than the menus' steps.
constexpr GlobalKey GLOBAL_KEYS_BEFORE_LENS[] = {
    {"image.palette", &ui_prop::image_palette, 0, 0, 5, nullptr},
    {"image.brightness", &ui_prop::image_brightness, 3, 1, 10, nullptr},
    {"oled_brightness", &ui_prop::oled_brightness, 5, 1, 10, nullptr},
    {"image.contrast", &ui_prop::image_contrast, 3, 1, 10, nullptr},
    {"module.ultra_clear", &ui_prop::module_ultra_clear, 0, 0, 1, nullptr},
    {"module.pip", &ui_prop::module_pip, 0, 0, 3, ui_pip_mode_normalize},
    {"image.sharpness", &ui_prop::image_sharpness, 3, 1, 5, nullptr},
    {"image.scene", &ui_prop::image_scene, 0, 0, 2, nullptr},
    {"smart_ballistics", &ui_prop::smart_ballistics_on, 0, 0, 1, one_or_zero},
    {"lrf_state", &ui_prop::lrf_mode, 0, 0, 1, nullptr},
    {"image.zoom", &ui_prop::image_zoom, 10, 10, 80, repair_main_zoom},
    {"image.pip_zoom", &ui_prop::image_pip_zoom, 20, 10, 40, ui_pip_zoom_normalize},
    {"image.pip_position", &ui_prop::image_pip_position, 0, 0, 3, ui_pip_mode_normalize},
    {"module.hotspot_track", &ui_prop::module_hotspot_track, 0, 0, 1, nullptr},
    {"module.watermark", &ui_prop::module_watermark, 1, 0, 1, nullptr},
    {"recoil_video", &ui_prop::recoil_video, 0, 0, 1, nullptr},
    {"mic", &ui_prop::mic, 0, 0, 1, nullptr},
};

constexpr GlobalKey GLOBAL_KEYS_AFTER_LENS[] = {
    {"module.burn_protect", &ui_prop::module_burn_protect, 1, 0, 1, nullptr},
    {"ui_prop.osd", &ui_prop::osd, 1, 0, 1, nullptr},
    {"module.shutter_mode", &ui_prop::module_shutter_mode, 1, 0, 1, nullptr},
    {"module.compass", &ui_prop::module_compass, 0, 0, 1, nullptr},
    {"module.time_unit", &ui_prop::module_time_unit, 0, 0, 1, nullptr},
    {"lrf.x", &ui_prop::lrf_x, 672, 0, 1343, nullptr},
    {"lrf.y", &ui_prop::lrf_y, 540, 0, 1079, nullptr},
    {"dpcali.x", &ui_prop::dpcali_x, 320, 0, 639, nullptr},
    {"dpcali.y", &ui_prop::dpcali_y, 256, 0, 511, nullptr},
    {"local_language", &ui_prop::local_language, 1, 0, UI_LANG_COUNT - 1, repair_language},
    {"profile_index", &ui_prop::profile_index, 0, 0, 9, ui_profile_index_normalize},
    {"ballistic_index", &ui_prop::ballistic_index, 0, 0, 9, ui_ballistic_index_normalize},
};

constexpr char LENS_KEY[] = "module.lens_profile";

// The whole-record save writes the global keys in this order ("image.zoom" is written by the zoom
// alone, when it changes).
constexpr const char *SAVE_ORDER[] = {
    "image.palette", "image.brightness", "oled_brightness", "image.contrast", "module.ultra_clear",
    "module.pip", "image.sharpness", "image.scene", "smart_ballistics", "lrf_state", "image.pip_zoom",
    "image.pip_position", "module.hotspot_track", "module.watermark", "recoil_video", "mic",
    "module.burn_protect", "ui_prop.osd", "module.shutter_mode", "module.compass", LENS_KEY,
    "module.time_unit", "lrf.x", "lrf.y", "dpcali.x", "dpcali.y", "local_language", "profile_index",
    "ballistic_index",
};

// The factory reset writes these keys with their defaults, in this order; `also_record` keys are
// reset in the record too (the rest follow on the reload after the reset). A null key stands for
// `wifi_on`, which lives in memory only.
struct ResetStep {
    const char *key;
    bool also_record;
};

constexpr ResetStep RESET_ORDER[] = {
    {"image.palette", false}, {"image.brightness", false}, {"image.contrast", false},
    {"module.ultra_clear", false}, {"module.pip", false}, {"image.sharpness", false}, {"image.scene", false},
    {"smart_ballistics", true}, {"lrf_state", false}, {"image.zoom", false}, {"image.pip_zoom", false},
    {"image.pip_position", false}, {"module.hotspot_track", false}, {"module.watermark", false},
    {"recoil_video", false}, {nullptr, true}, {"mic", false}, {"oled_brightness", false},
    {"module.burn_protect", false}, {"ui_prop.osd", false}, {"module.shutter_mode", false},
    {"module.compass", false}, {LENS_KEY, true}, {"module.time_unit", false}, {"dpcali.x", false},
    {"dpcali.y", false}, {"local_language", false}, {"profile_index", false}, {"ballistic_index", true},
};

const GlobalKey *find_global(const char *key)
{
    for (const GlobalKey &entry : GLOBAL_KEYS_BEFORE_LENS)
        if (std::strcmp(entry.key, key) == 0) return &entry;
    for (const GlobalKey &entry : GLOBAL_KEYS_AFTER_LENS)
        if (std::strcmp(entry.key, key) == 0) return &entry;
    return nullptr;
}

// ---- ballistic profile keys ----

enum class Rule {
    clamp,           // clamped to lo..hi
    outside_default, // outside lo..hi: the default
    signed_range,    // may hold negatives: read with the missing mark (see read_signed)
    unit,            // 1 stays 1, anything else 0
    bullet,          // the two weight formats (see load_bullet)
    fixed,           // not read; always the default, also when saved
    lens,            // rebuilt from the lens after the load
};

struct BallisticKey {
    const char *name;
    prop_word ballistic_profile::*field;
    int32_t fallback;
    Rule rule;
    int32_t lo = 0;
    int32_t hi = 0;
};

// In load and save order; the weight's format mark "bullet_scale" goes with "bullet" (see
// ui_ballistic_bullet_weight_save).
constexpr BallisticKey BALLISTIC_KEYS[] = {
    {"v0", &ballistic_profile::v0, 280, Rule::clamp, 50, 1500},
    {"drag_model", &ballistic_profile::drag_model, 0, Rule::outside_default, 0, 1},
    {"bc", &ballistic_profile::bc, 80, Rule::outside_default, 1, 1000},
    {"pressure", &ballistic_profile::pressure, 1011, Rule::outside_default, 860, 1060},
    {"temp", &ballistic_profile::temp, 20, Rule::signed_range, -30, 50},
    {"atmosphere", &ballistic_profile::atmosphere, 1, Rule::outside_default, 0, 1},
    {"humidity", &ballistic_profile::humidity, 0, Rule::outside_default, 0, 100},
    {"base_h", &ballistic_profile::base_h, 50, Rule::outside_default, 0, 300},
    {"zero_dis", &ballistic_profile::zero_dis, 50, Rule::outside_default, 10, 500},
    {"bullet", &ballistic_profile::bullet, 2000, Rule::bullet, 100, 5000},
    {"bullet_unit", &ballistic_profile::bullet_unit, 0, Rule::unit},
    {"slope", &ballistic_profile::slope, 0, Rule::outside_default, 0, 1},
    {"wind_enable", &ballistic_profile::wind_enable, 0, Rule::fixed},
    {"wind_speed", &ballistic_profile::wind_speed, 0, Rule::fixed},
    {"wind_dir", &ballistic_profile::wind_dir, 0, Rule::fixed},
    {"spin_drift", &ballistic_profile::spin_drift, 0, Rule::fixed},
    {"twist", &ballistic_profile::twist, 120, Rule::fixed},
    {"twist_dir", &ballistic_profile::twist_dir, 1, Rule::fixed},
    {"diameter", &ballistic_profile::diameter, 308, Rule::fixed},
    {"length", &ballistic_profile::length, 40, Rule::fixed},
    {"drop_section", &ballistic_profile::drop_section, 0, Rule::outside_default, 0, 2},
    {"drop_unit", &ballistic_profile::drop_unit, 0, Rule::outside_default, 0, 2},
    {"drop_color", &ballistic_profile::drop_color, 4, Rule::outside_default, 1, 6},
    {"fov", &ballistic_profile::fov, 0, Rule::lens},
};

// ---- zeroing profile keys ----

constexpr int STYLE_DEFAULT = 1;
constexpr int STYLE_MAX_STORED = 7;
constexpr int COLOR_AUTO = 7;
constexpr int DISTANCE_MIN = 10;
constexpr int DISTANCE_MAX = 500;
constexpr int POINT_X_DEFAULT = 320;
constexpr int POINT_Y_DEFAULT = 256;
constexpr int OSD_X2_MAX = 2686;
constexpr int OSD_Y2_MAX = 2158;
constexpr int OSD_X2_CENTRE = 1344;  // the doubled overlay position of the default point
constexpr int OSD_Y2_CENTRE = 1078;
constexpr int HALF_PIXELS_PER_CLICK = 8;  // a press at 1x: the default counts follow the position
static_assert(SETTINGS_CLICKS_MAX < MISSING, "a click count the sight writes must not read as missing");

// ---- state ----

struct StoreState {
    // Per ballistic profile, whether its weight's format mark is known to be stored: found by the
    // last load, or written since by ui_ballistic_bullet_weight_save. A save writes the weight
    // alone only where this and a read at the time agree, so neither a wrong answer of that read
    // nor a failed read at the load can leave a weight beside no mark. Written by the load on the
    // user-interface thread, read by a save there or on the upgrade worker.
    std::array<std::atomic<bool>, UI_PROFILE_COUNT> weight_marked{};
};

StoreState state;

// ---- helpers ----

template <typename... Args>
const char *key_of(char (&buffer)[KEY_SIZE], const char *format, Args... args)
{
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

int clamp_int(int value, int lo, int hi) { return value < lo ? lo : value > hi ? hi : value; }

// a / b rounded to nearest, halves away from zero (b > 0).
int div_round(int a, int b) { return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b); }

bool within(int value, int lo, int hi) { return value >= lo && value <= hi; }

// What a load makes of a stored value outside the range the sight writes it in is said, so that
// a damaged or hand-edited file does not change the sight's settings unnoticed.
int noted(const char *key, int read, int loaded)
{
    if (loaded != read) printf("settings: %s=%d is outside the range the sight writes it in; it loads as %d\n", key, read, loaded);
    return loaded;
}

// A negative answer of the store may be a failed read: the default stands in for it.
int refuse_negative(int value, int fallback)
{
    if (value >= 0) return value;
    puts("app_conf_get_int fail");
    return fallback;
}

// Reads a field whose range holds negatives. The single-key read turns every negative answer into
// the default, which would lose a stored -10 degC; here the missing mark tells a missing key, any
// value within the range is accepted, and the rest is treated like every other key (a negative
// one as a failed read, a positive one as read). A failed read answers -1, which these fields may
// hold too: such an answer is asked once more, and only a second -1 is taken as stored, so one
// failed read does not turn a stored -12 degC into -1 degC for good.
int read_signed(const char *key, int fallback, int lo, int hi)
{
    int value = app_conf_get_int(key, MISSING);
    if (value == READ_FAILED && within(value, lo, hi)) value = app_conf_get_int(key, MISSING);
    if (value == MISSING) return fallback;
    if (within(value, lo, hi)) return value;
    if (value < 0) return refuse_negative(value, fallback);
    return noted(key, value, fallback);
}

int overlay_x2_of(int x)
{
    const int column = clamp_int(x, 0, 639);
    return (column * 1344 + 320) / 640 * 2;
}

int overlay_y2_of(int y)
{
    const int row = clamp_int(y, 0, 511);
    return (1079 - (row * 1080 + 256) / 512) * 2;
}

// Older stores marked the 50 mm lens 57, which loads as 1 without a word.
int load_lens(int stored)
{
    constexpr int OLDER_50MM_MARK = 57;
    const int lens = ui_lens_profile_normalize(stored);
    return stored == OLDER_50MM_MARK ? lens : noted(LENS_KEY, stored, lens);
}

void load_global(const GlobalKey &entry)
{
    const int value = app_conf_get_paras(entry.key, entry.fallback);
    const int repaired = entry.repair != nullptr ? entry.repair(value) : value;
    UI_REG->*entry.field = noted(entry.key, value, within(repaired, entry.lo, entry.hi) ? repaired : entry.fallback);
}

void load_zeroing_profile(int index)
{
    char key[KEY_SIZE];
    zeroing_profile &profile = UI_REG->profile[index];
    const int style = app_conf_get_paras(key_of(key, "profile%d.sytle", index), STYLE_DEFAULT);
    profile.style = noted(key, style, within(style, 0, STYLE_MAX_STORED) ? style : STYLE_DEFAULT);
    const int color = app_conf_get_paras(key_of(key, "profile%d.color", index), COLOR_AUTO);
    profile.color = noted(key, color, within(color, 3, 6) ? color : COLOR_AUTO);

    for (int j = 0; j < ZEROING_POINTS_USED; ++j) {
        zeroing_mcurve_point &point = profile.mcurve[j];
        const int distance_default = clamp_int(50 + 50 * j, DISTANCE_MIN, DISTANCE_MAX);
        const int distance = app_conf_get_paras(key_of(key, "profile%d.mcurve%d.distance", index, j), distance_default);
        point.distance = noted(key, distance, clamp_int(distance, DISTANCE_MIN, DISTANCE_MAX));
        const int x = app_conf_get_paras(key_of(key, "profile%d.mcurve%d.x", index, j), POINT_X_DEFAULT);
        point.x = noted(key, x, within(x, 80, 560) ? x : POINT_X_DEFAULT);
        const int y = app_conf_get_paras(key_of(key, "profile%d.mcurve%d.y", index, j), POINT_Y_DEFAULT);
        point.y = noted(key, y, within(y, 64, 448) ? y : POINT_Y_DEFAULT);

        const int osd_x2 = app_conf_get_paras(key_of(key, "profile%d.mcurve%d.osd_x2", index, j), overlay_x2_of(point.x));
        point.osd_x2 = noted(key, osd_x2, clamp_int(osd_x2, 0, OSD_X2_MAX));
        const int osd_y2 = app_conf_get_paras(key_of(key, "profile%d.mcurve%d.osd_y2", index, j), overlay_y2_of(point.y));
        point.osd_y2 = noted(key, osd_y2, clamp_int(osd_y2, 0, OSD_Y2_MAX));

        // Click counts are signed: a point left of or below the centre counts negative.
        point.display_x = read_signed(key_of(key, "profile%d.mcurve%d.display_x", index, j),
                                      div_round(point.osd_x2 - OSD_X2_CENTRE, HALF_PIXELS_PER_CLICK), SETTINGS_CLICKS_MIN,
                                      SETTINGS_CLICKS_MAX);
        point.display_y = read_signed(key_of(key, "profile%d.mcurve%d.display_y", index, j),
                                      div_round(OSD_Y2_CENTRE - point.osd_y2, HALF_PIXELS_PER_CLICK), SETTINGS_CLICKS_MIN,
                                      SETTINGS_CLICKS_MAX);
    }
}

// Two formats, told apart by "bullet_scale": grams x 100 now; older stores kept grams (1..9) or
// grams x 10 (anything else), and a missing mark reads as the default 0. No mark is ever stored
// negative, so a negative answer is a failed read: then neither format can be trusted and the
// weight is unknown, as when its own read fails. A weight stored negated is grams x 100 whatever
// the mark says: only a save that had not yet marked the profile leaves one (see
// ui_ballistic_bullet_weight_save).
int load_bullet(int index, const BallisticKey &entry)
{
    char key[KEY_SIZE];
    const int mark = app_conf_get_int(key_of(key, "ballistic%d.bullet_scale", index), 0);
    const bool mark_unknown = mark < 0;
    if (mark_unknown) puts("app_conf_get_int fail");
    const bool marked = mark == BULLET_SCALE_GRAMS_X100;
    state.weight_marked[index] = marked;
    const int fallback = marked || mark_unknown ? entry.fallback : OLD_BULLET_DEFAULT;
    const int stored = app_conf_get_int(key_of(key, "ballistic%d.bullet", index), fallback);
    if (stored <= -entry.lo && stored >= -entry.hi) return -stored;
    // 64-bit: a huge stored value must clamp, not overflow.
    const int64_t weight = refuse_negative(stored, fallback);
    if (mark_unknown) return entry.fallback;
    if (marked) return noted(key, static_cast<int>(weight), ui_ballistic_bullet_weight_normalize(static_cast<int>(weight)));
    const int64_t grams_x100 = weight >= 1 && weight <= 9 ? weight * 100 : weight * 10;
    return static_cast<int>(grams_x100 < entry.lo ? entry.lo : grams_x100 > entry.hi ? entry.hi : grams_x100);
}

struct LensMemory {
    int first_with_fov = -1;       // the first ballistic profile that had a stored fov
    bool current_had_fov = false;  // the profile numbered ballistic_index had one
};

// What the rules that repair a value as it is read make of it.
int repaired(const BallisticKey &entry, int value)
{
    switch (entry.rule) {
    case Rule::clamp: return clamp_int(value, entry.lo, entry.hi);
    case Rule::unit: return ui_ballistic_bullet_unit_normalize(value);
    default: return within(value, entry.lo, entry.hi) ? value : entry.fallback;
    }
}

void load_ballistic_profile(int index, LensMemory &lens)
{
    char key[KEY_SIZE];
    ballistic_profile &profile = UI_REG->ballistic[index];
    for (const BallisticKey &entry : BALLISTIC_KEYS) {
        const char *name = key_of(key, "ballistic%d.%s", index, entry.name);
        prop_word &field = profile.*entry.field;
        switch (entry.rule) {
        case Rule::clamp:
        case Rule::outside_default:
        case Rule::unit: {
            const int value = app_conf_get_paras(name, entry.fallback);
            field = noted(name, value, repaired(entry, value));
            break;
        }
        case Rule::signed_range: field = read_signed(name, entry.fallback, entry.lo, entry.hi); break;
        case Rule::bullet: field = load_bullet(index, entry); break;
        case Rule::fixed: field = entry.fallback; break;
        case Rule::lens: {
            const int stored = app_conf_get_paras(name, MISSING);
            if (stored == MISSING) {
                field = UI_REG->module_lens_profile.get();
                break;
            }
            field = ui_lens_profile_normalize(stored);
            if (lens.first_with_fov < 0) lens.first_with_fov = index;
            if (index == UI_REG->ballistic_index) lens.current_had_fov = true;
            break;
        }
        }
    }
}

void save_global(const char *key)
{
    if (std::strcmp(key, LENS_KEY) == 0) {
        app_conf_set_paras(key, ui_ballistic_lens_profile_get());
        return;
    }
    const GlobalKey *entry = find_global(key);
    if (entry != nullptr) app_conf_set_paras(key, UI_REG->*entry->field);
}

void save_zeroing_profile(int index)
{
    char key[KEY_SIZE];
    const zeroing_profile &profile = UI_REG->profile[index];
    app_conf_set_paras(key_of(key, "profile%d.sytle", index), profile.style);
    app_conf_set_paras(key_of(key, "profile%d.color", index), profile.color);
    for (int j = 0; j < ZEROING_POINTS_USED; ++j) {
        const zeroing_mcurve_point &point = profile.mcurve[j];
        app_conf_set_paras(key_of(key, "profile%d.mcurve%d.distance", index, j), point.distance);
        app_conf_set_paras(key_of(key, "profile%d.mcurve%d.x", index, j), point.x);
        app_conf_set_paras(key_of(key, "profile%d.mcurve%d.y", index, j), point.y);
        app_conf_set_paras(key_of(key, "profile%d.mcurve%d.osd_x2", index, j), point.osd_x2);
        app_conf_set_paras(key_of(key, "profile%d.mcurve%d.osd_y2", index, j), point.osd_y2);
        app_conf_set_paras(key_of(key, "profile%d.mcurve%d.display_x", index, j), point.display_x);
        app_conf_set_paras(key_of(key, "profile%d.mcurve%d.display_y", index, j), point.display_y);
    }
}

void save_ballistic_profile(int index)
{
    char key[KEY_SIZE];
    ballistic_profile &profile = UI_REG->ballistic[index];
    for (const BallisticKey &entry : BALLISTIC_KEYS) {
        const char *name = key_of(key, "ballistic%d.%s", index, entry.name);
        prop_word &field = profile.*entry.field;
        switch (entry.rule) {
        case Rule::outside_default:
            // A drag model outside its range is mended in the record before it is stored.
            if (entry.field == &ballistic_profile::drag_model && (field < entry.lo || field > entry.hi)) field = 0;
            app_conf_set_paras(name, field);
            break;
        case Rule::bullet: ui_ballistic_bullet_weight_save(index, field); break;
        case Rule::unit: app_conf_set_paras(name, ui_ballistic_bullet_unit_normalize(field)); break;
        case Rule::fixed: app_conf_set_paras(name, entry.fallback); break;
        default: app_conf_set_paras(name, field); break;
        }
    }
}

}  // namespace

int app_conf_file_init()
{
    if (app_conf_init() != 0) {
        puts("app_conf_file_init fail");
        return -1;
    }
    return 0;
}

int app_conf_get_paras(const char *key, int default_value)
{
    return refuse_negative(app_conf_get_int(key, default_value), default_value);
}

int app_conf_set_paras(const char *key, int value)
{
    if (app_conf_set_int(key, value) != 0) {
        puts("app_conf_set_int fail");
        return -1;
    }
    return 0;
}

int ui_ballistic_bullet_weight_save(int index, int weight)
{
    char weight_key[KEY_SIZE];
    char scale_key[KEY_SIZE];
    key_of(weight_key, "ballistic%d.bullet", index);
    key_of(scale_key, "ballistic%d.bullet_scale", index);
    const int grams_x100 = ui_ballistic_bullet_weight_normalize(weight);
    const bool known_index = index >= 0 && index < UI_PROFILE_COUNT;
    // The store takes one key at a time, and the weight and its mark would each give the other a
    // new meaning. Negated, the new weight loads as itself with or without the mark, so a save cut
    // before, between or after these writes leaves the old weight or the new one. After a failed
    // write the next one is not tried: it would leave the weight beside the wrong mark. The weight
    // goes alone only where the load (or an earlier marking) found the mark and the store still
    // answers it; marking a marked profile again costs two writes and changes no meaning.
    const bool marked = known_index && state.weight_marked[index] &&
                        app_conf_get_paras(scale_key, 0) == BULLET_SCALE_GRAMS_X100;
    if (!marked) {
        if (app_conf_set_paras(weight_key, -grams_x100) != 0) return -1;
        if (app_conf_set_paras(scale_key, BULLET_SCALE_GRAMS_X100) != 0) return -1;
        if (known_index) state.weight_marked[index] = true;
    }
    return app_conf_set_paras(weight_key, grams_x100);
}

void ui_device_paras_init()
{
    printf("*********%s.\n", __func__);
    app_conf_file_init();  // a store that is not ready answers every read with its default

    const int stored_lens = app_conf_get_paras(LENS_KEY, MISSING);
    const bool lens_missing = stored_lens == MISSING;

    for (const GlobalKey &entry : GLOBAL_KEYS_BEFORE_LENS) load_global(entry);
    UI_REG->wifi_on = 0;
    UI_REG->module_lens_profile = lens_missing ? 0 : load_lens(stored_lens);
    for (const GlobalKey &entry : GLOBAL_KEYS_AFTER_LENS) load_global(entry);

    for (int index = 0; index < UI_PROFILE_COUNT; ++index) load_zeroing_profile(index);

    LensMemory lens;
    for (int index = 0; index < UI_PROFILE_COUNT; ++index) load_ballistic_profile(index, lens);

    // Stores from before the lens key kept the lens in each ballistic profile: rebuild it from the
    // current profile's, else the first one stored.
    if (lens_missing) {
        const int current = ui_ballistic_index_normalize(UI_REG->ballistic_index);
        if (lens.current_had_fov)
            UI_REG->module_lens_profile = UI_REG->ballistic[current].fov.get();
        else if (lens.first_with_fov >= 0)
            UI_REG->module_lens_profile = UI_REG->ballistic[lens.first_with_fov].fov.get();
        app_conf_set_paras(LENS_KEY, UI_REG->module_lens_profile);
    }
    ui_ballistic_lens_profile_apply_all(UI_REG->module_lens_profile);
}

void ui_paras_save()
{
    printf("*********%s.\n", __func__);
    UI_REG->profile_index = ui_profile_index_normalize(UI_REG->profile_index);
    UI_REG->ballistic_index = ui_ballistic_index_normalize(UI_REG->ballistic_index);
    for (const char *key : SAVE_ORDER) save_global(key);
    for (int index = 0; index < UI_PROFILE_COUNT; ++index) save_zeroing_profile(index);
    ui_ballistic_lens_profile_apply_all(UI_REG->module_lens_profile);
    for (int index = 0; index < UI_PROFILE_COUNT; ++index) save_ballistic_profile(index);
    sync();
}

void ui_device_paras_reset()
{
    printf("*********%s.\n", __func__);
    for (const ResetStep &step : RESET_ORDER) {
        if (step.key == nullptr) {
            UI_REG->wifi_on = 0;
            continue;
        }
        if (std::strcmp(step.key, LENS_KEY) == 0) {
            app_conf_set_paras(LENS_KEY, 0);
            UI_REG->module_lens_profile = 0;
            continue;
        }
        const GlobalKey *entry = find_global(step.key);
        if (entry == nullptr) continue;
        if (step.also_record) UI_REG->*entry->field = entry->fallback;
        app_conf_set_paras(step.key, entry->fallback);
    }
    ui_v_edit_distance_index.current = 0;
    main_menu_select = 0;
}
