// Drawing files on disk: the exact text of a new drawing, a file of another kind named as such,
// read failures named with the path (a FIFO refused at once), model paths relative inside the
// drawing's folder and absolute outside it and again after loading, a full drawing that reopens
// equal and saves to the same bytes, a failed save that leaves the old file alone, and a sheet
// that does not compose: the drawing still saves and opens, the sheet named with its error, while
// the structural checks still refuse. The version chosen and the refusals of reading and writing
// are in drawing_file_rules_test.cpp.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "document/document.h"
#include "drawing/drawing_ir_json.h"
#include "drawing/drawing_sheets.h"
#include "file_io/drawing_file.h"
#include "file_io/part_file.h"
#include "new_drawing_text.h"
#include "support/drawing_save.h"
#include "support/drawing_text.h"
#include "support/fixed_ids.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace cad::test;
namespace fs = std::filesystem;

using DrawingFile = TempDirTest;

TEST_F(DrawingFile, NewDrawingBytes) {
    auto text = serialize_drawing_file(new_drawing_document());
    ASSERT_TRUE(text) << text.error().to_string();
    EXPECT_EQ(*text, kNewDrawingText);

    const fs::path path = dir / "new.caddraw";
    ASSERT_TRUE(save_drawing_file(new_drawing_document(), path));
    EXPECT_EQ(read_all(path), kNewDrawingText);
    auto back = load_drawing_file(path);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, new_drawing_document());  // the file held 1; memory holds 4

    // The envelope is the document record's own text form.
    DrawingDocument as_written = new_drawing_document();
    as_written.format_version = 1;
    EXPECT_EQ(*drawing_document_text(as_written), kNewDrawingText);
}

TEST_F(DrawingFile, OtherKindsAndUnreadableFiles) {
    const fs::path part = dir / "p.cadpart";
    ASSERT_TRUE(save_part_file(new_part_document("Part1"), part));
    auto as_drawing = load_drawing_file(part);
    ASSERT_FALSE(as_drawing);
    EXPECT_EQ(as_drawing.error().to_string(),
              "serialization: this file is a part (.cadpart), not a drawing (.caddraw)");

    const fs::path missing = dir / "missing.caddraw";
    auto gone = load_drawing_file(missing);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().kind(), CadError::Kind::Other);
    EXPECT_EQ(gone.error().to_string().rfind("drawing load failed (" + missing.string() + "): io: ", 0), 0u)
        << gone.error().to_string();

    const fs::path fifo = dir / "pipe.caddraw";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto started = std::chrono::steady_clock::now();
    auto piped = load_drawing_file(fifo);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    ASSERT_FALSE(piped);
    EXPECT_EQ(piped.error().to_string(),
              "drawing load failed (" + fifo.string() + "): " + fifo.string() + " is not a regular file");
}

// A sheet of every kind of content, its model paths under `folder` and outside it.
DrawingDocument full_drawing(const fs::path& inside, const fs::path& outside) {
    DrawingDocument d = new_drawing_document();
    DrawingSheetPage& p = d.sheets[0];
    p.format = SheetFormat::A3Landscape;
    p.pdf_options = {SheetFormat::A4Portrait, 0.5};
    p.title_block = default_model_title_block();
    p.source = drawing_source::Part{inside / "parts/bracket.cadpart", "part-json-fnv1a64-v1:0123456789abcdef:42"};
    p.source_properties = std::map<std::string, std::string>{{"Title", "Bracket"}};
    p.sheet.layers = {Layer{"VISIBLE",
                            {drawing_entity::Line{{0, 0}, {10, 0}}, drawing_entity::Circle{{5, 5}, 2},
                             drawing_entity::Text{{1, 1}, "Ø4", 2.5, 0, TextRole::Label}}}};
    DrawingView front{.id = 7, .name = "Front", .scale = 1};
    front.edges = {ViewEdge{{{0, 0}, {10, 0}}, true, 3, std::nullopt},
                   ViewEdge{{{0, 0}, {0, 5}}, false, std::nullopt, test::fixed_id<ComponentId>(1)}};
    front.model_view = ModelViewSpec{model_view_orientation::Named{"Saved 1"}, {1, 0, 0}, {0, 1, 0}, 2.0};
    p.views = {front};
    p.view_origins = {{7, {10, 20}}};
    p.dimensions = {Dimension{.kind = dimension_kind::Radial{EdgePoint{7, 0, kEdgeCentre}},
                              .offset = 5,
                              .tolerance = dimension_tolerance::Fit{"H7"}}};
    p.annotations.annotations = {drawing_annotation::Note{{30, 40}, "BREAK EDGES", 3.5, 0, std::nullopt, std::nullopt}};
    p.bom = part_drawing_bom(*p.source_properties, inside / "parts/bracket.cadpart", Point2{200, 10});
    p.bom->rows.push_back(BomRow{.index = 2, .resolved_part_path = outside / "bolt.cadpart"});

    DrawingSheetPage second = new_drawing_document().sheets[0];
    second.name = "Frame";
    second.source = drawing_source::Assembly{outside / "frame.cadasm",
                                             "assembly-json-fnv1a64-v1:0000000000000000:1",
                                             {{inside / "parts/bracket.cadpart", "a"}, {outside / "bolt.cadpart", "b"}},
                                             true};
    d.sheets.push_back(second);
    d.active_sheet = 1;
    return d;
}

TEST_F(DrawingFile, ModelPathsRelativeInsideTheFolder) {
    const fs::path folder = dir / "a";
    const fs::path outside = dir / "elsewhere";
    const DrawingDocument drawing = full_drawing(folder, outside);
    const DrawingDocument before = drawing;
    const fs::path target = folder / "b.caddraw";
    fs::create_directories(folder);
    ASSERT_TRUE(save_drawing_file(drawing, target));
    EXPECT_EQ(drawing, before);

    // On disk, as the file's own reader sees it.
    auto stored = parse_drawing_file(read_all(target));
    ASSERT_TRUE(stored) << stored.error().to_string();
    const DrawingSheetPage& p0 = stored->sheets[0];
    EXPECT_EQ(std::get<drawing_source::Part>(*p0.source).path, fs::path("parts/bracket.cadpart"));
    EXPECT_EQ(p0.bom->rows[0].resolved_part_path, fs::path("parts/bracket.cadpart"));
    EXPECT_EQ(p0.bom->rows[1].resolved_part_path, outside / "bolt.cadpart");
    const auto& assembly = std::get<drawing_source::Assembly>(*stored->sheets[1].source);
    EXPECT_EQ(assembly.path, outside / "frame.cadasm");
    EXPECT_EQ(assembly.parts[0].path, fs::path("parts/bracket.cadpart"));
    EXPECT_EQ(assembly.parts[1].path, outside / "bolt.cadpart");

    auto loaded = load_drawing_file(target);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(*loaded, drawing);

    // Opened through a relative path, the drawing still gets absolute model paths.
    const fs::path cwd = fs::current_path();
    fs::current_path(dir.path());
    auto relative = load_drawing_file("a/b.caddraw");
    fs::current_path(cwd);
    ASSERT_TRUE(relative) << relative.error().to_string();
    EXPECT_EQ(*relative, drawing);

    auto empty = prepare_drawing_for_save(drawing, "");
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().to_string(), "io: cannot make an empty path absolute");
}

TEST_F(DrawingFile, FullDrawingReopensEqualAndSavesTheSameBytes) {
    DrawingDocument drawing = full_drawing(dir.path(), "/models");
    // A part BOM made without a path keeps its empty path through a load.
    drawing.sheets[1].bom = part_drawing_bom({}, std::nullopt, std::nullopt);
    const fs::path path = dir / "full.caddraw";
    ASSERT_TRUE(save_drawing_file(drawing, path));
    const std::string first = read_all(path);
    EXPECT_NE(first.find(R"("format_version": 4)"), std::string::npos);

    auto loaded = load_drawing_file(path);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(*loaded, drawing);
    ASSERT_TRUE(save_drawing_file(*loaded, path));
    EXPECT_EQ(read_all(path), first);
}

// A number that is not finite saves as null and opens as its default, counted for the status
// line: a dimension's offset, a note's height, a view edge's point. The PDF scale is the
// exception: one that is not finite is refused as a bad scale (FailedSaveLeavesTheFileAlone).
TEST_F(DrawingFile, ANonFiniteNumberIsSavedAsNullAndOpensAsItsDefault) {
    const double inf = std::numeric_limits<double>::infinity();
    DrawingDocument drawing = full_drawing(dir.path(), "/models");
    DrawingSheetPage& page = drawing.sheets[0];
    page.dimensions[0].offset = std::nan("");
    std::get<drawing_annotation::Note>(page.annotations.annotations[0]).height = inf;
    page.views[0].edges[0].points[1].x = -inf;
    const fs::path path = dir / "full.caddraw";
    ASSERT_TRUE(save_drawing_file(drawing, path));
    std::size_t defaulted = 0;
    auto loaded = load_drawing_file(path, nullptr, &defaulted);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(defaulted, 3u);
    page.dimensions[0].offset = 0;
    std::get<drawing_annotation::Note>(page.annotations.annotations[0]).height = 0;
    page.views[0].edges[0].points[1].x = 0;
    EXPECT_EQ(*loaded, drawing);
}

TEST_F(DrawingFile, FailedSaveLeavesTheFileAlone) {
    const fs::path path = dir / "keep.caddraw";
    ASSERT_TRUE(save_drawing_file(new_drawing_document(), path));
    DrawingDocument bad = new_drawing_document();
    bad.sheets[0].pdf_options.scale = 1000;
    auto saved = save_drawing_file(bad, path);
    ASSERT_FALSE(saved);
    EXPECT_EQ(read_all(path), kNewDrawingText);

    DrawingDocument not_text = new_drawing_document();
    not_text.sheets[0].source = drawing_source::Part{"/models/\xFF.cadpart", "f"};
    saved = save_drawing_file(not_text, path);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().to_string(), "serialization: path contains invalid UTF-8 characters");
    EXPECT_EQ(read_all(path), kNewDrawingText);
}

TEST_F(DrawingFile, SheetThatDoesNotComposeStillSavesAndOpens) {
    DrawingDocument drawing = new_drawing_document();
    DrawingSheetPage broken = drawing.sheets[0];
    broken.name = "Broken";
    // An overall dimension needs the page's standard-view record, which this page lacks.
    broken.dimensions.push_back(
        Dimension{dimension_kind::Overall{1, StandardViewOrientation::Front, OverallAxis::Width}, 10});
    drawing.sheets.push_back(broken);
    const std::string expected = "overall dimension: this page has no typed standard-view metadata";

    const fs::path path = dir / "broken.caddraw";
    ASSERT_TRUE(prepare_drawing_for_save(drawing, path));  // the autosave's text
    ASSERT_TRUE(save_drawing_file(drawing, path));

    LogCapture log("file_io");
    std::vector<SheetCompositionProblem> problems;
    auto loaded = load_drawing_file(path, &problems);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(*loaded, drawing);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].sheet, 1u);
    EXPECT_EQ(problems[0].name, "Broken");
    EXPECT_EQ(problems[0].error.to_string(), expected);
    EXPECT_EQ(log.starting_with("drawing sheet does not compose").size(), 1u);

    // Opening without asking for the problems opens all the same.
    EXPECT_TRUE(parse_drawing_file(read_all(path)));

    // The structural checks still refuse, whatever the sheets compose to.
    DrawingDocument out_of_range = drawing;
    out_of_range.sheets[1].pdf_options.scale = 101;
    EXPECT_EQ(save_drawing_file(out_of_range, path).error().to_string(), "PDF scale must be between 1:100 and 100:1");
    DrawingDocument inactive = drawing;
    inactive.active_sheet = 2;
    EXPECT_EQ(save_drawing_file(inactive, path).error().to_string(),
              "serialization: drawing has no valid active sheet");
    problems.clear();
    EXPECT_TRUE(load_drawing_file(path, &problems));
    EXPECT_EQ(problems.size(), 1u);
}

}  // namespace
}  // namespace cad
