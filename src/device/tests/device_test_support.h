// Helpers shared by the device tests: captured output, the stand-in's trace, a seeded store and
// temporary directories.
#pragma once

#include "device/device_lib.h"
#include "device/ui_prop.h"
#include "standin/standin_control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

struct captured_output {
    std::string out;
    std::string err;
};

/** Runs `body` with standard output and standard error captured. */
template <typename Body>
captured_output capture_output(Body body)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    body();
    captured_output result;
    result.out = testing::internal::GetCapturedStdout();
    result.err = testing::internal::GetCapturedStderr();
    return result;
}

/** Number of device calls traced whose entry starts with `prefix` (repeats folded as " xN"
 *  counted in full). */
inline int trace_count(const std::string &prefix)
{
    int count = 0;
    for (const std::string &entry : standin_trace()) {
        if (entry.compare(0, prefix.size(), prefix) != 0) continue;
        const size_t times = entry.rfind(" x");
        count += times != std::string::npos && entry.find(" = ", times) == std::string::npos
                     ? std::stoi(entry.substr(times + 2))
                     : 1;
    }
    return count;
}

/** The trace entries that start with `prefix`, in order. */
inline std::vector<std::string> trace_entries(const std::string &prefix)
{
    std::vector<std::string> entries;
    for (const std::string &entry : standin_trace())
        if (entry.compare(0, prefix.size(), prefix) == 0) entries.push_back(entry);
    return entries;
}

/** Stores values directly, as an earlier run of the program would have; leaves the trace empty. */
inline void seed_store(const std::vector<std::pair<std::string, int>> &values)
{
    for (const auto &[key, value] : values) app_conf_set_int(key.c_str(), value);
    standin_trace_clear();
}

/** The record as at process start. */
inline void clear_record() { UI_PROP_STR = ui_prop{}; }

/** A fresh directory under the system's temporary directory, removed with everything in it. */
class temp_dir {
public:
    explicit temp_dir(const std::string &name, const std::filesystem::path &base = std::filesystem::temp_directory_path())
        : path_(base / (name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter()++)))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~temp_dir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    temp_dir(const temp_dir &) = delete;
    temp_dir &operator=(const temp_dir &) = delete;
    const std::filesystem::path &path() const { return path_; }
    std::string file(const std::string &name) const { return (path_ / name).string(); }

private:
    static int &counter()
    {
        static int next = 0;
        return next;
    }
    std::filesystem::path path_;
};
