/*
 * Checks the log file path and the user data folder against four combinations of environment
 * variables. Every row gets an EnvGuard of its own, destroyed at the end of the iteration, so the
 * process has its earlier environment back before the next row starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "platform/user_dirs.h"

namespace cad::platform {
namespace {

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvGuard {
public:
    void set(const char* name, std::optional<std::string> value) {
        // Only the first call for a name saves the old value; a later call would otherwise record
        // the test's own value and the destructor would restore that. nullopt stands for a
        // variable that was unset, which differs from one set to empty.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~EnvGuard() {
        for (auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(UserDirs, RootsFollowTheEnvironment) {
    struct Row {
        std::optional<std::string> local, appdata, xdg_state, xdg_data;
        std::string log, data;
    };
    const Row rows[] = {
        {"/l", "/r", "/s", "/d", "/l/cad/logs/korvex-cad.log", "/r/cad"},
        {std::nullopt, std::nullopt, "/s", "/d", "/s/cad/logs/korvex-cad.log", "/d/cad"},
        // Relative values are not honoured: they would depend on the working folder.
        {"rel", "rel", std::nullopt, std::nullopt, "/h/.local/state/cad/logs/korvex-cad.log", "/h/.local/share/cad"},
        {"", "", "", "", "/h/.local/state/cad/logs/korvex-cad.log", "/h/.local/share/cad"},
    };
    for (const auto& r : rows) {
        EnvGuard env;
        // The last two rows fall back on HOME, so it is pinned to make their expected paths
        // independent of the account.
        env.set("HOME", "/h");
        env.set("LOCALAPPDATA", r.local);
        env.set("APPDATA", r.appdata);
        env.set("XDG_STATE_HOME", r.xdg_state);
        env.set("XDG_DATA_HOME", r.xdg_data);
        EXPECT_EQ(log_file_path(), r.log);
        EXPECT_EQ(user_data_dir(), r.data);
    }
}

}  // namespace
}  // namespace cad::platform
