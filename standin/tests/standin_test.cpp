// The stand-in as the tests and the simulator use it: timed keys on its own thread, scripted
// results and the trace, the device state that key scripts set, the device's files, and the
// counts by which the simulator knows that its keys arrived.
#include "core/key_dispatch.h"
#include "core/menu_node.h"
#include "core/ui_clock.h"
#include "device/device_lib.h"
#include "device/device_root.h"
#include "device/device_wrappers.h"
#include "device/module_cmd.h"
#include "liveview/start_menu.h"
#include "settings_menus/format_reset.h"
#include "standin/standin_control.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// An optional entry point, which the program itself only looks up by name.
extern "C" int adv_shutter_status_get(void *handle, int *status);

namespace {

std::mutex keys_lock;
std::vector<std::pair<int, uint64_t>> keys_seen;  // key code, virtual ms

void record_key(int code)
{
    std::lock_guard lock(keys_lock);
    keys_seen.emplace_back(code, ui_clock_now_ms());
}

class StandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_test_boot();
        standin_reset();
        keys_seen.clear();
    }
    void TearDown() override
    {
        standin_set_clock(nullptr, nullptr);
        standin_reset();
    }
};

TEST_F(StandIn, PlaysTimedKeysOnItsOwnThreadThroughTheRegisteredHandler)
{
    const std::string path = testing::TempDir() + "timed-" + std::to_string(getpid()) + ".keys";
    std::ofstream(path) << "wait 100\nkey NEXT\nwait 50\nkey PREV 2\n";
    standin_set_clock(ui_clock_now_us, ui_clock_sleep_us);
    ASSERT_EQ(app_initUIKeys(record_key), 0);
    ASSERT_EQ(app_ui_ready_sem_post(), 0);
    ASSERT_TRUE(standin_play_script_async(path));
    while (ui_clock_sleeping_threads() == 0) std::this_thread::yield();  // the script's first wait began
    const uint64_t start_ms = ui_clock_now_ms();
    for (int step = 0; step < 300; ++step) ui_clock_sleep_us(1000);  // 300 ms of virtual time, finely
    ASSERT_TRUE(standin_join_script());
    std::remove(path.c_str());

    std::lock_guard lock(keys_lock);
    ASSERT_EQ(keys_seen.size(), 3u);
    const std::pair<int, uint64_t> expected[] = {{12, 100}, {11, 150}, {11, 150}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(keys_seen[i].first, expected[i].first);
        EXPECT_NEAR(double(keys_seen[i].second - start_ms), double(expected[i].second), 5.0) << "key " << i;
    }
    EXPECT_EQ(standin_keys_delivered(), 3u);
}

TEST_F(StandIn, ScriptedResultsApplyToTheirCountThenTheSimulatedStateAnswers)
{
    standin_set_battery({64, 0, 1, 1});
    standin_script_result("app_get_battery_level", 2, 200);
    EXPECT_EQ(app_get_battery_level(), 200);
    EXPECT_EQ(app_get_battery_level(), 200);
    EXPECT_EQ(app_get_battery_level(), 64);
    standin_script_result("app_device_power_off", -1, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(app_device_power_off(), 3);
    EXPECT_EQ(standin_trace(), (std::vector<std::string>{"app_get_battery_level() = 200 x2", "app_get_battery_level() = 64",
                                                         "app_device_power_off() = 3 x3"}));
}

// One chosen call of a sequence fails: the calls before it answer normally.
TEST_F(StandIn, AScriptedResultCanWaitForAChosenCall)
{
    standin_set_battery({64, 0, 1, 1});
    standin_script_value_after("app_get_battery_level", 2, 1, 200);
    std::vector<int> levels;
    for (int i = 0; i < 5; ++i) levels.push_back(app_get_battery_level());
    EXPECT_EQ(levels, (std::vector<int>{64, 64, 200, 64, 64}));

    standin_script_value_after("app_get_battery_level", 1, -1, 7);
    EXPECT_EQ(app_get_battery_level(), 64);
    EXPECT_EQ(app_get_battery_level(), 7);
    EXPECT_EQ(app_get_battery_level(), 7);
    standin_script_value("app_get_battery_level", 0, 0);
    EXPECT_EQ(app_get_battery_level(), 64) << "removed like any script";
}

// A simulator left running must not grow by every device call that nobody will read.
TEST_F(StandIn, TheTraceRecordsOnlyWhileItIsKept)
{
    app_get_battery_level();
    standin_trace_keep(false);
    EXPECT_TRUE(standin_trace().empty()) << "switching it off lets go of what it held";
    for (int i = 0; i < 3; ++i) {
        app_get_battery_level();
        app_thread_loop_state_get();  // calls that alternate are never folded into one entry
    }
    sync();
    EXPECT_TRUE(standin_trace().empty());
    standin_trace_keep(true);
    app_device_power_off();
    EXPECT_EQ(standin_trace(), std::vector<std::string>{"app_device_power_off() = 0"});
    standin_trace_keep(false);
    standin_reset();
    app_device_power_off();
    EXPECT_EQ(standin_trace().size(), 1u) << "the power-on state keeps it";
}

TEST_F(StandIn, WithoutAFrameTheOverlayPointerIsNull)
{
    standin_set_frame_present(false);
    EXPECT_EQ(ui_vir_buff, nullptr);
    EXPECT_TRUE(standin_frame_copy().empty());
    standin_set_frame_present(true);
    ASSERT_NE(ui_vir_buff, nullptr);
    EXPECT_EQ(standin_frame_copy().size(), size_t{1344} * 1080);
}

TEST_F(StandIn, TheDeviceClockCarriesOverToAnotherTimeSource)
{
    int date[6] = {};
    ASSERT_EQ(app_date_time_get(&date[0], &date[1], &date[2], &date[3], &date[4], &date[5]), 0);
    const int year = date[0];
    standin_set_clock(ui_clock_now_us, ui_clock_sleep_us);  // virtual time, far from the real clock
    ui_clock_advance_ms(2000);
    ASSERT_EQ(app_date_time_get(&date[0], &date[1], &date[2], &date[3], &date[4], &date[5]), 0);
    EXPECT_GE(date[0], year);
    EXPECT_LE(date[0], year + 1);
}

TEST_F(StandIn, AKeyWithoutARegisteredHandlerIsNotDelivered)
{
    EXPECT_FALSE(standin_press_key(12));
    EXPECT_EQ(standin_keys_delivered(), 0u);
}

// Plays a one-off key script on the stand-in's script thread and waits for its end.
bool play_script(const std::string &text)
{
    const std::string path = testing::TempDir() + "state-" + std::to_string(getpid()) + ".keys";
    std::ofstream(path) << text;
    const bool started = standin_play_script_async(path);
    const bool ok = started && standin_join_script();
    std::remove(path.c_str());
    return ok;
}

TEST_F(StandIn, StateCommandsSetWhatTheDeviceFunctionsReport)
{
    struct Case {
        const char *script;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"battery 35\n", [] { EXPECT_EQ(app_get_battery_level(), 35); }},
        {"charger on\n", [] { EXPECT_EQ(app_get_battery_charge_state(), 1); EXPECT_EQ(app_get_battery_linked_state(), 1); }},
        {"charger on\ncharger off\n", [] { EXPECT_EQ(app_get_battery_charge_state(), 0); }},
        {"battery-link off\n", [] { EXPECT_EQ(app_get_battery_linked_state(), 0); EXPECT_EQ(app_get_battery_level(), 80); }},
        {"compass 270 -1.5 3\nrecoil 2.5\n",
         [] {
             int azimuth = 0, spare = 0;
             float pitch = 0, roll = 0, recoil = 0;
             ASSERT_EQ(app_compass_angle_get(&azimuth, &pitch, &roll, &spare), 0);
             ASSERT_EQ(app_compass_recoil_get(&recoil), 0);
             EXPECT_EQ(azimuth, 270);
             EXPECT_FLOAT_EQ(pitch, -1.5f);
             EXPECT_FLOAT_EQ(roll, 3.0f);
             EXPECT_FLOAT_EQ(recoil, 2.5f) << "the recoil keeps the angles, and the reverse";
             ASSERT_EQ(app_compass_recoil_get(&recoil), 0);
             EXPECT_FLOAT_EQ(recoil, 0.0f) << "a shot is read once";
         }},
        {"recoil 4\ncompass 12 0 0\n",
         [] {
             float recoil = 0;
             ASSERT_EQ(app_compass_recoil_get(&recoil), 0);
             EXPECT_FLOAT_EQ(recoil, 4.0f);
         }},
        {"hotspot 100 200\n",
         [] {
             int32_t point[2] = {-1, -1};
             module_comm_cmd command{MODULE_CMD_HOTSPOT, 0, {}, point};
             ASSERT_EQ(app_module_comm(&command), 0);
             EXPECT_EQ(point[0], 100);
             EXPECT_EQ(point[1], 200);
         }},
        {"shutter locked\n", [] { EXPECT_EQ(shutter_lock_state_get(), 1) << "a held shutter asks for the protection hint"; }},
        {"shutter locked\nshutter free\n", [] { EXPECT_EQ(shutter_lock_state_get(), 0); }},
        {"shutter 7\n",
         [] {
             int status = 0;
             ASSERT_EQ(adv_shutter_status_get(ircmd_handle, &status), 0);
             EXPECT_EQ(status, 7);
         }},
        {"date 2030-02-03 04:05:06\n",
         [] {
             int d[6] = {};
             ASSERT_EQ(app_date_time_get(&d[0], &d[1], &d[2], &d[3], &d[4], &d[5]), 0);
             EXPECT_EQ((std::vector<int>(d, d + 6)), (std::vector<int>{2030, 2, 3, 4, 5, 6}));
         }},
        {"distance 152.5\n",
         [] {
             ASSERT_EQ(app_lrf_module_init_ms(300), 0);
             EXPECT_EQ(app_lrf_distance_value_get(), 1525) << "the rangefinder answers in decimetres";
         }},
        {"storage 1000 5000\n",
         [] {
             int total = 0, used = 0, free = 0;
             ASSERT_EQ(app_sd_card_storage_volume_get(&total, &used, &free), 0);
             EXPECT_EQ((std::vector{total, used, free}), (std::vector{5000, 4000, 1000}));
         }},
        {"storage 1000\n",
         [] {
             int total = 0, used = 0, free = 0;
             ASSERT_EQ(app_sd_card_storage_volume_get(&total, &used, &free), 0);
             EXPECT_EQ((std::vector{total, used, free}), (std::vector{31'000'000, 30'999'000, 1000})) << "the card keeps its size";
         }},
        {"fail app_get_battery_level 2 200\n",
         [] {
             EXPECT_EQ(app_get_battery_level(), 200);
             EXPECT_EQ(app_get_battery_level(), 200);
             EXPECT_EQ(app_get_battery_level(), 80);
         }},
        {"fail app_capture_enable 1\n",
         [] {
             EXPECT_EQ(app_capture_enable(), 1) << "a failure answers 1 unless told otherwise";
             EXPECT_EQ(app_capture_enable(), 0);
         }},
        {"fail adv_shutter_status_get 1 -5\n",
         [] {
             int status = 0;
             EXPECT_EQ(adv_shutter_status_get(ircmd_handle, &status), -5);
             EXPECT_EQ(shutter_lock_state_get(), 0);
         }},
        {"fail app_module_comm:7 1 4\n",
         [] {
             int32_t point[2] = {};
             module_comm_cmd hotspot{MODULE_CMD_HOTSPOT, 0, {}, point};
             module_comm_cmd other{MODULE_CMD_HOTSPOT + 1, 0, {}, nullptr};
             EXPECT_EQ(app_module_comm(&other), 0) << "only the named command fails";
             EXPECT_EQ(app_module_comm(&hotspot), 4);
             EXPECT_EQ(app_module_comm(&hotspot), 0);
         }},
    };
    standin_set_clock(ui_clock_now_us, ui_clock_sleep_us);  // the date stands still meanwhile
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        standin_reset();
        ASSERT_EQ(app_ui_ready_sem_post(), 0);
        ASSERT_TRUE(play_script(c.script));
        c.check();
    }
}

TEST_F(StandIn, EveryFunctionAScriptMayFailIsOneTheLibraryHas)
{
    const std::vector<std::string> names = standin_device_functions();
    EXPECT_GT(names.size(), 50u);
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(dlsym(RTLD_DEFAULT, name.c_str()), nullptr);
    }
}

TEST_F(StandIn, TheSimulatedDeviceFilesLieUnderTheProgramsRoot)
{
    const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / ("standin-root-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    device_root_set(root.c_str());
    EXPECT_EQ(standin_device_path("/mtp/socupdate"), root.string() + "/mtp/socupdate");
    standin_set_battery({50, 1, 1, 1});
    ASSERT_TRUE(standin_prepare_device_tree());
    EXPECT_TRUE(std::filesystem::is_directory(root / "mtp/socupdate"));

    // The fuel gauge's file follows the battery commands; the program reads it when the library
    // cannot tell the charge state.
    const auto gauge = [&] {
        std::string line;
        std::getline(std::ifstream(root / "sys/class/power_supply/cw221X-bat/status"), line);
        return line;
    };
    EXPECT_EQ(gauge(), "Charging");
    ASSERT_EQ(app_ui_ready_sem_post(), 0);
    ASSERT_TRUE(play_script("charger off\n"));
    EXPECT_EQ(gauge(), "Discharging");
    ASSERT_TRUE(play_script("charger on\nfail app_get_battery_charge_state 1 7\n"));
    EXPECT_EQ(gauge(), "Charging");
    EXPECT_EQ(get_battery_charge_state(), 1);
    EXPECT_TRUE(standin_trace_contains("app_get_battery_charge_state() = 7"));
    ASSERT_TRUE(play_script("battery 100\n"));
    EXPECT_EQ(gauge(), "Full");

    device_root_set(std::getenv("SIGHT_DEVICE_ROOT"));
    std::filesystem::remove_all(root);
}

TEST_F(StandIn, AProcessStartedWithoutARootGetsAPrivateOne)
{
    // ctest names no root: the stand-in made one before main, and the program uses it.
    const char *root = std::getenv("SIGHT_DEVICE_ROOT");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(std::string(root), "");
    EXPECT_NE(std::string(root), "/");
    EXPECT_TRUE(std::filesystem::is_directory(root));
}

// The user interface's dispatcher on the test display: keys dropped on purpose settle, keys that
// reach no handler do not.
TEST_F(StandIn, KeysDroppedOnPurposeSettleAndKeysLostDoNot)
{
    ASSERT_EQ(app_initUIKeys(menu_deal_with_key), 0);
    ui_key_dispatch_open();
    menu_node *const previous_item = menu_item;
    menu_item = nullptr;  // no menu to hand keys to: a key reaches nobody

    const int64_t settled_before = standin_keys_settled_by_ui();
    ASSERT_GE(settled_before, 0);
    formatting.store(1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(standin_press_key(12));
    ui_key_dispatch_on_timer(nullptr);
    formatting.store(0);
    EXPECT_EQ(standin_keys_settled_by_ui(), settled_before + 3) << "keys dropped during an SD format";

    ASSERT_TRUE(standin_press_key(12));
    ui_key_dispatch_on_timer(nullptr);
    EXPECT_EQ(standin_keys_settled_by_ui(), settled_before + 3) << "a key that no menu took is lost";

    menu_item = previous_item;
    ui_key_dispatch_close();
}

// Whoever waits for a key to settle (the simulator, before it stops the device) must find
// everything the key set off done: a key counts once its handler has returned, also the home
// key's walk back to the live view.
int64_t settled_in_handler = -1;
void note_settled_count() { settled_in_handler = standin_keys_settled_by_ui(); }
void note_settled_count_for_key(int) { note_settled_count(); }

TEST_F(StandIn, AKeySettlesOnlyOnceItsHandlerHasReturned)
{
    ASSERT_EQ(app_initUIKeys(menu_deal_with_key), 0);
    ui_key_dispatch_open();
    menu_node *const previous_item = menu_item;
    const struct {
        const char *name;
        int key;
        menu_node node;
    } cases[] = {
        {"the node's key handler", 12, {nullptr, nullptr, nullptr, nullptr, note_settled_count_for_key, nullptr, nullptr, nullptr, nullptr}},
        {"the walk back to the live view", 1, {nullptr, nullptr, &start_menu, nullptr, nullptr, nullptr, nullptr, note_settled_count, nullptr}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        menu_node node = c.node;
        menu_item = &node;
        settled_in_handler = -1;
        const int64_t before = standin_keys_settled_by_ui();
        ASSERT_TRUE(standin_press_key(c.key));
        ui_key_dispatch_on_timer(nullptr);
        EXPECT_EQ(settled_in_handler, before) << "counted while its handler still ran";
        EXPECT_EQ(standin_keys_settled_by_ui(), before + 1);
    }
    menu_item = previous_item;
    ui_key_dispatch_close();
}

// A process killed between the store's temporary file and its rename leaves that file beside the
// settings file; the next start removes it, and only such leftovers of its own.
TEST_F(StandIn, TheStoreRemovesTheTemporaryFilesThatAKilledWriteLeft)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("standin-store-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const pid_t ended = fork();  // a process that has surely ended: its pid names a leftover
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const std::string dead = std::to_string(ended);
    const std::string running = std::to_string(getppid());
    std::ofstream(dir / "s.conf") << "image.brightness=7\n";
    const struct {
        std::string name;
        bool removed;
    } files[] = {
        {"s.conf.tmp." + dead, true},
        {"s.conf.tmp." + std::to_string(getpid()), true},  // this process writes none while it loads
        {"s.conf.tmp." + running, false},                  // a running writer may still rename it
        {"t.conf.tmp." + dead, false},                     // beside another settings file
        {"s.conf.tmp.", false},
        {"s.conf.tmp." + dead + "x", false},
        {"s.conf.tmp.-" + dead, false},
        {"s.conf.bak", false},
        {"xs.conf.tmp." + dead, false},
    };
    for (const auto &file : files) std::ofstream(dir / file.name) << "image.brightness=6\n";
    std::filesystem::create_directory(dir / ("s.conf.tmp.1" + dead));  // a directory is nobody's temporary file
    std::filesystem::create_symlink("s.conf", dir / ("s.conf.tmp.2" + dead));

    standin_conf_set_path((dir / "s.conf").string());
    ASSERT_EQ(app_conf_init(), 0);
    EXPECT_EQ(standin_conf_value("image.brightness"), 7);
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(std::filesystem::exists(dir / file.name), !file.removed);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / ("s.conf.tmp.1" + dead)));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / ("s.conf.tmp.2" + dead)));
    std::filesystem::remove_all(dir);
}

// Every entry under `dir`, links not followed: its kind, a link's target and a file's text.
std::map<std::string, std::string> entries_under(const std::filesystem::path &dir)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(dir)) {
        const fs::file_status status = entry.symlink_status();
        std::string what = std::to_string(static_cast<int>(status.type()));
        if (fs::is_symlink(status)) what += " -> " + fs::read_symlink(entry.path()).string();
        if (fs::is_regular_file(status)) {
            std::ostringstream text;
            text << std::ifstream(entry.path()).rdbuf();
            what += " " + text.str();
        }
        entries[fs::relative(entry.path(), dir).string()] = what;
    }
    return entries;
}

// Runs `calls` on a thread of their own. Should they still run after a while, they wait for a
// writer on the FIFO at `path`: writers come and go until they end, and the answer is false.
bool end_without_a_writer(const std::function<void()> &calls, const std::filesystem::path &path)
{
    std::packaged_task<void()> task(calls);
    std::future<void> ended = task.get_future();
    std::thread caller(std::move(task));
    const bool alone = ended.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    while (ended.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) close(writer);
    }
    caller.join();
    return alone;
}

// A settings path that names no regular file is refused as an unreadable file is, whether
// app_conf_init or a read and a write come first: reads answer their defaults, writes fail, and
// nothing is written through the path or renamed over it. Nothing waits for a writer on a FIFO,
// sync() included.
TEST_F(StandIn, TheStoreRefusesAPathThatIsNoRegularFileAndLeavesItAsItIs)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / ("standin-not-a-file-" + std::to_string(getpid()));
    const struct {
        const char *name;
        std::function<void(const fs::path &)> make;
    } kinds[] = {
        {"a directory", [](const fs::path &path) { fs::create_directory(path); }},
        {"a FIFO", [](const fs::path &path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"a link to a directory", [&](const fs::path &path) { fs::create_directory_symlink(dir / "elsewhere", path); }},
        {"a link to nothing", [&](const fs::path &path) { fs::create_symlink(dir / "nothing", path); }},
    };
    for (const auto &kind : kinds) {
        for (const bool init_first : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (init_first ? ", app_conf_init first" : ", a read and a write first"));
            fs::remove_all(dir);
            fs::create_directories(dir / "elsewhere");
            const fs::path path = dir / "s.conf";
            kind.make(path);
            const std::map<std::string, std::string> before = entries_under(dir);
            standin_conf_set_path(path.string());
            const uint32_t syncs = standin_sync_count();
            const bool ended = end_without_a_writer([init_first] {
                if (init_first) {
                    EXPECT_NE(app_conf_init(), 0);
                }
                EXPECT_EQ(app_conf_get_int("image.brightness", 3), 3);
                EXPECT_NE(app_conf_set_int("image.brightness", 7), 0);
                EXPECT_EQ(app_conf_get_int("image.brightness", 3), 3);
                sync();
                if (!init_first) {
                    EXPECT_NE(app_conf_init(), 0);
                }
            }, path);
            EXPECT_TRUE(ended) << "a call waited for a writer";
            EXPECT_EQ(standin_sync_count(), syncs + 1) << "the stand-in's sync() ran";
            EXPECT_EQ(entries_under(dir), before);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
