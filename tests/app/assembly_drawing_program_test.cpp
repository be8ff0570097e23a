// The drawing of an assembly in the real program under test mode: an assembly of two saved parts
// (a block and a pin standing on it, twice) opens and rebuilds; New Drawing makes its standard
// drawing with a bill of materials of two rows, each component knowing its row's item number;
// Auto Balloon puts one balloon per item on the isometric view, and a second run finds every
// item ballooned.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "block_part.h"
#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "qa_part_checks.h"
#include "qa_run.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using test::Json;
using test::ok;
using test::QaRun;
using test::status_of;

TEST(AssemblyDrawingProgram, AutoBalloonNumbersEveryBomItemOnTheIsometricView) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (set DISPLAY or run under xvfb-run)";
    test::TempDir dir;
    fs::create_directory(dir / "start");
    const fs::path start = test::saved_block_part(dir / "start");
    fs::create_directory(dir / "asm");
    test::saved_box_part(dir / "asm", "block.cadpart", 120, 80, 40);
    test::saved_box_part(dir / "asm", "pin.cadpart", 10, 10, 30);
    AssemblyDoc assembly = new_assembly_document("Rig");
    new_component_instance(assembly, "Block", RelativePath{"block.cadpart"});
    for (double x : {-30.0, 30.0}) {
        const ComponentId pin = new_component_instance(assembly, "Pin", RelativePath{"pin.cadpart"});
        find_component(assembly, pin)->transform.translation = {x, 0, 40};
    }
    const fs::path rig = dir / "asm" / "rig.cadasm";
    ASSERT_TRUE(save_assembly_file(assembly, rig));

    QaRun qa(dir, start);
    ASSERT_TRUE(qa.ready()) << "no ready.json; log:\n" << qa.log();
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "open", {{"path", rig.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const Json made = ok(qa, "command", {{"name", "New Drawing"}});
    ASSERT_EQ(made["mode"], "Drawing") << made.dump(2);
    Json drawing = test::settled_state(qa)["data"]["drawing"];
    ASSERT_TRUE(drawing["bom"].is_object()) << drawing.dump(2);
    ASSERT_EQ(drawing["bom"]["rows"].size(), 2u) << drawing["bom"].dump(2);
    EXPECT_EQ(drawing["bom"]["rows"][1]["quantity"], 2);

    EXPECT_EQ(status_of(ok(qa, "command", {{"name", "Auto Balloon"}})), "Auto Balloon placed 2 balloons on ISO");
    drawing = test::settled_state(qa)["data"]["drawing"];
    std::set<std::string> components;
    for (const Json& a : drawing["annotations"]["annotations"])
        if (a.contains("Balloon")) components.insert(a["Balloon"]["component"].get<std::string>());
    EXPECT_EQ(components.size(), 2u) << drawing["annotations"].dump(2);

    EXPECT_EQ(status_of(ok(qa, "command", {{"name", "Auto Balloon"}})),
              "Auto Balloon: every component in ISO has a balloon");
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
