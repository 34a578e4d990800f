/*
 * Builds a folder name from the running test and the process id, creates that folder empty under
 * FERN_TEST_TMP or the system's temporary folder, and deletes it when the object goes out of
 * scope.
 */
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace fern::test {

// A fresh folder per test under the build's test area, removed afterwards.
class TempDir {
public:
    TempDir() {
        const char* root = std::getenv("FERN_TEST_TMP");
        std::filesystem::path base = root ? root : std::filesystem::temp_directory_path() / "fern-test";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string("io-") +
            (info ? info->test_suite_name() + std::string("-") + info->name() : std::string("test")) + "-" +
            std::to_string(::getpid());
        // Parameterized tests have a slash in their names, which would otherwise split the folder
        // into nested ones.
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = base / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overloads keep the destructor from throwing, and the owner's rights come
        // back first so that a folder a test had locked can still be emptied.
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace fern::test
