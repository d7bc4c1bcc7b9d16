// The rangefinder's lifecycle: the exclusive and calibration holds other operations take, the
// forced quit's bound, the wake preparation, and the clean-up of failed workers and entries.
#include "lrf_fixture.h"

#include "core/ui_clock.h"
#include "device/ui_prop.h"
#include "screen/gui_guider.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <atomic>
#include <limits>
#include <thread>

namespace {

constexpr uint32_t CEILING = std::numeric_limits<uint32_t>::max();

bool entry_opens()
{
    switch_lrf_state();
    return whether_at_lrf_menu();
}

struct CountCase {
    const char *name;
    uint32_t count_before;
    bool begins;
    uint32_t count_after;
};

class LrfExclusiveCount : public LrfTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(LrfExclusiveCount, CountsEveryHoldUpToItsCeiling)
{
    const CountCase &c = GetParam();
    lrf_admission_block_count_force(c.count_before);
    EXPECT_EQ(lrf_exclusive_operation_begin(), c.begins);
    EXPECT_EQ(lrf_admission_block_count_get(), c.count_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, LrfExclusiveCount,
                         ::testing::Values(CountCase{"FirstHold", 0, true, 1}, CountCase{"AnotherHold", 5, true, 6},
                                           CountCase{"OneBelowTheCeiling", CEILING - 1, true, CEILING},
                                           CountCase{"AtTheCeilingRefusedAndUnchanged", CEILING, false, CEILING}),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(LrfTest, AnEndWithoutHoldsLeavesTheCountAtZero)
{
    lrf_exclusive_operation_end();
    EXPECT_EQ(lrf_admission_block_count_get(), 0u);
}

TEST_F(LrfTest, OverlappingExclusiveHoldsKeepTheRangefinderBlockedUntilBothEnd)
{
    ASSERT_TRUE(lrf_exclusive_operation_begin());
    ASSERT_TRUE(lrf_exclusive_operation_begin());
    EXPECT_EQ(lrf_admission_block_count_get(), 2u);
    EXPECT_FALSE(entry_opens());
    EXPECT_FALSE(lrf_calibration_operation_begin());
    lrf_exclusive_operation_end();
    EXPECT_FALSE(entry_opens());
    lrf_exclusive_operation_end();
    EXPECT_TRUE(entry_opens());
}

TEST_F(LrfTest, AnExclusiveHoldClosesAContinuousScreenAndStopsTheModuleWithoutRefreshTicks)
{
    UI_REG->lrf_mode = 1;
    ASSERT_TRUE(entry_opens());
    ASSERT_TRUE(run_until([] { return lrf_ing_flag.load() == LRF_ING_CONTINUOUS; }));
    ASSERT_TRUE(standin_lrf_ready());

    EXPECT_TRUE(lrf_exclusive_operation_begin());  // the user-interface thread runs the screen's clean-up itself
    EXPECT_FALSE(whether_at_lrf_menu());
    EXPECT_FALSE(screen_shown());
    EXPECT_EQ(lrf_ing_flag.load(), LRF_ING_IDLE);
    EXPECT_FALSE(standin_lrf_ready());
    EXPECT_FALSE(entry_opens());
    lrf_exclusive_operation_end();
}

TEST_F(LrfTest, AnExclusiveHoldDuringCalibrationTakesTheCalibrationCountOver)
{
    ASSERT_TRUE(lrf_calibration_operation_begin());
    ASSERT_TRUE(run_until([] { return lrf_ing_flag.load() == LRF_ING_CONTINUOUS; }));
    EXPECT_TRUE(lrf_calibration_guard_get());
    EXPECT_EQ(lrf_admission_block_count_get(), 1u);

    ASSERT_TRUE(lrf_exclusive_operation_begin());
    EXPECT_FALSE(lrf_calibration_guard_get());
    EXPECT_EQ(lrf_admission_block_count_get(), 1u);  // the exclusive hold's own
    EXPECT_EQ(lrf_ing_flag.load(), LRF_ING_IDLE);

    EXPECT_TRUE(lrf_calibration_operation_end());  // nothing left to stop
    EXPECT_EQ(lrf_admission_block_count_get(), 1u);
    lrf_exclusive_operation_end();
    EXPECT_EQ(lrf_admission_block_count_get(), 0u);
}

TEST_F(LrfTest, ACalibrationHoldIsRefusedWhileAnyOtherHoldExists)
{
    ASSERT_TRUE(lrf_calibration_operation_begin());
    ASSERT_TRUE(run_until([] { return lrf_ing_flag.load() == LRF_ING_CONTINUOUS; }));
    EXPECT_FALSE(lrf_calibration_operation_begin());
    EXPECT_EQ(lrf_admission_block_count_get(), 1u);
    ASSERT_TRUE(lrf_calibration_operation_end());
    EXPECT_EQ(lrf_admission_block_count_get(), 0u);

    ASSERT_TRUE(lrf_exclusive_operation_begin());
    EXPECT_FALSE(lrf_calibration_operation_begin());
    EXPECT_FALSE(lrf_calibration_guard_get());
    EXPECT_EQ(lrf_admission_block_count_get(), 1u);
    lrf_exclusive_operation_end();
}

// An operation on another thread (the upgrade worker) takes the hold while the screen shows; the
// screen's clean-up needs a refresh tick on the user-interface thread.
struct OffThreadCase {
    const char *name;
    bool refresh_ticks;
    bool begins;
};

class LrfExclusiveOffThread : public LrfTest, public ::testing::WithParamInterface<OffThreadCase> {};

TEST_P(LrfExclusiveOffThread, CompletesOnlyWhenARefreshTickRunsTheScreensCleanUp)
{
    const OffThreadCase &c = GetParam();
    UI_REG->lrf_mode = 1;
    ASSERT_TRUE(entry_opens());
    ASSERT_TRUE(run_until([] { return lrf_ing_flag.load() == LRF_ING_CONTINUOUS; }));

    std::atomic<bool> done{false};
    std::atomic<bool> result{false};
    const uint64_t start_ms = ui_clock_now_ms();
    std::thread other([&] {
        result = lrf_exclusive_operation_begin();
        done = true;
    });
    // Drive the clock until the other thread is done; join it only then. Time moves only while it
    // sleeps on the clock.
    while (!done.load()) {
        wait_real([&] { return done.load() || ui_clock_sleeping_threads() >= 1 + lrf_workers_running(); });
        if (c.refresh_ticks) {
            run_ms(5);
        }
        else {
            settle();
            ui_clock_advance_ms(5);
        }
    }
    other.join();
    const uint64_t elapsed_ms = ui_clock_now_ms() - start_ms;

    EXPECT_EQ(result.load(), c.begins);
    EXPECT_EQ(lrf_admission_block_count_get(), c.begins ? 1u : 0u);
    if (c.begins) {
        EXPECT_FALSE(whether_at_lrf_menu());
        EXPECT_FALSE(screen_shown());
        EXPECT_LT(elapsed_ms, 1000u);
        lrf_exclusive_operation_end();
    } else {
        EXPECT_GE(elapsed_ms, 1000u);
        EXPECT_LE(elapsed_ms, 1110u);
        run_ms(300);  // the pending quit finishes at the next ticks
        EXPECT_FALSE(whether_at_lrf_menu());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LrfExclusiveOffThread,
                         ::testing::Values(OffThreadCase{"WithRefreshTicks", true, true},
                                           OffThreadCase{"WithoutRefreshTicks", false, false}),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(LrfTest, AForcedQuitGivesUpAfterTenRetriesAndGivesTheHoldBack)
{
    standin_set_lrf_call_ms("app_lrf_distance_value_get", 5000);  // a single reading that takes long
    ASSERT_TRUE(entry_opens());
    ASSERT_TRUE(wait_real([] { return standin_trace_contains("app_lrf_module_init_ms"); }));
    settle();

    testing::internal::CaptureStderr();
    const uint64_t start_ms = ui_clock_now_ms();
    const bool begun = lrf_exclusive_operation_begin();
    const uint64_t elapsed_ms = ui_clock_now_ms() - start_ms;
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(begun);
    EXPECT_EQ(elapsed_ms, 1000u);  // ten sleeps of 100 ms, then the last try at once
    EXPECT_NE(err.find("LRF forced quit deferred; lifecycle did not complete"), std::string::npos);
    EXPECT_EQ(lrf_admission_block_count_get(), 0u);

    // The quit stays pending and completes once the reading is in.
    EXPECT_TRUE(run_until([] { return !whether_at_lrf_menu() && !screen_shown(); }, 5000));
}

TEST_F(LrfTest, AFailedWorkersResultNeverClosesTheNextScreen)
{
    standin_script_result("app_lrf_module_init_ms", 1, 1);
    switch_lrf_state();
    ASSERT_TRUE(screen_shown());
    // The worker fails at once; nobody has looked at its result yet when it is joined.
    ASSERT_TRUE(wait_real([] { return !lrf_once_worker_running(); }));
    EXPECT_FALSE(whether_at_lrf_menu());
    ASSERT_TRUE(quit_lrf_dist_menu_forced());

    standin_set_lrf_distance_dm(1234);
    ASSERT_TRUE(entry_opens());
    run_ms(600);
    EXPECT_TRUE(whether_at_lrf_menu());
    EXPECT_TRUE(screen_shown());
    EXPECT_EQ(label(), "123.4m");
}

TEST_F(LrfTest, AWorkerThatCannotInitialiseTheModuleClosesTheScreen)
{
    UI_REG->module_shutter_mode = 1;
    standin_script_result("app_lrf_module_init_ms", 1, 1);
    switch_lrf_state();
    ASSERT_TRUE(screen_shown());  // the worker may already have failed
    EXPECT_TRUE(run_until([] { return !screen_shown(); }, 600));
    EXPECT_FALSE(whether_at_lrf_menu());
    EXPECT_TRUE(entry_opens());  // nothing left behind
}

TEST_F(LrfTest, ARefusedWorkerLeavesNoEntryMarkBehind)
{
    lrf_fail_next_worker_create();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(entry_opens());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("once_distance_thread create failed"), std::string::npos);
    EXPECT_FALSE(screen_shown());

    // Every later exclusive operation and entry still goes through.
    EXPECT_TRUE(lrf_exclusive_operation_begin());
    lrf_exclusive_operation_end();
    EXPECT_TRUE(entry_opens());
}

struct WakeCase {
    const char *name;
    uint32_t holds;
    bool prepares;
};

class LrfWake : public LrfTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(LrfWake, PreparesTheModuleUnderTheSleepsHoldEvenBesideAnotherOne)
{
    const WakeCase &c = GetParam();
    lrf_admission_block_count_force(c.holds);
    EXPECT_EQ(lrf_module_prepare_after_wakeup_tracked(), c.prepares);
    EXPECT_EQ(standin_lrf_ready(), c.prepares);
    if (c.prepares) {
        EXPECT_TRUE(lrf_module_prepare_after_wakeup_tracked());  // ready: true at once
    }
    lrf_admission_block_count_force(0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LrfWake,
                         ::testing::Values(WakeCase{"WithoutTheSleepsHold", 0, false}, WakeCase{"UnderTheSleepsHold", 1, true},
                                           WakeCase{"BesideAFailedUndosHold", 2, true}),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(LrfTest, ADeinitThatKeepsFailingKeepsTheQuitPendingAndTheWakeRefused)
{
    ASSERT_TRUE(entry_opens());
    run_ms(300);
    standin_script_result("app_lrf_module_deinit", -1, 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(lrf_exclusive_operation_begin());
    run_ms(500);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("LRF module deinit failed; quit remains pending"), std::string::npos);

    lrf_admission_block_count_force(1);  // as a sleep that took its hold
    EXPECT_FALSE(lrf_module_prepare_after_wakeup_tracked());
    lrf_admission_block_count_force(0);
    const uint32_t reads = standin_lrf_reads();
    switch_lrf_state();
    run_ms(300);
    EXPECT_EQ(standin_lrf_reads(), reads);  // no worker admitted

    standin_script_result("app_lrf_module_deinit", 0, 0);
    run_ms(300);  // the next ticks retry the deinit
    EXPECT_FALSE(whether_at_lrf_menu());
    EXPECT_TRUE(entry_opens());
}

}  // namespace

namespace {

// The continuous worker waits 250 ms between readings; a stop must end that wait at once, without
// the clock moving, or a quit would hold the user-interface thread for a whole period.
TEST_F(LrfTest, AStopEndsTheContinuousWorkersWaitWithoutTimePassing)
{
    UI_REG->lrf_mode = 1;
    switch_lrf_state();
    ASSERT_TRUE(run_until([] { return lrf_ing_flag.load() == LRF_ING_CONTINUOUS; }));
    settle();
    ASSERT_EQ(ui_clock_sleeping_threads(), 1);
    const uint64_t now_us = ui_clock_now_us();
    abort_lrf_loop_menu();
    EXPECT_TRUE(wait_real([] { return lrf_workers_running() == 0; }));
    EXPECT_EQ(ui_clock_now_us(), now_us);
}

}  // namespace
