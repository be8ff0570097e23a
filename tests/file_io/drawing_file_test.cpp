// Drawing files on disk: the exact text of a new drawing, the version written chosen by content
// and always 4 after reading, the refusals of newer versions, of a missing active sheet and of
// PDF scales out of range (on reading and before writing), a file of another kind named as such,
// read failures named with the path (a FIFO refused at once), model paths relative inside the
// drawing's folder and absolute outside it and again after loading, a full drawing that reopens
// equal and saves to the same bytes, a failed save that leaves the old file alone, and a sheet
// that does not compose: the drawing still saves and opens, the sheet named with its error, while
// the structural checks still refuse.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "document/document.h"
#include "file_io/drawing_file.h"
#include "drawing/drawing_ir_json.h"
#include "drawing/drawing_sheets.h"
#include "file_io/part_file.h"
#include "support/fixed_ids.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace cad::test;
namespace fs = std::filesystem;

constexpr std::string_view kNewDrawingText = R"({
  "format_version": 1,
  "sheets": [
    {
      "name": "Sheet1",
      "format": "A4Landscape",
      "format_style": "Legacy",
      "pdf_options": {
        "format": null,
        "scale": 1.0
      },
      "sheet": {
        "layers": []
      },
      "views": [],
      "title_block": {
        "project": "",
        "part": "",
        "author": "",
        "date": "",
        "scale": "",
        "drawing_number": "",
        "description": "",
        "revision": "",
        "material": "",
        "finish": "",
        "tolerances": "",
        "general_notes": ""
      },
      "revision_table": [],
      "dimensions": [],
      "annotations": {
        "annotations": []
      },
      "bom": null,
      "source_stale": false,
      "source": null,
      "projection_convention": "ThirdAngle"
    }
  ],
  "active_sheet": 0
})";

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

TEST(DrawingFileVersions, ChosenByContent) {
    auto with = [](auto change) {
        DrawingDocument d = new_drawing_document();
        change(d.sheets[0]);
        return choose_drawing_format_version(d);
    };
    auto dimension = [](DimensionTolerance tolerance) {
        return Dimension{.kind = dimension_kind::Linear{}, .offset = 5, .tolerance = std::move(tolerance)};
    };
    EXPECT_EQ(with([&](DrawingSheetPage& p) { p.dimensions = {dimension(dimension_tolerance::Symmetric{0.1})}; }), 1u);
    EXPECT_EQ(with([&](DrawingSheetPage& p) { p.dimensions = {dimension(dimension_tolerance::Fit{"H7"})}; }), 3u);
    EXPECT_EQ(with([](DrawingSheetPage& p) { p.standard_views = StandardViews{.frames = ViewFrames::Eye}; }), 2u);
    EXPECT_EQ(with([](DrawingSheetPage& p) { p.standard_views = StandardViews{}; }), 1u);
    EXPECT_EQ(with([&](DrawingSheetPage& p) {
                  p.dimensions = {dimension(dimension_tolerance::Fit{"H7"})};
                  p.views = {DrawingView{.model_view = ModelViewSpec{}}};
              }),
              4u);
    EXPECT_EQ(with([](DrawingSheetPage& p) { p.views = {DrawingView{.section = SectionViewSpec{}}}; }), 1u);
    EXPECT_EQ(with([](DrawingSheetPage& p) {
                  p.views = {DrawingView{.section = SectionViewSpec{.line = SectionLineSpec{}}}};
              }),
              4u);
    EXPECT_EQ(with([](DrawingSheetPage& p) { p.bom = part_drawing_bom({}, std::nullopt, std::nullopt); }), 4u);
    EXPECT_EQ(with([](DrawingSheetPage& p) { p.bom = DrawingBom{}; }), 1u);
}

// The text of a drawing with its top-level members replaced.
std::string drawing_text(std::string_view version_member, std::string_view active_member) {
    std::string text(kNewDrawingText);
    text.replace(text.find(R"("format_version": 1)"), 19, version_member);
    text.replace(text.find(R"("active_sheet": 0)"), 17, active_member);
    return text;
}

TEST(DrawingFileRead, RefusalsAndDefaults) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // nullptr: read
    };
    const Case cases[] = {
        {"newer", drawing_text(R"("format_version": 5)", R"("active_sheet": 0)"),
         "serialization: unsupported drawing format_version 5 (this build reads <= 4)"},
        {"version 0", drawing_text(R"("format_version": 0)", R"("active_sheet": 0)"),
         "serialization: unsupported drawing format_version 0 (this build reads <= 4)"},
        {"newer and broken inside", drawing_text(R"("format_version": 9)", R"("active_sheet": "x")"),
         "serialization: unsupported drawing format_version 9 (this build reads <= 4)"},
        {"active past the sheets", drawing_text(R"("format_version": 1)", R"("active_sheet": 1)"),
         "serialization: drawing has no valid active sheet"},
        {"no sheets", R"({"format_version": 1, "sheets": []})", "serialization: drawing has no valid active sheet"},
        {"no version, no active sheet", drawing_text(R"("x": 1)", R"("y": 2)"), nullptr},
        {"version 3", drawing_text(R"("format_version": 3)", R"("active_sheet": 0)"), nullptr},
    };
    for (const Case& c : cases) {
        auto d = parse_drawing_file(c.text);
        if (c.error) {
            ASSERT_FALSE(d) << c.what;
            EXPECT_EQ(d.error().to_string(), c.error) << c.what;
        } else {
            ASSERT_TRUE(d) << c.what << ": " << d.error().to_string();
            EXPECT_EQ(d->format_version, 4u) << c.what;
            EXPECT_EQ(d->active_sheet, 0u) << c.what;
        }
    }

    // A record error keeps the reader's position.
    std::string unnamed(kNewDrawingText);
    unnamed.erase(unnamed.find(R"("name": "Sheet1",)"), 17);
    auto missing = parse_drawing_file(unnamed);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), CadError::Kind::Serialization);
    EXPECT_NE(missing.error().to_string().find("missing field `name` at line"), std::string::npos)
        << missing.error().to_string();
}

// A hole callout's text is written under "callout"; a drawing saved by an earlier version, whose
// callout held its text under another name beside its position, anchor and feature, opens with the
// same text, and one whose callout has more than that is refused by the right name.
TEST(DrawingFileRead, HoleCalloutTextKey) {
    DrawingDocument drawing = new_drawing_document();
    drawing.sheets[0].annotations.annotations.push_back(
        drawing_annotation::HoleCallout{{40, 30}, {22, 18}, fixed_id<FeatureId>(0xf0), "Ø6.6 THRU"});
    auto text = serialize_drawing_file(drawing);
    ASSERT_TRUE(text) << text.error().to_string();
    EXPECT_NE(text->find(R"("callout": "Ø6.6 THRU")"), std::string::npos) << *text;

    struct Case {
        const char* what;
        std::string key;
        const char* error;  // nullptr: reads back equal
    };
    const Case cases[] = {
        {"the file's key", R"("callout")", nullptr},
        {"the text under the name earlier versions gave it", R"("hole_text")", nullptr},
        {"another member beside the text", R"("size": 6, "hole_text")", "missing field `callout`"},
    };
    for (const Case& c : cases) {
        std::string edited = *text;
        edited.replace(edited.find(R"("callout")"), 9, c.key);
        auto back = parse_drawing_file(edited);
        if (c.error) {
            ASSERT_FALSE(back) << c.what;
            EXPECT_NE(back.error().to_string().find(c.error), std::string::npos) << back.error().to_string();
            continue;
        }
        ASSERT_TRUE(back) << c.what << ": " << back.error().to_string();
        drawing.format_version = back->format_version;
        EXPECT_EQ(*back, drawing) << c.what;
        // Saved again, it holds the file's key.
        auto again = serialize_drawing_file(*back);
        ASSERT_TRUE(again) << c.what;
        EXPECT_EQ(*again, *text) << c.what;
    }
}

TEST(DrawingFileRead, PdfScaleRange) {
    struct Case {
        double scale;
        bool accepted;
    };
    const Case cases[] = {{0.01, true},
                          {100, true},
                          {1, true},
                          {0.009, false},
                          {101, false},
                          {0, false},
                          {-2, false},
                          {std::numeric_limits<double>::quiet_NaN(), false},
                          {std::numeric_limits<double>::infinity(), false}};
    for (const Case& c : cases) {
        DrawingDocument d = new_drawing_document();
        d.sheets.push_back(d.sheets[0]);
        d.sheets[1].pdf_options.scale = c.scale;
        auto text = serialize_drawing_file(d);
        EXPECT_EQ(bool(text), c.accepted) << c.scale;
        if (!c.accepted && !text) {
            EXPECT_EQ(text.error().kind(), CadError::Kind::Other) << c.scale;
            EXPECT_EQ(text.error().to_string(), "PDF scale must be between 1:100 and 100:1") << c.scale;
        }
        if (!std::isfinite(c.scale)) continue;
        // The same refusal for a file made elsewhere.
        DrawingDocument plain = new_drawing_document();
        plain.sheets[0].pdf_options.scale = c.scale;
        auto written = drawing_document_text(plain);
        ASSERT_TRUE(written);
        auto read = parse_drawing_file(*written);
        EXPECT_EQ(bool(read), c.accepted) << c.scale;
        if (!read) {
            EXPECT_EQ(read.error().to_string(), "PDF scale must be between 1:100 and 100:1") << c.scale;
        }
    }
}

TEST(DrawingFileWrite, RefusalsBeforeWriting) {
    DrawingDocument d = new_drawing_document();
    d.format_version = 5;
    auto newer = serialize_drawing_file(d);
    ASSERT_FALSE(newer);
    EXPECT_EQ(newer.error().to_string(), "serialization: unsupported drawing format_version 5 (this build reads <= 4)");

    d = new_drawing_document();
    d.active_sheet = 1;
    auto inactive = serialize_drawing_file(d);
    ASSERT_FALSE(inactive);
    EXPECT_EQ(inactive.error().to_string(), "serialization: drawing has no valid active sheet");
    d.sheets.clear();
    d.active_sheet = 0;
    EXPECT_FALSE(serialize_drawing_file(d));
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
