// File forms of the drawing records as written: every record family written, read back equal
// and written again to the same bytes (and the same value twin); the largest point index and
// non-ASCII labels written exactly. The members left out or written as null and the order of the
// maps are in drawing_ir_write_forms_test.cpp, the description checks in
// drawing_ir_descriptions_test.cpp.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "drawing/drawing_ir_json.h"
#include "json/io.h"
#include "json_check.h"
#include "sample_drawing.h"
#include "support/drawing_text.h"

namespace cad {
namespace {

using namespace cad::test;

// Written, read back equal, written again byte for byte, with the same value twin.
template <class T>
void expect_round_trip(const T& value) {
    const std::string text = pretty(value);
    auto back = json::parse_text<T>(text);
    ASSERT_TRUE(back) << back.error().to_string() << "\n" << text;
    EXPECT_TRUE(*back == value) << text;
    EXPECT_EQ(pretty(*back), text);
    EXPECT_EQ(compact(*back), compact(value));
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(DrawingWrite, EveryRecordFamilyRoundTrips) {
    const DrawingDocument doc = sample_drawing();
    const DrawingSheetPage& page = doc.sheets[0];
    expect_round_trip(page.sheet);
    expect_round_trip(page.views);
    expect_round_trip(page.dimensions);
    expect_round_trip(page.annotations);
    expect_round_trip(page.title_block);
    expect_round_trip(page.revision_table);
    expect_round_trip(*page.bom);
    expect_round_trip(*page.source);
    expect_round_trip(doc.sheets[1].source);
    expect_round_trip(*page.standard_views);
    expect_round_trip(page.view_shading);
    expect_round_trip(page.pdf_options);
    expect_round_trip(page);
    expect_round_trip(doc.sheets[1]);
    expect_round_trip(DrawingSheetPage{});
}

TEST(DrawingWrite, WholeDocumentThroughTheEntryPoints) {
    const DrawingDocument doc = sample_drawing();
    auto text = drawing_document_text(doc);
    ASSERT_TRUE(text) << text.error().message;
    auto back = parse_drawing_document(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_TRUE(*back == doc);
    EXPECT_EQ(drawing_document_text(*back).value(), *text);
    // The document's members, in order, at the top level.
    EXPECT_EQ(text->rfind("{\n  \"format_version\": 4,\n  \"sheets\": [\n", 0), 0u);
    EXPECT_TRUE(text->ends_with("\n  ],\n  \"active_sheet\": 1\n}"));
}

TEST(DrawingWrite, PathsThatAreNotTextFailTheWrite) {
    // A BOM row's path, a source's path and a dependency's path: the whole document refuses.
    const std::filesystem::path bad = std::string("/proj/\xff.cadpart");
    DrawingDocument doc = sample_drawing();
    doc.sheets[0].bom->rows[1].resolved_part_path = bad;
    DrawingDocument source = sample_drawing();
    std::get<drawing_source::Assembly>(*source.sheets[0].source).path = bad;
    DrawingDocument dependency = sample_drawing();
    std::get<drawing_source::Assembly>(*dependency.sheets[0].source).parts[1].path = bad;
    for (const DrawingDocument& d : {doc, source, dependency}) {
        auto text = drawing_document_text(d);
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().message, "path contains invalid UTF-8 characters");
    }
}

TEST(DrawingWrite, LargestIndexAndLabelsAreExact) {
    // The centre point index is the largest 64-bit count: written in full, read back exactly.
    const EdgePoint centre{18446744073709551615u, 18446744073709551614u, kEdgeCentre};
    const std::string text = pretty(centre);
    EXPECT_EQ(text,
              "{\n  \"view\": 18446744073709551615,\n  \"edge\": 18446744073709551614,\n  \"point\": "
              "18446744073709551615\n}");
    EXPECT_EQ(read_ok<EdgePoint>(text), centre);
    EXPECT_EQ(compact(centre),
              R"({"edge":18446744073709551614,"point":18446744073709551615,"view":18446744073709551615})");

    // A detail label is one character: its own UTF-8 bytes, or the escape of a quote.
    DetailViewSpec detail{1, {0, 0}, 1, 1, U'Ä', {0, 0}};
    EXPECT_TRUE(has(pretty(detail), "\"label\": \"Ä\""));
    detail.label = U'"';
    EXPECT_TRUE(has(pretty(detail), R"("label": "\"")"));
    expect_round_trip(detail);
    detail.label = U'😀';
    expect_round_trip(detail);
}

TEST(DrawingWrite, TitleBlockConstructors) {
    const TitleBlock exported = title_block_from_texts("Proj", "bracket", "", "", "1:1");
    EXPECT_EQ(exported, (TitleBlock{"Proj", "bracket", "", "", "1:1"}));
    // The flat-pattern sheet's block is at full scale whatever its caller draws at.
    const TitleBlock flat = title_block_full_scale("p", "q", "r", "s");
    EXPECT_EQ(flat, (TitleBlock{"p", "q", "r", "s", "1:1"}));
}

}  // namespace
}  // namespace cad
