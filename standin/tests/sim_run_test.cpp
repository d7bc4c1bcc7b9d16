// The simulator as a person runs it: the program started headless with a key script, judged by
// its exit status, its output, the settings it stored and the pixels of its snapshots.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;

constexpr int WIDTH = 1344;
constexpr int HEIGHT = 1080;
constexpr auto RUN_TIMEOUT = std::chrono::seconds(100);

struct SimRun {
    fs::path dir;
    int exit_status = -1;  // -1: killed or crashed
    std::string out;
    std::string err;

    fs::path snapshot(const std::string &name) const { return dir / "snaps" / (name + ".overlay.png"); }
};

std::string read_text(const fs::path &path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the simulator headless in a fresh directory (its working directory, snapshot folder,
// settings file and TMPDIR), with `script` as its key script ("" for the bundled demo).
SimRun run_simulator(const std::string &name, const std::string &script, const std::map<std::string, std::string> &extra_env = {})
{
    SimRun run;
    run.dir = fs::path(testing::TempDir()) / ("sim-run-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(run.dir);
    fs::create_directories(run.dir / "tmp");

    std::vector<std::string> env;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.starts_with("SIGHT_") || text.starts_with("DISPLAY=") || text.starts_with("WAYLAND_DISPLAY=") ||
            text.starts_with("TMPDIR="))
            continue;
        env.push_back(text);
    }
    env.push_back("SIGHT_SIM_HEADLESS=1");
    env.push_back("SIGHT_SIM_OUT=" + (run.dir / "snaps").string());
    env.push_back("SIGHT_SIM_SETTINGS=" + (run.dir / "settings.conf").string());
    env.push_back("TMPDIR=" + (run.dir / "tmp").string());
    if (!script.empty()) {
        std::ofstream(run.dir / "script.keys") << script;
        env.push_back("SIGHT_SIM_SCRIPT=" + (run.dir / "script.keys").string());
    }
    for (const auto &[key, value] : extra_env) env.push_back(key + "=" + value);

    std::vector<char *> envp;
    for (std::string &entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = SIGHT_PROGRAM;
    char *argv[] = {program.data(), nullptr};
    const std::string dir = run.dir.string(), out = (run.dir / "stdout").string(), err = (run.dir / "stderr").string();

    const pid_t pid = fork();
    if (pid == 0) {
        const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out_fd < 0 || err_fd < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0 || chdir(dir.c_str()) != 0) _exit(126);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    if (pid < 0) return run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + RUN_TIMEOUT;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << name << ": the simulator did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
    run.out = read_text(out);
    run.err = read_text(err);
    return run;
}

// The pixels of an RGBA PNG as 0xRRGGBBAA words; empty when it cannot be read.
std::vector<uint32_t> read_png(const fs::path &path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (image.width != WIDTH || image.height != HEIGHT ||
        png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return {};
    }
    std::vector<uint32_t> pixels(bytes.size() / 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t{bytes[4 * i]} << 24 | uint32_t{bytes[4 * i + 1]} << 16 | uint32_t{bytes[4 * i + 2]} << 8 | bytes[4 * i + 3];
    return pixels;
}

struct Rect {
    int x0, y0, x1, y1;  // x1, y1 excluded
};

// Share of the pixels in `area` that differ between two snapshots.
double changed_share(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b, Rect area)
{
    if (a.size() != b.size() || a.empty()) return -1;
    int changed = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) changed += a[size_t(y) * WIDTH + x] != b[size_t(y) * WIDTH + x];
    return double(changed) / ((area.x1 - area.x0) * (area.y1 - area.y0));
}

// The rows of the function-settings panel, a full-screen panel that no live-view state shows.
constexpr Rect PANEL_ROWS{60, 260, 1280, 880};

// One walk through show, hide, phone requests, snapshots and stop (one run: each costs a start-up).
TEST(SimRun, AWalkShowsHidesAsksThePhoneAndStops)
{
    const SimRun walk = run_simulator("walk",
                                      "wait 300\n"
                                      "snap before\n"
                                      "show func_menu_cont\n"
                                      "snap shown\n"
                                      "hide func_menu_cont\n"
                                      "snap hidden\n"
                                      "phone brightness 7\n"
                                      "phone contrast 2\n"
                                      "snap before-stop\n"
                                      "stop\n"
                                      "snap after-stop\n");
    ASSERT_EQ(walk.exit_status, 0) << walk.err;
    {
        SCOPED_TRACE("show and hide change the snapshot where the widget is");
        const std::vector<uint32_t> before = read_png(walk.snapshot("before"));
        const std::vector<uint32_t> shown = read_png(walk.snapshot("shown"));
        const std::vector<uint32_t> hidden = read_png(walk.snapshot("hidden"));
        ASSERT_FALSE(before.empty());
        EXPECT_TRUE(fs::exists(walk.dir / "snaps/before.png")) << "the snapshot over the scene is written too";
        EXPECT_GT(changed_share(before, shown, PANEL_ROWS), 0.3) << "show draws the panel";
        EXPECT_LT(changed_share(before, hidden, PANEL_ROWS), 0.01) << "hide takes it away again";
    }
    {
        SCOPED_TRACE("phone requests reach the settings they name");
        EXPECT_NE(walk.out.find("simulator: phone brightness 7 = 0"), std::string::npos) << walk.out;
        EXPECT_NE(walk.out.find("simulator: phone contrast 2 = 0"), std::string::npos);
        const std::string settings = read_text(walk.dir / "settings.conf");
        EXPECT_NE(settings.find("image.brightness=7\n"), std::string::npos) << settings;
        EXPECT_NE(settings.find("image.contrast=2\n"), std::string::npos) << settings;
    }
    {
        SCOPED_TRACE("stop ends the script and the run");
        EXPECT_TRUE(fs::exists(walk.snapshot("before-stop")));
        EXPECT_FALSE(fs::exists(walk.snapshot("after-stop"))) << "nothing after stop is played";
        EXPECT_NE(walk.out.find("app error,exit ui thread!!"), std::string::npos) << "the user interface ends as on the device";
    }
    {
        SCOPED_TRACE("a headless run starts on a fixed date, in a private root that it removes");
        EXPECT_NE(walk.out.find("simulator: the device's clock reads 2026-04-18 09:30:"), std::string::npos) << walk.out;
        EXPECT_TRUE(fs::is_empty(walk.dir / "tmp"));
    }
    fs::remove_all(walk.dir);
}

TEST(SimRun, FailedRunsExitNonZeroNamingTheLine)
{
    struct Case {
        const char *name;
        const char *script;
        std::map<std::string, std::string> env;
        const char *error;
    };
    const Case cases[] = {
        {"unknown-widget", "wait 50\nshow no_such_widget\nsnap never\n", {}, "line 2: the screen has no widget 'no_such_widget'"},
        {"bad-line", "wait 50\nkey NEXT\nbattery full\n", {}, "line 3: the battery level is 0..100"},
        {"bad-date", "wait 50\n", {{"SIGHT_SIM_DATE", "2026-02-30 10:00"}}, "SIGHT_SIM_DATE is no date and time"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SimRun run = run_simulator(c.name, c.script, c.env);
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_NE(run.err.find("simulator: FAILED"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(run.snapshot("never")));
        EXPECT_TRUE(fs::is_empty(run.dir / "tmp")) << "a failed run removes its private root too";
        fs::remove_all(run.dir);
    }
}

TEST(SimRun, ManyKeysArePacedSoThatNoneIsLost)
{
    // Far more keys than the ring holds; key 8 does nothing anywhere. The date comes from the
    // environment here.
    const SimRun run = run_simulator("many-keys", "wait 100\nkey 8 200\nsnap after-keys\n", {{"SIGHT_SIM_DATE", "2031-05-06 07:08"}});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_NE(run.out.find("simulator: 200 keys delivered and settled"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(run.snapshot("after-keys")));
    EXPECT_NE(run.out.find("simulator: the device's clock reads 2031-05-06 07:08:"), std::string::npos);
    fs::remove_all(run.dir);
}

// With Wi-Fi on, each home key holds the user-interface thread while the radio settles (0.1 s
// into sleep, 0.8 s out of it): thirty such keys in flight take far longer to settle than the
// pacing's patience for a stalled user interface, yet none is lost while they keep settling.
TEST(SimRun, KeysThatSettleSlowlyAreNotCalledLost)
{
    const SimRun run = run_simulator("slow-keys", "wait 300\nkey BACK\nwait 300\nkey NEXT 10\nwait 300\nkey ENTER\n"
                                                  "wait 200\nkey NEXT\nwait 200\nkey HOME\nwait 300\nkey HOME 34\n");
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_NE(run.out.find("goto_wifi_adjust"), std::string::npos) << "the Wi-Fi switch was not reached";
    EXPECT_NE(run.out.find("simulator: 48 keys delivered and settled"), std::string::npos) << run.out;
    fs::remove_all(run.dir);
}

TEST(SimRun, TheBundledDemoPlaysAndWritesEverySnapshot)
{
    const SimRun run = run_simulator("demo", "");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::ifstream demo(SIGHT_DEMO_SCRIPT);
    int snaps = 0;
    for (std::string line; std::getline(demo, line);) {
        std::istringstream words(line);
        std::string command, name;
        if (!(words >> command >> name) || command != "snap") continue;
        ++snaps;
        SCOPED_TRACE(name);
        EXPECT_FALSE(read_png(run.snapshot(name)).empty());
        EXPECT_TRUE(fs::exists(run.dir / "snaps" / (name + ".png")));
    }
    EXPECT_GT(snaps, 0);
    fs::remove_all(run.dir);
}

}  // namespace

namespace {

// The power states as a person sees them: a dark display while asleep, a run that starts on the
// charging screen on charger power, and a power-off that ends the run as the power cut would.
TEST(SimRun, SleepDarkensTheFrameAChargerStartShowsChargingAndPowerOffEndsTheRun)
{
    const SimRun sleep = run_simulator("sleep", "wait 300\nkey HOME\nwait 300\nsnap asleep\nkey HOME\nwait 300\nsnap awake\n");
    ASSERT_EQ(sleep.exit_status, 0) << sleep.err;
    const std::vector<uint32_t> asleep = read_png(sleep.snapshot("asleep"));
    ASSERT_FALSE(asleep.empty());
    EXPECT_EQ(std::count(asleep.begin(), asleep.end(), 0x000000FFu), static_cast<long>(asleep.size()));
    const std::vector<uint32_t> awake = read_png(sleep.snapshot("awake"));
    EXPECT_NE(std::count(awake.begin(), awake.end(), 0x000000FFu), static_cast<long>(awake.size()));

    const SimRun charging = run_simulator("charging", "wait 300\n", {{"SIGHT_SIM_BATTERY", "60,charger,unlinked"}});
    ASSERT_EQ(charging.exit_status, 0) << charging.err;
    EXPECT_NE(charging.out.find("goto charge_menu"), std::string::npos);

    const SimRun off = run_simulator("power-off", "wait 300\nkey POWER\nwait 200\nkey ENTER\nwait 3000\nsnap never\n");
    EXPECT_EQ(off.exit_status, 0) << off.err;
    EXPECT_NE(off.out.find("simulator: the device powered off"), std::string::npos);
    EXPECT_FALSE(fs::exists(off.snapshot("never"))) << "the script's later lines are not played";
}

}  // namespace
