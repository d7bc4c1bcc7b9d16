// The continuous filter: a lost target after three invalid readings, the valid readings it then
// drops, and whole metres kept in decimetres.
#include "lrf_fixture.h"

#include "standin/standin_control.h"

#include <vector>

namespace {

struct Step {
    // Decimetres; the cases treat 1 to 65534 as valid and 0, negatives and 65535 as invalid.
    int raw_dm;
    int got;             // the snapshot's flag after the reading
    float distance_dm;   // what the snapshot keeps
};

struct FilterCase {
    const char *name;
    std::vector<Step> steps;
};

class LrfFilter : public LrfTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(LrfFilter, KeepsOnlyReadingsItTrustsInWholeMetres)
{
    const FilterCase &c = GetParam();
    std::vector<int> raws;
    for (const Step &s : c.steps) raws.push_back(s.raw_dm);
    // Every reading is queued before the first call, and the loop relies on each
    // lrf_distance_get_filtered call taking the next one in order.
    standin_queue_lrf_readings_dm(raws);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("reading " + std::to_string(i) + " = " + std::to_string(c.steps[i].raw_dm));
        const bool accepted = lrf_distance_get_filtered();
        // The -1 sentinels expose a peek that writes nothing; ready is read but never checked.
        int got = -1;
        float distance_dm = -1.0f;
        int ready = 0;
        lrf_snapshot_peek(got, distance_dm, ready);
        EXPECT_EQ(accepted, c.steps[i].got == 1);
        EXPECT_EQ(got, c.steps[i].got);
        // Kept distances round to whole metres with halves away from zero: 1235 dm (123.5 m) keeps
        // 1240, 1234 keeps 1230 and 14 keeps 10.
        EXPECT_FLOAT_EQ(distance_dm, c.steps[i].distance_dm);
    }
}

// In the lost-target case the third 0 loses the target, the next three 2000s are dropped, and the
// fourth valid reading, 2004, is kept as 2000; an invalid reading while lost restarts that count
// of four.
INSTANTIATE_TEST_SUITE_P(
    Cases, LrfFilter,
    ::testing::Values(
        FilterCase{"RoundsHalvesAwayFromZero", {{1234, 1, 1230}, {1235, 1, 1240}, {1249, 1, 1250}, {15, 1, 20}, {14, 1, 10}}},
        FilterCase{"RangeLimitsAreValidOnlyInside", {{1, 1, 0}, {65534, 1, 65530}, {65535, 0, 65530}, {0, 0, 65530}, {-7, 0, 65530}}},
        FilterCase{"TwoInvalidInARowKeepTracking", {{1000, 1, 1000}, {0, 0, 1000}, {0, 0, 1000}, {2000, 1, 2000}}},
        FilterCase{"ThreeInvalidLoseTheTargetUntilTheFourthValid",
                   {{1000, 1, 1000}, {0, 0, 1000}, {0, 0, 1000}, {0, 0, 1000},
                    {2000, 0, 1000}, {2000, 0, 1000}, {2000, 0, 1000}, {2004, 1, 2000}, {3000, 1, 3000}}},
        FilterCase{"AnInvalidReadingWhileLostRestartsTheCount",
                   {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {500, 0, 0}, {500, 0, 0}, {500, 0, 0}, {65535, 0, 0},
                    {500, 0, 0}, {500, 0, 0}, {500, 0, 0}, {500, 1, 500}}},
        FilterCase{"AValidReadingBetweenInvalidOnesResetsTheFailCount",
                   {{800, 1, 800}, {0, 0, 800}, {0, 0, 800}, {900, 1, 900}, {0, 0, 900}, {0, 0, 900}, {950, 1, 950}}}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

}  // namespace
