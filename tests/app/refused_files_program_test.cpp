// Drawing and assembly files the reader refuses, opened in the real program through the test
// mode: the open answers, and the status line reads, "serialization: " with the reader's words
// and the line and column of the fault after the open's own words ("Open drawing failed: " for
// a drawing, "Open failed: " for an assembly), and the tab shown stays as it was. A
// drawing whose sheet source lost its path is refused at the closing brace of the source's
// body; an assembly whose mate kind is spelled with a capital is refused at the spelling's
// closing quote, with every mate kind listed as the file spells them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "block_drawing.h"
#include "block_part.h"
#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using RefusedFilesProgram = test::ProgramTest;

// The reader's position of the byte at `offset`: lines from 1, columns in bytes from 1.
std::string position_of(const std::string& text, std::size_t offset) {
    const std::size_t line_start = text.rfind('\n', offset);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
    const std::size_t column = line_start == std::string::npos ? offset + 1 : offset - line_start;
    return fmt::format("line {} column {}", line, column);
}

TEST_F(RefusedFilesProgram, DrawingsAndAssembliesThatDoNotReadLeaveTheTabAsItWas) {
    const test::BlockDrawing made = test::make_block_drawing(dir.path());
    ASSERT_FALSE(HasFailure());

    // The sheet's source without its path: the body's other member stays, so the object closes.
    std::string drawing = test::read_all(made.drawing);
    const std::size_t part_body = drawing.find("\"Part\": {");
    ASSERT_NE(part_body, std::string::npos) << drawing;
    const std::size_t path_line = drawing.rfind('\n', drawing.find("\"path\": ", part_body)) + 1;
    drawing.erase(path_line, drawing.find('\n', path_line) + 1 - path_line);
    const std::size_t source_close = drawing.find('}', part_body);
    dir.write("pathless.caddraw", drawing);

    test::saved_box_part(dir.path(), "plate.cadpart", 40, 40, 5);
    AssemblyDoc assembly = new_assembly_document("Rig");
    const ComponentId first = new_component_instance(assembly, "plate", RelativePath{"plate.cadpart"});
    const ComponentId second = new_component_instance(assembly, "plate", RelativePath{"plate.cadpart"});
    MateDef mate;
    mate.id = MateId::new_id();
    mate.name = "Coincident1";
    mate.kind = mate_kind::Coincident{};
    mate.a = {first, EntityRef{MateEntityKind::Plane, "top"}};
    mate.b = {second, EntityRef{MateEntityKind::Plane, "bottom"}};
    assembly.mates.push_back(mate);
    ASSERT_TRUE(save_assembly_file(assembly, dir / "rig.cadasm"));
    std::string rig = test::read_all(dir / "rig.cadasm");
    const std::size_t kind = rig.find("\"coincident\"");
    ASSERT_NE(kind, std::string::npos) << rig;
    rig[kind + 1] = 'C';
    dir.write("capital.cadasm", rig);

    START_PROGRAM(qa, dir, made.part);
    Json state = settled_state(qa);
    const std::string shown = state["file_path"];
    const int sessions = state["session_count"];

    struct Case {
        const char* file;
        std::string status;
    };
    const Case cases[] = {
        {"pathless.caddraw",
         "Open drawing failed: serialization: missing field `path` at " + position_of(drawing, source_close)},
        {"capital.cadasm",
         "Open failed: serialization: unknown variant `Coincident`, expected one of `coincident`, `concentric`, "
         "`distance`, `angle`, `parallel`, "
         "`perpendicular`, `width`, `symmetric`, `tangent`, `lock`, `gear`, `rack_pinion`, `screw`, `hinge`, `slot` "
         "at " +
             position_of(rig, kind + 11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Json refused = qa.call("open", {{"path", (dir / c.file).string()}});
        EXPECT_NE(refused["ok"], true) << refused.dump(2);
        EXPECT_EQ(refused["error"], "open failed: " + c.status) << refused.dump(2);
        state = settled_state(qa);
        EXPECT_EQ(status_of(state), c.status);
        EXPECT_EQ(state["session_count"], sessions) << state.dump(2);
        EXPECT_EQ(state["file_path"], shown);
        EXPECT_EQ(state["mode"], "Part");
    }
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
