/*
 * Lists the places to try for a run-time module, then opens a given one and resolves a symbol in
 * it. Listing does not test that a file exists; a missing one shows up as a dlopen error.
 */
#include "platform/modules.h"

#include <dlfcn.h>

#include <system_error>

namespace cad::platform {

std::vector<std::filesystem::path> module_candidates(std::string_view file_name, const std::filesystem::path& built) {
    std::vector<std::filesystem::path> candidates;
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // /opt/cad/bin/app gives /opt/cad/lib; when the link cannot be read, only `built` is listed.
    if (!ec) candidates.push_back(program.parent_path().parent_path() / "lib" / file_name);
    candidates.push_back(built);
    return candidates;
}

std::expected<void*, std::string> open_module_entry(const std::filesystem::path& path, const char* entry) {
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return std::unexpected(std::string(dlerror()));
    void* address = dlsym(module, entry);
    if (!address) return std::unexpected(path.string() + " has no " + entry);
    return address;
}

}  // namespace cad::platform
