#pragma once
// A folder of seven untitled backups for the pruning tests: "unsaved-1.cadpart" (the oldest) to
// "unsaved-7.cadpart" in "autosave" of a temporary folder, and the names left there.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/user_files.h"
#include "support/temp_dir.h"

namespace cad::test {

// The file names of the folder's untitled backups, newest first.
inline std::vector<std::string> unsaved_backup_names(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& p : list_unsaved_autosaves(folder)) out.push_back(p.filename().string());
    return out;
}

class UnsavedBackupsTest : public TempDirTest {
protected:
    std::filesystem::path folder = dir / "autosave";
    void SetUp() override {
        for (int id = 1; id <= 7; ++id) dir.write("autosave/unsaved-" + std::to_string(id) + ".cadpart", "x");
    }
};

}  // namespace cad::test
