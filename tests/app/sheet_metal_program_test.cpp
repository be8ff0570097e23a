// A sheet-metal part end to end in the real program: a saved part folded by every kind (and a
// second one on an open chain) opens in test mode folded: no rebuild errors, the volume the
// same file rebuilds to here, one sheet body, and the bend records the rebuild leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "document/document.h"
#include "file_io/part_file.h"
#include "file_io/rebuilt_part.h"
#include "geometry/occt/occt_kernel.h"
#include "qa_part_checks.h"
#include "qa_run.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using test::Json;
using test::ok;
using test::QaRun;
using test::settled_state;
using test::volume;

// What the saved file rebuilds to outside the program: its volume and its bend records.
struct Headless {
    double volume = 0;
    std::size_t bends = 0;
};

Headless rebuild_saved(const fs::path& path) {
    auto part = load_part_file(path);
    EXPECT_TRUE(part) << part.error().to_string();
    if (!part) return {};
    auto kernel = new_occt_kernel();
    auto rebuilt = test::rebuild(*part, *kernel);
    EXPECT_TRUE(rebuilt.report.errors.empty());
    return Headless{test::total_volume(*kernel, rebuilt.state), part->bends.size()};
}

void expect_opens_folded(QaRun& qa, const Headless& headless) {
    const Json state = settled_state(qa);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_NEAR(volume(state), headless.volume, 1e-6 * headless.volume) << state.dump(2);
    EXPECT_EQ(state["data"]["body_count"], 1);
    EXPECT_EQ(state["data"]["part"]["sheet_bodies"], 1) << state["data"]["part"].dump(2);
    EXPECT_EQ(state["data"]["part"]["bends"].size(), headless.bends);
}

TEST(SheetMetalProgram, SavedSheetMetalPartsOpenFolded) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (set DISPLAY or run under xvfb-run)";
    test::TempDir dir;
    fs::create_directories(dir / "parts");
    const fs::path folded = dir / "parts" / "folded.cadpart";
    const fs::path open_chain = dir / "parts" / "open_chain.cadpart";
    {
        Document part = new_part_document("Folded");
        test::add_every_fold(part);
        ASSERT_TRUE(save_part_file(part, folded));
        Document chain = new_part_document("Channel");
        test::add_open_channel(chain);
        ASSERT_TRUE(save_part_file(chain, open_chain));
    }
    const Headless folded_headless = rebuild_saved(folded);
    const Headless chain_headless = rebuild_saved(open_chain);
    ASSERT_GT(folded_headless.bends, 0u);

    QaRun qa(dir, folded);
    ASSERT_TRUE(qa.ready()) << "no ready.json; log:\n" << qa.log();
    {
        SCOPED_TRACE("every fold");
        expect_opens_folded(qa, folded_headless);
    }
    ok(qa, "open", {{"path", open_chain.string()}, {"discard", true}});
    {
        SCOPED_TRACE("open chain");
        expect_opens_folded(qa, chain_headless);
    }
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
