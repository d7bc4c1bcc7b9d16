// Helpers of the upgrade tests: a private device root with its storage and update directory, the
// packages of tools/upgrade/make_package.py, and snapshots of directory trees to compare.
#pragma once

#include "device/device_root.h"
#include "upgrade/upgrade_archive.h"
#include "upgrade/upgrade_archive_internal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace upgrade_test {

namespace fs = std::filesystem;

/** Writes the package of `kind` to `out`. */
inline void make_package(const std::string &kind, const fs::path &out)
{
    // Appended piece by piece: g++ 12 misreads a chain of temporaries here as an out-of-bounds copy.
    std::string command = "/usr/bin/python3 '";
    command.append(UPGRADE_MAKE_PACKAGE).append("' ").append(kind).append(" '").append(out.string()).append("'");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

inline void write_file(const fs::path &path, const std::string &text, fs::perms mode = fs::perms(0644))
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, mode);
}

inline std::string read_file(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/** Every entry below `dir` by relative path: "<dir>", "<link>" or the file's contents. */
inline std::map<std::string, std::string> tree_of(const fs::path &dir)
{
    std::map<std::string, std::string> tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), dir).string();
        if (it->is_symlink())
            tree[rel] = "<link>";
        else if (it->is_directory())
            tree[rel] = "<dir>";
        else
            tree[rel] = read_file(it->path());
    }
    return tree;
}

/** Names under `dir` that an upgrade leaves behind: staging directories and snapshot files. */
inline std::vector<std::string> debris_in(const fs::path &dir)
{
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".kwx7-")) found.push_back(name);
    }
    return found;
}

/** A private device root on tmpfs where there is one (flushes cost nothing there): root/mtp with
 *  the update directory "socupdate" holding an old tree, and a sibling "outside" that nothing may
 *  touch. Sets the device root for the test and restores the real one after it. */
class device_root_fixture : public testing::Test {
protected:
    void SetUp() override
    {
        const fs::path tmp = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (tmp / "upgrade-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base = pattern;
        root = base / "root";
        mtp = root / "mtp";
        live = mtp / "socupdate";
        outside = base / "outside";
        fs::create_directories(live);
        fs::create_directories(outside);
        fs::permissions(live, fs::perms(0750));
        write_file(live / "old.txt", "old tree");
        write_file(live / "sub/old.bin", "old bin");
        old_tree = tree_of(live);
        device_root_set(root.c_str());
        upgrade_archive_test_seams = {nullptr, 0, nullptr, 0};
    }
    void TearDown() override
    {
        upgrade_archive_test_seams = {nullptr, 0, nullptr, 0};
        device_root_set(nullptr);
        std::error_code ec;
        fs::remove_all(base, ec);
    }

    /** Writes the package of `kind` under the base directory (outside the device root). */
    fs::path package(const std::string &kind)
    {
        const fs::path out = base / (kind + ".tgz");
        make_package(kind, out);
        return out;
    }

    /** Snapshot and stage; true when staged. The snapshot is closed. */
    bool stage(const fs::path &package_path, upgrade_stage *record)
    {
        const int snapshot = upgrade_archive_snapshot_open(package_path.c_str());
        if (snapshot < 0) return false;
        const bool staged = upgrade_archive_stage(snapshot, record);
        close(snapshot);
        return staged;
    }

public:
    fs::path base, root, mtp, live, outside;
    std::map<std::string, std::string> old_tree;
};

}  // namespace upgrade_test
