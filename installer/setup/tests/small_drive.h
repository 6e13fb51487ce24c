// A small drive for the full-disk cases: a tmpfs of the given size mounted on a
// fresh folder for the test's lifetime (tests run as root). Linux builds only.
#pragma once

#ifndef _WIN32

#include <sys/mount.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace installer::test_support {

class SmallDrive {
public:
    SmallDrive(const std::filesystem::path& where, std::uint64_t bytes) : path_(where) {
        std::filesystem::create_directories(path_);
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDrive() {
        if (mounted_) ::umount(path_.c_str());
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    SmallDrive(const SmallDrive&) = delete;
    SmallDrive& operator=(const SmallDrive&) = delete;

    bool mounted() const { return mounted_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool mounted_ = false;
};

} // namespace installer::test_support

#endif
