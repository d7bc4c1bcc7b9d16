// Photo and video recording: when a capture may start, the toasts that say what happened, the
// 20-minute segments, the running-time label and the retry of a refused stop.
#include "recording.h"

#include "start_menu.h"
#include "core/ui_clock.h"
#include "device/device_root.h"
#include "device/device_wrappers.h"

#include "lvgl.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr uint32_t PHOTO_TOAST_MS = 500;
constexpr uint32_t STORAGE_TOAST_MS = 1000;
constexpr uint32_t VIDEO_SAVED_TOAST_MS = 1000;
constexpr uint32_t RECORDING_TIME_PERIOD_MS = 500;
constexpr uint32_t STOP_RETRY_PERIOD_MS = 250;

constexpr char VP_MSG_PATH[] = "/etc/.vp_msg";
constexpr char VP_MSG_PUBLISHED_PATH[] = "/storage/.vp_msg";

struct Recording {
    int phototaking = 0;
    int is_recording = 0;
    int recording_start_flag = 0;
    uint32_t record_start_time = 0;  // seconds of the monotonic clock
    bool recording_stop_retry_pending = false;
    lv_timer_t *photo_success_timer_id = nullptr;
    lv_timer_t *storage_not_enough_timer_id = nullptr;
    lv_timer_t *video_saved_timer_id = nullptr;
    lv_timer_t *record_monitor_timer_id = nullptr;
    lv_timer_t *time_update_timer_id = nullptr;
    lv_timer_t *recording_safety_timer_id = nullptr;  // never deleted once created
};

Recording g_rec;

struct Storage {
    int total_kb = 0;
    int used_kb = 0;
    int free_kb = 0;
};

// The query's own result is not examined: a query that writes nothing reads as no free space.
Storage read_storage()
{
    Storage s;
    sd_card_storage_volume_get(&s.total_kb, &s.used_kb, &s.free_kb);
    return s;
}

bool enough(const Storage &s, unsigned needed_kb) { return static_cast<unsigned>(s.free_kb) >= needed_kb; }

void delete_timer(lv_timer_t *&timer)
{
    if (timer == nullptr) return;
    lv_timer_del(timer);
    timer = nullptr;
}

void photo_success_on_timer(lv_timer_t *)
{
    gui_photo_successs_set_visible(false);
    g_rec.phototaking = 0;
    puts("photo_success_timer delete!");
    delete_timer(g_rec.photo_success_timer_id);
}

void storage_not_enough_on_timer(lv_timer_t *)
{
    gui_storage_not_enough_set_visible(false);
    puts("storage_not_enough_timer delete!");
    delete_timer(g_rec.storage_not_enough_timer_id);
}

void video_saved_on_timer(lv_timer_t *)
{
    gui_video_saved_set_visible(false);
    puts("video_saved_timer delete!");
    delete_timer(g_rec.video_saved_timer_id);
}

}  // namespace

// The storage toast counts from its first showing: an existing timer is not restarted.
void recording_storage_toast_show()
{
    gui_storage_not_enough_set_visible(true);
    if (g_rec.storage_not_enough_timer_id != nullptr) return;
    puts("storage_not_enough_timer create!");
    g_rec.storage_not_enough_timer_id = lv_timer_create(storage_not_enough_on_timer, STORAGE_TOAST_MS, nullptr);
    if (g_rec.storage_not_enough_timer_id == nullptr) {
        fputs("storage warning timer create failed\n", stderr);
        gui_storage_not_enough_set_visible(false);
    }
}

namespace {

void show_video_saved_toast()
{
    gui_video_saved_set_visible(true);
    if (g_rec.video_saved_timer_id != nullptr) {
        lv_timer_reset(g_rec.video_saved_timer_id);
        return;
    }
    g_rec.video_saved_timer_id = lv_timer_create(video_saved_on_timer, VIDEO_SAVED_TOAST_MS, nullptr);
    if (g_rec.video_saved_timer_id == nullptr) {
        fputs("video saved timer create failed\n", stderr);
        gui_video_saved_set_visible(false);
    }
}

void print_storage_mb(const Storage &s)
{
    // The values are kilobytes, whatever the labels say: the lines are kept as the logs know them.
    printf("total: %dmb\n", s.total_kb);
    printf("used: %dmb\n", s.used_kb);
    printf("empty: %dmb\n", s.free_kb);
}

void update_recording_time(lv_timer_t *)
{
    if (g_rec.is_recording != 1) return;
    const auto now_s = static_cast<uint32_t>(ui_clock_now_us() / 1'000'000);
    if (g_rec.recording_start_flag != 0) {
        g_rec.record_start_time = now_s;
        g_rec.recording_start_flag = 0;
        return;
    }
    const uint32_t elapsed = now_s - g_rec.record_start_time;
    gui_recording_time_update(static_cast<int>(elapsed / 60), static_cast<int>(elapsed % 60));
}

void record_segment_save(lv_timer_t *);

// Both runtime timers, created afresh so their periods count from now.
bool create_runtime_timers()
{
    recording_runtime_timers_delete();
    g_rec.record_monitor_timer_id = lv_timer_create(record_segment_save, RECORD_SEGMENT_MS, nullptr);
    g_rec.time_update_timer_id = lv_timer_create(update_recording_time, RECORDING_TIME_PERIOD_MS, nullptr);
    return g_rec.record_monitor_timer_id != nullptr && g_rec.time_update_timer_id != nullptr;
}

void record_segment_save(lv_timer_t *)
{
    printf("*********%s.\n", "record_segment_save");
    if (stop_recording() != 0) {
        g_rec.recording_stop_retry_pending = true;
        fputs("record segment stop failed; keeping current state active\n", stderr);
        return;
    }
    g_rec.recording_stop_retry_pending = false;
    g_rec.is_recording = 0;
    show_video_saved_toast();
    gui_recording_time_update(0, 0);

    const Storage s = read_storage();
    printf("total: %dkb\n", s.total_kb);
    printf("used: %dkb\n", s.used_kb);
    printf("empty: %dkb\n", s.free_kb);
    if (enough(s, VIDEO_MIN_FREE_KB)) {
        printf("sd card storage left: %d kb, enough! start recording!\n", s.free_kb);
        if (start_recording() == 0) {
            g_rec.is_recording = 1;
            g_rec.recording_start_flag = 1;
            // Deleting the running timer from inside its own callback is safe in the toolkit: it
            // stops calling a deleted timer.
            create_runtime_timers();
        } else {
            puts("start recording fail");
            recording_runtime_timers_delete();
            gui_recording_cont_set_visible(false);
        }
        return;
    }
    recording_runtime_timers_delete();
    gui_recording_cont_set_visible(false);
    gui_video_saved_set_visible(false);
    recording_storage_toast_show();
    printf("sd card storage left: %d kb, not enough! record cancel!\n", s.free_kb);
}

void recording_safety_on_timer(lv_timer_t *)
{
    if (!g_rec.recording_stop_retry_pending) return;
    if (stop_recording() != 0) {
        fputs("recording safety stop retry failed\n", stderr);
        return;
    }
    g_rec.recording_stop_retry_pending = false;
    g_rec.is_recording = 0;
    g_rec.recording_start_flag = 0;
    recording_runtime_timers_delete();
    gui_recording_cont_set_visible(false);
    gui_recording_time_update(0, 0);
}

// ---- the counter store ----

std::string rooted(const char *path)
{
    char out[4096];
    return device_root_path(path, out, sizeof out);
}

// "NNNN.jpeg" or "NNNN.mp4" anywhere in a line; lines starting with '#', '[' or a newline skipped.
bool find_count(const char *line, const char *suffix, unsigned *count)
{
    const size_t suffix_len = std::strlen(suffix);
    for (const char *p = line; p[0] != '\0'; ++p) {
        bool digits = true;
        for (int i = 0; i < 4; ++i)
            if (p[i] < '0' || p[i] > '9') {
                digits = false;
                break;
            }
        if (!digits || p[4] != '.' || std::strncmp(p + 5, suffix, suffix_len) != 0) continue;
        *count = static_cast<unsigned>((p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0'));
        return true;
    }
    return false;
}

}  // namespace

int ui_take_picture()
{
    if (g_rec.phototaking != 0) return 0;
    const Storage s = read_storage();
    if (!enough(s, PHOTO_MIN_FREE_KB)) {
        recording_storage_toast_show();
        printf("sd card storage left: %d kb, not enough! take picture cancel!\n", s.free_kb);
        return -1;
    }
    printf("sd card storage left: %d kb, enough! start take picture!\n", s.free_kb);
    if (take_picture() != 0) {
        puts("take picture fail...");
        return -1;
    }
    g_rec.phototaking = 1;
    gui_photo_successs_set_visible(true);
    if (g_rec.photo_success_timer_id != nullptr) {
        lv_timer_reset(g_rec.photo_success_timer_id);
    } else {
        g_rec.photo_success_timer_id = lv_timer_create(photo_success_on_timer, PHOTO_TOAST_MS, nullptr);
        if (g_rec.photo_success_timer_id == nullptr) {
            fputs("photo success timer create failed\n", stderr);
            gui_photo_successs_set_visible(false);
            g_rec.phototaking = 0;
        }
    }
    return 0;
}

int ui_record_start()
{
    printf("*********%s.\n", "ui_record_start");
    if (g_rec.is_recording == 1) return 0;
    if (g_rec.recording_safety_timer_id == nullptr) {
        g_rec.recording_safety_timer_id = lv_timer_create(recording_safety_on_timer, STOP_RETRY_PERIOD_MS, nullptr);
        if (g_rec.recording_safety_timer_id == nullptr) {
            fputs("recording safety timer create failed\n", stderr);
            return -1;
        }
    }
    const Storage s = read_storage();
    print_storage_mb(s);
    if (!enough(s, VIDEO_MIN_FREE_KB)) {
        recording_storage_toast_show();
        printf("sd card storage left: %d kb, not enough! record cancel!\n", s.free_kb);
        return -1;
    }
    printf("sd card storage left: %d kb, enough! start recording!\n", s.free_kb);
    if (start_recording() != 0) {
        puts("start recording fail");
        return -1;
    }
    g_rec.recording_stop_retry_pending = false;
    g_rec.is_recording = 1;
    g_rec.recording_start_flag = 1;
    if (create_runtime_timers()) return 0;

    if (stop_recording() == 0) {
        recording_runtime_timers_delete();
        g_rec.is_recording = 0;
        g_rec.recording_start_flag = 0;
    } else {
        g_rec.recording_stop_retry_pending = true;
        gui_recording_cont_set_visible(true);
        gui_recording_time_update(0, 0);
        fputs("recording timer creation and rollback stop failed; keeping recording state active\n", stderr);
    }
    fputs("recording timer creation failed\n", stderr);
    return -1;
}

int ui_record_stop()
{
    printf("*********%s.\n", "ui_record_stop");
    if (g_rec.is_recording == 0) {
        g_rec.recording_stop_retry_pending = false;
        recording_runtime_timers_delete();
        return 0;
    }
    if (stop_recording() != 0) {
        g_rec.recording_stop_retry_pending = true;
        puts("record stop failed!!");
        return -1;
    }
    show_video_saved_toast();
    g_rec.recording_stop_retry_pending = false;
    recording_runtime_timers_delete();
    g_rec.is_recording = 0;
    return 0;
}

int ui_recording_state_check() { return g_rec.is_recording; }

void recording_runtime_timers_delete()
{
    delete_timer(g_rec.record_monitor_timer_id);
    delete_timer(g_rec.time_update_timer_id);
}

int vp_msg_counts_read(unsigned *photos, unsigned *videos)
{
    *photos = 0;
    *videos = 0;
    FILE *file = std::fopen(rooted(VP_MSG_PATH).c_str(), "r");
    if (file == nullptr) return -1;
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (line[0] == '#' || line[0] == '[' || line[0] == '\n') continue;
        if (!find_count(line, "jpeg", photos)) find_count(line, "mp4", videos);
    }
    std::fclose(file);
    return 0;
}

int vp_msg_counts_write(unsigned photos, unsigned videos)
{
    FILE *file = std::fopen(rooted(VP_MSG_PATH).c_str(), "w");
    if (file == nullptr) return -1;
    // Four digits each, as the reader expects: larger counts wrap rather than widen the field.
    std::fprintf(file, "%04u.jpeg\r\n%04u.mp4\r\n", photos % 10000, videos % 10000);
    const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    return std::fclose(file) == 0 && flushed ? 0 : -1;
}

int vp_msg_publish()
{
    const std::string source = rooted(VP_MSG_PATH);
    const std::string target = rooted(VP_MSG_PUBLISHED_PATH);
    char temporary[4200];
    std::snprintf(temporary, sizeof temporary, "%s.tmp.%ld", target.c_str(), static_cast<long>(getpid()));

    FILE *in = std::fopen(source.c_str(), "r");
    if (in == nullptr) return -1;
    FILE *out = std::fopen(temporary, "w");
    if (out == nullptr) {
        std::fclose(in);
        return -1;
    }
    char buffer[512];
    bool ok = true;
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        if (std::fwrite(buffer, 1, n, out) != n) ok = false;
    ok = ok && !std::ferror(in);
    std::fclose(in);
    ok = ok && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(temporary, target.c_str()) != 0) {
        std::remove(temporary);
        return -1;
    }
    return 0;
}
