// The drawing file layer's rules: the version written chosen by content and always 4 after
// reading, the refusals of newer versions, of a missing active sheet and of PDF scales out of
// range (on reading and before writing), the hole callout's text key, the nesting bound of the
// callout key's walk and the bound on a hole table's rows.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "drawing/drawing_ir_json.h"
#include "drawing/drawing_sheets.h"
#include "drawing/hole_table.h"
#include "file_io/drawing_file.h"
#include "new_drawing_text.h"
#include "support/drawing_text.h"
#include "support/fixed_ids.h"

namespace cad {
namespace {

using namespace cad::test;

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

// A hole callout's text is written under "specification"; a drawing saved while it was written
// under "callout" opens with the same text, and one with neither key is refused by the right one.
TEST(DrawingFileRead, HoleCalloutTextKey) {
    DrawingDocument drawing = new_drawing_document();
    drawing.sheets[0].annotations.annotations.push_back(
        drawing_annotation::HoleCallout{{40, 30}, {22, 18}, fixed_id<FeatureId>(0xf0), "Ø6.6 THRU"});
    auto text = serialize_drawing_file(drawing);
    ASSERT_TRUE(text) << text.error().to_string();
    EXPECT_NE(text->find(R"("specification": "Ø6.6 THRU")"), std::string::npos) << *text;
    EXPECT_EQ(text->find(R"("callout")"), std::string::npos) << *text;

    struct Case {
        const char* what;
        std::string key;
        const char* error;  // nullptr: reads back equal
    };
    const Case cases[] = {
        {"the file's key", R"("specification")", nullptr},
        {"the key written for a while", R"("callout")", nullptr},
        {"another key", R"("text")", "missing field `specification`"},
    };
    for (const Case& c : cases) {
        std::string edited = *text;
        edited.replace(edited.find(R"("specification")"), 15, c.key);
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

// A text nested far deeper than any drawing, which names a hole callout so that the reading of
// the older callout key looks into it, is refused as the reader refuses any such nesting, with
// no walk over it that the stack could not hold.
TEST(DrawingFileRead, DeepNestingBehindAHoleCalloutIsRefused) {
    for (const std::size_t depth : {std::size_t{200}, std::size_t{100000}}) {
        const std::string text = R"({"format_version": 1, "sheets": ["HoleCallout", )" + std::string(depth, '[') +
                                 std::string(depth, ']') + "]}";
        auto read = parse_drawing_file(text);
        ASSERT_FALSE(read) << depth;
        EXPECT_EQ(read.error().kind(), CadError::Kind::Serialization) << read.error().to_string();
        EXPECT_EQ(read.error().to_string(),
                  "serialization: invalid type: string \"HoleCallout\", expected struct DrawingSheetPage at line 1 "
                  "column 46");
    }
}

// A hole table of as many rows as the program makes opens; one row more, in a file made by hand
// (the rows copied in the text), is refused as a whole with the sheet's name, and the table
// maker refuses to make such a table in the first place.
TEST(DrawingFileRead, HoleTableRowBound) {
    DrawingDocument drawing = new_drawing_document();
    DrawingHoleTable table;
    table.table.rows.push_back(HoleTableRow{"A1", "M6 THRU", {10, 20}, {10, 20}});
    drawing.sheets[0].hole_table = table;
    auto one = serialize_drawing_file(drawing);
    ASSERT_TRUE(one) << one.error().to_string();
    const std::size_t open = one->find(R"("rows": [)");
    ASSERT_NE(open, std::string::npos) << *one;
    const std::size_t first = one->find('{', open);
    // The row ends after its position, whose own braces close first.
    const std::size_t last = one->find('}', one->find('}', one->find(R"("position")", first)) + 1);
    const std::string row = one->substr(first, last + 1 - first);
    for (const std::size_t rows : {kHoleTableRowLimit, kHoleTableRowLimit + 1}) {
        std::string text = *one;
        std::string more;
        for (std::size_t i = 1; i < rows; ++i) more += "," + row;
        text.insert(last + 1, more);
        auto read = parse_drawing_file(text);
        if (rows == kHoleTableRowLimit) {
            ASSERT_TRUE(read) << read.error().to_string();
            EXPECT_EQ(read->sheets[0].hole_table->table.rows.size(), rows);
            continue;
        }
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().to_string(),
                  "serialization: sheet \"Sheet1\": its hole table holds 10001 rows, more than the 10000 a hole "
                  "table holds");
    }
    const std::vector<HoleTableHole> holes(kHoleTableRowLimit + 1, HoleTableHole{"M6 THRU", {1, 1}});
    auto made = hole_table_rows(holes, 0, {0, 0});
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().to_string(), "hole table: 10001 holes, more than the 10000 rows a hole table holds");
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

}  // namespace
}  // namespace cad
