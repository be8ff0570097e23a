/*
 * Picks each per-user root from the first source that holds an absolute path: the LOCALAPPDATA or
 * APPDATA variable, then the XDG one, then a suffix under the home folder. Nothing is cached, so a
 * later change to the environment moves the results.
 */
#include "platform/user_dirs.h"

#include <pwd.h>
#include <unistd.h>
#include <cstdlib>

namespace cad::platform {

std::optional<std::string> env_var(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

namespace {

std::filesystem::path home_dir() {
    if (auto home = env_var("HOME"); home && std::filesystem::path(*home).is_absolute()) return *home;
    // With HOME unset, empty or relative, the password database entry of the real user id decides;
    // getpwuid returns null when there is none.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    // No home at all: stay in the working folder rather than fall back to a shared one.
    return std::filesystem::current_path();
}

std::filesystem::path root_from(const char* windows_var, const char* xdg_var, const char* home_suffix) {
    if (auto v = env_var(windows_var); v && std::filesystem::path(*v).is_absolute()) return *v;
    if (auto v = env_var(xdg_var); v && std::filesystem::path(*v).is_absolute()) return *v;
    return home_dir() / home_suffix;
}

}  // namespace

std::filesystem::path log_root() { return root_from("LOCALAPPDATA", "XDG_STATE_HOME", ".local/state"); }
std::filesystem::path data_root() { return root_from("APPDATA", "XDG_DATA_HOME", ".local/share"); }

std::filesystem::path log_file_path() { return log_root() / "cad" / "logs" / "korvex-cad.log"; }
std::filesystem::path user_data_dir() { return data_root() / "cad"; }

}  // namespace cad::platform
