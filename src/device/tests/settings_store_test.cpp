// The settings record's load with its repairs, the whole-record save and the factory reset, over
// the stand-in's key-value store.
#include "device_test_support.h"

#include "device/settings_store.h"
#include "device/value_props.h"
#include "settings_menus/system_menu.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <fstream>
#include <map>
#include <set>

namespace {

using Seeds = std::vector<std::pair<std::string, int>>;

// Each test starts from a reset test store and a cleared record. load() runs the start-up load and
// save() runs the whole-record save, and both capture their printed output so a test can search
// what was said.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin_reset();
        clear_record();
    }

    captured_output load()
    {
        return capture_output([] { ui_device_paras_init(); });
    }

    captured_output save()
    {
        return capture_output([] { ui_paras_save(); });
    }
};

// ---- load repairs ----

struct RepairCase {
    const char *name;
    // Key-value pairs seeded before the load; an empty list leaves every key missing.
    Seeds stored;
    // Reads the one field under test after the load, as an int so that a prop_word compares with
    // `expected`.
    int (*field)();
    int expected;
};

class LoadRepair : public Settings, public ::testing::WithParamInterface<RepairCase> {};

// Only the case's keys are seeded, so every other key loads as its default and cannot hide the
// repair under test.
TEST_P(LoadRepair, StoredValueLoadsRepaired)
{
    seed_store(GetParam().stored);
    load();
    EXPECT_EQ(GetParam().field(), GetParam().expected);
}

// A reference into the live record, so it must be read after the load it checks.
const zeroing_mcurve_point &point(int profile, int j) { return UI_REG->profile[profile].mcurve[j]; }

// Worked examples: the main zoom keeps 10..80 in steps of 10, so 35 and 31 both go up to 40 and 11
// goes to 20, while 5 and 95 clamp to 10 and 80. The picture-in-picture zoom keeps 10..40 in
// fives, so 21 and 23 give 25 and 36 gives 40. A point at x 600 or y 40 falls back to 320 or 256.
// An osd_x2 of 1356 lies 12 past the 1344 that the point (320, 256) maps to, and it loads as 2
// clicks, not 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadRepair,
    ::testing::Values(
        // Main zoom: limits, else rounded up to a whole step.
        RepairCase{"ZoomRoundsUp", {{"image.zoom", 35}}, [] { return int(UI_REG->image_zoom); }, 40},
        RepairCase{"ZoomJustAboveAStepRoundsUp", {{"image.zoom", 31}}, [] { return int(UI_REG->image_zoom); }, 40},
        RepairCase{"ZoomJustAboveOneXRoundsUp", {{"image.zoom", 11}}, [] { return int(UI_REG->image_zoom); }, 20},
        RepairCase{"ZoomBelowRange", {{"image.zoom", 5}}, [] { return int(UI_REG->image_zoom); }, 10},
        RepairCase{"ZoomAboveRange", {{"image.zoom", 95}}, [] { return int(UI_REG->image_zoom); }, 80},
        RepairCase{"ZoomOnAStep", {{"image.zoom", 60}}, [] { return int(UI_REG->image_zoom); }, 60},
        // Picture-in-picture zoom: limits, else rounded up to a multiple of 5.
        RepairCase{"PipZoomRoundsUp", {{"image.pip_zoom", 23}}, [] { return int(UI_REG->image_pip_zoom); }, 25},
        RepairCase{"PipZoomJustAboveAStepRoundsUp", {{"image.pip_zoom", 21}}, [] { return int(UI_REG->image_pip_zoom); }, 25},
        RepairCase{"PipZoomJustBelowTheTopRoundsUp", {{"image.pip_zoom", 36}}, [] { return int(UI_REG->image_pip_zoom); }, 40},
        RepairCase{"PipZoomBelowRange", {{"image.pip_zoom", 7}}, [] { return int(UI_REG->image_pip_zoom); }, 10},
        RepairCase{"PipZoomAboveRange", {{"image.pip_zoom", 41}}, [] { return int(UI_REG->image_pip_zoom); }, 40},
        RepairCase{"PipModeAboveRange", {{"module.pip", 4}}, [] { return int(UI_REG->module_pip); }, 0},
        RepairCase{"PipPositionAboveRange", {{"image.pip_position", 9}}, [] { return int(UI_REG->image_pip_position); }, 0},
        RepairCase{"SmartBallisticsOnlyOne", {{"smart_ballistics", 2}}, [] { return int(UI_REG->smart_ballistics_on); }, 0},
        RepairCase{"ProfileIndexAboveRange", {{"profile_index", 10}}, [] { return int(UI_REG->profile_index); }, 0},
        RepairCase{"BallisticIndexAboveRange", {{"ballistic_index", 12}}, [] { return int(UI_REG->ballistic_index); }, 0},
        // A stored negative reads as missing for every key whose range has no negatives.
        RepairCase{"NegativeReadsAsDefault", {{"oled_brightness", -2}}, [] { return int(UI_REG->oled_brightness); }, 5},
        // Zeroing profiles.
        RepairCase{"WhiteReticleBecomesAutomatic", {{"profile3.color", 2}}, [] { return int(UI_REG->profile[3].color); }, 7},
        RepairCase{"BlueReticleStays", {{"profile3.color", 5}}, [] { return int(UI_REG->profile[3].color); }, 5},
        RepairCase{"UnknownStyleBecomesOne", {{"profile1.sytle", 9}}, [] { return int(UI_REG->profile[1].style); }, 1},
        RepairCase{"NoReticleStays", {{"profile1.sytle", 0}}, [] { return int(UI_REG->profile[1].style); }, 0},
        RepairCase{"PointColumnOutsideAimArea", {{"profile0.mcurve1.x", 600}}, [] { return int(point(0, 1).x); }, 320},
        RepairCase{"PointRowOutsideAimArea", {{"profile0.mcurve1.y", 40}}, [] { return int(point(0, 1).y); }, 256},
        RepairCase{"MissingDistanceOfPointTwo", {}, [] { return int(point(4, 2).distance); }, 150},
        RepairCase{"DistanceClampedUp", {{"profile4.mcurve0.distance", 5}}, [] { return int(point(4, 0).distance); }, 10},
        RepairCase{"DistanceClampedDown", {{"profile4.mcurve3.distance", 900}}, [] { return int(point(4, 3).distance); }, 500},
        RepairCase{"OverlayColumnClamped", {{"profile2.mcurve0.osd_x2", 3000}}, [] { return int(point(2, 0).osd_x2); }, 2686},
        // Missing overlay keys follow the repaired point; missing clicks follow the overlay.
        RepairCase{"OverlayFromPointX", {{"profile2.mcurve0.x", 100}}, [] { return int(point(2, 0).osd_x2); }, 420},
        RepairCase{"OverlayFromPointY", {{"profile2.mcurve0.y", 100}}, [] { return int(point(2, 0).osd_y2); }, 1736},
        RepairCase{"ClicksFromOverlayX", {{"profile2.mcurve0.osd_x2", 1300}}, [] { return int(point(2, 0).display_x); }, -6},
        RepairCase{"ClicksRoundHalfAwayFromZero", {{"profile2.mcurve0.osd_x2", 1356}}, [] { return int(point(2, 0).display_x); }, 2},
        RepairCase{"ClicksFromOverlayY", {{"profile2.mcurve0.osd_y2", 1000}}, [] { return int(point(2, 0).display_y); }, 10},
        // Click counts are signed: a stored negative count is a count, not a failure.
        RepairCase{"NegativeClickCountKept", {{"profile6.mcurve2.display_x", -3}}, [] { return int(point(6, 2).display_x); }, -3},
        RepairCase{"NegativeVerticalClicksKept", {{"profile6.mcurve2.display_y", -41}}, [] { return int(point(6, 2).display_y); }, -41},
        // A press moves the point 1 half pixel at 8x: counts are not bounded by the position.
        RepairCase{"ClicksPastTheOverlayEdgeKept", {{"profile6.mcurve2.display_x", 200}}, [] { return int(point(6, 2).display_x); }, 200},
        // Ballistic profiles.
        RepairCase{"VelocityClampedUp", {{"ballistic2.v0", 20}}, [] { return int(UI_REG->ballistic[2].v0); }, 50},
        RepairCase{"VelocityClampedDown", {{"ballistic2.v0", 2000}}, [] { return int(UI_REG->ballistic[2].v0); }, 1500},
        RepairCase{"UnknownDragModel", {{"ballistic2.drag_model", 3}}, [] { return int(UI_REG->ballistic[2].drag_model); }, 0},
        RepairCase{"DropColourOutsideRange", {{"ballistic2.drop_color", 7}}, [] { return int(UI_REG->ballistic[2].drop_color); }, 4},
        RepairCase{"BulletUnitOnlyOne", {{"ballistic2.bullet_unit", 3}}, [] { return int(UI_REG->ballistic[2].bullet_unit); }, 0},
        RepairCase{"WindNeverRead", {{"ballistic2.wind_speed", 55}}, [] { return int(UI_REG->ballistic[2].wind_speed); }, 0},
        RepairCase{"TwistNeverRead", {{"ballistic2.twist", 90}}, [] { return int(UI_REG->ballistic[2].twist); }, 120},
        // The temperature's range holds negatives: a frosty -30..-1 degC survives a restart.
        RepairCase{"FrostTemperatureKept", {{"ballistic5.temp", -10}}, [] { return int(UI_REG->ballistic[5].temp); }, -10},
        // -1 is also how the store answers a failed read: asked again, it still comes back.
        RepairCase{"MinusOneDegreeKept", {{"ballistic5.temp", -1}}, [] { return int(UI_REG->ballistic[5].temp); }, -1},
        RepairCase{"ColdestTemperatureKept", {{"ballistic5.temp", -30}}, [] { return int(UI_REG->ballistic[5].temp); }, -30},
        RepairCase{"TemperatureBelowRange", {{"ballistic5.temp", -31}}, [] { return int(UI_REG->ballistic[5].temp); }, 20},
        RepairCase{"MissingTemperature", {}, [] { return int(UI_REG->ballistic[5].temp); }, 20}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

// A value outside the range the sight writes it in loads as the key's default, or as its own
// repair where it has one, and the load says which.
TEST_F(Settings, AValueTheSightNeverWritesLoadsRepairedAndSaysSo)
{
    // One row per key. The stored value lies outside what the sight writes, and `loaded` is both
    // what the field must hold and what the message must name. For several keys, such as
    // image.zoom 95 clamped to 80 or a weight's v0 1501 clamped to 1500, that is the key's own
    // repair rather than its default.
    const struct {
        const char *key;
        int stored;
        int (*field)();
        int loaded;
    } cases[] = {
        {"image.brightness", INT_MAX, [] { return int(UI_REG->image_brightness); }, 3},
        {"image.sharpness", 6, [] { return int(UI_REG->image_sharpness); }, 3},
        {"oled_brightness", 0, [] { return int(UI_REG->oled_brightness); }, 5},
        {"image.scene", 3, [] { return int(UI_REG->image_scene); }, 0},
        {"module.watermark", 2, [] { return int(UI_REG->module_watermark); }, 1},
        {"lrf.x", 99999, [] { return int(UI_REG->lrf_x); }, 672},
        {"lrf.y", 1080, [] { return int(UI_REG->lrf_y); }, 540},
        {"dpcali.x", 640, [] { return int(UI_REG->dpcali_x); }, 320},
        {"local_language", 14, [] { return int(UI_REG->local_language); }, 0},  // the language the texts showed
        {"image.zoom", 95, [] { return int(UI_REG->image_zoom); }, 80},
        {"profile1.sytle", 8, [] { return int(UI_REG->profile[1].style); }, 1},
        {"profile1.mcurve3.osd_x2", 2687, [] { return int(point(1, 3).osd_x2); }, 2686},
        {"ballistic2.v0", 1501, [] { return int(UI_REG->ballistic[2].v0); }, 1500},
        {"ballistic2.bc", 0, [] { return int(UI_REG->ballistic[2].bc); }, 80},
        {"ballistic2.pressure", 859, [] { return int(UI_REG->ballistic[2].pressure); }, 1011},
        {"ballistic2.temp", 51, [] { return int(UI_REG->ballistic[2].temp); }, 20},
        {"ballistic2.atmosphere", 2, [] { return int(UI_REG->ballistic[2].atmosphere); }, 1},
        {"ballistic2.humidity", 101, [] { return int(UI_REG->ballistic[2].humidity); }, 0},
        {"ballistic2.base_h", 301, [] { return int(UI_REG->ballistic[2].base_h); }, 50},
        {"ballistic2.zero_dis", 9, [] { return int(UI_REG->ballistic[2].zero_dis); }, 50},
        {"ballistic2.slope", 2, [] { return int(UI_REG->ballistic[2].slope); }, 0},
        {"ballistic2.drop_section", 3, [] { return int(UI_REG->ballistic[2].drop_section); }, 0},
        {"ballistic2.drop_unit", 99999, [] { return int(UI_REG->ballistic[2].drop_unit); }, 0},
    };
    // The store and the record start again for each key, so exactly one key is stored and only its
    // message is expected.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        standin_reset();
        clear_record();
        seed_store({{c.key, c.stored}});
        const captured_output output = load();
        EXPECT_EQ(c.field(), c.loaded);
        // The expected line is built from the key and the two numbers, for example "settings:
        // image.sharpness=6 is outside the range the sight writes it in; it loads as 3". Any
        // change to that wording breaks every row.
        const std::string said = std::string("settings: ") + c.key + "=" + std::to_string(c.stored) +
                                 " is outside the range the sight writes it in; it loads as " + std::to_string(c.loaded) + "\n";
        EXPECT_NE(output.out.find(said), std::string::npos) << output.out;
    }
}

// Only the point is stored. Its missing overlay keys come from the point, so (320, 256) gives
// (1344, 1078). Its missing click keys come from that overlay, and here the overlay sits where the
// click count is zero.
TEST_F(Settings, ADefaultPointLoadsAtTheOverlayCentreWithNoClicks)
{
    seed_store({{"profile0.mcurve0.x", 320}, {"profile0.mcurve0.y", 256}});
    load();
    const zeroing_mcurve_point &p = point(0, 0);
    EXPECT_EQ(int(p.osd_x2), 1344);
    EXPECT_EQ(int(p.osd_y2), 1078);
    EXPECT_EQ(int(p.display_x), 0);
    EXPECT_EQ(int(p.display_y), 0);
}

// With nothing stored, every read misses. There are 30 global reads, plus 30 per zeroing profile
// and 17 per ballistic profile, which makes 500 for ten profiles. No miss may print a read
// failure. The load also writes the lens it chose, 0, back into the store.
TEST_F(Settings, AnEmptyStoreLoadsEveryDefaultAndWritesTheLens)
{
    const captured_output output = load();
    EXPECT_EQ(int(UI_REG->image_brightness), 3);
    EXPECT_EQ(int(UI_REG->module_shutter_mode), 1);
    EXPECT_EQ(int(UI_REG->module_watermark), 1);
    EXPECT_EQ(int(UI_REG->lrf_x), 672);
    EXPECT_EQ(int(UI_REG->lrf_y), 540);
    EXPECT_EQ(int(UI_REG->local_language), 1);
    EXPECT_EQ(int(UI_REG->image_pip_zoom), 20);
    for (const zeroing_profile &profile : UI_REG->profile) {
        EXPECT_EQ(int(profile.style), 1);
        EXPECT_EQ(int(profile.color), 7);
        for (int j = 0; j < ZEROING_POINTS_USED; ++j) EXPECT_EQ(int(profile.mcurve[j].distance), 50 + 50 * j);
        // Points from ZEROING_POINTS_USED up to the eighth are never loaded, so they keep the zero
        // of a cleared record.
        for (int j = ZEROING_POINTS_USED; j < 8; ++j) EXPECT_EQ(int(profile.mcurve[j].distance), 0) << "unused points stay zero";
    }
    for (const ballistic_profile &profile : UI_REG->ballistic) {
        EXPECT_EQ(int(profile.v0), 280);
        EXPECT_EQ(int(profile.bullet), 2000);
        // fov is not read from the store; it follows the lens, which is 0 here.
        EXPECT_EQ(int(profile.fov), 0);
    }
    EXPECT_EQ(int(UI_REG->module_lens_profile), 0);
    EXPECT_EQ(standin_conf_value("module.lens_profile"), 0);
    EXPECT_EQ(trace_count("app_conf_get_int("), 500) << "30 global keys, 30 per zeroing and 17 per ballistic profile";
    EXPECT_EQ(output.out.find("app_conf_get_int fail"), std::string::npos);
}

// ---- bullet weight formats ----

struct BulletCase {
    const char *name;
    Seeds stored;
    int expected;  // grams x 100
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const BulletCase &c, std::ostream *os) { *os << c.name; }

class BulletWeight : public Settings, public ::testing::WithParamInterface<BulletCase> {};

TEST_P(BulletWeight, LoadsInGramsTimesHundred)
{
    seed_store(GetParam().stored);
    load();
    EXPECT_EQ(int(UI_REG->ballistic[1].bullet), GetParam().expected);
}

// Without the mark 100, a weight is in the older format. A small number is whole grams (9 gives
// 900) and a larger one is tenths (150 gives 1500); the result is then clamped to 100..5000, so 0
// gives 100 and 900 gives 5000. 429496730 times 10 is 4294967300, which is 4 past 2 to the 32nd,
// so a 32-bit product would wrap to 4; the case expects the clamp instead. With the mark, the
// number is already grams x 100 and is only clamped. A missing weight gives 2000.
INSTANTIATE_TEST_SUITE_P(
    Formats, BulletWeight,
    ::testing::Values(BulletCase{"OldWholeGrams", {{"ballistic1.bullet", 5}}, 500},
                      BulletCase{"OldNineGrams", {{"ballistic1.bullet", 9}}, 900},
                      BulletCase{"OldTenthsOfGrams", {{"ballistic1.bullet", 150}}, 1500},
                      BulletCase{"OldZero", {{"ballistic1.bullet", 0}}, 100},
                      BulletCase{"OldTooHeavy", {{"ballistic1.bullet", 900}}, 5000},
                      BulletCase{"OldMissing", {}, 2000},
                      BulletCase{"OldHugeDoesNotOverflow", {{"ballistic1.bullet", INT_MAX - 1}}, 5000},
                      BulletCase{"OldLargeDoesNotWrap", {{"ballistic1.bullet", 429496730}}, 5000},
                      BulletCase{"OtherScaleIsOld", {{"ballistic1.bullet_scale", 10}, {"ballistic1.bullet", 150}}, 1500},
                      BulletCase{"NewTooHeavy", {{"ballistic1.bullet_scale", 100}, {"ballistic1.bullet", 7000}}, 5000},
                      BulletCase{"NewTooLight", {{"ballistic1.bullet_scale", 100}, {"ballistic1.bullet", 50}}, 100},
                      BulletCase{"NewInRange", {{"ballistic1.bullet_scale", 100}, {"ballistic1.bullet", 1234}}, 1234},
                      BulletCase{"NewMissing", {{"ballistic1.bullet_scale", 100}}, 2000},
                      // A weight stored negated is grams x 100 whatever the mark: a save cut while
                      // marking the format leaves it.
                      BulletCase{"NegatedWithoutMark", {{"ballistic1.bullet", -1234}}, 1234},
                      BulletCase{"NegatedBesideOtherMark", {{"ballistic1.bullet_scale", 10}, {"ballistic1.bullet", -150}}, 150},
                      BulletCase{"NegatedBesideMark", {{"ballistic1.bullet_scale", 100}, {"ballistic1.bullet", -1234}}, 1234},
                      BulletCase{"NegatedLightest", {{"ballistic1.bullet", -100}}, 100},
                      BulletCase{"NegatedHeaviest", {{"ballistic1.bullet", -5000}}, 5000},
                      // Any other negative reads as a failed read did before: the default.
                      BulletCase{"OldNegativeTooLight", {{"ballistic1.bullet", -99}}, 2000},
                      BulletCase{"OldNegativeTooHeavy", {{"ballistic1.bullet", -5001}}, 2000},
                      BulletCase{"NewNegativeTooLight", {{"ballistic1.bullet_scale", 100}, {"ballistic1.bullet", -1}}, 2000},
                      BulletCase{"NewLowestInt", {{"ballistic1.bullet_scale", 100}, {"ballistic1.bullet", INT_MIN}}, 2000}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

// ---- a save cut short ----

// How a save is cut at one write: that write fails and the save goes on (a full card), or that
// write and every later one never reach the store (a kill, the power lost).
enum class Cut { failed_write, power_lost };

// One starting store for SaveCutShort; `name` names the instantiated test and is what PrintTo
// shows.
struct CutStore {
    const char *name;
    Seeds stored;
};

// Three kinds of store before the save: never saved, written by an older program (no format
// marks: whole grams, tenths, zero, another mark, missing, and a weight left negated by an earlier
// cut), and saved by this one.
const CutStore CUT_STORES[] = {
    {"NewStore", {}},
    {"OlderFormat",
     {{"ballistic0.bullet", 5}, {"ballistic1.bullet", 150}, {"ballistic2.bullet", 0}, {"ballistic3.bullet", 233},
      {"ballistic4.bullet", 9}, {"ballistic5.bullet_scale", 10}, {"ballistic5.bullet", 120}, {"ballistic7.bullet", -2500},
      {"ballistic8.bullet", 1}, {"ballistic9.bullet", 480}}},
    {"Marked",
     {{"ballistic0.bullet", 1000}, {"ballistic1.bullet", 1100}, {"ballistic2.bullet", 1200}, {"ballistic3.bullet", 1300},
      {"ballistic4.bullet", 1400}, {"ballistic5.bullet", 1500}, {"ballistic6.bullet", 1600}, {"ballistic7.bullet", 1700},
      {"ballistic8.bullet", 1800}, {"ballistic9.bullet", 1900}, {"ballistic0.bullet_scale", 100},
      {"ballistic1.bullet_scale", 100}, {"ballistic2.bullet_scale", 100}, {"ballistic3.bullet_scale", 100},
      {"ballistic4.bullet_scale", 100}, {"ballistic5.bullet_scale", 100}, {"ballistic6.bullet_scale", 100},
      {"ballistic7.bullet_scale", 100}, {"ballistic8.bullet_scale", 100}, {"ballistic9.bullet_scale", 100}}},
};

void PrintTo(const CutStore &store, std::ostream *os) { *os << store.name; }

// The weights the save stores: none of them, nor 5000 (where an older-format reading of a weight
// is clamped), equal to a weight before it.
int new_weight(int profile) { return 1111 + 37 * profile; }

// Parameterized over the three starting stores. Each cut_save call rebuilds the store from the
// parameter, so one cut cannot leak into the next.
class SaveCutShort : public Settings, public ::testing::WithParamInterface<CutStore> {
protected:
    // Loads the store, changes every weight and saves, cut at write `write` (0 the first); then
    // loads again into an empty record. True when the cut landed within the save.
    bool cut_save(Cut cut, int write, std::array<int, UI_PROFILE_COUNT> &before)
    {
        // Only the store starts again: a whole device reset clears the frame too, which under a
        // sanitizer costs more than the save, and nothing here reads the trace.
        standin_conf_set_path("");
        standin_trace_keep(false);
        clear_record();
        // Seeding and loading the parameter's store lets the load note which weights it found
        // unmarked, and that decides how many writes the save makes.
        seed_store(GetParam().stored);
        load();
        for (int i = 0; i < UI_PROFILE_COUNT; ++i) {
            before[i] = UI_REG->ballistic[i].bullet;
            // Each profile gets a weight that the test asserts differs from the one loaded, so a
            // reload tells which writes landed.
            UI_REG->ballistic[i].bullet = new_weight(i);
        }
        // After `write` writes, the next write answers 1, a failure; with -1 every later write
        // does too. These are the failed_write and power_lost cuts.
        standin_script_value_after("app_conf_set_int", write, cut == Cut::failed_write ? 1 : -1, 1);
        const captured_output output = save();
        // Disarmed before the reload, so any write the load itself makes, such as the lens, goes
        // through.
        standin_script_value("app_conf_set_int", 0, 0);
        clear_record();
        load();
        // A printed write failure is the only sign that the cut fell inside the save; once `write`
        // passes the save's last write, nothing fails.
        return output.out.find("app_conf_set_int fail") != std::string::npos;
    }
};

TEST_P(SaveCutShort, EveryWeightLoadsAsItsOldOrItsNewValue)
{
    // For each kind of cut, the cut moves one write later on every pass until it misses the save;
    // that uncut save must then store every new weight.
    for (const Cut cut : {Cut::failed_write, Cut::power_lost}) {
        int cuts = 0;
        for (int write = 0;; ++write) {
            SCOPED_TRACE(std::string(cut == Cut::failed_write ? "failed" : "power lost at") + " write " +
                         std::to_string(write + 1));
            std::array<int, UI_PROFILE_COUNT> before{};
            const bool landed = cut_save(cut, write, before);
            std::string kept;  // per profile: n new, o old
            for (int i = 0; i < UI_PROFILE_COUNT; ++i) {
                const int weight = UI_REG->ballistic[i].bullet;
                // A new weight equal to the old one would let every outcome pass, so this guards
                // the check below.
                ASSERT_NE(before[i], new_weight(i));
                EXPECT_TRUE(weight == before[i] || weight == new_weight(i))
                    << "profile " << i << ": " << weight << ", neither " << before[i] << " nor " << new_weight(i);
                // Builds one letter per profile; for example "nnnooooooo" after a power cut inside
                // profile 3.
                kept += weight == new_weight(i) ? 'n' : 'o';
            }
            if (!landed) {
                EXPECT_EQ(kept, "nnnnnnnnnn");
                break;
            }
            ++cuts;
            if (cut == Cut::failed_write) {
                // A single failed write can cost at most one profile its new weight, because the
                // save carries on with every later write.
                EXPECT_LE(std::count(kept.begin(), kept.end(), 'o'), 1) << kept << ": the save goes on";
            } else {
                // After a power cut, the profiles form a run of new weights followed by old ones.
                // An old profile before a new one ("on") would mean writes landed out of order.
                EXPECT_EQ(kept.find("on"), std::string::npos) << kept << ": profiles are saved in order";
            }
            // Stops at the first failing write so that one fault is not reported again for
            // hundreds of writes.
            if (HasFailure()) return;
        }
        // 569 is the write count of a save on a store whose weights are all marked. Stores with
        // unmarked weights need more writes per save, so they are cut at least as often.
        EXPECT_GE(cuts, 569) << "every write of the save was cut once";
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, SaveCutShort, ::testing::ValuesIn(CUT_STORES),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

// ---- the lens ----

struct LensCase {
    const char *name;
    Seeds stored;
    int expected_lens;
    // Whether the load must write the chosen lens back; a lens read from the store is not
    // rewritten.
    bool lens_written;
};

class LensRebuild : public Settings, public ::testing::WithParamInterface<LensCase> {};

// Every ballistic profile's fov must equal the lens. The lens key is written exactly once when it
// was chosen, and never when it was read.
TEST_P(LensRebuild, EveryProfileFollowsTheLens)
{
    seed_store(GetParam().stored);
    load();
    EXPECT_EQ(int(UI_REG->module_lens_profile), GetParam().expected_lens);
    for (const ballistic_profile &profile : UI_REG->ballistic) EXPECT_EQ(int(profile.fov), GetParam().expected_lens);
    EXPECT_EQ(trace_count("app_conf_set_int(module.lens_profile, " + std::to_string(GetParam().expected_lens) + ")"),
              GetParam().lens_written ? 1 : 0);
}

// With no stored lens, the lens comes from the current ballistic profile's stored fov (57 gives
// 1), else from the first profile that has one. Profile 5 in the third case has none, so profile
// 1's 1 wins; in the fourth, profile 2 stores 0 and that beats profile 1. A stored lens wins over
// every fov; an older 57 reads as 1 and an unknown 3 as 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, LensRebuild,
    ::testing::Values(
        LensCase{"EmptyStore", {}, 0, true},
        LensCase{"FromTheCurrentProfile", {{"ballistic_index", 3}, {"ballistic3.fov", 57}, {"ballistic0.fov", 0}}, 1, true},
        LensCase{"FromTheFirstProfileWithOne", {{"ballistic_index", 5}, {"ballistic1.fov", 1}, {"ballistic2.fov", 0}}, 1, true},
        LensCase{"CurrentProfileBeatsTheFirst", {{"ballistic_index", 2}, {"ballistic1.fov", 1}, {"ballistic2.fov", 0}}, 0, true},
        LensCase{"StoredLensWinsOverEveryFov", {{"module.lens_profile", 0}, {"ballistic0.fov", 1}, {"ballistic4.fov", 57}}, 0, false},
        LensCase{"OldFiftyMillimetreCode", {{"module.lens_profile", 57}}, 1, false},
        LensCase{"UnknownLensCode", {{"module.lens_profile", 3}}, 0, false}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

// ---- single keys ----

TEST_F(Settings, SingleKeyReadTurnsANegativeAnswerIntoTheDefault)
{
    // app_conf_get_paras turns a negative answer into the given default and reports it; a key
    // absent from the store also gives the default, 17 here.
    seed_store({{"mic", -4}});
    const captured_output output = capture_output([] { EXPECT_EQ(app_conf_get_paras("mic", 1), 1); });
    EXPECT_NE(output.out.find("app_conf_get_int fail"), std::string::npos);
    EXPECT_EQ(app_conf_get_paras("absent.key", 17), 17);
}

TEST_F(Settings, StoreFailuresFallBackWithTheirMessages)
{
    seed_store({{"image.palette", 4}});
    // The store's init fails once. The load reports it, and every field takes its default even
    // though image.palette 4 is stored, including a temperature of 20.
    standin_script_result("app_conf_init", 1, 1);
    captured_output output = load();
    EXPECT_NE(output.out.find("app_conf_file_init fail"), std::string::npos);
    EXPECT_EQ(int(UI_REG->image_palette), 0) << "a store that is not ready answers defaults";
    EXPECT_EQ(int(UI_REG->ballistic[0].temp), 20);

    // The next read answers -1 once: the load reports the failure, and the palette still loads its
    // stored 4.
    standin_script_value("app_conf_get_int", 1, -1);
    output = load();
    EXPECT_NE(output.out.find("app_conf_get_int fail"), std::string::npos);
    EXPECT_EQ(int(UI_REG->image_palette), 4);

    // The next write fails: app_conf_set_paras answers -1, reports it and leaves the stored 4 in
    // place.
    standin_script_result("app_conf_set_int", 1, 1);
    output = capture_output([] { EXPECT_EQ(app_conf_set_paras("image.palette", 2), -1); });
    EXPECT_NE(output.out.find("app_conf_set_int fail"), std::string::npos);
    EXPECT_EQ(standin_conf_value("image.palette"), 4);
}

// ---- the keys and the whole record ----

// The global keys with the field each fills, its factory value and a value far from it, written
// out here independently of the store's own tables.
constexpr int KEPT = -1;  // the factory reset leaves the key alone

// One global key: the record field it fills, as a member pointer usable on any ui_prop; its
// factory value or KEPT; and a value that differs from it.
struct GlobalField {
    const char *key;
    prop_word ui_prop::*field;
    int factory;
    int other;
};

// Thirty keys: the 29 that the whole-record save writes, in the order it writes them, with
// image.zoom placed between lrf_state and image.pip_zoom.
constexpr GlobalField GLOBAL_FIELDS[] = {
    {"image.palette", &ui_prop::image_palette, 0, 4},
    {"image.brightness", &ui_prop::image_brightness, 3, 5},
    {"oled_brightness", &ui_prop::oled_brightness, 5, 9},
    {"image.contrast", &ui_prop::image_contrast, 3, 2},
    {"module.ultra_clear", &ui_prop::module_ultra_clear, 0, 1},
    {"module.pip", &ui_prop::module_pip, 0, 2},
    {"image.sharpness", &ui_prop::image_sharpness, 3, 4},
    {"image.scene", &ui_prop::image_scene, 0, 1},
    {"smart_ballistics", &ui_prop::smart_ballistics_on, 0, 1},
    {"lrf_state", &ui_prop::lrf_mode, 0, 1},
    {"image.zoom", &ui_prop::image_zoom, 10, 40},
    {"image.pip_zoom", &ui_prop::image_pip_zoom, 20, 35},
    {"image.pip_position", &ui_prop::image_pip_position, 0, 3},
    {"module.hotspot_track", &ui_prop::module_hotspot_track, 0, 1},
    {"module.watermark", &ui_prop::module_watermark, 1, 0},
    {"recoil_video", &ui_prop::recoil_video, 0, 1},
    {"mic", &ui_prop::mic, 0, 1},
    {"module.burn_protect", &ui_prop::module_burn_protect, 1, 0},
    {"ui_prop.osd", &ui_prop::osd, 1, 0},
    {"module.shutter_mode", &ui_prop::module_shutter_mode, 1, 0},
    {"module.compass", &ui_prop::module_compass, 0, 1},
    {"module.lens_profile", &ui_prop::module_lens_profile, 0, 1},
    {"module.time_unit", &ui_prop::module_time_unit, 0, 1},
    {"lrf.x", &ui_prop::lrf_x, KEPT, 700},
    {"lrf.y", &ui_prop::lrf_y, KEPT, 500},
    {"dpcali.x", &ui_prop::dpcali_x, 320, 100},
    {"dpcali.y", &ui_prop::dpcali_y, 256, 200},
    {"local_language", &ui_prop::local_language, 1, 3},
    {"profile_index", &ui_prop::profile_index, 0, 7},
    {"ballistic_index", &ui_prop::ballistic_index, 0, 6},
};

// The record as a row of words, for comparisons that miss no field.
int32_t record_word(const ui_prop &record, size_t index) { return reinterpret_cast<const prop_word *>(&record)[index]; }
// The record's size in words. Word-by-word comparison covers every field only while ui_prop holds
// nothing but prop_word members.
constexpr size_t RECORD_WORDS = sizeof(ui_prop) / sizeof(prop_word);

// Names word `index` for a failure message. It is the global key whose field sits there; else
// "profileN word M" for words before profile_index, counted from the record's start; else
// "ballisticN word M" between the first ballistic v0 and ballistic_index; else the bare index.
std::string word_name(size_t index)
{
    // Never read for its values; only its members' addresses give each field's word offset.
    const ui_prop probe{};
    const auto offset_of = [&probe](const prop_word &word) {
        return size_t(&word - reinterpret_cast<const prop_word *>(&probe));
    };
    for (const GlobalField &g : GLOBAL_FIELDS)
        if (offset_of(probe.*g.field) == index) return g.key;
    constexpr size_t PROFILE_WORDS = sizeof(zeroing_profile) / sizeof(prop_word);
    constexpr size_t BALLISTIC_WORDS = sizeof(ballistic_profile) / sizeof(prop_word);
    // Dividing the bare index by the profile size relies on the zeroing profiles beginning the
    // record.
    if (index < offset_of(probe.profile_index))
        return "profile" + std::to_string(index / PROFILE_WORDS) + " word " + std::to_string(index % PROFILE_WORDS);
    const size_t first_ballistic = offset_of(probe.ballistic[0].v0);
    if (index >= first_ballistic && index < offset_of(probe.ballistic_index))
        return "ballistic" + std::to_string((index - first_ballistic) / BALLISTIC_WORDS) + " word " +
               std::to_string((index - first_ballistic) % BALLISTIC_WORDS);
    return "word " + std::to_string(index);
}

// Every word in which two records differ, by name.
std::vector<std::string> differences(const ui_prop &got, const ui_prop &expected)
{
    // Each differing word is listed as "name: got instead of expected", so an empty vector means
    // the records match word for word.
    std::vector<std::string> words;
    for (size_t i = 0; i < RECORD_WORDS; ++i)
        if (record_word(got, i) != record_word(expected, i))
            words.push_back(word_name(i) + ": " + std::to_string(record_word(got, i)) + " instead of " +
                            std::to_string(record_word(expected, i)));
    return words;
}

void PrintTo(const GlobalField &field, std::ostream *os) { *os << field.key; }

// ---- save ----

// A record far from the defaults in every field that the save writes.
void fill_record()
{
    UI_REG->image_palette = 4;
    UI_REG->image_brightness = 5;
    UI_REG->oled_brightness = 9;
    UI_REG->image_contrast = 2;
    UI_REG->module_ultra_clear = 1;
    UI_REG->module_pip = 2;
    UI_REG->image_sharpness = 4;
    UI_REG->image_scene = 1;
    UI_REG->smart_ballistics_on = 1;
    UI_REG->lrf_mode = 1;
    UI_REG->image_zoom = 40;
    UI_REG->image_pip_zoom = 35;
    UI_REG->image_pip_position = 3;
    UI_REG->module_hotspot_track = 1;
    UI_REG->module_watermark = 0;
    UI_REG->recoil_video = 1;
    UI_REG->mic = 1;
    UI_REG->module_burn_protect = 0;
    UI_REG->osd = 0;
    UI_REG->module_shutter_mode = 0;
    UI_REG->module_compass = 1;
    UI_REG->module_lens_profile = 1;
    UI_REG->module_time_unit = 1;
    UI_REG->lrf_x = 700;
    UI_REG->lrf_y = 500;
    UI_REG->dpcali_x = 100;
    UI_REG->dpcali_y = 200;
    UI_REG->local_language = 3;
    UI_REG->profile_index = 7;
    UI_REG->ballistic_index = 6;
    // Values depend on profile i and point j, so a field written under another profile's or
    // point's key shows as a difference. display_x is -(i + j), for example -(i + 3) for point 3,
    // which SaveWritesEveryKeyThenSyncsOnce reads back.
    for (int i = 0; i < UI_PROFILE_COUNT; ++i) {
        zeroing_profile &profile = UI_REG->profile[i];
        profile.style = i % 8;
        profile.color = 3 + i % 4;
        for (int j = 0; j < ZEROING_POINTS_USED; ++j) {
            zeroing_mcurve_point &p = profile.mcurve[j];
            p.distance = 20 + 10 * i + j;
            p.x = 100 + i * 10 + j;
            p.y = 80 + i * 10 + j;
            p.osd_x2 = 400 + i + j;
            p.osd_y2 = 300 + i + j;
            p.display_x = -(i + j);
            p.display_y = i - j;
        }
        ballistic_profile &b = UI_REG->ballistic[i];
        b.v0 = 800 + i;
        b.drag_model = i % 2;
        b.bc = 300 + i;
        b.pressure = 900 + i;
        // -25 + i runs from -25 to -16, inside the negative temperatures a load keeps.
        b.temp = -25 + i;
        b.atmosphere = 0;
        b.humidity = 40 + i;
        b.base_h = 60 + i;
        b.zero_dis = 100 + i;
        b.bullet = 1000 + i;
        b.bullet_unit = 1;
        b.slope = 1;
        b.drop_section = 2;
        b.drop_unit = 1;
        b.drop_color = 1 + i % 6;
    }
}

TEST_F(Settings, SaveWritesEveryKeyThenSyncsOnce)
{
    fill_record();
    save();
    const std::vector<std::string> trace = standin_trace();
    ASSERT_FALSE(trace.empty());
    // The single sync is the last thing the save does.
    EXPECT_EQ(trace.back(), "sync()");
    EXPECT_EQ(standin_sync_count(), 1u);
    // 589 = 29 + 10 x 30 + 10 x 26 for ten profiles. The 26 per ballistic profile include the
    // negated weight and the mark, which a store never saved gets before the weight itself.
    EXPECT_EQ(trace_count("app_conf_set_int("), 589)
        << "29 global keys, 30 per zeroing and 26 per ballistic profile: on a store never saved the weight goes "
           "negated, then its format mark, then the weight";
    EXPECT_EQ(trace_count("app_conf_set_int(image.zoom"), 0) << "the zoom writes its own key";
    EXPECT_EQ(trace_entries("app_conf_set_int(ballistic3.bullet"),
              (std::vector<std::string>{"app_conf_set_int(ballistic3.bullet, -1003) = 0",
                                        "app_conf_set_int(ballistic3.bullet_scale, 100) = 0",
                                        "app_conf_set_int(ballistic3.bullet, 1003) = 0",
                                        "app_conf_set_int(ballistic3.bullet_unit, 1) = 0"}));

    const std::vector<std::string> globals = {
        "image.palette", "image.brightness", "oled_brightness", "image.contrast", "module.ultra_clear",
        "module.pip", "image.sharpness", "image.scene", "smart_ballistics", "lrf_state", "image.pip_zoom",
        "image.pip_position", "module.hotspot_track", "module.watermark", "recoil_video", "mic",
        "module.burn_protect", "ui_prop.osd", "module.shutter_mode", "module.compass", "module.lens_profile",
        "module.time_unit", "lrf.x", "lrf.y", "dpcali.x", "dpcali.y", "local_language", "profile_index",
        "ballistic_index"};
    // The first 29 trace entries are the globals in this order. 17 is the length of
    // "app_conf_set_int(", and the 2 covers the ", " after the key.
    for (size_t i = 0; i < globals.size(); ++i)
        EXPECT_EQ(trace[i].compare(0, 17 + globals[i].size() + 2, "app_conf_set_int(" + globals[i] + ", "), 0) << trace[i];

    // These keys are written with fixed values rather than from the record: scale 100, wind off,
    // twist 120, twist direction 1, diameter 308, length 40. fov is written as the lens, 1 in
    // fill_record.
    for (int i = 0; i < UI_PROFILE_COUNT; ++i) {
        const std::string b = "ballistic" + std::to_string(i) + ".";
        EXPECT_EQ(standin_conf_value(b + "bullet_scale"), 100);
        EXPECT_EQ(standin_conf_value(b + "wind_enable"), 0);
        EXPECT_EQ(standin_conf_value(b + "twist"), 120);
        EXPECT_EQ(standin_conf_value(b + "twist_dir"), 1);
        EXPECT_EQ(standin_conf_value(b + "diameter"), 308);
        EXPECT_EQ(standin_conf_value(b + "length"), 40);
        EXPECT_EQ(standin_conf_value(b + "fov"), 1);
        EXPECT_EQ(standin_conf_value("profile" + std::to_string(i) + ".mcurve3.display_x"), -(i + 3));
    }
    EXPECT_EQ(standin_conf_value("ballistic0.temp"), -25);

    // Once marked, a profile's weight is written alone.
    standin_trace_clear();
    save();
    // 569 = 589 - 2 x 10: with every weight marked, each profile drops the negated weight and the
    // mark.
    EXPECT_EQ(trace_count("app_conf_set_int("), 569);
    EXPECT_EQ(trace_entries("app_conf_set_int(ballistic3.bullet"),
              (std::vector<std::string>{"app_conf_set_int(ballistic3.bullet, 1003) = 0",
                                        "app_conf_set_int(ballistic3.bullet_unit, 1) = 0"}));
}

// The save repairs out-of-range indices and drag models in both the record and the store, but
// repairs the weight only in what it stores: 9000 stays in the record while 5000 is written. A
// bullet_unit of 7 is stored as 0, wind_speed as 0 whatever the record holds, and lens 57 as 1,
// which also sets every profile's fov to 1.
TEST_F(Settings, SaveMendsIndicesAndDragModelButOnlyClampsTheStoredWeight)
{
    fill_record();
    UI_REG->profile_index = 12;
    UI_REG->ballistic_index = -1;
    UI_REG->ballistic[4].drag_model = 5;
    UI_REG->ballistic[4].bullet = 9000;
    UI_REG->ballistic[4].bullet_unit = 7;
    UI_REG->ballistic[4].wind_speed = 99;
    UI_REG->module_lens_profile = 57;
    save();
    EXPECT_EQ(int(UI_REG->profile_index), 0);
    EXPECT_EQ(int(UI_REG->ballistic_index), 0);
    EXPECT_EQ(standin_conf_value("profile_index"), 0);
    EXPECT_EQ(int(UI_REG->ballistic[4].drag_model), 0);
    EXPECT_EQ(standin_conf_value("ballistic4.drag_model"), 0);
    EXPECT_EQ(standin_conf_value("ballistic4.bullet"), 5000);
    EXPECT_EQ(int(UI_REG->ballistic[4].bullet), 9000);
    EXPECT_EQ(standin_conf_value("ballistic4.bullet_unit"), 0);
    EXPECT_EQ(standin_conf_value("ballistic4.wind_speed"), 0);
    EXPECT_EQ(standin_conf_value("module.lens_profile"), 1);
    EXPECT_EQ(int(UI_REG->ballistic[9].fov), 1);
}

TEST_F(Settings, AFailedWriteDoesNotStopTheSave)
{
    fill_record();
    // The scripted write failures start at the first write, so image.palette never reaches the
    // store. The save still makes all 589 writes and its one sync, and the last key still lands.
    standin_script_result("app_conf_set_int", 3, 1);
    const captured_output output = save();
    EXPECT_EQ(trace_count("app_conf_set_int("), 589);
    EXPECT_EQ(trace_count("sync()"), 1);
    EXPECT_FALSE(standin_conf_value("image.palette").has_value());
    EXPECT_EQ(standin_conf_value("ballistic9.drop_color"), 1 + 9 % 6);
    EXPECT_NE(output.out.find("app_conf_set_int fail"), std::string::npos);
}

TEST_F(Settings, SavedRecordLoadsBackTheSame)
{
    // Whatever a save stores, a load into a cleared record gives back. Each profile field is
    // compared one by one, then the whole record word by word.
    fill_record();
    save();
    const ui_prop saved = UI_PROP_STR;
    clear_record();
    load();
    for (int i = 0; i < UI_PROFILE_COUNT; ++i) {
        SCOPED_TRACE("profile " + std::to_string(i));
        EXPECT_EQ(int(UI_REG->profile[i].style), int(saved.profile[i].style));
        EXPECT_EQ(int(UI_REG->profile[i].color), int(saved.profile[i].color));
        for (int j = 0; j < ZEROING_POINTS_USED; ++j) {
            const zeroing_mcurve_point &a = UI_REG->profile[i].mcurve[j];
            const zeroing_mcurve_point &b = saved.profile[i].mcurve[j];
            EXPECT_EQ(std::vector<int>({a.distance, a.x, a.y, a.osd_x2, a.osd_y2, a.display_x, a.display_y}),
                      std::vector<int>({b.distance, b.x, b.y, b.osd_x2, b.osd_y2, b.display_x, b.display_y}));
        }
        const ballistic_profile &a = UI_REG->ballistic[i];
        const ballistic_profile &b = saved.ballistic[i];
        EXPECT_EQ(std::vector<int>({a.v0, a.drag_model, a.bc, a.pressure, a.temp, a.atmosphere, a.humidity, a.base_h,
                                    a.zero_dis, a.bullet, a.bullet_unit, a.slope, a.drop_section, a.drop_unit,
                                    a.drop_color, a.fov}),
                  std::vector<int>({b.v0, b.drag_model, b.bc, b.pressure, b.temp, b.atmosphere, b.humidity, b.base_h,
                                    b.zero_dis, b.bullet, b.bullet_unit, b.slope, b.drop_section, b.drop_unit,
                                    b.drop_color, b.fov}));
    }
    EXPECT_EQ(int(UI_REG->local_language), 3);
    EXPECT_EQ(int(UI_REG->image_pip_zoom), 35);
    EXPECT_EQ(int(UI_REG->module_lens_profile), 1);
    EXPECT_EQ(int(UI_REG->wifi_on), 0) << "never stored";

    // Word by word, every field comes back but those the save never writes from the record.
    ui_prop expected = saved;
    expected.image_zoom = 10;  // written by the zoom alone: missing here
    // The load sets these wind, spin drift and barrel fields to fixed values whatever the store
    // holds, so the reloaded record carries them.
    for (ballistic_profile &b : expected.ballistic) {
        b.wind_enable = b.wind_speed = b.wind_dir = b.spin_drift = 0;
        b.twist = 120;
        b.twist_dir = 1;
        b.diameter = 308;
        b.length = 40;
    }
    EXPECT_EQ(differences(UI_PROP_STR, expected), std::vector<std::string>{});
}

// ---- one failed read ----

// The words of `got` that are neither the stored record's nor the default's, by name.
std::vector<std::string> other_meanings(const ui_prop &got, const ui_prop &stored, const ui_prop &defaults)
{
    // Lists each word of `got` that matches neither `stored` nor `defaults`, naming all three
    // values.
    std::vector<std::string> words;
    for (size_t i = 0; i < RECORD_WORDS; ++i) {
        const int32_t value = record_word(got, i);
        if (value != record_word(stored, i) && value != record_word(defaults, i))
            words.push_back(word_name(i) + ": " + std::to_string(value) + ", neither " +
                            std::to_string(record_word(stored, i)) + " nor " + std::to_string(record_word(defaults, i)));
    }
    return words;
}

// One read of a start-up load fails (the store answers -1 for that key alone), then the sight
// saves and starts again: every field must load as what was stored or as its default, both
// times, and never as something else that a save would then keep.
class OneFailedRead : public Settings {
protected:
    void SetUp() override
    {
        Settings::SetUp();
        standin_trace_keep(false);
        // A store the sight saved, far from the defaults, whose overlay positions and click counts
        // are those a load computes from the points: the default of each is then what it holds.
        fill_record();
        save();
        std::map<std::string, int32_t> values = standin_conf_values();
        // The overlay and click keys are dropped so that the next load derives them from the
        // points; the save after it stores those derived values.
        std::erase_if(values, [](const auto &entry) {
            return entry.first.find(".osd_") != std::string::npos || entry.first.find(".display_") != std::string::npos;
        });
        restart(values);
        load();
        save();
        stored_ = standin_conf_values();
        // The save never writes image.zoom, so it is set here to fill_record's 40.
        stored_["image.zoom"] = 40;
        // Weights in every format a load meets: older (no mark), and negated by a save cut before
        // or after it wrote the mark.
        stored_.erase("ballistic2.bullet_scale");
        // The formats, worked: an unmarked 150 reads as tenths, giving 1500; -1234 beside the mark
        // and -1500 without it read as 1234 and 1500; profile 5 keeps fill_record's marked 1005.
        // The asserts below check each.
        stored_["ballistic2.bullet"] = 150;
        stored_["ballistic3.bullet"] = -1234;
        stored_.erase("ballistic4.bullet_scale");
        stored_["ballistic4.bullet"] = -1500;

        restart({});
        load();
        // What an empty store loads, the fallback that each field may take when its read fails.
        defaults_ = UI_PROP_STR;
        restart(stored_);
        standin_trace_keep(true);
        // The reference load keeps the trace, so each of its reads is recorded in order. The
        // failing read is later chosen by its position in that list.
        load();
        for (const std::string &entry : standin_trace())
            if (entry.rfind("app_conf_get_int(", 0) == 0) reads_.push_back(entry.substr(0, entry.find(',')) + ")");
        standin_trace_keep(false);
        reference_ = UI_PROP_STR;
        ASSERT_EQ(int(reference_.ballistic[2].bullet), 1500);
        ASSERT_EQ(int(reference_.ballistic[3].bullet), 1234);
        ASSERT_EQ(int(reference_.ballistic[4].bullet), 1500);
        ASSERT_EQ(int(reference_.ballistic[5].bullet), 1005);
    }

    // The store holds `values` and nothing else; the record is as at process start.
    static void restart(const std::map<std::string, int32_t> &values)
    {
        // An empty path keeps the store in memory, with no file behind it.
        standin_conf_set_path("");
        clear_record();
        seed_store(Seeds(values.begin(), values.end()));
    }

    std::map<std::string, int32_t> stored_;
    ui_prop defaults_{};
    ui_prop reference_{};
    std::vector<std::string> reads_;  // the load's reads in order, as "app_conf_get_int(key)"
};

TEST_F(OneFailedRead, EveryFieldLoadsAsStoredOrAsItsDefaultThroughASaveAndARestart)
{
    // 500 is the read count of a full load, the same count
    // AnEmptyStoreLoadsEveryDefaultAndWritesTheLens checks.
    ASSERT_EQ(reads_.size(), 500u);
    for (size_t read = 0; read < reads_.size(); ++read) {
        SCOPED_TRACE("read " + std::to_string(read + 1) + " failing: " + reads_[read]);
        restart(stored_);
        // Only read number `read` (0 is the first) answers -1; every other read gets its stored
        // value.
        standin_script_value_after("app_conf_get_int", int(read), 1, -1);
        const captured_output output = load();
        standin_script_value("app_conf_get_int", 0, 0);
        const ui_prop loaded = UI_PROP_STR;
        EXPECT_EQ(other_meanings(loaded, reference_, defaults_), std::vector<std::string>{});
        // A failed read is said, unless asking again brought the stored value back.
        if (output.out.find("app_conf_get_int fail") == std::string::npos) {
            EXPECT_EQ(differences(loaded, reference_), std::vector<std::string>{});
        }
        // When the failing read is a weight's format mark, the profile is the single digit after
        // "ballistic", which holds for profiles 0 to 9. Profiles 3 and 4 were stored negated,
        // which reads as grams x 100 whatever the mark, so they keep their weight. Any other
        // profile loses its format and loads the default 2000.
        if (reads_[read].find(".bullet_scale") != std::string::npos) {
            const int profile = reads_[read][std::string("app_conf_get_int(ballistic").size()] - '0';
            const int32_t weight = loaded.ballistic[profile].bullet;
            EXPECT_TRUE(profile == 3 || profile == 4 ? weight == reference_.ballistic[profile].bullet : weight == 2000)
                << "profile " << profile << " weighs " << weight << ": a weight left negated is whole, any other unknown";
        }

        // A save and a fresh load must then keep exactly what the failing load produced, except
        // image.zoom, which the save leaves as stored.
        save();
        clear_record();
        load();
        EXPECT_EQ(other_meanings(UI_PROP_STR, reference_, defaults_), std::vector<std::string>{});
        ui_prop expected = loaded;
        expected.image_zoom = reference_.image_zoom;  // written by the zoom alone: still as stored
        EXPECT_EQ(differences(UI_PROP_STR, expected), std::vector<std::string>{}) << "the save kept what the load read";
        if (HasFailure()) return;
    }
}

// The load knows which weights it found unmarked; a save marks them even where a read of the mark
// at that moment answers it wrongly, which would leave an older-format weight read as grams x 100
// by the save and as tenths by the next load.
TEST_F(Settings, ASaveMarksAWeightTheLoadFoundUnmarkedWhateverTheMarkReadAnswers)
{
    // ballistic1 holds an unmarked 150 and ballistic2 a marked 1200, so the load gives 1500 and
    // 1200.
    seed_store({{"ballistic1.bullet", 150}, {"ballistic2.bullet", 1200}, {"ballistic2.bullet_scale", 100}});
    load();
    ASSERT_EQ(int(UI_REG->ballistic[1].bullet), 1500);
    ASSERT_EQ(int(UI_REG->ballistic[2].bullet), 1200);
    standin_script_value("app_conf_get_int", -1, 100);  // every read answers the mark
    save();
    standin_script_value("app_conf_get_int", 0, 0);
    // The mark is written for profile 1 although its read answered 100, and the reload reads 150's
    // saved form as grams x 100, still 1500.
    EXPECT_EQ(standin_conf_value("ballistic1.bullet_scale"), 100);
    EXPECT_EQ(trace_entries("app_conf_set_int(ballistic2.bullet,"),
              std::vector<std::string>{"app_conf_set_int(ballistic2.bullet, 1200) = 0"})
        << "a weight found marked and still answered so goes alone";
    clear_record();
    load();
    EXPECT_EQ(int(UI_REG->ballistic[1].bullet), 1500);
    EXPECT_EQ(int(UI_REG->ballistic[2].bullet), 1200);
}

// ---- reset ----

TEST_F(Settings, ResetThenReloadKeepsProfilesAndLaserCursor)
{
    fill_record();
    save();
    const ui_prop saved = UI_PROP_STR;
    // Menu state is set away from zero to show that the reset puts it back.
    ui_v_edit_distance_index.current = 3;
    main_menu_select = 5;
    UI_REG->wifi_on = 1;
    standin_trace_clear();

    // The reset writes the factory value of each global key it resets, and among profile and
    // ballistic keys writes only profile_index and ballistic_index. It also writes image.zoom 10
    // and does not sync. In the record some fields reset at once, while profile_index keeps 7
    // until the reload.
    capture_output([] { ui_device_paras_reset(); });
    EXPECT_EQ(trace_count("app_conf_set_int(profile"), 1) << "only profile_index";
    EXPECT_EQ(trace_count("app_conf_set_int(ballistic"), 1) << "only ballistic_index";
    EXPECT_EQ(trace_count("app_conf_set_int(lrf."), 0);
    EXPECT_EQ(trace_count("sync()"), 0);
    EXPECT_EQ(standin_conf_value("image.zoom"), 10);
    EXPECT_EQ(int(UI_REG->smart_ballistics_on), 0);
    EXPECT_EQ(int(UI_REG->wifi_on), 0);
    EXPECT_EQ(int(UI_REG->module_lens_profile), 0);
    EXPECT_EQ(int(UI_REG->ballistic_index), 0);
    EXPECT_EQ(int(UI_REG->profile_index), 7) << "written, but the record follows on the reload";
    EXPECT_EQ(ui_v_edit_distance_index.current, 0);
    EXPECT_EQ(main_menu_select, 0);

    // After the reload the factory values show, lrf_x and lrf_y keep fill_record's 700 and 500,
    // every profile keeps its points and temperatures, and each fov follows the reset lens, 0.
    load();
    EXPECT_EQ(int(UI_REG->local_language), 1);
    EXPECT_EQ(int(UI_REG->image_palette), 0);
    EXPECT_EQ(int(UI_REG->oled_brightness), 5);
    EXPECT_EQ(int(UI_REG->module_watermark), 1);
    EXPECT_EQ(int(UI_REG->profile_index), 0);
    EXPECT_EQ(int(UI_REG->module_lens_profile), 0);
    EXPECT_EQ(int(UI_REG->lrf_x), 700);
    EXPECT_EQ(int(UI_REG->lrf_y), 500);
    for (int i = 0; i < UI_PROFILE_COUNT; ++i) {
        EXPECT_EQ(int(UI_REG->profile[i].mcurve[2].display_x), int(saved.profile[i].mcurve[2].display_x));
        EXPECT_EQ(int(UI_REG->ballistic[i].temp), int(saved.ballistic[i].temp));
        EXPECT_EQ(int(UI_REG->ballistic[i].fov), 0) << "the profiles' lens follows the reset lens";
    }
}

// ---- every stored key ----

// One stored value away from the factory record: the key it was written under must bring it back
// into its own field and touch no other.
struct StoredKeyCase {
    // The test's name, which is the key with its dots turned into underscores.
    std::string name;
    std::string key;
    // Writes `value` into the one field of any record, used both for the expected record and the
    // live one.
    std::function<void(ui_prop &, int)> set;
    int value;
    bool written_alone;  // a key that the whole-record save leaves to its own Part
};

void PrintTo(const StoredKeyCase &c, std::ostream *os) { *os << c.key << " = " << c.value; }

class StoredKey : public Settings, public ::testing::WithParamInterface<StoredKeyCase> {};

TEST_P(StoredKey, ComesBackIntoItsOwnFieldAndNoOther)
{
    const StoredKeyCase &c = GetParam();
    // An empty store gives the factory record, which is the baseline for the single change.
    load();  // the factory record from an empty store
    ui_prop expected = UI_PROP_STR;
    c.set(expected, c.value);
    // On load the lens also sets every profile's fov, so the expected record carries that too.
    if (c.key == "module.lens_profile")
        for (ballistic_profile &b : expected.ballistic) b.fov = c.value;  // every profile follows the lens

    if (c.written_alone) {
        // image.zoom is the one key the whole-record save skips, so it goes through its own write.
        ASSERT_EQ(app_conf_set_paras(c.key.c_str(), c.value), 0);
    } else {
        c.set(UI_PROP_STR, c.value);
        save();
        EXPECT_EQ(standin_conf_value(c.key), c.value);
    }
    clear_record();
    load();
    // After a cleared record is loaded, only the case's field, and for the lens each fov, may
    // differ from the factory record.
    EXPECT_EQ(differences(UI_PROP_STR, expected), std::vector<std::string>{});
}

std::vector<StoredKeyCase> stored_key_cases()
{
    std::vector<StoredKeyCase> cases;
    // The thirty global cases come from GLOBAL_FIELDS, each with its `other` value; the profile
    // rows below use values the load keeps as they are.
    for (const GlobalField &g : GLOBAL_FIELDS)
        cases.push_back({g.key, g.key, [field = g.field](ui_prop &r, int v) { r.*field = v; }, g.other,
                         std::string(g.key) == "image.zoom"});
    // One zeroing profile and one ballistic profile, key by key.
    const StoredKeyCase profile_keys[] = {
        {"", "profile7.sytle", [](ui_prop &r, int v) { r.profile[7].style = v; }, 5, false},
        {"", "profile7.color", [](ui_prop &r, int v) { r.profile[7].color = v; }, 4, false},
        {"", "profile7.mcurve2.distance", [](ui_prop &r, int v) { r.profile[7].mcurve[2].distance = v; }, 222, false},
        {"", "profile7.mcurve2.x", [](ui_prop &r, int v) { r.profile[7].mcurve[2].x = v; }, 400, false},
        {"", "profile7.mcurve2.y", [](ui_prop &r, int v) { r.profile[7].mcurve[2].y = v; }, 300, false},
        {"", "profile7.mcurve2.osd_x2", [](ui_prop &r, int v) { r.profile[7].mcurve[2].osd_x2 = v; }, 1500, false},
        {"", "profile7.mcurve2.osd_y2", [](ui_prop &r, int v) { r.profile[7].mcurve[2].osd_y2 = v; }, 900, false},
        {"", "profile7.mcurve2.display_x", [](ui_prop &r, int v) { r.profile[7].mcurve[2].display_x = v; }, -9, false},
        {"", "profile7.mcurve2.display_y", [](ui_prop &r, int v) { r.profile[7].mcurve[2].display_y = v; }, 13, false},
        {"", "ballistic6.v0", [](ui_prop &r, int v) { r.ballistic[6].v0 = v; }, 900, false},
        {"", "ballistic6.drag_model", [](ui_prop &r, int v) { r.ballistic[6].drag_model = v; }, 1, false},
        {"", "ballistic6.bc", [](ui_prop &r, int v) { r.ballistic[6].bc = v; }, 250, false},
        {"", "ballistic6.pressure", [](ui_prop &r, int v) { r.ballistic[6].pressure = v; }, 950, false},
        {"", "ballistic6.temp", [](ui_prop &r, int v) { r.ballistic[6].temp = v; }, -12, false},
        {"", "ballistic6.atmosphere", [](ui_prop &r, int v) { r.ballistic[6].atmosphere = v; }, 0, false},
        {"", "ballistic6.humidity", [](ui_prop &r, int v) { r.ballistic[6].humidity = v; }, 55, false},
        {"", "ballistic6.base_h", [](ui_prop &r, int v) { r.ballistic[6].base_h = v; }, 70, false},
        {"", "ballistic6.zero_dis", [](ui_prop &r, int v) { r.ballistic[6].zero_dis = v; }, 150, false},
        {"", "ballistic6.bullet", [](ui_prop &r, int v) { r.ballistic[6].bullet = v; }, 1234, false},
        {"", "ballistic6.bullet_unit", [](ui_prop &r, int v) { r.ballistic[6].bullet_unit = v; }, 1, false},
        {"", "ballistic6.slope", [](ui_prop &r, int v) { r.ballistic[6].slope = v; }, 1, false},
        {"", "ballistic6.drop_section", [](ui_prop &r, int v) { r.ballistic[6].drop_section = v; }, 2, false},
        {"", "ballistic6.drop_unit", [](ui_prop &r, int v) { r.ballistic[6].drop_unit = v; }, 1, false},
        {"", "ballistic6.drop_color", [](ui_prop &r, int v) { r.ballistic[6].drop_color = v; }, 2, false},
    };
    for (StoredKeyCase c : profile_keys) {
        c.name = c.key;
        cases.push_back(c);
    }
    // gtest test names may not contain dots.
    for (StoredKeyCase &c : cases)
        for (char &ch : c.name)
            if (ch == '.') ch = '_';
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Keys, StoredKey, ::testing::ValuesIn(stored_key_cases()),
                         [](const auto &case_info) { return case_info.param.name; });

// ---- the factory reset, field by field ----

class FactoryReset : public Settings, public ::testing::WithParamInterface<GlobalField> {};

TEST_P(FactoryReset, WritesTheFactoryValueOrLeavesTheKeptKeyAlone)
{
    const GlobalField &g = GetParam();
    // Every global is first saved at its `other` value, so that a reset to the factory value shows
    // as a change.
    for (const GlobalField &each : GLOBAL_FIELDS) UI_REG->*each.field = each.other;
    save();
    ASSERT_EQ(app_conf_set_paras("image.zoom", 40), 0);  // the one key the whole-record save leaves out
    ASSERT_EQ(standin_conf_value(g.key), g.other);

    capture_output([] { ui_device_paras_reset(); });
    // A KEPT key keeps `other` through the reset; every other key must hold its factory value in
    // the store and after a fresh load.
    EXPECT_EQ(standin_conf_value(g.key), g.factory == KEPT ? g.other : g.factory);
    clear_record();
    load();
    EXPECT_EQ(int(UI_REG->*g.field), g.factory == KEPT ? g.other : g.factory);
}

// The key names the test, with dots turned into underscores.
INSTANTIATE_TEST_SUITE_P(Keys, FactoryReset, ::testing::ValuesIn(GLOBAL_FIELDS), [](const auto &case_info) {
    std::string name = case_info.param.key;
    for (char &ch : name)
        if (ch == '.') ch = '_';
    return name;
});

// ---- a settings file edited by hand ----

// A file an older program wrote holds weights without their format mark; the next save marks them
// and every weight loads the same before and after it.
TEST_F(Settings, WeightsWithoutTheirMarkLoadFromAFileAsBeforeAndASaveKeepsThem)
{
    const temp_dir dir("sight-older-weights");
    const std::string path = dir.file("settings.conf");
    std::ofstream(path) << "ballistic0.bullet=5\nballistic1.bullet=150\nballistic2.bullet=0\nballistic3.bullet=900\n"
                           "ballistic4.bullet=-1500\nballistic5.bullet=2500\nballistic5.bullet_scale=100\n"
                           "ballistic7.bullet=8\nballistic7.bullet_scale=10\n";
    // Per profile: 5 gives 500; 150 gives 1500; 0 clamps to 100; 900 tenths makes 9000 and clamps
    // to 5000; negated -1500 gives 1500; 2500 beside mark 100 stays 2500; profile 7's 8 beside
    // mark 10 is older whole grams, 800; the missing profiles 6, 8 and 9 give 2000.
    const std::vector<int> expected = {500, 1500, 100, 5000, 1500, 2500, 2000, 800, 2000, 2000};
    const auto weights = [] {
        std::vector<int> loaded;
        for (const ballistic_profile &b : UI_REG->ballistic) loaded.push_back(b.bullet);
        return loaded;
    };
    standin_conf_set_path(path);
    load();
    EXPECT_EQ(weights(), expected);

    // The save rewrites the file; reading it again must give the same weights, now stored as grams
    // x 100 beside mark 100.
    save();
    standin_conf_set_path(path);  // the next start reads the file again
    clear_record();
    load();
    EXPECT_EQ(weights(), expected);
    for (int i = 0; i < UI_PROFILE_COUNT; ++i) {
        const std::string b = "ballistic" + std::to_string(i) + ".";
        EXPECT_EQ(standin_conf_value(b + "bullet"), expected[i]) << i;
        EXPECT_EQ(standin_conf_value(b + "bullet_scale"), 100) << i;
    }
}

TEST_F(Settings, ACorruptFileLoadsWithRepairsAndDefaults)
{
    const temp_dir dir("sight-corrupt-settings");
    const std::string path = dir.file("settings.conf");
    {
        std::ofstream file(path, std::ios::binary);
        // The lines test one reading rule each. A comment, a line without a key, an empty or
        // non-numeric value, and a number too big for 32 bits are skipped, so the key takes its
        // default. Spaces and a carriage return around the key and value are dropped, so the zoom
        // reads 35 and loads as 40. A repeated key keeps its last line. Binary bytes and a
        // 5000-character line are skipped, and a last line without a line feed is still read.
        file << "# edited by hand\n"
             << "image.palette=3\n"
             << "this line is garbage\n"
             << "=12\n"
             << "image.brightness=\n"
             << "image.contrast=four\n"
             << "oled_brightness=99999999999\n"
             << "  image.zoom = 35  \r\n"
             << "module.pip=-7\n"
             << "ballistic0.temp=-12\n"
             << "ballistic0.bullet=2147483647\n"
             << "profile0.mcurve0.x=5000\n"
             << "profile0.sytle=3\n"
             << "profile0.sytle=4\n"
             << std::string("\x01\xff\x00garbage=1\n", 13) << std::string(5000, 'x') << "\n"
             << "local_language=13";  // no final line feed
    }
    standin_conf_set_path(path);
    const captured_output output = load();
    EXPECT_EQ(int(UI_REG->image_palette), 3);
    EXPECT_EQ(int(UI_REG->image_brightness), 3);
    EXPECT_EQ(int(UI_REG->image_contrast), 3);
    EXPECT_EQ(int(UI_REG->oled_brightness), 5);
    EXPECT_EQ(int(UI_REG->image_zoom), 40);
    // A pip of -7 and a point x of 5000 load repaired, and the unmarked INT_MAX weight clamps to
    // 5000 rather than overflowing.
    EXPECT_EQ(int(UI_REG->module_pip), 0);
    EXPECT_EQ(int(UI_REG->ballistic[0].temp), -12);
    EXPECT_EQ(int(UI_REG->ballistic[0].bullet), 5000);
    EXPECT_EQ(int(UI_REG->profile[0].mcurve[0].x), 320);
    EXPECT_EQ(int(UI_REG->profile[0].style), 4) << "the last of two lines wins";
    EXPECT_EQ(int(UI_REG->local_language), 13);
    EXPECT_EQ(int(UI_REG->ballistic[3].v0), 280) << "missing keys take their defaults";
    // The skipped lines are reported on standard error, not standard output.
    EXPECT_NE(output.err.find("unreadable lines skipped"), std::string::npos);

    // The next write rewrites the file readable again, keeping what was read.
    EXPECT_EQ(app_conf_set_paras("mic", 1), 0);
    // Reading the file again shows the earlier -12 kept beside the new mic.
    standin_conf_set_path(path);
    EXPECT_EQ(standin_conf_value("ballistic0.temp"), -12);
    EXPECT_EQ(standin_conf_value("mic"), 1);
}

}  // namespace
