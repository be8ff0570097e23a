// A document whose file name leaves no room for ".autosave" is still backed up and recovered, in
// the real program in test mode: the block saved as a 250-byte name and edited, Autosave writes
// its backup under a shortened name of 255 bytes beside it (the plain form would be 259); the
// program killed as a crash would, the next run offers that backup for the long-named document
// and recovers the edit.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "block_part.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using AutosaveLongNamesProgram = test::ProgramTest;

std::vector<fs::path> backups_in(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().native().ends_with(".autosave")) found.push_back(entry.path());
    return found;
}

TEST_F(AutosaveLongNamesProgram, ABackupOfALongNameIsWrittenAndRecovered) {
    const fs::path document = dir / (std::string(242, 'L') + ".cadpart");
    {
        START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
        ok(qa, "resize", {{"width", 1024}, {"height", 720}});
        ok(qa, "save_as", {{"path", document.string()}});
        ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
        ok(qa, "click", {{"role", "MenuItem"}, {"name", "Suppress"}});
        ok(qa, "autosave_now");
        const std::vector<fs::path> backups = backups_in(dir.path());
        ASSERT_EQ(backups.size(), 1u);
        const std::string name = backups.front().filename().native();
        EXPECT_EQ(name.size(), 255u);
        EXPECT_TRUE(name.starts_with(std::string(200, 'L')) && name.ends_with(".cadpart.autosave")) << name;
        // Ended as a crash would end it: the backup stays.
        const std::optional<Json> ready = qa.ready();
        ASSERT_TRUE(ready);
        ASSERT_EQ(::kill((*ready)["pid"].get<int>(), SIGKILL), 0);
        qa.finish();
    }

    test::TempDir next;
    test::QaRun qa(next, fs::path{},
                   {{"APPDATA", (dir / "roaming").string()},
                    {"LOCALAPPDATA", (dir / "local").string()},
                    {"CAD_QA_ALLOW_RECOVERY", "1"}});
    ASSERT_TRUE(test::came_up(qa));
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const Json offered = test::settled_state(qa);
    ASSERT_EQ(offered["data"]["recovery_offers"].size(), 1u) << offered.dump(2);
    EXPECT_EQ(offered["data"]["recovery_offer"]["original"], document.string());
    EXPECT_EQ(offered["data"]["recovery_offer"]["sidecar"], backups_in(dir.path()).front().string());
    ok(qa, "click", {{"role", "Button"}, {"name", "Recover"}});
    const Json recovered = test::settled_state(qa);
    EXPECT_EQ(recovered["data"]["features"][0]["state"], "suppressed") << recovered.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
