// Whether a sheet's recorded source is the model a tab has open: the recorded path resolved
// against the drawing's own folder when relative, both made absolute, then compared by their
// components (letter case and ".." count, repeated separators and "." do not), whichever the
// kind of source.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "file_io/drawing_sources.h"

namespace cad {
namespace {

namespace fs = std::filesystem;

TEST(SourceIsModelFile, RecordedPathsResolveOnTheDrawingsFolder) {
    const fs::path model = "/work/parts/bracket.cadpart";
    const std::optional<fs::path> drawing = fs::path("/work/drawings/bracket.caddrw");
    struct Case {
        const char* recorded;
        std::optional<fs::path> drawing_file;
        bool same;
    };
    const Case cases[] = {
        {"/work/parts/bracket.cadpart", drawing, true},
        {"/work//parts/./bracket.cadpart", drawing, true},
        {"../parts/bracket.cadpart", drawing, true},
        {"/work/parts/Bracket.cadpart", drawing, false},
        {"/work/parts/other.cadpart", drawing, false},
        {"bracket.cadpart", drawing, false},
        // Without a file of its own a relative record is read on the working folder, not the model's.
        {"../parts/bracket.cadpart", std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(source_is_model_file(drawing_source::Part{c.recorded, "fp"}, c.drawing_file, model), c.same)
            << c.recorded;
        EXPECT_EQ(source_is_model_file(drawing_source::Assembly{c.recorded, "fp", {}, true}, c.drawing_file, model),
                  c.same)
            << "assembly " << c.recorded;
    }
}

TEST(SourceIsModelFile, RelativePathsBothReadOnTheWorkingFolder) {
    const fs::path cwd = fs::current_path();
    EXPECT_TRUE(source_is_model_file(drawing_source::Part{"a/b.cadpart", ""}, std::nullopt, cwd / "a" / "b.cadpart"));
    EXPECT_TRUE(
        source_is_model_file(drawing_source::Part{(cwd / "a/b.cadpart").string(), ""}, std::nullopt, "a/./b.cadpart"));
}

}  // namespace
}  // namespace cad
