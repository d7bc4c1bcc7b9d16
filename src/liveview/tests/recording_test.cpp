// Photo and video: storage limits, the photo toast's quiet time, 20-minute segments, the retry of a
// refused stop, and the counter file.
#include "capture_fixture.h"

#include "device/device_root.h"
#include "liveview/recording.h"

#include <filesystem>
#include <fstream>

namespace {

// Lets the toasts and a stop's retry run out too, so that the next test starts with none shown.
class Recording : public CaptureTest {
protected:
    void TearDown() override
    {
        CaptureTest::TearDown();
        ui_test_run_ms(1100);
    }
};

// How long one segment of a recording runs before it is cut (twenty minutes).
constexpr uint32_t SEGMENT_MS = 1'200'000;

struct StorageCase {
    const char *name;
    bool video;
    int free_kb;
    bool accepted;
};

class StorageLimit : public Recording, public ::testing::WithParamInterface<StorageCase> {};

TEST_P(StorageLimit, CaptureStartsOnlyWithEnoughFreeSpace)
{
    const StorageCase &c = GetParam();
    set_free_kb(c.free_kb);
    standin_trace_clear();
    const int result = c.video ? ui_record_start() : ui_take_picture();
    EXPECT_EQ(result, c.accepted ? 0 : -1);
    const char *device_call = c.video ? "app_recording_start" : "app_capture_enable";
    EXPECT_EQ(trace_count(device_call), c.accepted ? 1 : 0);
    if (c.video) {
        EXPECT_EQ(ui_recording_state_check(), c.accepted ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StorageLimit,
                         ::testing::Values(StorageCase{"PhotoOneKilobyteShort", false, 10'239, false},
                                           StorageCase{"PhotoExactly", false, 10'240, true},
                                           StorageCase{"VideoOneKilobyteShort", true, 1'048'575, false},
                                           StorageCase{"VideoExactly", true, 1'048'576, true},
                                           // Free space is compared unsigned: a negative answer is
                                           // huge, as the device's byte counts would be.
                                           StorageCase{"VideoNegativeFree", true, -1, true}),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(Recording, AFailedStorageQueryCountsAsNoFreeSpace)
{
    standin_script_result("app_sd_card_storage_volume_get", -1, 1);
    EXPECT_EQ(ui_take_picture(), -1);
    EXPECT_EQ(ui_record_start(), -1);
    EXPECT_FALSE(standin_trace_contains("app_capture_enable"));
    EXPECT_FALSE(standin_trace_contains("app_recording_start"));
}

TEST_F(Recording, APhotoWhileItsToastShowsDoesNothingUntilTheToastHides)
{
    ASSERT_EQ(ui_take_picture(), 0);
    ui_test_run_ms(400);
    EXPECT_EQ(ui_take_picture(), 0);
    EXPECT_EQ(standin_get_capture().photos, 1u);
    ui_test_run_ms(150);  // the toast hid 500 ms after the photo
    EXPECT_EQ(ui_take_picture(), 0);
    EXPECT_EQ(standin_get_capture().photos, 2u);
}

TEST_F(Recording, AFailedPhotoLeavesThePhotoKeyFree)
{
    standin_script_result("app_capture_enable", 1, 1);
    EXPECT_EQ(ui_take_picture(), -1);
    EXPECT_EQ(ui_take_picture(), 0);
    EXPECT_EQ(standin_get_capture().photos, 1u);
}

TEST_F(Recording, ARecordingIsCutAndRestartedEveryTwentyMinutes)
{
    ASSERT_EQ(ui_record_start(), 0);
    standin_trace_clear();
    ui_clock_advance_ms(SEGMENT_MS - 10);
    ui_test_run_ms(5);
    EXPECT_EQ(trace_count("app_recording_stop"), 0);
    ui_test_run_ms(10);
    EXPECT_EQ(trace_count("app_recording_stop"), 1);
    EXPECT_EQ(trace_count("app_recording_start"), 1);
    EXPECT_EQ(ui_recording_state_check(), 1);
    EXPECT_TRUE(standin_get_capture().recording);

    // The next segment counts its twenty minutes from the cut.
    standin_trace_clear();
    ui_clock_advance_ms(SEGMENT_MS - 20);
    ui_test_run_ms(5);
    EXPECT_EQ(trace_count("app_recording_stop"), 0);
    ui_test_run_ms(20);
    EXPECT_EQ(trace_count("app_recording_stop"), 1);
    EXPECT_EQ(ui_record_stop(), 0);
}

TEST_F(Recording, ASegmentCutWithTheCardAlmostFullEndsTheRecording)
{
    ASSERT_EQ(ui_record_start(), 0);
    set_free_kb(1'048'575);
    standin_trace_clear();
    ui_clock_advance_ms(SEGMENT_MS - 10);
    ui_test_run_ms(5);
    EXPECT_EQ(trace_count("app_recording_stop"), 0);
    ui_test_run_ms(10);
    EXPECT_EQ(trace_count("app_recording_stop"), 1);
    EXPECT_EQ(trace_count("app_recording_start"), 0);
    EXPECT_EQ(ui_recording_state_check(), 0);
    // No further segment timer: nothing happens twenty minutes later.
    standin_trace_clear();
    ui_clock_advance_ms(SEGMENT_MS);
    ui_test_run_ms(10);
    EXPECT_EQ(trace_count("app_recording_"), 0);
}

TEST_F(Recording, ARefusedStopIsRetriedEvery250msUntilTheDeviceAccepts)
{
    ASSERT_EQ(ui_record_start(), 0);
    standin_script_result("app_recording_stop", 3, 1);
    standin_trace_clear();
    EXPECT_EQ(ui_record_stop(), -1);
    EXPECT_EQ(ui_recording_state_check(), 1);

    // A start meanwhile starts nothing: the recording still counts as running.
    EXPECT_EQ(ui_record_start(), 0);
    EXPECT_EQ(trace_count("app_recording_start"), 0);

    // The retry runs on a 250 ms beat of its own, kept from the first recording of the process
    // on: the first retry comes within 250 ms of the refusal, each later one 250 ms after the last.
    uint32_t first_retry_ms = 0;
    while (trace_count("app_recording_stop") < 2 && first_retry_ms < 300) {
        ui_test_run_ms(5);
        first_retry_ms += 5;
    }
    ASSERT_EQ(trace_count("app_recording_stop"), 2);
    EXPECT_LE(first_retry_ms, 250u);
    EXPECT_EQ(ui_recording_state_check(), 1);

    const struct {
        uint32_t after_ms;  // after the first retry
        int stops;
        int recording;
    } steps[] = {{245, 2, 1}, {250, 3, 1}, {495, 3, 1}, {500, 4, 0}, {1250, 4, 0}};
    uint32_t elapsed = 0;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.after_ms);
        ui_test_run_ms(step.after_ms - elapsed);
        elapsed = step.after_ms;
        EXPECT_EQ(trace_count("app_recording_stop"), step.stops);
        EXPECT_EQ(ui_recording_state_check(), step.recording);
    }
    EXPECT_FALSE(standin_get_capture().recording);
}

TEST_F(Recording, StopWithoutARecordingSucceedsWithoutADeviceCall)
{
    EXPECT_EQ(ui_record_stop(), 0);
    EXPECT_FALSE(standin_trace_contains("app_recording_stop"));
}

TEST_F(Recording, CountersRoundTripThroughTheCounterFileAndArePublishedWhole)
{
    temp_dir root("sight-vp-msg");
    std::filesystem::create_directories(root.path() / "etc");
    std::filesystem::create_directories(root.path() / "storage");
    device_root_set(root.path().c_str());

    unsigned photos = 99, videos = 99;
    EXPECT_EQ(vp_msg_counts_read(&photos, &videos), -1);  // no file yet
    EXPECT_EQ(photos, 0u);
    EXPECT_EQ(videos, 0u);

    ASSERT_EQ(vp_msg_counts_write(12, 3407), 0);
    std::ifstream written(root.file("etc/.vp_msg"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(written)), {});
    EXPECT_EQ(text, "0012.jpeg\r\n3407.mp4\r\n");

    ASSERT_EQ(vp_msg_counts_read(&photos, &videos), 0);
    EXPECT_EQ(photos, 12u);
    EXPECT_EQ(videos, 3407u);

    ASSERT_EQ(vp_msg_publish(), 0);
    std::ifstream published(root.file("storage/.vp_msg"), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(published)), {}), text);
    for (const auto &entry : std::filesystem::directory_iterator(root.path() / "storage"))
        EXPECT_EQ(entry.path().filename(), ".vp_msg") << "a temporary file was left behind";
    device_root_set(nullptr);
}

TEST_F(Recording, CounterLinesThatAreCommentsOrSectionsAreSkipped)
{
    temp_dir root("sight-vp-msg");
    std::filesystem::create_directories(root.path() / "etc");
    std::ofstream(root.file("etc/.vp_msg")) << "# 9999.jpeg\n[0001.mp4]\n\nphoto 0042.jpeg\r\n0007.mp4\r\n";
    device_root_set(root.path().c_str());
    unsigned photos = 0, videos = 0;
    ASSERT_EQ(vp_msg_counts_read(&photos, &videos), 0);
    EXPECT_EQ(photos, 42u);
    EXPECT_EQ(videos, 7u);
    device_root_set(nullptr);
}

}  // namespace
