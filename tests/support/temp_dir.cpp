/*
 * Creates a uniquely named folder on construction, writes files below it and deletes the whole
 * tree on destruction; read_all reads a file back byte for byte.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace cad::test {

TempDir::TempDir() {
    auto base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "korvex-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so `pattern` holds the real folder name only after this
    // call.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code, remove_all does not throw filesystem errors out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& bytes) const {
    auto p = path_ / name;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    return p;
}

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace cad::test
