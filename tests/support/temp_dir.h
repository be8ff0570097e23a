#pragma once
// A fresh folder per test, removed afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace cad::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Writes bytes to a file below the folder and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// A fixture whose tests each get their own TempDir as `dir`.
class TempDirTest : public ::testing::Test {
protected:
    TempDir dir;
};

// Reads a whole file (test helper; product code uses the bounded reader).
std::string read_all(const std::filesystem::path& path);

}  // namespace cad::test
