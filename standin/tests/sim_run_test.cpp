// The simulator as a person runs it: the program started headless with a key script, judged by
// its exit status, its output, the settings it stored and the pixels of its snapshots.
#include "test_emulator.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#if SIGHT_TEST_WINDOW
#include <X11/Xlib.h>  // last: its macros (None, Status, ...) would clash with the headers above
#endif

extern char **environ;

namespace {

namespace fs = std::filesystem;

constexpr int WIDTH = 1344;
constexpr int HEIGHT = 1080;
constexpr auto RUN_TIMEOUT = std::chrono::seconds(100);

struct SimRun {
    fs::path dir;
    pid_t pid = -1;
    int exit_status = -1;  // -1: killed or crashed
    int term_signal = 0;   // the signal that ended it, if one did
    int shell_status = -1; // what a shell reports: the exit status, or 128 + the ending signal
    std::string out;
    std::string err;

    SimRun() = default;
    SimRun(SimRun &&other) noexcept
        : dir(std::move(other.dir)), pid(std::exchange(other.pid, -1)), exit_status(other.exit_status),
          term_signal(other.term_signal), shell_status(other.shell_status), out(std::move(other.out)),
          err(std::move(other.err))
    {
    }
    SimRun &operator=(SimRun &&) = delete;
    ~SimRun()
    {
        // A test that gave up half-way leaves no simulator behind.
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }

    fs::path snapshot(const std::string &name) const { return dir / "snaps" / (name + ".overlay.png"); }
};

std::string read_text(const fs::path &path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Starts the simulator headless (unless `extra_env` says otherwise) in a fresh directory (its
// working directory, snapshot folder, settings file, trace and TMPDIR), with `script` as its key
// script ("" for the bundled demo). `before_start` sees the directory just before the program
// starts. The stop signals start at their defaults, but those in `ignored` ignored. Returns once
// the program has been executed (or could not be).
SimRun start_simulator(const std::string &name, const std::string &script, const std::map<std::string, std::string> &extra_env = {},
                       const std::function<void(const fs::path &)> &before_start = {}, const std::vector<int> &ignored = {})
{
    SimRun run;
    run.dir = fs::path(testing::TempDir()) / ("sim-run-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(run.dir);
    fs::create_directories(run.dir / "tmp");

    std::map<std::string, std::string> settings = {
        {"SIGHT_SIM_HEADLESS", "1"},
        {"SIGHT_SIM_OUT", (run.dir / "snaps").string()},
        {"SIGHT_SIM_SETTINGS", (run.dir / "settings.conf").string()},
        {"SIGHT_SIM_TRACE", (run.dir / "trace.txt").string()},
        {"TMPDIR", (run.dir / "tmp").string()},
    };
    if (!script.empty()) {
        std::ofstream(run.dir / "script.keys") << script;
        settings["SIGHT_SIM_SCRIPT"] = (run.dir / "script.keys").string();
    }
    for (const auto &[key, value] : extra_env) settings[key] = value;
    std::vector<std::string> env;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.starts_with("SIGHT_") || text.starts_with("DISPLAY=") || text.starts_with("WAYLAND_DISPLAY=") ||
            text.starts_with("TMPDIR="))
            continue;
        env.push_back(text);
    }
    for (const auto &[key, value] : settings) env.push_back(key + "=" + value);

    std::vector<char *> envp;
    for (std::string &entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> command = test_program_command(SIGHT_PROGRAM);
    std::vector<char *> argv;
    for (std::string &word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string dir = run.dir.string(), out = (run.dir / "stdout").string(), err = (run.dir / "stderr").string();

    // Closed on exec: its end is the moment the program starts, which the early-signal test needs.
    int executed[2];
    if (pipe2(executed, O_CLOEXEC) != 0) return run;
    if (before_start) before_start(run.dir);
    run.pid = fork();
    if (run.pid == 0) {
        const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out_fd < 0 || err_fd < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0 || chdir(dir.c_str()) != 0) _exit(126);
        // Started from a background shell, these tests inherit SIGINT ignored, and an ignored
        // disposition survives exec: the simulator meets the stop signals as one started from a
        // terminal does.
        sigset_t stops;
        sigemptyset(&stops);
        for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
            signal(signo, std::ranges::find(ignored, signo) != ignored.end() ? SIG_IGN : SIG_DFL);
            sigaddset(&stops, signo);
        }
        sigprocmask(SIG_UNBLOCK, &stops, nullptr);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(executed[1]);
    char nothing = 0;
    while (run.pid > 0 && read(executed[0], &nothing, 1) < 0 && errno == EINTR) {
    }
    close(executed[0]);
    return run;
}

// Waits for a started simulator to end (killing it after a generous time) and reads its output.
void finish_simulator(SimRun &run, const std::string &name)
{
    if (run.pid < 0) return;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + RUN_TIMEOUT;
    while (waitpid(run.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(run.pid, SIGKILL);
            waitpid(run.pid, &status, 0);
            ADD_FAILURE() << name << ": the simulator did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.pid = -1;
    if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.term_signal = WTERMSIG(status);
    run.shell_status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : run.exit_status;
    run.out = read_text(run.dir / "stdout");
    run.err = read_text(run.dir / "stderr");
}

SimRun run_simulator(const std::string &name, const std::string &script, const std::map<std::string, std::string> &extra_env = {})
{
    SimRun run = start_simulator(name, script, extra_env);
    finish_simulator(run, name);
    return run;
}

bool still_running(const SimRun &run)
{
    siginfo_t ended{};  // looked at, not reaped: finish_simulator takes the status
    return waitid(P_PID, run.pid, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == 0;
}

// The script the ending tests play: the phone request shows from outside that the user interface
// is up (the program's standard output is buffered, so it cannot tell), then a long wait.
constexpr char LONG_SCRIPT[] = "phone brightness 7\nwait 60000\n";

// Waits, while the simulator runs, until `done` holds; false when it never does.
bool wait_while_running(const SimRun &run, const std::function<bool()> &done)
{
    const auto deadline = std::chrono::steady_clock::now() + RUN_TIMEOUT;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline || !still_running(run)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Waits until a file of the running simulator holds `text`; false when it ends first.
bool wait_for_text(const SimRun &run, const std::string &file, const std::string &text)
{
    return wait_while_running(run, [&] { return read_text(run.dir / file).find(text) != std::string::npos; });
}

// Waits until the running simulator's user interface has taken LONG_SCRIPT's phone request.
bool wait_for_the_user_interface(const SimRun &run) { return wait_for_text(run, "settings.conf", "image.brightness=7\n"); }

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

// A key script path that names no readable regular file fails the run before anything is played,
// naming the path and what is there, as a missing one does (whose message stays as it was); a FIFO
// is never waited on for a writer. The simulator runs in the run's directory, where the script lies.
TEST(SimRun, AScriptPathThatNamesNoRegularFileFailsTheRunNamingIt)
{
    using make_fn = void (*)(const fs::path &dir, const fs::path &path);
    const struct {
        const char *name;
        make_fn make;
        const char *said;  // after "cannot read PATH"
    } cases[] = {
        {"missing", [](const fs::path &, const fs::path &) {}, "\n"},
        {"directory", [](const fs::path &, const fs::path &path) { fs::create_directory(path); }, ": it is a directory\n"},
        {"fifo", [](const fs::path &, const fs::path &path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         ": it is not a regular file\n"},
        {"link-to-a-directory", [](const fs::path &dir, const fs::path &path) { fs::create_directory_symlink(dir / "snaps", path); },
         ": it is a directory\n"},
        {"link-to-nothing", [](const fs::path &dir, const fs::path &path) { fs::create_symlink(dir / "nothing", path); },
         ": it is a link to nothing\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("script-") + c.name;
        SimRun run = start_simulator(name, "", {{"SIGHT_SIM_SCRIPT", "given.keys"}}, [&](const fs::path &dir) {
            fs::create_directories(dir / "snaps");
            c.make(dir, dir / "given.keys");
        });
        finish_simulator(run, name);
        EXPECT_EQ(run.exit_status, 1) << run.out;
        EXPECT_NE(run.err.find(std::string("simulator: FAILED: given.keys: cannot read given.keys") + c.said), std::string::npos)
            << run.err;
        EXPECT_EQ(run.out.find("simulator: playing"), std::string::npos) << run.out;
        EXPECT_TRUE(fs::is_empty(run.dir / "tmp")) << "a failed run removes its private root too";
        fs::remove_all(run.dir);
    }
}

// A settings file that is a FIFO is refused as an unreadable one is: the sight says so, runs on
// its defaults with every write failing, and powers off (the save and its sync() included)
// without waiting for a writer; the FIFO stays.
TEST(SimRun, ASettingsFileThatIsAFifoLeavesTheSightOnItsDefaults)
{
    SimRun run = start_simulator("settings-fifo", "wait 300\nphone brightness 7\nkey POWER\nwait 300\nkey ENTER\n", {},
                                 [](const fs::path &dir) { ASSERT_EQ(mkfifo((dir / "settings.conf").c_str(), 0600), 0); });
    finish_simulator(run, "settings-fifo");
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_NE(run.out.find("app_conf_file_init fail"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("simulator: the device powered off"), std::string::npos) << run.out;
    const std::string trace = read_text(run.dir / "trace.txt");
    EXPECT_NE(trace.find("app_conf_init() = 1"), std::string::npos);
    EXPECT_NE(trace.find("app_conf_get_int(image.brightness, 3) = 3"), std::string::npos) << "the default answers";
    EXPECT_NE(trace.find("app_conf_set_int(image.brightness, 7) = 1"), std::string::npos) << "writes fail";
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(line.starts_with("app_conf_set_int(") && line.find(") = 0") != std::string::npos) << line;
    EXPECT_TRUE(fs::is_fifo(run.dir / "settings.conf"));
    fs::remove_all(run.dir);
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

// The demo's shutter-protection snapshots come out the same whenever the once-a-second shutter
// poll answers: played from the demo's settings with a whole poll period added before each of
// them, the refused manual shutter still shows the hint and the accepted one still does not.
TEST(SimRun, TheDemosShutterHintDoesNotDependOnWhenThePollAnswers)
{
    const fs::path demo_path = SIGHT_DEMO_SCRIPT;
    const std::string refused = "10-manual-shutter-refused", accepted = "11-photo-saved", before = "09-compass";
    std::ifstream demo(demo_path);
    std::string script;
    for (std::string line; std::getline(demo, line);) {
        if (line == "snap " + refused || line == "snap " + accepted) script += "wait 1100\n";
        script += line + "\n";
    }
    ASSERT_NE(script.find("wait 1100\nsnap " + refused), std::string::npos) << "the demo no longer takes " << refused;
    ASSERT_NE(script.find("wait 1100\nsnap " + accepted), std::string::npos) << "the demo no longer takes " << accepted;

    SimRun run = start_simulator("demo-late-snaps", script, {}, [&](const fs::path &dir) {
        fs::copy_file(demo_path.parent_path() / "demo.conf", dir / "settings.conf");
    });
    finish_simulator(run, "demo-late-snaps");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const std::vector<uint32_t> plain = read_png(run.snapshot(before)), with_hint = read_png(run.snapshot(refused)),
                                without = read_png(run.snapshot(accepted));
    ASSERT_TRUE(!plain.empty() && !with_hint.empty() && !without.empty());
    constexpr Rect HINT{262, 492, 1082, 588};
    EXPECT_GT(changed_share(plain, with_hint, HINT), 0.3) << "the hint is shown";
    EXPECT_LT(changed_share(plain, without, HINT), 0.01) << "no hint";
    fs::remove_all(run.dir);
}

}  // namespace

namespace {

// The power states as a person sees them: a dark display while asleep, and a run that starts on
// the charging screen on charger power.
TEST(SimRun, SleepDarkensTheFrameAndAChargerStartShowsCharging)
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
}

// The index of the first trace line that starts with `prefix`, or -1.
long trace_line(const std::vector<std::string> &trace, const std::string &prefix)
{
    const auto it = std::find_if(trace.begin(), trace.end(), [&](const std::string &line) { return line.starts_with(prefix); });
    return it == trace.end() ? -1 : long(it - trace.begin());
}

std::vector<std::string> trace_lines(const SimRun &run)
{
    std::vector<std::string> lines;
    std::istringstream text(read_text(run.dir / "trace.txt"));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// A confirmed power-off ends the run as the power cut would, once the user interface has done
// all of it (the settings saved and made durable, then the device told), whether the confirming
// key is the script's last line or later lines follow.
TEST(SimRun, APowerOffEndsTheRunWithAllOfItsWorkDone)
{
    const struct {
        const char *name;
        const char *script;
    } cases[] = {
        {"power-off-last-key", "key POWER\nkey ENTER\n"},
        {"power-off-then-more", "wait 300\nkey POWER\nwait 200\nkey ENTER\nwait 3000\nsnap never\n"},
        // The snapshot waits for the confirming key to settle, and so for the whole power-off.
        {"power-off-then-snap", "wait 300\nkey POWER\nwait 200\nkey ENTER\nsnap never\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SimRun off = run_simulator(c.name, c.script);
        EXPECT_EQ(off.exit_status, 0) << off.err;
        EXPECT_NE(off.out.find("simulator: the device powered off"), std::string::npos) << off.out;
        EXPECT_FALSE(fs::exists(off.snapshot("never"))) << "the script's later lines are not played";
        const std::vector<std::string> trace = trace_lines(off);
        const long saved = trace_line(trace, "app_conf_set_int(");
        const long synced = trace_line(trace, "sync()");
        const long powered_off = trace_line(trace, "app_device_power_off() = 0");
        EXPECT_GE(saved, 0);
        EXPECT_GT(synced, saved) << "the save is made durable";
        EXPECT_GT(powered_off, synced) << "the device is told after the save";
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), "app_thread_loop_state_get() = 1") << "the trace ends where the user interface stopped";
        fs::remove_all(off.dir);
    }
}

// A key that never reaches the user interface's key handling fails the run, named, whether the
// script ends on it or a later snapshot waits for it. The stand-in loses the key on purpose.
TEST(SimRun, AKeyLostOnTheWayFailsTheRunAndSaysSo)
{
    const struct {
        const char *name;
        const char *script;
        const char *error;
    } cases[] = {
        {"lost-at-the-end", "wait 100\nkey 8 3\n", "simulator: FAILED: 2 of 3 scripted keys reached the user interface's key handling"},
        {"lost-before-a-snapshot", "wait 100\nkey 8 3\nsnap never\n",
         "simulator: FAILED: line 3: keys were lost on the way to the user interface"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SimRun run = run_simulator(c.name, c.script, {{"SIGHT_SIM_TEST_LOSE_KEY", "2"}});
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("keys delivered and settled"), std::string::npos) << run.out;
        EXPECT_FALSE(fs::exists(run.snapshot("never")));
        fs::remove_all(run.dir);
    }
}

}  // namespace

namespace {

// What every way of ending leaves behind: the user interface ended as on the device, the device's
// trace written as it stopped, the private root removed, and no abort on the way out.
void expect_an_orderly_end(const SimRun &run)
{
    EXPECT_NE(run.out.find("app error,exit ui thread!!"), std::string::npos) << run.out;
    EXPECT_NE(read_text(run.dir / "trace.txt").find("app_init()"), std::string::npos) << "the device's trace is written";
    EXPECT_TRUE(fs::is_empty(run.dir / "tmp")) << "the private root is removed";
    EXPECT_EQ(run.err.find("terminate called"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
}

TEST(SimEnd, AStopSignalStopsTheDeviceAndEndsWithTheSignalsStatus)
{
    for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
        const std::string name = std::string("SIG") + sigabbrev_np(signo);
        SCOPED_TRACE(name);
        SimRun run = start_simulator(name, LONG_SCRIPT);
        ASSERT_TRUE(wait_for_the_user_interface(run));
        kill(run.pid, signo);
        finish_simulator(run, name);
        EXPECT_EQ(run.exit_status, 128 + signo) << run.err;
        EXPECT_NE(run.out.find("simulator: " + name + " received; the device stops"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("simulator: the run was cut short"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("delivered and settled"), std::string::npos) << run.out;
        expect_an_orderly_end(run);
        fs::remove_all(run.dir);
    }
}

// A stop signal that comes while the user interface is still at work on the script's last key
// (the power-off's save, held by the stand-in until the signal came) ends the run as one in a
// wait does: the signal's status and line, the run called cut short, and the save still made
// durable before the device is told.
TEST(SimEnd, AStopSignalDuringTheLastKeysWorkIsReported)
{
    SimRun run = start_simulator("signal-in-last-key", "wait 300\nkey POWER\nwait 300\nkey ENTER\n",
                                 {{"SIGHT_SIM_TEST_HOLD_SYNC", "1"}});
    ASSERT_TRUE(wait_for_text(run, "stderr", "stand-in: sync() held until a stop signal")) << read_text(run.dir / "stderr");
    kill(run.pid, SIGTERM);
    finish_simulator(run, "signal-in-last-key");
    EXPECT_EQ(run.exit_status, 128 + SIGTERM) << run.err;
    EXPECT_NE(run.out.find("simulator: SIGTERM received; the device stops"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("simulator: the run was cut short: 2 keys delivered"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("delivered and settled"), std::string::npos) << run.out;
    const std::vector<std::string> trace = trace_lines(run);
    const long synced = trace_line(trace, "sync()");
    EXPECT_GE(synced, 0);
    EXPECT_GT(trace_line(trace, "app_device_power_off() = 0"), synced) << "the device is told after the save";
    expect_an_orderly_end(run);
    fs::remove_all(run.dir);
}

// A device root for a run that upgrades: the sample package on the storage and an update script
// that says it began, then holds until released (a minute at most, should a test fail) and says
// it ended. Released and removed when it goes.
class HeldUpdateScript {
public:
    HeldUpdateScript() : root_(fs::path(testing::TempDir()) / ("sim-device-root-" + std::to_string(getpid())))
    {
        fs::remove_all(root_);
        fs::create_directories(root_ / "mtp/socupdate");
        fs::copy_file(SIGHT_SAMPLE_PACKAGE, root_ / "mtp/socupdate/KWX7_sample.tgz");
        fs::create_directories(scripts());
        std::ofstream(scripts() / "checkslot") << "#!/bin/sh\n"
                                                  "here=\"$(dirname \"$0\")\"\n"
                                                  "echo \"$*\" > \"$here/began\"\n"
                                                  "for i in $(seq 600); do [ -e \"$here/release\" ] && break; sleep 0.1; done\n"
                                                  "echo \"$*\" > \"$here/ended\"\n";
        fs::permissions(scripts() / "checkslot", fs::perms(0755));
    }
    ~HeldUpdateScript()
    {
        release();
        fs::remove_all(root_);
    }
    HeldUpdateScript(const HeldUpdateScript &) = delete;
    HeldUpdateScript &operator=(const HeldUpdateScript &) = delete;

    const fs::path &root() const { return root_; }
    fs::path scripts() const { return root_ / "etc/init.d"; }
    void release() const { std::ofstream(scripts() / "release").close(); }

    // What the script said at its end, once it has ended (or after a generous time).
    std::string ended() const
    {
        const auto deadline = std::chrono::steady_clock::now() + RUN_TIMEOUT;
        while (!fs::exists(scripts() / "ended") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return read_text(scripts() / "ended");
    }

private:
    fs::path root_;
};

// A stop signal while the upgrade's update script runs ends the run at once, in order, with the
// signal's status: SIGINT, which the whole process ignored while std::system ran the script; the
// script, the device's firmware installation, is neither killed nor waited for: it finishes on
// its own, released only once the run has ended.
TEST(SimEnd, AStopSignalDuringTheUpdateScriptEndsTheRunAndLeavesTheScriptToFinish)
{
    const HeldUpdateScript device;
    SimRun run = start_simulator("signal-in-update-script", "wait 300\nkey UPGRADE\nwait 60000\n",
                                 {{"SIGHT_DEVICE_ROOT", device.root().string()}});
    ASSERT_TRUE(wait_while_running(run, [&] { return read_text(device.scripts() / "began") == "doUpdate\n"; }))
        << read_text(run.dir / "stdout");
    kill(run.pid, SIGINT);
    finish_simulator(run, "signal-in-update-script");
    EXPECT_EQ(run.exit_status, 128 + SIGINT) << run.err;
    EXPECT_NE(run.out.find("simulator: SIGINT received; the device stops"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("simulator: the run was cut short"), std::string::npos) << run.out;
    expect_an_orderly_end(run);
    EXPECT_FALSE(fs::exists(device.scripts() / "ended")) << "the run waited for the script";
    device.release();
    EXPECT_EQ(device.ended(), "doUpdate\n") << "the script did not finish on its own";
    fs::remove_all(run.dir);
}

// A stop signal the program was started with ignored (SIGHUP under nohup, SIGINT in a background
// job of a non-interactive shell) stays ignored, sent at once or once the user interface is up:
// the script plays to its end. The signals not ignored still stop the run in order.
TEST(SimEnd, AStopSignalIgnoredAtTheStartStaysIgnored)
{
    const struct {
        int ignored;
        int then_sent;  // 0: none, the script ends the run
    } cases[] = {{SIGHUP, 0}, {SIGINT, 0}, {SIGTERM, 0}, {SIGHUP, SIGTERM}};
    for (const auto &c : cases) {
        const std::string name = std::string("ignored-SIG") + sigabbrev_np(c.ignored) + (c.then_sent != 0 ? "-then-stopped" : "");
        SCOPED_TRACE(name);
        SimRun run = start_simulator(name, std::string("phone brightness 7\nwait 1500\nphone contrast 2\n") +
                                               (c.then_sent != 0 ? "wait 60000\n" : ""),
                                     {}, {}, {c.ignored});
        ASSERT_GT(run.pid, 0);
        kill(run.pid, c.ignored);
        ASSERT_TRUE(wait_for_the_user_interface(run)) << read_text(run.dir / "stdout");
        kill(run.pid, c.ignored);
        if (c.then_sent != 0) {
            ASSERT_TRUE(wait_for_text(run, "settings.conf", "image.contrast=2\n")) << read_text(run.dir / "stdout");
            kill(run.pid, c.then_sent);
        }
        finish_simulator(run, name);
        EXPECT_EQ(run.out.find(std::string("simulator: SIG") + sigabbrev_np(c.ignored) + " received"), std::string::npos) << run.out;
        if (c.then_sent != 0) {
            EXPECT_EQ(run.exit_status, 128 + c.then_sent) << run.err;
            EXPECT_NE(run.out.find(std::string("simulator: SIG") + sigabbrev_np(c.then_sent) + " received"), std::string::npos) << run.out;
        } else {
            EXPECT_EQ(run.exit_status, 0) << run.err;
            EXPECT_NE(run.out.find("simulator: 0 keys delivered and settled"), std::string::npos) << run.out;
            EXPECT_NE(read_text(run.dir / "settings.conf").find("image.contrast=2\n"), std::string::npos) << "the script played to its end";
        }
        expect_an_orderly_end(run);
        fs::remove_all(run.dir);
    }
}

// A cut upgrade may leave a staging tree as deep as any package the sight accepts (32 levels, three
// levels down the storage): the private root still goes whole when the run ends.
TEST(SimEnd, ThePrivateRootGoesWithTheDeepestStagingTreeLeftInIt)
{
    SimRun run = start_simulator("deep-root", LONG_SCRIPT);
    ASSERT_TRUE(wait_for_the_user_interface(run));
    fs::path root;
    for (const fs::directory_entry &entry : fs::directory_iterator(run.dir / "tmp"))
        if (entry.path().filename().string().starts_with("sight-device-")) root = entry.path();
    ASSERT_FALSE(root.empty()) << "no private root";
    fs::path deep = root / "mtp" / ".kwx7-stage-left" / "payload";
    for (int level = 0; level < 32; ++level) deep /= "d";
    fs::create_directories(deep);
    std::ofstream(deep / "f") << "left\n";
    kill(run.pid, SIGTERM);
    finish_simulator(run, "deep-root");
    EXPECT_EQ(run.exit_status, 128 + SIGTERM) << run.err;
    EXPECT_TRUE(fs::is_empty(run.dir / "tmp")) << "the private root is removed";
    fs::remove_all(run.dir);
}

// A start-up stuck in a device call (the stand-in holds app_conf_init for minutes, stop signals or
// not) never brings the user interface to its loop, yet the run still ends, a bounded time after the
// device's stop: failed when the ready signal never comes (its wait shortened here), or cut short
// by a stop signal. Either way with its status, its trace as it stands, no abort and no private
// root left behind.
TEST(SimEnd, AStartUpStuckInADeviceCallStillEndsTheRun)
{
    const struct {
        const char *name;
        int signo;  // 0: none, the wait for the ready signal fails the run
        int status;
        const char *said;
    } cases[] = {
        {"stuck-start-up-failed", 0, 1, "simulator: FAILED: the user interface never reported ready"},
        {"stuck-start-up-SIGTERM", SIGTERM, 128 + SIGTERM, "simulator: SIGTERM received; the device stops"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SimRun run = start_simulator(c.name, LONG_SCRIPT,
                                     {{"SIGHT_SIM_TEST_STUCK_CONF_INIT", "1"},
                                      {"SIGHT_SIM_TEST_READY_TIMEOUT_MS", c.signo != 0 ? "30000" : "1000"}});
        ASSERT_TRUE(wait_for_text(run, "stderr", "stand-in: app_conf_init() stuck")) << read_text(run.dir / "stderr");
        if (c.signo != 0) kill(run.pid, c.signo);
        finish_simulator(run, c.name);
        EXPECT_EQ(run.exit_status, c.status) << run.err;
        EXPECT_NE((run.out + run.err).find(c.said), std::string::npos) << run.out << run.err;
        EXPECT_NE(run.err.find("simulator: the user interface did not stop within 10000 ms; the run ends here"), std::string::npos)
            << run.err;
        EXPECT_NE(read_text(run.dir / "trace.txt").find("app_init()"), std::string::npos) << "the trace is written as it stands";
        EXPECT_TRUE(fs::is_empty(run.dir / "tmp")) << "the private root is removed";
        EXPECT_EQ(run.err.find("terminate called"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
        fs::remove_all(run.dir);
    }
}

// Watches a directory for an entry whose name starts with a prefix (a sanitizer's runtime may make
// files of its own there first).
class EntryWatch {
public:
    EntryWatch(const fs::path &dir, std::string prefix) : fd_(inotify_init1(IN_CLOEXEC)), prefix_(std::move(prefix))
    {
        if (fd_ >= 0 && inotify_add_watch(fd_, dir.c_str(), IN_CREATE) < 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~EntryWatch()
    {
        if (fd_ >= 0) close(fd_);
    }
    EntryWatch(const EntryWatch &) = delete;
    EntryWatch &operator=(const EntryWatch &) = delete;

    // True as soon as such an entry is made, false when none comes while `run` runs.
    bool wait(const SimRun &run) const
    {
        pollfd ready{fd_, POLLIN, 0};
        alignas(inotify_event) char events[4096];
        while (fd_ >= 0 && still_running(run)) {
            if (poll(&ready, 1, 100) <= 0) continue;
            const ssize_t got = read(fd_, events, sizeof events);
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->len > 0 && std::string(event->name).starts_with(prefix_)) return true;
            }
        }
        return false;
    }

private:
    int fd_;
    std::string prefix_;
};

// A stop signal in the program's first moments, before its handlers could be installed or just as
// the stand-in makes its private root (the signal sent the moment the root appears), still ends it
// with the signal's status and leaves no root behind.
TEST(SimEnd, AStopSignalRightAfterTheStartLeavesNothingBehind)
{
    for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
        for (const bool at_the_root : {false, true, false, true}) {
            const std::string name = std::string("early-SIG") + sigabbrev_np(signo) + (at_the_root ? "-at-the-root" : "-at-once");
            SCOPED_TRACE(name);
            std::unique_ptr<EntryWatch> watch;
            SimRun run = start_simulator(name, LONG_SCRIPT, {}, [&](const fs::path &dir) {
                if (at_the_root) watch = std::make_unique<EntryWatch>(dir / "tmp", "sight-device-");
            });
            ASSERT_GT(run.pid, 0);
            if (at_the_root) {
                ASSERT_TRUE(watch->wait(run)) << "no private root was made";
            }
            kill(run.pid, signo);
            finish_simulator(run, name);
            EXPECT_EQ(run.shell_status, 128 + signo) << run.err;
            EXPECT_TRUE(fs::is_empty(run.dir / "tmp")) << "the private root is removed";
            EXPECT_EQ(run.err.find("terminate called"), std::string::npos) << run.err;
            fs::remove_all(run.dir);
        }
    }
}

TEST(SimEnd, TheScriptsStopAndItsEndStopTheDeviceWithStatusZero)
{
    for (const char *script : {"wait 100\nstop\nwait 60000\n", "wait 100\n"}) {
        SCOPED_TRACE(script);
        const SimRun run = run_simulator("script-end", script);
        EXPECT_EQ(run.exit_status, 0) << run.err;
        expect_an_orderly_end(run);
        fs::remove_all(run.dir);
    }
}

#if SIGHT_TEST_WINDOW
// A private X server for one test, on a display number of its own (away from the usual ones,
// which other programs on the machine may take); absent Xvfb, none.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        for (int attempt = 0; attempt < 5 && !up(); ++attempt) {
            const std::string name = ":" + std::to_string(300 + (getpid() * 7 + attempt * 61) % 600);
            pid_ = fork();
            if (pid_ == 0) {
                const int null_fd = open("/dev/null", O_WRONLY);
                dup2(null_fd, 1);
                dup2(null_fd, 2);
                execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset", nullptr);
                _exit(127);
            }
            if (pid_ < 0) return;
            for (int wait = 0; wait < 100 && still_running(pid_); ++wait) {
                if (Display *display = XOpenDisplay(name.c_str()); display != nullptr) {
                    XCloseDisplay(display);
                    name_ = name;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            stop();  // not there, or the number was taken: the next one
        }
    }
    ~VirtualDisplay() { stop(); }
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    bool up() const { return !name_.empty(); }
    const std::string &name() const { return name_; }
    void stop()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    static bool still_running(pid_t pid)
    {
        siginfo_t ended{};
        return waitid(P_PID, pid, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == 0;
    }

    pid_t pid_ = -1;
    std::string name_;
};

// The simulator's top-level window on `display`, once it is there.
Window find_window(Display *display, const SimRun &run)
{
    const auto deadline = std::chrono::steady_clock::now() + RUN_TIMEOUT;
    while (std::chrono::steady_clock::now() < deadline && still_running(run)) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
            for (unsigned i = 0; i < count && found == 0; ++i) {
                char *title = nullptr;
                if (XFetchName(display, children[i], &title) != 0 && title != nullptr) {
                    if (std::string(title) == "Thermal sight simulator") found = children[i];
                    XFree(title);
                }
            }
            if (children != nullptr) XFree(children);
        }
        if (found != 0) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

// What a window manager sends when the person closes the window; the connection is closed after.
void close_the_window(Display *display, Window window)
{
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XSync(display, False);
    XCloseDisplay(display);
}

// The ways a window system ends the window's run; each must end it as closing the window does.
TEST(SimEnd, TheWindowClosedDestroyedOrItsDisplayGoneEndsTheRunInOrder)
{
    enum class Way { close, destroy_the_window, kill_the_client, kill_the_x_server };
    const struct {
        const char *name;
        Way way;
        const char *said;
    } cases[] = {
        {"closed", Way::close, nullptr},
        {"destroyed", Way::destroy_the_window, "simulator: the window was destroyed; the device stops"},
        {"client-killed", Way::kill_the_client, "simulator: the display connection was lost; the device stops"},
        {"server-killed", Way::kill_the_x_server, "simulator: the display connection was lost; the device stops"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VirtualDisplay x_server;
        if (!x_server.up()) GTEST_SKIP() << "no Xvfb (or it would not start): the window's ends are not tried";
        Display *display = XOpenDisplay(x_server.name().c_str());
        ASSERT_NE(display, nullptr);
        SimRun run = start_simulator(std::string("window-") + c.name, LONG_SCRIPT,
                                     {{"SIGHT_SIM_HEADLESS", "0"}, {"DISPLAY", x_server.name()}});
        const Window window = find_window(display, run);
        ASSERT_NE(window, 0u) << read_text(run.dir / "stderr");
        ASSERT_TRUE(wait_for_the_user_interface(run)) << read_text(run.dir / "stderr");
        switch (c.way) {
        case Way::close:
            close_the_window(display, window);
            break;
        case Way::destroy_the_window:
            XDestroyWindow(display, window);
            XSync(display, False);
            XCloseDisplay(display);
            break;
        case Way::kill_the_client:  // what xkill and xdotool's windowkill do
            XKillClient(display, window);
            XSync(display, False);
            XCloseDisplay(display);
            break;
        case Way::kill_the_x_server:
            XCloseDisplay(display);
            x_server.stop();
            break;
        }
        finish_simulator(run, c.name);
        EXPECT_EQ(run.exit_status, 0) << run.err;
        if (c.said != nullptr) {
            EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        }
        expect_an_orderly_end(run);
        fs::remove_all(run.dir);
    }
}

#endif  // SIGHT_TEST_WINDOW

// General settings, Format, yes; the phone request first shows that the user interface is up.
constexpr char FORMAT_KEYS[] = "phone brightness 7\nwait 300\nkey BACK\nkey PREV\nkey ENTER\nkey NEXT 4\nkey ENTER\nkey ENTER\n";
// After FORMAT_KEYS, for an ending that comes from outside: a snapshot, taken once every key has
// been handled, marks the format as started; then a wait that only the ending cuts short.
constexpr char MARK_AND_WAIT[] = "snap formatting\nwait 600000\n";
// A blocking device call (the format, a calibration) that would outlast any ending.
const std::map<std::string, std::string> ENDLESS_OPERATIONS = {{"SIGHT_SIM_TEST_BLOCKING_MS", "600000"}};
constexpr char BLOCKING_BEGAN[] = "stand-in: a blocking operation began";
constexpr char FORMAT_STILL_RUNNING[] = "SD-card format still running: the end waits up to 2000 ms for it";
constexpr char WORKER_JOINED[] = "formatting worker joined";
constexpr char WORKER_LET_GO[] = "formatting worker let go to finish on its own";

// The ways a run ends while the SD card is being formatted; the script's end and `stop` are what
// the device library's own stop does to the user interface.
enum class Way { script_end, stop, power_off, signal, signal_while_ending, window_closed };

struct EndCase {
    const char *name;
    Way way;
    int signo;
    std::string script;
    bool endless;        // the format (or calibration) outlasts the end's wait
    const char *worker;  // what the end says of the format worker; nullptr: no format runs
};

std::string bundled_format_ending()
{
    return read_text(fs::path(SIGHT_DEMO_SCRIPT).parent_path() / "format-ending.keys");
}

// Starts one case's run, ends it the case's way and waits for its end; nothing when the way
// cannot be tried here (no window).
std::optional<SimRun> run_and_end(const EndCase &c, const std::string &name)
{
    std::map<std::string, std::string> env = c.endless ? ENDLESS_OPERATIONS : std::map<std::string, std::string>{};
    if (c.way == Way::window_closed) {
#if SIGHT_TEST_WINDOW
        VirtualDisplay x_server;
        if (!x_server.up()) return std::nullopt;  // no Xvfb: the window's end is not tried
        Display *display = XOpenDisplay(x_server.name().c_str());
        if (display == nullptr) return std::nullopt;
        env.insert({{"SIGHT_SIM_HEADLESS", "0"}, {"DISPLAY", x_server.name()}});
        SimRun run = start_simulator(name, c.script, env);
        const Window window = find_window(display, run);
        // A window's script takes no snapshots: the stand-in's line that the format began marks it.
        EXPECT_NE(window, 0u) << read_text(run.dir / "stderr");
        EXPECT_TRUE(wait_for_text(run, "stderr", BLOCKING_BEGAN)) << read_text(run.dir / "stderr");
        if (window != 0)
            close_the_window(display, window);
        else
            XCloseDisplay(display);
        finish_simulator(run, name);
        return run;
#else
        return std::nullopt;
#endif
    }
    SimRun run = start_simulator(name, c.script, env);
    if (c.way == Way::signal) {
        EXPECT_TRUE(wait_while_running(run, [&] { return fs::exists(run.dir / "snaps/formatting.png"); }))
            << read_text(run.dir / "stderr");
        kill(run.pid, c.signo);
    }
    if (c.way == Way::signal_while_ending) {
        EXPECT_TRUE(wait_for_text(run, "stdout", FORMAT_STILL_RUNNING)) << read_text(run.dir / "stdout");
        kill(run.pid, c.signo);
    }
    finish_simulator(run, name);
    return run;
}

// Runs one case and checks that it ended in order: its status, the user interface's end, the
// trace, the private root removed, no abort, and what became of the format's worker.
void expect_an_orderly_end_during_the_format(const EndCase &c)
{
    SCOPED_TRACE(c.name);
    const std::optional<SimRun> ended = run_and_end(c, std::string("format-end-") + c.name);
    if (!ended) return;
    const SimRun &run = *ended;
    EXPECT_EQ(run.exit_status, c.signo != 0 ? 128 + c.signo : 0) << run.err;
    if (c.way == Way::signal_while_ending) {
        EXPECT_NE(run.out.find("simulator: SIGTERM received while the run was ending"), std::string::npos) << run.out;
    }
    expect_an_orderly_end(run);
    if (c.way == Way::power_off) {
        EXPECT_NE(run.out.find("simulator: the device powered off"), std::string::npos) << run.out;
    }
    if (c.worker != nullptr) {
        EXPECT_NE(run.out.find(FORMAT_STILL_RUNNING), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.worker), std::string::npos) << run.out;
    } else {
        EXPECT_NE(run.out.find("COMPASS magnet cali start"), std::string::npos) << run.out;
    }
    fs::remove_all(run.dir);
}

// The script's own ends during a format end in order, whether the format finishes within the
// end's wait or would outlast it; so does an end during the compass calibration, whose worker is
// its own.
TEST(SimEnd, TheScriptsEndOrStopDuringAFormatEndsInOrder)
{
    const std::string bundled = bundled_format_ending();
    ASSERT_NE(bundled.find("key ENTER"), std::string::npos) << "sim/format-ending.keys is missing";
    const EndCase cases[] = {
        {"bundled-script-ends", Way::script_end, 0, bundled, false, WORKER_JOINED},
        {"script-ends", Way::script_end, 0, bundled, true, WORKER_LET_GO},
        {"stop", Way::stop, 0, std::string(FORMAT_KEYS) + "stop\nwait 600000\n", true, WORKER_LET_GO},
        {"compass-calibration", Way::script_end, 0, "wait 300\nopen factory_menu\nwait 400\nkey ENTER\nwait 300\n", true, nullptr},
    };
    for (const EndCase &c : cases) expect_an_orderly_end_during_the_format(c);
}

TEST(SimEnd, AStopSignalOrTheWindowClosedDuringAFormatEndsInOrder)
{
    const EndCase cases[] = {
        {"SIGTERM", Way::signal, SIGTERM, std::string(FORMAT_KEYS) + MARK_AND_WAIT, true, WORKER_LET_GO},
        {"SIGINT", Way::signal, SIGINT, std::string(FORMAT_KEYS) + MARK_AND_WAIT, true, WORKER_LET_GO},
        {"SIGHUP", Way::signal, SIGHUP, std::string(FORMAT_KEYS) + MARK_AND_WAIT, true, WORKER_LET_GO},
        // The script has ended and the end waits for the format when the signal comes.
        {"SIGTERM-while-ending", Way::signal_while_ending, SIGTERM, bundled_format_ending(), true, WORKER_LET_GO},
        {"window-closed", Way::window_closed, 0, std::string(FORMAT_KEYS) + "wait 600000\n", true, WORKER_LET_GO},
    };
    for (const EndCase &c : cases) expect_an_orderly_end_during_the_format(c);
}

// The format shares its gates with a power-off, so the low battery's 30 s countdown powers the
// sight off in the middle of one.
TEST(SimEnd, ALowBatteryPowerOffDuringAFormatEndsInOrder)
{
    expect_an_orderly_end_during_the_format(
        {"low-battery-power-off", Way::power_off, 0, bundled_format_ending() + "battery 1\nwait 60000\n", true, WORKER_LET_GO});
}

}  // namespace
