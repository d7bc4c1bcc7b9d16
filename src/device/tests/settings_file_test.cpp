// The settings file across processes: a save killed at any moment leaves a store that loads with
// every key old or new, and a file written by one run of the simulator is read by the next.
#include "device_test_support.h"

#include "device/settings_store.h"
#include "test_emulator.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace {

using values_map = std::map<std::string, int32_t>;

// A whole record whose every saved key differs between variants 0 and 1 (but the fixed ones).
void fill_variant(int s)
{
    UI_REG->image_palette = 1 + s;
    UI_REG->image_brightness = 2 + s;
    UI_REG->oled_brightness = 5 + s;
    UI_REG->image_contrast = 2 + s;
    UI_REG->module_ultra_clear = s;
    UI_REG->module_pip = 1 + s;
    UI_REG->image_sharpness = 2 + s;
    UI_REG->image_scene = s;
    UI_REG->smart_ballistics_on = s;
    UI_REG->lrf_mode = s;
    UI_REG->image_pip_zoom = 20 + 5 * s;
    UI_REG->image_pip_position = 1 + s;
    UI_REG->module_hotspot_track = s;
    UI_REG->module_watermark = 1 - s;
    UI_REG->recoil_video = s;
    UI_REG->mic = s;
    UI_REG->module_burn_protect = 1 - s;
    UI_REG->osd = 1 - s;
    UI_REG->module_shutter_mode = 1 - s;
    UI_REG->module_compass = s;
    UI_REG->module_lens_profile = s;
    UI_REG->module_time_unit = s;
    UI_REG->lrf_x = 600 + s;
    UI_REG->lrf_y = 500 + s;
    UI_REG->dpcali_x = 300 + s;
    UI_REG->dpcali_y = 200 + s;
    UI_REG->local_language = 2 + s;
    UI_REG->profile_index = 3 + s;
    UI_REG->ballistic_index = 4 + s;
    for (zeroing_profile &profile : UI_REG->profile) {
        profile.style = 1 + s;
        profile.color = 3 + s;
        for (int j = 0; j < ZEROING_POINTS_USED; ++j) {
            zeroing_mcurve_point &p = profile.mcurve[j];
            p.distance = 100 + j + 7 * s;
            p.x = 200 + s;
            p.y = 200 + s;
            p.osd_x2 = 1000 + s;
            p.osd_y2 = 1000 + s;
            p.display_x = -5 - s;
            p.display_y = 5 + s;
        }
    }
    for (ballistic_profile &b : UI_REG->ballistic) {
        b.v0 = 700 + s;
        b.drag_model = s;
        b.bc = 200 + s;
        b.pressure = 1000 + s;
        b.temp = -20 - s;
        b.atmosphere = s;
        b.humidity = 30 + s;
        b.base_h = 40 + s;
        b.zero_dis = 100 + s;
        b.bullet = 1500 + s;
        b.bullet_unit = s;
        b.slope = s;
        b.drop_section = s;
        b.drop_unit = s;
        b.drop_color = 2 + s;
    }
}

// What a save of variant `s` stores, computed in a store kept in memory.
values_map saved_values(int s)
{
    standin_conf_set_path("");
    fill_variant(s);
    capture_output([] { ui_paras_save(); });
    return standin_conf_values();
}

// True when every line of the file is a comment or "key=integer".
bool file_is_whole(const std::string &path)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) return false;
        try {
            size_t used = 0;
            std::stol(line.substr(equals + 1), &used);
            if (used != line.size() - equals - 1) return false;
        } catch (const std::exception &) {
            return false;
        }
    }
    return true;
}

TEST(SettingsFile, ASaveKilledAtAnyMomentLeavesEveryKeyOldOrNew)
{
    // Memory-backed when the machine has it: a killed process tears nothing a disk would keep, and
    // each of the save's write-throughs costs far less there.
    const temp_dir dir("sight-killed-save", std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                                       : std::filesystem::temp_directory_path());
    const std::string path = dir.file("settings.conf");
    standin_reset();
    clear_record();
    const values_map old_values = saved_values(0);
    const values_map new_values = saved_values(1);

    standin_conf_set_path(path);
    fill_variant(0);
    const auto started = std::chrono::steady_clock::now();
    capture_output([] { ui_paras_save(); });
    const auto save_time = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(standin_conf_values(), old_values);

    constexpr int RUNS = 12;
    int torn_saves = 0;
    for (int run = 0; run < RUNS; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the two variants in turn until killed.
            close(ready[0]);
            if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(2);
            const char go = 1;
            if (write(ready[1], &go, 1) != 1) _exit(2);
            for (int s = 1;; s = 1 - s) {
                fill_variant(s);
                ui_paras_save();
            }
        }
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1);
        close(ready[0]);
        // From the first save's beginning to well into the third.
        std::this_thread::sleep_for(save_time * (run + 1) * 5 / (2 * RUNS));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        EXPECT_TRUE(file_is_whole(path));
        standin_conf_set_path(path);  // read back from the file
        const values_map now = standin_conf_values();
        ASSERT_EQ(now.size(), old_values.size());
        int from_old = 0, from_new = 0;
        for (const auto &[key, value] : now) {
            const bool is_old = old_values.at(key) == value;
            const bool is_new = new_values.at(key) == value;
            EXPECT_TRUE(is_old || is_new) << key << "=" << value;
            from_old += is_old && !is_new;
            from_new += is_new && !is_old;
        }
        if (from_old > 0 && from_new > 0) ++torn_saves;
        clear_record();
        capture_output([] { ui_device_paras_init(); });
        EXPECT_TRUE(int(UI_REG->ballistic[0].temp) == -20 || int(UI_REG->ballistic[0].temp) == -21);
    }
    EXPECT_GT(torn_saves, 0) << "no kill landed in the middle of a save";
    // A kill between a write's temporary file and its rename leaves that file; each reload above
    // stands for the next start, which removes it.
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "settings.conf");
}

std::string read_text(const std::string &path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the simulator headless in `dir` with a key script; its exit status.
int run_simulator(const temp_dir &dir, const std::string &name, const std::string &script)
{
    std::ofstream(dir.file(name + ".keys")) << script;
    const std::string command = "cd '" + dir.path().string() + "' && SIGHT_SIM_HEADLESS=1 SIGHT_SIM_SCRIPT='" +
                                dir.file(name + ".keys") + "' SIGHT_SIM_OUT='" + dir.file(name + "-snapshots") +
                                "' SIGHT_SIM_TRACE='" + dir.file(name + ".trace") + "' SIGHT_SIM_SETTINGS='" +
                                dir.file("settings.conf") + "' SIGHT_DEVICE_ROOT='" + dir.path().string() + "' " +
                                test_program_shell(SIGHT_BINARY) + " > '" + dir.file(name + ".out") + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SettingsFile, WrittenByOneSimulatorRunAndReadByTheNext)
{
    const temp_dir dir("sight-sim-settings");
    ASSERT_EQ(run_simulator(dir, "first", "wait 100\nphone brightness 7\nphone contrast 2\n"), 0)
        << read_text(dir.file("first.out"));
    const std::string first = read_text(dir.file("first.trace"));
    EXPECT_NE(first.find("app_conf_set_int(module.lens_profile, 0) = 0"), std::string::npos) << "a new store gets its lens";
    EXPECT_NE(first.find("app_conf_set_int(image.brightness, 7) = 0"), std::string::npos);
    EXPECT_NE(first.find("app_conf_set_int(image.contrast, 2) = 0"), std::string::npos);

    ASSERT_EQ(run_simulator(dir, "second", "wait 100\n"), 0) << read_text(dir.file("second.out"));
    const std::string second = read_text(dir.file("second.trace"));
    EXPECT_NE(second.find("app_conf_get_int(image.brightness, 3) = 7"), std::string::npos);
    EXPECT_NE(second.find("app_conf_get_int(image.contrast, 3) = 2"), std::string::npos);
    EXPECT_NE(second.find("app_conf_get_int(module.lens_profile, 2147483647) = 0"), std::string::npos);
    EXPECT_EQ(second.find("app_conf_set_int(module.lens_profile"), std::string::npos) << "the lens was read, not rebuilt";
}

}  // namespace
