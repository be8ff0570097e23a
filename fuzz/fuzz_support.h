#pragma once
// What the fuzz targets share: the input as text, the check of a property the reader promises
// (a failure prints what broke and aborts, which the driver records as a crash), and a scratch
// file for the readers that take a path.

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace cad::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void property_failed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz: property broken at %s:%d: %s\n", file, line, what);
    std::abort();
}

// A folder of this process's own, made on first use and removed at exit: in memory (/dev/shm)
// where there is one, since the readers' atomic writes flush every file to its disk.
inline const std::filesystem::path& scratch_folder() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "korvex-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) property_failed("cannot make a scratch folder", __FILE__, __LINE__);
        return std::filesystem::path(pattern);
    }();
    static const struct Remover {
        ~Remover() {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    } remover;
    (void)remover;
    return folder;
}

// `bytes` written to `name` in the scratch folder; the file's path.
inline std::filesystem::path scratch_file(std::string_view name, std::string_view bytes) {
    const std::filesystem::path path = scratch_folder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) property_failed("cannot write a scratch file", __FILE__, __LINE__);
    return path;
}

}  // namespace cad::fuzz

#define KORVEX_FUZZ_CHECK(condition)                                                    \
    do {                                                                                \
        if (!(condition)) ::cad::fuzz::property_failed(#condition, __FILE__, __LINE__); \
    } while (false)
