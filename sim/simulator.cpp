// The simulator: what the device library's thread does on a PC. With a display it shows the
// overlay over a synthetic thermal scene in a window and turns PC keys into key codes; headless it
// plays a key script, writes PNG snapshots and stops the device, failing the run unless start-up
// succeeded and every scripted key reached the user interface's key handling.
#include "key_script.h"
#include "picture.h"
#include "scene.h"
#include "standin/standin_control.h"
#include "standin/standin_internal.h"

#if SIGHT_SIM_WINDOW
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>  // sigabbrev_np
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

constexpr uint32_t READY_TIMEOUT_MS = 30000;
constexpr uint32_t KEYS_SETTLE_TIMEOUT_MS = 3000;
constexpr uint64_t SNAP_SETTLE_US = 120 * 1000;  // a few display refresh periods
constexpr uint32_t FRAME_SAMPLE_TIMEOUT_MS = 2000;
constexpr int64_t KEYS_IN_FLIGHT = 30;  // keys pressed before waiting for the user interface
constexpr uint32_t UI_CALL_TIMEOUT_MS = 2000;
constexpr uint32_t UI_STOP_TIMEOUT_MS = 10000;
constexpr uint32_t UI_STOP_POLL_MS = 20;  // how soon the wait for the stop notices a stop signal

struct SimConfig {
    bool headless = false;
    std::string script;      // empty: none (window) or the bundled demo (headless)
    std::string out_dir = "snapshots";
    std::string trace_path;  // where to write the device trace at the end, if set
};

#if SIGHT_SIM_WINDOW
struct KeyBinding {
    SDL_Keycode key;
    int code;
    const char *label;
};

constexpr KeyBinding KEY_MAP[] = {
    {SDLK_ESCAPE, 1, "Esc        HOME (1)"},      {SDLK_p, 2, "P          POWER (2)"},
    {SDLK_l, 3, "L          LRF (3)"},            {SDLK_r, 4, "R          RECORD (4)"},
    {SDLK_s, 5, "S          SHUTTER (5)"},        {SDLK_c, 7, "C          PHOTO (7)"},
    {SDLK_k, 9, "K          LOCK (9)"},           {SDLK_u, 10, "U          UPGRADE (10)"},
    {SDLK_LEFT, 11, "Left, Up   PREV (11)"},      {SDLK_UP, 11, nullptr},
    {SDLK_RIGHT, 12, "Right, Down NEXT (12)"},    {SDLK_DOWN, 12, nullptr},
    {SDLK_RETURN, 13, "Enter      ENTER (13)"},   {SDLK_BACKSPACE, 14, "Backspace  BACK (14)"},
    {SDLK_PAGEUP, 15, "Page Up    FAST_PREV (15)"}, {SDLK_PAGEDOWN, 16, "Page Down  FAST_NEXT (16)"},
};
#endif

std::string env_or(const char *name, const std::string &fallback)
{
    const char *value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

std::string bundled_demo_script()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? "demo.keys" : (exe.parent_path() / "demo.keys").string();
}

// The simulator's own tests shorten the wait for a start-up that never ends:
// SIGHT_SIM_TEST_READY_TIMEOUT_MS=N waits N ms for the ready signal instead of READY_TIMEOUT_MS.
uint32_t ready_timeout_ms()
{
    static const uint32_t timeout = [] {
        const char *setting = std::getenv("SIGHT_SIM_TEST_READY_TIMEOUT_MS");
        if (setting == nullptr || *setting == '\0') return READY_TIMEOUT_MS;
        char *end = nullptr;
        const unsigned long ms = std::strtoul(setting, &end, 10);
        return *end == '\0' && ms <= READY_TIMEOUT_MS ? static_cast<uint32_t>(ms) : READY_TIMEOUT_MS;
    }();
    return timeout;
}

SimConfig read_config()
{
    SimConfig config;
    config.headless = standin_sim_settings_get().headless;
    config.script = env_or("SIGHT_SIM_SCRIPT", config.headless ? bundled_demo_script() : "");
    config.out_dir = env_or("SIGHT_SIM_OUT", config.out_dir);
    config.trace_path = env_or("SIGHT_SIM_TRACE", "");
    return config;
}

// The run's exit status when it is not the user interface's own 0: a failed run, or a stop
// signal's conventional 128 + N. It is set as the process leaves, after every other end step ran
// (the user interface's, the workers' joins), which is why this object is made when the library
// loads, before any of theirs. A stop signal that came only while the run was already ending (a
// format being waited for, the trace being written) still ends it with the signal's status.
struct ExitStatus {
    std::atomic<int> status{-1};

    ExitStatus() = default;
    ExitStatus(const ExitStatus &) = delete;
    ExitStatus &operator=(const ExitStatus &) = delete;
    ~ExitStatus()
    {
        if (const int code = final_status(); code >= 0) leave(code);
    }

    // The status to leave with, -1 for the user interface's own.
    int final_status()
    {
        int code = status.load();
        if (const int signo = standin_stop_signal(); code < 0 && signo != 0) {
            printf("simulator: SIG%s received while the run was ending\n", sigabbrev_np(signo));
            code = 128 + signo;
        }
        return code;
    }

    [[noreturn]] static void leave(int code)
    {
        fflush(nullptr);
        standin_remove_private_root();  // _exit skips the stand-in's own clean-up
        _exit(code);
    }
};

ExitStatus g_exit;

// True once the device is to stop: asked to (script, power-off, window), or a stop signal came,
// which stops it here: the same orderly end as closing the window.
bool device_stopping()
{
    if (const int signo = standin_stop_signal(); signo != 0) {
        static std::once_flag noted;
        std::call_once(noted, [signo] {
            printf("simulator: SIG%s received; the device stops\n", sigabbrev_np(signo));
            fflush(stdout);
            g_exit.status.store(128 + signo);
            standin_request_stop();
        });
    }
    return standin_stop_requested();
}

#if SIGHT_SIM_WINDOW
void print_key_map()
{
    puts("simulator keys:");
    for (const KeyBinding &binding : KEY_MAP)
        if (binding.label != nullptr) printf("  %s\n", binding.label);
    fflush(stdout);
}
#endif

void write_trace(const SimConfig &config)
{
    if (config.trace_path.empty()) return;
    std::ofstream out(config.trace_path);
    for (const std::string &entry : standin_trace()) out << entry << '\n';
    out.close();
    if (!out) fprintf(stderr, "simulator: cannot write the trace to %s\n", config.trace_path.c_str());
}

// Stops the device, and writes the trace once the user interface's loop has ended on it: then the
// trace holds the whole of the last key's work (after UI_STOP_TIMEOUT_MS it is written as it is).
// A user interface stuck in a device call never gets there, and a run that failed or that a stop
// signal cut short (or whose end one comes into) does not wait on it for ever: UI_STOP_TIMEOUT_MS
// after that, the process ends here with the run's status. A run that worked waits as long as the
// user interface takes.
void stop_device_and_write_trace(const SimConfig &config)
{
    using clock = std::chrono::steady_clock;
    constexpr auto BOUND = std::chrono::milliseconds(UI_STOP_TIMEOUT_MS);
    const auto run_went_wrong = [] { return g_exit.status.load() >= 0 || standin_stop_signal() != 0; };
    standin_request_stop();
    const clock::time_point stopped = clock::now();
    std::optional<clock::time_point> went_wrong;
    if (run_went_wrong()) went_wrong = stopped;
    bool trace_written = config.trace_path.empty();
    while (!standin_wait_stop_seen(UI_STOP_POLL_MS)) {
        const clock::time_point now = clock::now();
        if (!went_wrong && run_went_wrong()) went_wrong = now;
        if (went_wrong && now - *went_wrong >= BOUND) {
            fprintf(stderr, "simulator: the user interface did not stop within %u ms; the run ends here\n", UI_STOP_TIMEOUT_MS);
            if (!trace_written) write_trace(config);
            ExitStatus::leave(g_exit.final_status());
        }
        if (!trace_written && now - stopped >= BOUND) {
            fprintf(stderr, "simulator: the user interface did not stop within %u ms; the trace is written as it is\n",
                    UI_STOP_TIMEOUT_MS);
            write_trace(config);
            trace_written = true;
        }
    }
    if (!trace_written) write_trace(config);
}

// A failed run still leaves through the system's own exit path; only its status changes (a stop
// signal's status stands: the run was cut short).
void fail_run(const std::string &why)
{
    fprintf(stderr, "simulator: FAILED: %s\n", why.c_str());
    int unset = -1;
    g_exit.status.compare_exchange_strong(unset, 1);
}

// True once a stop signal came, which then stops the device (said once, and the run's status
// becomes the signal's).
bool stop_signal_came()
{
    device_stopping();
    return standin_stop_signal() != 0;
}

enum class Settling { settled, lost, cut_short };

// Waits until the user interface has settled every key delivered so far: handled it (its handler
// has returned), or dropped it on purpose. A handler may hold the user-interface thread for a
// while (a wake waits for the radio), so only `timeout_ms` without a single key settled counts as
// keys lost. A stop signal ends the wait and stops the device: the run was cut short, and no key
// is called lost.
Settling wait_keys_settled(uint32_t timeout_ms)
{
    int64_t settled = standin_keys_settled_by_ui();
    if (settled < 0) return Settling::settled;  // the program does not count them
    uint64_t deadline = standin_now_us() + uint64_t{timeout_ms} * 1000u;
    while (settled < standin_keys_delivered()) {
        if (stop_signal_came()) return Settling::cut_short;
        if (standin_now_us() >= deadline) return Settling::lost;
        standin_sleep_us(5000);
        if (const int64_t now_settled = standin_keys_settled_by_ui(); now_settled != settled) {
            settled = now_settled;
            deadline = standin_now_us() + uint64_t{timeout_ms} * 1000u;
        }
    }
    return Settling::settled;
}

// While the sight's display is switched off the person holding it sees black, whatever the
// overlay frame still holds.
void black_while_display_off(std::vector<uint32_t> &pixels)
{
    if (!standin_display_on()) std::fill(pixels.begin(), pixels.end(), 0xFF000000u);
}

// An accepted power-off ends the run as the device's power cut would: the script goes no further.
bool powered_off_ends_run()
{
    if (!standin_powered_off()) return false;
    static std::once_flag said;
    std::call_once(said, [] {
        puts("simulator: the device powered off");
        fflush(stdout);
    });
    return true;
}

bool write_snapshot(const SimConfig &config, const std::string &name)
{
    std::vector<uint32_t> overlay;
    if (!standin_sample_frame(overlay, FRAME_SAMPLE_TIMEOUT_MS)) return false;
    std::error_code ec;
    std::filesystem::create_directories(config.out_dir, ec);
    const std::string base = config.out_dir + "/" + name;
    std::vector<uint32_t> composed = scene_compose(sim_picture_render(), overlay);
    black_while_display_off(overlay);
    black_while_display_off(composed);
    const bool ok = png_write_argb((base + ".overlay.png").c_str(), overlay.data(), STANDIN_FRAME_WIDTH, STANDIN_FRAME_HEIGHT) &&
                    png_write_argb((base + ".png").c_str(), composed.data(), STANDIN_FRAME_WIDTH, STANDIN_FRAME_HEIGHT);
    if (ok) printf("simulator: wrote %s.png and %s.overlay.png\n", base.c_str(), base.c_str());
    return ok;
}

// Shows or hides a widget of the program's screen by its record name, on the user-interface thread,
// through the function the program exports for it; an empty string when done.
std::string set_widget_visible(const std::string &name, bool visible)
{
    using by_name_fn = int (*)(const char *);
    const char *symbol = visible ? "ui_screen_show_panel" : "ui_screen_hide_panel";
    const auto fn = reinterpret_cast<by_name_fn>(dlsym(RTLD_DEFAULT, symbol));
    if (fn == nullptr) return std::string("the program does not export ") + symbol;
    int result = -1;
    if (!standin_run_on_ui_thread([&] { result = fn(name.c_str()); }, UI_CALL_TIMEOUT_MS))
        return "the user-interface thread did not answer";
    return result == 0 ? "" : "the screen has no widget '" + name + "'";
}

// Opens a menu of the program by name on the user-interface thread, through the function the
// program exports for it; an empty string when done.
std::string open_menu(const std::string &name)
{
    using by_name_fn = int (*)(const char *);
    const auto fn = reinterpret_cast<by_name_fn>(dlsym(RTLD_DEFAULT, "ui_open_menu_by_name"));
    if (fn == nullptr) return "the program does not export ui_open_menu_by_name";
    int result = -1;
    if (!standin_run_on_ui_thread([&] { result = fn(name.c_str()); }, UI_CALL_TIMEOUT_MS))
        return "the user-interface thread did not answer";
    return result == 0 ? "" : "the menu '" + name + "' did not open (only from the live view)";
}

// Sleeps on the stand-in's clock in short slices; false as soon as the device is asked to stop.
bool sleep_unless_stopped(uint64_t duration_us)
{
    constexpr uint64_t SLICE_US = 5000;
    for (uint64_t slept = 0; slept < duration_us; slept += SLICE_US) {
        if (device_stopping() || powered_off_ends_run()) return false;
        standin_sleep_us(std::min(SLICE_US, duration_us - slept));
    }
    return !device_stopping();
}

// Sets the simulated hardware as a state command of a script says.
void apply_device_state(const key_script_step &step)
{
    using kind = key_script_step::kind;
    switch (step.what) {
    case kind::battery:
    case kind::charger:
    case kind::battery_link: {
        standin_battery battery = standin_get_battery();
        if (step.what == kind::battery) battery.level_pct = step.value;
        if (step.what == kind::charger) battery.charge_state = step.value;
        if (step.what == kind::battery_link) battery.linked = step.value;
        standin_set_battery(battery);
        if (!standin_write_gauge_status()) fprintf(stderr, "simulator: cannot write the fuel gauge's status file\n");
        break;
    }
    case kind::compass: {
        standin_compass compass = standin_get_compass();
        compass.azimuth_deg = step.compass.azimuth_deg;
        compass.pitch_deg = step.compass.pitch_deg;
        compass.roll_deg = step.compass.roll_deg;
        standin_set_compass(compass);
        break;
    }
    // A shot: the sensor reports the value once, then its steady value again, so one shot starts
    // at most one recoil video.
    case kind::recoil: standin_fire_recoil(step.compass.recoil); break;
    case kind::hotspot: standin_set_hotspot(step.point[0], step.point[1]); break;
    case kind::shutter: standin_set_shutter_status(step.value); break;
    case kind::date: standin_set_date_time(step.when); break;
    case kind::distance: standin_set_lrf_distance_dm(step.value); break;
    case kind::storage: {
        standin_sd_card card = standin_get_sd_card();
        const int free_kb = step.point[0];
        card.total_kb = step.point[1] >= 0 ? step.point[1] : std::max(card.total_kb, free_kb);
        card.free_kb = free_kb;
        card.used_kb = card.total_kb - free_kb;
        standin_set_sd_card(card);
        break;
    }
    case kind::fail: standin_script_value(step.name, step.repeat, step.value); break;
    default: break;
    }
}

// Waits for the keys delivered so far before a step that needs them settled: nothing when they
// did, else what play() answers, an empty string when a stop signal cut the wait short.
std::optional<std::string> keys_not_settled(const key_script_step &step)
{
    switch (wait_keys_settled(KEYS_SETTLE_TIMEOUT_MS)) {
    case Settling::settled: return std::nullopt;
    case Settling::cut_short: return "";
    case Settling::lost: break;
    }
    return "line " + std::to_string(step.line) + ": keys were lost on the way to the user interface";
}

// Plays a parsed script; an empty string when every step worked (or the device was stopped
// meanwhile), else what went wrong. An explicit `stop` sets *stopped.
std::string play(const key_script &script, const SimConfig *config, bool *stopped = nullptr)
{
    for (const key_script_step &step : script.steps) {
        if (device_stopping() || powered_off_ends_run()) return "";
        switch (step.what) {
        case key_script_step::kind::wait:
            if (!sleep_unless_stopped(uint64_t(step.value) * 1000u)) return "";
            break;
        case key_script_step::kind::key:
            for (int i = 0; i < step.repeat; ++i) {
                // The ring holds 31 keys between two drains: let the user interface catch up first.
                const int64_t settled = standin_keys_settled_by_ui();
                if (settled >= 0 && int64_t{standin_keys_delivered()} - settled >= KEYS_IN_FLIGHT) {
                    if (const std::optional<std::string> why = keys_not_settled(step); why) return *why;
                }
                if (!standin_press_key(step.value)) return "line " + std::to_string(step.line) + ": no key handler is registered";
            }
            break;
        case key_script_step::kind::snap:
            if (config == nullptr) break;
            if (const std::optional<std::string> why = keys_not_settled(step); why) return *why;
            standin_sleep_us(SNAP_SETTLE_US);
            // A key it waited for may have powered the device off: nothing after that is played.
            if (device_stopping() || powered_off_ends_run()) return "";
            if (!write_snapshot(*config, step.name)) return "line " + std::to_string(step.line) + ": snapshot failed";
            break;
        case key_script_step::kind::show:
        case key_script_step::kind::hide:
            if (const std::string why = set_widget_visible(step.name, step.what == key_script_step::kind::show); !why.empty())
                return "line " + std::to_string(step.line) + ": " + why;
            break;
        case key_script_step::kind::open:
            if (const std::optional<std::string> why = keys_not_settled(step); why) return *why;
            if (const std::string why = open_menu(step.name); !why.empty()) return "line " + std::to_string(step.line) + ": " + why;
            break;
        case key_script_step::kind::phone: {
            const std::optional<int> answer = standin_phone_request(step.setting, step.phone_word);
            if (!answer) return "line " + std::to_string(step.line) + ": no phone control is registered";
            printf("simulator: phone %s %u = %d\n", step.name.c_str(), step.phone_word, *answer);
            break;
        }
        case key_script_step::kind::stop:
            if (stopped != nullptr) *stopped = true;
            return "";
        default:
            apply_device_state(step);
            break;
        }
    }
    return "";
}

void run_headless(const SimConfig &config)
{
    const standin_date_time now = standin_get_date_time();
    printf("simulator: the device's clock reads %04d-%02d-%02d %02d:%02d:%02d\n", now.year, now.month, now.day, now.hour,
           now.minute, now.second);
    const key_script script = key_script_load(config.script);
    const standin_sim_settings settings = standin_sim_settings_get();
    std::string failure;
    if (!script.error.empty()) {
        failure = config.script + ": " + script.error;
    } else if (!settings.date_error.empty()) {
        failure = settings.date_error;
    } else if (!standin_prepare_device_tree()) {
        failure = "cannot prepare the device's files under " + standin_device_path("/");
    } else if (!standin_wait_ui_ready_unless(ready_timeout_ms(), device_stopping)) {
        if (!device_stopping()) failure = "the user interface never reported ready (start-up failed)";
    } else {
        printf("simulator: playing %s\n", config.script.c_str());
        failure = play(script, &config);
        // The device stops only once the user interface has finished with the last key; a
        // power-off that key asked for ends the run as the power cut would.
        if (failure.empty() && wait_keys_settled(KEYS_SETTLE_TIMEOUT_MS) == Settling::lost && !powered_off_ends_run())
            failure = std::to_string(standin_keys_settled_by_ui()) + " of " + std::to_string(standin_keys_delivered()) +
                      " scripted keys reached the user interface's key handling";
    }
    // A stop signal ends the run with its own status wherever it came (start-up, a wait, the last
    // key's work, the wait for it): then the script was not seen through.
    const bool cut_short = stop_signal_came();
    if (!failure.empty()) {
        fail_run(failure);
    } else if (cut_short) {
        const int64_t settled = standin_keys_settled_by_ui();
        printf("simulator: the run was cut short: %u keys delivered, %s settled by then\n", standin_keys_delivered(),
               settled < 0 ? "?" : std::to_string(settled).c_str());
    } else {
        powered_off_ends_run();  // says so
        printf("simulator: %u keys delivered and settled\n", standin_keys_delivered());
    }
    stop_device_and_write_trace(config);
}

#if SIGHT_SIM_WINDOW
// How the window's run ended when the window system took it away.
enum class WindowLoss : int { none, destroyed, display_lost };
std::atomic<WindowLoss> g_window_loss{WindowLoss::none};

// Xlib's answer to a lost connection is to end the process from inside the display library,
// under the device thread's feet. Returning from both handlers instead makes every later call on
// that connection fail quietly, and the run ends as closing the window does.
int note_display_lost(Display *)
{
    g_window_loss.store(WindowLoss::display_lost);
    return 0;
}
void keep_running_without_display(Display *, void *) {}

// The default answer to a protocol error also ends the process. Our window destroyed by another
// client shows as drawing into a window that no longer exists; anything else is only reported.
int note_x_error(Display *, XErrorEvent *error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        WindowLoss none = WindowLoss::none;
        g_window_loss.compare_exchange_strong(none, WindowLoss::destroyed);
    } else {
        fprintf(stderr, "simulator: X error %d on request %d\n", error->error_code, error->request_code);
    }
    return 0;
}

// Takes over the X connection's error paths while the window is up; gives them back at the end.
class XErrorWatch {
public:
    explicit XErrorWatch(SDL_Window *window)
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
        watching_ = true;
        XSetIOErrorExitHandler(info.info.x11.display, keep_running_without_display, nullptr);
        previous_io_ = XSetIOErrorHandler(note_display_lost);
        previous_ = XSetErrorHandler(note_x_error);
    }
    ~XErrorWatch()
    {
        // After a loss Xlib must never get its own way again, so the handlers stay.
        if (!watching_ || g_window_loss.load() != WindowLoss::none) return;
        XSetErrorHandler(previous_);
        XSetIOErrorHandler(previous_io_);
    }
    XErrorWatch(const XErrorWatch &) = delete;
    XErrorWatch &operator=(const XErrorWatch &) = delete;

private:
    bool watching_ = false;
    XErrorHandler previous_ = nullptr;
    XIOErrorHandler previous_io_ = nullptr;
};

// The window and what draws into it; a run without one plays headless.
struct SimWindow {
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    bool sdl_up = false;

    SimWindow()
    {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the simulator's own handlers stop the device
        // Drawn without GL: a GL library takes the display's lock again as the process exits,
        // which hangs for ever once the display connection is lost.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        sdl_up = SDL_Init(SDL_INIT_VIDEO) == 0;
        if (!sdl_up) return;
        window = SDL_CreateWindow("Thermal sight simulator", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  STANDIN_FRAME_WIDTH * 2 / 3, STANDIN_FRAME_HEIGHT * 2 / 3, SDL_WINDOW_RESIZABLE);
        renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        texture = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                          STANDIN_FRAME_WIDTH, STANDIN_FRAME_HEIGHT)
                                      : nullptr;
        if (texture != nullptr) SDL_RenderSetLogicalSize(renderer, STANDIN_FRAME_WIDTH, STANDIN_FRAME_HEIGHT);
    }
    ~SimWindow()
    {
        // Once the window system took the window or the connection away, nothing of it can be
        // taken down cleanly: every step meets the loss again, and SDL's own quit puts Xlib's
        // exiting handlers back first. The process ends soon; it is left as it is.
        if (g_window_loss.load() != WindowLoss::none) return;
        if (texture != nullptr) SDL_DestroyTexture(texture);
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        if (sdl_up) SDL_Quit();
    }
    SimWindow(const SimWindow &) = delete;
    SimWindow &operator=(const SimWindow &) = delete;

    void show(const std::vector<uint32_t> &picture)
    {
        SDL_UpdateTexture(texture, nullptr, picture.data(), STANDIN_FRAME_WIDTH * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
};

// Shows the frame and turns PC keys into key codes until the device stops, the window is closed
// or the window system takes it away.
void show_until_the_end(SimWindow &window)
{
    const XErrorWatch watch(window.window);
    std::vector<uint32_t> overlay;
    for (bool running = true; running && !device_stopping() && !powered_off_ends_run();) {
        SDL_Event event;
        while (running && SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
                running = false;
            if (event.type != SDL_KEYDOWN) continue;
            for (const KeyBinding &binding : KEY_MAP)
                if (binding.key == event.key.keysym.sym) standin_press_key(binding.code);
        }
        if (g_window_loss.load() != WindowLoss::none) break;
        if (running && standin_sample_frame(overlay, 100)) {
            std::vector<uint32_t> composed = scene_compose(sim_picture_render(), overlay);
            black_while_display_off(composed);
            window.show(composed);
        }
        SDL_Delay(33);
    }
    switch (g_window_loss.load()) {
    case WindowLoss::destroyed: puts("simulator: the window was destroyed; the device stops"); break;
    case WindowLoss::display_lost: puts("simulator: the display connection was lost; the device stops"); break;
    case WindowLoss::none: break;
    }
    fflush(stdout);
}

void run_window(const SimConfig &config)
{
    bool shown = false;
    {
        SimWindow window;
        if (window.texture != nullptr) {
            shown = true;
            if (!standin_prepare_device_tree())
                fprintf(stderr, "simulator: cannot prepare the device's files under %s\n", standin_device_path("/").c_str());
            if (!config.script.empty() && !standin_play_script_async(config.script))
                fprintf(stderr, "simulator: cannot play %s\n", config.script.c_str());
            show_until_the_end(window);
        } else {
            fprintf(stderr, "simulator: no window (%s); running headless\n", SDL_GetError());
        }
    }
    if (!shown) {
        SimConfig headless = config;
        headless.headless = true;
        if (headless.script.empty()) headless.script = bundled_demo_script();
        run_headless(headless);
        return;
    }
    standin_request_stop();  // also ends a script still playing
    if (!standin_join_script() && !config.script.empty()) fail_run(config.script + " did not play to its end");
    stop_device_and_write_trace(config);
}
#endif

}  // namespace

standin_sim_settings standin_sim_settings_get()
{
    standin_sim_settings settings;
    const bool no_display = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
    // A build without the window is headless whatever the environment asks.
    settings.headless = !SIGHT_SIM_WINDOW || env_or("SIGHT_SIM_HEADLESS", no_display ? "1" : "0") != "0";
    if (const std::string date = env_or("SIGHT_SIM_DATE", ""); !date.empty()) {
        settings.date = key_script_date(date);
        if (!settings.date) settings.date_error = "SIGHT_SIM_DATE is no date and time YYYY-MM-DD HH:MM[:SS]: '" + date + "'";
    }
    return settings;
}

void standin_run_simulator()
{
    standin_stop_signals_take_over();
    const SimConfig config = read_config();
    standin_trace_keep(!config.trace_path.empty());
#if SIGHT_SIM_WINDOW
    print_key_map();
    if (const std::string error = standin_sim_settings_get().date_error; !error.empty() && !config.headless)
        fprintf(stderr, "simulator: %s\n", error.c_str());
    if (!config.headless) {
        run_window(config);
        return;
    }
#endif
    run_headless(config);
}

bool standin_write_frame_png(const std::string &path, bool over_scene)
{
    const std::vector<uint32_t> overlay = standin_frame_copy();
    if (overlay.empty()) return false;
    if (!over_scene) return png_write_argb(path.c_str(), overlay.data(), STANDIN_FRAME_WIDTH, STANDIN_FRAME_HEIGHT);
    const std::vector<uint32_t> composed = scene_compose(sim_picture_render(), overlay);
    return png_write_argb(path.c_str(), composed.data(), STANDIN_FRAME_WIDTH, STANDIN_FRAME_HEIGHT);
}

bool standin_play_script_async(const std::string &path)
{
    const key_script script = key_script_load(path);
    if (!script.error.empty()) {
        fprintf(stderr, "simulator: %s: %s\n", path.c_str(), script.error.c_str());
        return false;
    }
    standin_start_script_thread([script, path] {
        if (!standin_wait_ui_ready_unless(ready_timeout_ms(), device_stopping)) {
            if (device_stopping()) return true;
            fprintf(stderr, "simulator: %s not played: the user interface never reported ready\n", path.c_str());
            return false;
        }
        bool stopped = false;
        const std::string failure = play(script, nullptr, &stopped);
        if (!failure.empty()) fprintf(stderr, "simulator: %s: %s\n", path.c_str(), failure.c_str());
        if (stopped) standin_request_stop();  // a window closes when its script says stop
        return failure.empty();
    });
    return true;
}
