// Drawing and assembly files the reader refuses, opened in the real program through the test
// mode: the open answers, and the status line reads, "serialization: " with the reader's words
// and the line and column of the fault after the open's own words ("Open drawing failed: " for
// a drawing, "Open failed: " for an assembly), and the tab shown stays as it was. A
// drawing whose sheet source lost its path is refused at the closing brace of the source's
// body; an assembly whose component's display mode is spelled in capitals and run together is
// refused at the spelling's closing quote, with the three modes listed as the file spells them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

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
    const ComponentId plate = new_component_instance(assembly, "plate", RelativePath{"plate.cadpart"});
    find_component(assembly, plate)->display_mode = ComponentDisplayMode::ShadedWithEdges;
    ASSERT_TRUE(save_assembly_file(assembly, dir / "rig.cadasm"));
    std::string rig = test::read_all(dir / "rig.cadasm");
    const std::size_t mode = rig.find("\"shaded_with_edges\"");
    ASSERT_NE(mode, std::string::npos) << rig;
    rig.replace(mode, 19, "\"ShadedWithEdges\"");
    dir.write("capital.cadasm", rig);

    START_PROGRAM(qa, dir, made.part);
    const Json before = settled_state(qa);
    ASSERT_EQ(before["mode"], "Part") << before.dump(2);

    const std::pair<const char*, std::string> cases[] = {
        {"pathless.caddraw",
         "Open drawing failed: serialization: missing field `path` at " + position_of(drawing, source_close)},
        {"capital.cadasm",
         "Open failed: serialization: unknown variant `ShadedWithEdges`, expected one of `shaded`, "
         "`shaded_with_edges`, `wireframe` at " +
             position_of(rig, mode + 16)},
    };
    for (const auto& [file, status] : cases) {
        SCOPED_TRACE(file);
        test::refused_open(qa, dir / file, status, before);
    }
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
