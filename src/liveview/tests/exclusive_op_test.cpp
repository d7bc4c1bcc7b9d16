// The gate sequence of the exclusive operations, driven by a fake operation with three changes
// whose results and undos the tests choose.
#include "capture_fixture.h"

#include "liveview/compass_monitor.h"
#include "liveview/exclusive_op.h"
#include "liveview/recording.h"
#include "rangefinder/lrf_lifecycle_internal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The fake operation's changes: each may be told to fail; the log records what ran.
struct FakeDevice {
    // Indexed like the template argument of `fake_apply` and `fake_undo`; SetUp sets every entry
    // back to true.
    bool apply_ok[3] = {true, true, true};
    bool undo_ok[3] = {true, true, true};
    std::vector<std::string> log;
};

// Global because `exclusive_change` holds plain function pointers with no context, so the fakes
// can reach their settings and log only through this object.
FakeDevice g_fake;

template <int I>
bool fake_apply()
{
    g_fake.log.push_back("apply" + std::to_string(I));
    return g_fake.apply_ok[I];
}

template <int I>
bool fake_undo()
{
    g_fake.log.push_back("undo" + std::to_string(I));
    return g_fake.undo_ok[I];
}

// The array order is the apply order, and the undo runs backwards through the changes already
// made.
constexpr exclusive_change FAKE_CHANGES[] = {
    {"first", fake_apply<0>, fake_undo<0>},
    {"second", fake_apply<1>, fake_undo<1>},
    {"third", fake_apply<2>, fake_undo<2>},
};

// The six messages are the ones the tests below expect, in order: LRF still stopping, gate
// saturated, recoil still active, recording still active, rollback pending with gates held, and
// rollback still pending.
const exclusive_operation_spec FAKE_SPEC = {
    {"fake deferred because the LRF worker is still stopping\n", "fake deferred because the recoil recording gate is saturated\n",
     "recoil recording remained active during fake\n", "recording remained active during fake\n",
     "fake rollback remains pending with gates held\n", "fake rollback still pending\n"},
    exclusive_release_order::gate_then_hold,
    exclusive_release_order::hold_then_gate,
    FAKE_CHANGES,
};

class ExclusiveOperation : public CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        g_fake = FakeDevice{};
    }

    // The result of `enter` comes back through `entered` because the return value is the captured
    // standard error text.
    static std::string enter_capturing_stderr(exclusive_operation &op, bool *entered)
    {
        testing::internal::CaptureStderr();
        *entered = op.enter();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(ExclusiveOperation, EntryHoldsTheGateUntilReleaseAndMakesEveryChangeInOrder)
{
    exclusive_operation op(FAKE_SPEC);
    ASSERT_TRUE(op.enter());
    EXPECT_EQ(g_fake.log, (std::vector<std::string>{"apply0", "apply1", "apply2"}));
    EXPECT_TRUE(op.lrf_held());
    EXPECT_TRUE(op.gate_held());
    EXPECT_EQ(ui_recoil_recording_gate_count(), 1u);
    op.release();
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
    EXPECT_FALSE(op.lrf_held());
}

TEST_F(ExclusiveOperation, ARunningRecoilVideoAndRecordingAreStoppedFirst)
{
    standin_fire_recoil(0.0f);
    ASSERT_EQ(app_recoil_recording_start(), 0);
    ASSERT_EQ(ui_record_start(), 0);
    exclusive_operation op(FAKE_SPEC);
    ASSERT_TRUE(op.enter());
    EXPECT_FALSE(standin_get_capture().recoil_running);
    EXPECT_FALSE(standin_get_capture().recording);
    EXPECT_EQ(ui_recording_state_check(), 0);
    op.release();
}

struct RefusalCase {
    const char *name;
    const char *failing_function;  // scripted to fail for every call
    const char *message;
};

class ExclusiveRefusal : public ExclusiveOperation, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ExclusiveRefusal, ARecordingThatWillNotStopRefusesWithNothingHeldAndNothingChanged)
{
    const RefusalCase &c = GetParam();
    ASSERT_EQ(ui_record_start(), 0);
    ASSERT_EQ(app_recoil_recording_start(), 0);
    // A count of -1 fails every call, so a retry inside `enter` cannot get past it either.
    standin_script_result(c.failing_function, -1, 1);
    exclusive_operation op(FAKE_SPEC);
    // Starts true so the test proves that `enter` itself wrote false.
    bool entered = true;
    const std::string err = enter_capturing_stderr(op, &entered);
    EXPECT_FALSE(entered);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
    // The refusal gives back the rangefinder hold too, not only the recoil gate.
    EXPECT_EQ(lrf_admission_block_count_get(), 0u);
    EXPECT_FALSE(op.lrf_held());
    EXPECT_FALSE(op.pending());
    EXPECT_TRUE(g_fake.log.empty());
}

TEST_F(ExclusiveOperation, ARangefinderThatCannotBeHeldRefusesBeforeTheGate)
{
    lrf_admission_block_count_force(UINT32_MAX);  // every hold count taken
    exclusive_operation op(FAKE_SPEC);
    bool entered = true;
    const std::string err = enter_capturing_stderr(op, &entered);
    EXPECT_FALSE(entered);
    EXPECT_EQ(err, "fake deferred because the LRF worker is still stopping\n");
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
    EXPECT_TRUE(g_fake.log.empty());
    lrf_admission_block_count_force(0);
}

// The case names become the test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExclusiveRefusal,
    ::testing::Values(RefusalCase{"RecoilStatusUnanswered", "app_recoil_recording_status_get",
                                  "recoil recording remained active during fake\n"},
                      RefusalCase{"RecoilStopRefused", "app_recoil_recording_stop", "recoil recording remained active during fake\n"},
                      RefusalCase{"RecordingStopRefused", "app_recording_stop", "recording remained active during fake\n"}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(ExclusiveOperation, AFailedChangeUndoesTheMadeOnesInReverseAndReleases)
{
    g_fake.apply_ok[2] = false;
    exclusive_operation op(FAKE_SPEC);
    EXPECT_FALSE(op.enter());
    // The third apply fails, so the first two changes are undone in reverse. The third change was
    // never made, so it gets no undo.
    EXPECT_EQ(g_fake.log, (std::vector<std::string>{"apply0", "apply1", "apply2", "undo1", "undo0"}));
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
    EXPECT_FALSE(op.pending());
    EXPECT_FALSE(op.change_made(0));
}

TEST_F(ExclusiveOperation, AFailedUndoKeepsBothGatesUntilTheNextAttemptFinishesIt)
{
    g_fake.apply_ok[2] = false;
    g_fake.undo_ok[1] = false;
    exclusive_operation op(FAKE_SPEC);
    bool entered = true;
    std::string err = enter_capturing_stderr(op, &entered);
    EXPECT_FALSE(entered);
    EXPECT_EQ(err, "fake rollback remains pending with gates held\n");
    EXPECT_TRUE(op.pending());
    EXPECT_TRUE(op.gate_held());
    EXPECT_TRUE(op.lrf_held());
    // The undo went on past the failure: only the change that could not be undone stays made.
    EXPECT_EQ(g_fake.log, (std::vector<std::string>{"apply0", "apply1", "apply2", "undo1", "undo0"}));
    // `undo0` succeeded after `undo1` failed, so only change 1 is still recorded as made.
    EXPECT_FALSE(op.change_made(0));
    EXPECT_TRUE(op.change_made(1));
    EXPECT_EQ(ui_recoil_recording_gate_count(), 1u);

    // The undo still fails: refused again, gates still held.
    g_fake.log.clear();
    // A pending rollback makes the next `enter` retry only the failed undo, and it applies
    // nothing.
    err = enter_capturing_stderr(op, &entered);
    EXPECT_FALSE(entered);
    EXPECT_EQ(err, "fake rollback still pending\n");
    EXPECT_EQ(g_fake.log, (std::vector<std::string>{"undo1"}));
    EXPECT_EQ(ui_recoil_recording_gate_count(), 1u);

    // Now the undo goes through and the operation runs whole, with one count only.
    g_fake.undo_ok[1] = true;
    g_fake.apply_ok[2] = true;
    g_fake.log.clear();
    // With the undo through, the same call goes on to apply everything. The gate it already held
    // is kept and not taken a second time, so the count stays 1.
    ASSERT_TRUE(op.enter());
    EXPECT_EQ(g_fake.log, (std::vector<std::string>{"undo1", "apply0", "apply1", "apply2"}));
    EXPECT_FALSE(op.pending());
    EXPECT_EQ(ui_recoil_recording_gate_count(), 1u);
    op.release();
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
}

TEST_F(ExclusiveOperation, TwoOverlappingOperationsEachHoldTheirOwnCounts)
{
    // Each operation holds its own counts, so each release takes back only its own.
    exclusive_operation first(FAKE_SPEC);
    exclusive_operation second(FAKE_SPEC);
    ASSERT_TRUE(first.enter());
    ASSERT_TRUE(second.enter());
    EXPECT_EQ(ui_recoil_recording_gate_count(), 2u);
    EXPECT_EQ(lrf_admission_block_count_get(), 2u);
    first.release();
    EXPECT_EQ(ui_recoil_recording_gate_count(), 1u);
    EXPECT_EQ(lrf_admission_block_count_get(), 1u) << "the rangefinder stays blocked until both end";
    first.release();  // a second release gives back nothing more
    EXPECT_EQ(ui_recoil_recording_gate_count(), 1u);
    second.release();
    EXPECT_EQ(ui_recoil_recording_gate_count(), 0u);
    EXPECT_EQ(lrf_admission_block_count_get(), 0u);
}

}  // namespace
