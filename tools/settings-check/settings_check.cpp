// The settings file check: the ranges the sight writes each key in, held apart from the store's
// own tables so that a wrong repair or a wrong range in the product shows up here.
#include "settings_check.h"

#include "device/settings_store.h"
#include "standin/standin_control.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Range {
    const char *name;
    int lo;
    int hi;
    int multiple_of = 1;
};

constexpr Range GLOBAL_RANGES[] = {
    {"profile_index", 0, 9},
    {"ballistic_index", 0, 9},
    {"oled_brightness", 1, 10},
    {"image.contrast", 1, 10},  // the menus 1..5, the phone up to 10
    {"image.brightness", 1, 10},
    {"image.sharpness", 1, 5},
    {"image.palette", 0, 5},
    {"image.zoom", 10, 80, 10},
    {"image.pip_zoom", 10, 40, 5},
    {"image.pip_position", 0, 3},
    {"image.scene", 0, 2},  // the menus 0..1, the phone up to 2
    {"module.ultra_clear", 0, 1},
    {"module.shutter_mode", 0, 1},
    {"module.pip", 0, 3},
    {"module.hotspot_track", 0, 1},
    {"module.watermark", 0, 1},
    {"module.burn_protect", 0, 1},
    {"lrf.x", 0, 1343},
    {"lrf.y", 0, 1079},
    {"lrf_state", 0, 1},
    {"local_language", 0, 13},
    {"dpcali.x", 0, 639},
    {"dpcali.y", 0, 511},
    {"ui_prop.osd", 0, 1},
    {"module.time_unit", 0, 1},
    {"module.compass", 0, 1},
    {"mic", 0, 1},
    {"recoil_video", 0, 1},
    {"smart_ballistics", 0, 1},
    {"module.lens_profile", 0, 1},  // a load also takes 57 (older stores); the sight writes 0 or 1
};

constexpr Range ZEROING_RANGES[] = {
    {"sytle", 0, 7},  // so spelled in the store
    {"color", 3, 7},  // 1 and 2 load as 7, the automatic colour: the sight never writes them
};

constexpr Range POINT_RANGES[] = {
    {"distance", 10, 500},
    {"x", 80, 560},
    {"y", 64, 448},
    {"osd_x2", 0, 2686},
    {"osd_y2", 0, 2158},
    // Click counts: one for every press that moves the point, whatever the zoom, so not bounded by
    // the position; the counters stop one below the store's missing mark.
    {"display_x", SETTINGS_CLICKS_MIN, SETTINGS_CLICKS_MAX},
    {"display_y", SETTINGS_CLICKS_MIN, SETTINGS_CLICKS_MAX},
};

constexpr Range BALLISTIC_RANGES[] = {
    {"v0", 50, 1500},
    {"drag_model", 0, 1},
    {"bc", 1, 1000},
    {"pressure", 860, 1060},
    {"temp", -30, 50},
    {"atmosphere", 0, 1},
    {"humidity", 0, 100},
    {"base_h", 0, 300},
    {"zero_dis", 10, 500},
    {"bullet", 100, 5000},       // grams x 100; -5000..-100 while a save is marking the format
    {"bullet_scale", 100, 100},  // the only format the sight writes
    {"bullet_unit", 0, 1},
    {"slope", 0, 1},
    {"wind_enable", 0, 1},
    {"wind_speed", 0, 300},
    {"wind_dir", 0, 3},
    {"spin_drift", 0, 1},
    {"twist", 30, 300},
    {"twist_dir", 0, 1},
    {"diameter", 100, 1000},
    {"length", 10, 80},
    {"drop_section", 0, 2},
    {"drop_unit", 0, 2},
    {"drop_color", 1, 6},
    {"fov", 0, 1},
};

constexpr int WEIGHT_LO = 100;  // grams x 100
constexpr int WEIGHT_HI = 5000;
constexpr int FORMAT_MARK = 100;  // "bullet_scale" beside a weight in grams x 100

constexpr int PROFILES = 10;
constexpr int POINTS_STORED = 4;

template <size_t N>
const Range *find_range(const Range (&table)[N], const std::string &name)
{
    for (const Range &range : table)
        if (name == range.name) return &range;
    return nullptr;
}

// "<prefix><digit>." at the start of `key`: the digit, and the rest after the dot.
std::optional<std::pair<int, std::string>> numbered(const std::string &key, const char *prefix, int count)
{
    const size_t length = std::strlen(prefix);
    if (key.compare(0, length, prefix) != 0 || key.size() < length + 2) return std::nullopt;
    const char digit = key[length];
    if (digit < '0' || digit >= '0' + count || key[length + 1] != '.') return std::nullopt;
    return std::make_pair(digit - '0', key.substr(length + 2));
}

const Range *range_of(const std::string &key)
{
    if (const Range *range = find_range(GLOBAL_RANGES, key)) return range;
    if (const auto profile = numbered(key, "profile", PROFILES)) {
        if (const Range *range = find_range(ZEROING_RANGES, profile->second)) return range;
        if (const auto point = numbered(profile->second, "mcurve", POINTS_STORED)) return find_range(POINT_RANGES, point->second);
        return nullptr;
    }
    if (const auto profile = numbered(key, "ballistic", PROFILES)) return find_range(BALLISTIC_RANGES, profile->second);
    return nullptr;
}

// A profile's weight key, "ballistic<n>.bullet": the profile number.
std::optional<int> weight_profile(const std::string &key)
{
    const auto profile = numbered(key, "ballistic", PROFILES);
    if (!profile || profile->second != "bullet") return std::nullopt;
    return profile->first;
}

// A weight stored negated: a save that cut short while marking the profile's format leaves it,
// and a load reads it as the weight whatever the mark says.
bool pending_weight(const std::string &key, int32_t value)
{
    return weight_profile(key) && value <= -WEIGHT_LO && value >= -WEIGHT_HI;
}

// A weight in grams x 100 needs "bullet_scale" 100 beside it; without, a load reads an older
// format (whole grams 1..9, else tenths) and multiplies it. The sight stores the mark before any
// weight it writes.
bool unmarked_weight(const std::map<std::string, int32_t> &stored, const std::string &key, int32_t value)
{
    const std::optional<int> profile = weight_profile(key);
    if (!profile || value < 0) return false;
    const auto mark = stored.find("ballistic" + std::to_string(*profile) + ".bullet_scale");
    return mark == stored.end() || mark->second != FORMAT_MARK;
}

std::string trim(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Lines that hold a setting: neither blank nor a comment.
int setting_lines(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    int lines = 0;
    for (std::string line; std::getline(file, line);) {
        const std::string text = trim(line);
        if (!text.empty() && text[0] != '#') ++lines;
    }
    return lines;
}

// What the product prints while it loads and saves the private copy. Its trace lines (standard
// output) would drown the report and are dropped; its standard error is kept to be passed on
// afterwards, under the user's file name rather than the copy's.
class ProductOutput {
public:
    ProductOutput()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        saved_out_ = dup(STDOUT_FILENO);
        saved_err_ = dup(STDERR_FILENO);
        const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null_fd >= 0) {
            dup2(null_fd, STDOUT_FILENO);
            close(null_fd);
        }
        errors_ = std::tmpfile();
        if (errors_ != nullptr) dup2(fileno(errors_), STDERR_FILENO);
    }
    ~ProductOutput() { restore(); }
    ProductOutput(const ProductOutput &) = delete;
    ProductOutput &operator=(const ProductOutput &) = delete;

    /** Ends the capture: what the product wrote on standard error. */
    std::string errors()
    {
        restore();
        std::string text;
        if (errors_ == nullptr) return text;
        std::rewind(errors_);
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, errors_)) > 0;) text.append(buffer, got);
        std::fclose(errors_);
        errors_ = nullptr;
        return text;
    }

private:
    void restore()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        for (auto [saved, fd] : {std::pair{&saved_out_, STDOUT_FILENO}, std::pair{&saved_err_, STDERR_FILENO}}) {
            if (*saved < 0) continue;
            dup2(*saved, fd);
            close(*saved);
            *saved = -1;
        }
    }

    int saved_out_ = -1;
    int saved_err_ = -1;
    FILE *errors_ = nullptr;
};

// Passes the product's messages on, naming the user's file where they name the private copy. The
// store's count of lines it skipped is left out: the check reports those lines itself, once.
void pass_on(const std::string &errors, const std::string &copy, const std::string &path)
{
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("unreadable lines skipped") != std::string::npos && line.find(copy) != std::string::npos) continue;
        for (size_t at = line.find(copy); at != std::string::npos; at = line.find(copy, at + path.size()))
            line.replace(at, copy.size(), path);
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

class PrivateCopy {
public:
    explicit PrivateCopy(const std::string &source)
    {
        std::string pattern = (fs::temp_directory_path() / "settings-check-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        dir_ = pattern;
        std::error_code ec;
        fs::copy_file(source, dir_ / "settings.conf", ec);
        if (!ec) path_ = (dir_ / "settings.conf").string();
    }
    ~PrivateCopy()
    {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    PrivateCopy(const PrivateCopy &) = delete;
    PrivateCopy &operator=(const PrivateCopy &) = delete;
    const std::string &path() const { return path_; }

private:
    fs::path dir_;
    std::string path_;
};

}  // namespace

std::optional<settings_range> settings_check_range(const std::string &key)
{
    const Range *range = range_of(key);
    if (range == nullptr) return std::nullopt;
    return settings_range{range->lo, range->hi, range->multiple_of};
}

std::vector<std::string> settings_check_file(const std::string &path)
{
    std::vector<std::string> problems;
    // The report names the file on every line; these say what is wrong with it.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return {"no such file"};
    if (ec) return {"cannot read it: " + ec.message()};
    if (status.type() != fs::file_type::regular) return {"not a regular file"};
    const PrivateCopy copy(path);
    if (copy.path().empty()) return {"cannot be read (or copied to a private directory)"};

    ProductOutput product;
    standin_reset();
    standin_conf_set_path(copy.path());
    const std::map<std::string, int32_t> stored = standin_conf_values();
    if (const int unreadable = setting_lines(copy.path()) - static_cast<int>(stored.size()); unreadable > 0)
        problems.push_back(std::to_string(unreadable) + (unreadable == 1 ? " line is" : " lines are") +
                           " no key=value the store can read (or repeats a key)");

    // A key out of range that a load also changes is one fault: its line says both.
    std::map<std::string, size_t> out_of_range;
    for (const auto &[key, value] : stored) {
        const Range *range = range_of(key);
        if (range == nullptr) {
            problems.push_back("unknown key " + key + "=" + std::to_string(value));
        } else if (pending_weight(key, value) || unmarked_weight(stored, key, value)) {
            continue;  // the weight's own checks follow the load
        } else if (value < range->lo || value > range->hi || value % range->multiple_of != 0) {
            std::string expected = std::to_string(range->lo) + ".." + std::to_string(range->hi);
            if (range->multiple_of != 1) expected += " in steps of " + std::to_string(range->multiple_of);
            out_of_range[key] = problems.size();
            problems.push_back(key + "=" + std::to_string(value) + " is outside " + expected);
        }
    }

    // Load as the start-up does, then save as a power-off does: a value the load repairs or loses
    // comes back changed.
    const bool opened = app_conf_file_init() == 0;
    if (opened) {
        ui_device_paras_init();
        ui_paras_save();
    }
    const std::map<std::string, int32_t> saved = standin_conf_values();
    standin_conf_set_path("");
    pass_on(product.errors(), copy.path(), path);
    if (!opened) {
        problems.push_back("the settings store does not open it");
        return problems;
    }
    for (const auto &[key, value] : stored) {
        // A profile's lens copy follows the lens key, which a lens switch writes alone.
        if (const auto profile = numbered(key, "ballistic", PROFILES); profile && profile->second == "fov") continue;
        const auto after = saved.find(key);
        if (pending_weight(key, value) && after != saved.end() && after->second == -value) continue;
        if (unmarked_weight(stored, key, value)) {
            problems.push_back(key + "=" + std::to_string(value) + " without " + key + "_scale=100 loads as " +
                               (after == saved.end() ? std::string("nothing") : std::to_string(after->second)) +
                               " (an older format)");
            continue;
        }
        std::string change;
        if (after == saved.end())
            change = "is gone after a load and a save";
        else if (after->second != value)
            change = "comes back as " + std::to_string(after->second) + " after a load and a save";
        if (change.empty()) continue;
        if (const auto line = out_of_range.find(key); line != out_of_range.end())
            problems[line->second] += " and " + change;
        else
            problems.push_back(key + "=" + std::to_string(value) + " " + change);
    }
    return problems;
}
