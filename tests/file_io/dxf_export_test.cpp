// The DXF export of drawing sheets: the layer entries made from the pens (one for each name in
// any case, as the reader takes it), the entity records and their numbers (clockwise arcs, angle
// reduction, texts), the refusals with their exact texts and the untouched target, and the entry
// points for composed pages and sketches. The file as ezdxf reads it and the face fills are in
// dxf_export_readers_test.cpp.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../support/fixed_ids.h"
#include "file_io/dxf_export.h"
#include "file_io/dxf_face_fills.h"
#include "file_io/dxf_names.h"
#include "file_io/dxf_reader.h"
#include "file_io/dxf_writer.h"
#include "support/process.h"
#include "support/special_values.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace drawing_entity;
using cad::test::kInf;
using cad::test::kNaN;
using cad::test::kPi;
using test::TempDirTest;

// A group as the tests compare it: the code without its padding, the value exactly as written.
// Both stay text, so a number written as 1.50 instead of 1.5 makes a comparison fail.
struct Pair {
    std::string code;
    std::string value;
    friend bool operator==(const Pair&, const Pair&) = default;
};

// The pairs of a text written with CR LF breaks; every code line must be three characters wide.
std::vector<Pair> pairs_of(const std::string& text) {
    std::vector<Pair> out;
    std::size_t pos = 0;
    // Returns the text up to the next CR LF and moves pos past it. When no break is left it
    // records a failure, returns the rest and sets pos to the end, so the loop below still
    // terminates.
    auto line = [&] {
        const std::size_t end = text.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "line without CR LF at " << pos;
        std::string l = text.substr(pos, end - pos);
        pos = end == std::string::npos ? text.size() : end + 2;
        return l;
    };
    while (pos < text.size()) {
        std::string code = line();
        EXPECT_EQ(code.size(), 3u) << code;
        // Removes the padding, so "  0" becomes "0" and can be compared with the codes the tests
        // spell out.
        code.erase(0, code.find_first_not_of(' '));
        // The second call of line() reads the value, so the code must have been taken first; each
        // turn of the loop consumes two lines.
        out.push_back({code, line()});
    }
    return out;
}

// The entities of the ENTITIES section, each as its pairs from its "0" pair on.
std::vector<std::vector<Pair>> entities_of(const std::vector<Pair>& pairs) {
    std::vector<std::vector<Pair>> out;
    std::size_t k = 0;
    while (k < pairs.size() && !(pairs[k] == Pair{"2", "ENTITIES"})) ++k;
    // Starts behind the section's name. If the section is missing, k is already past the end and
    // the result is empty.
    for (++k; k < pairs.size() && !(pairs[k] == Pair{"0", "ENDSEC"}); ++k) {
        // A "0" pair opens a new entity; pairs ahead of the first one belong to none and are
        // dropped.
        if (pairs[k].code == "0") out.emplace_back();
        if (!out.empty()) out.back().push_back(pairs[k]);
    }
    return out;
}

// The values of one code in an entity, in order.
std::vector<std::string> values(const std::vector<Pair>& entity, const std::string& code) {
    std::vector<std::string> out;
    for (const Pair& p : entity)
        if (p.code == code) out.push_back(p.value);
    return out;
}

// A failed export is recorded and gives an empty text. The streamed error() is evaluated only when
// the check fails, which is when there is an error to read.
std::string dxf_text(const DrawingSheet& sheet) {
    auto text = drawing_dxf_text(sheet, "sheet.dxf");
    EXPECT_TRUE(text) << text.error().to_string();
    return text ? *text : std::string();
}

std::vector<std::vector<Pair>> entities(const DrawingSheet& sheet) { return entities_of(pairs_of(dxf_text(sheet))); }

// Gives a fixed text when the export succeeds, so a case that should have been refused shows up as
// a plain string mismatch.
std::string export_error(const DrawingSheet& sheet) {
    auto text = drawing_dxf_text(sheet, "sheet.dxf");
    return text ? std::string("(exported)") : text.error().to_string();
}

// Every handle once, every owner and pointer naming one of them, the seed above them all: with
// fills and their draw order put in afterwards as well.
TEST(DxfExport, HandlesAreUniqueAndReferencesResolve) {
    // The shaded polyline is what brings a hatch and the draw-order table into the file; the
    // search for SORTENTSTABLE below makes sure that part was really present.
    const std::vector<Pair> p = pairs_of(dxf_text(DrawingSheet{{
        Layer{"VISIBLE", {Line{{0, 0}, {1, 1}}, Circle{{0, 0}, 1}}},
        Layer{"FACE_SHADING", {Polyline{{{0, 0}, {1, 0}, {1, 1}}, true, FaceTone::End, {}}}},
        Layer{"HIDDEN", {Polyline{{{0, 0}, {1, 0}}, false, std::nullopt, {}}}},
    }}));
    // An ordered set, so its last element is the highest handle.
    std::set<std::uint64_t> handles;
    std::vector<Pair> references;
    std::optional<std::uint64_t> seed;
    for (std::size_t k = 0; k < p.size(); ++k) {
        // The seed stands in the pair after its name and is no object's handle. Stepping over it
        // keeps it out of the set, where it would become the maximum itself and fail the
        // comparison below.
        if (p[k] == Pair{"9", "$HANDSEED"}) {
            seed = parse_dxf_handle(p[k + 1].value);
            ++k;
            continue;
        }
        // In the draw-order table each entity (331) is followed by the handle it sorts as,
        // another entity's.
        if (p[k].code == "5" && k > 0 && p[k - 1].code == "331") {
            references.push_back(p[k]);
        } else if (p[k].code == "5" || p[k].code == "105") {
            // Code 105 takes the place of 5 in DIMSTYLE table entries, so both count as handles.
            // insert().second is false for a handle seen before.
            EXPECT_TRUE(handles.insert(*parse_dxf_handle(p[k].value)).second) << p[k].value;
        }
        // Pointers are only collected here and resolved after the loop, since one may name an
        // object written further down.
        if (p[k].code == "330" || p[k].code == "331" || p[k].code == "340" || p[k].code == "350" || p[k].code == "360")
            references.push_back(p[k]);
    }
    ASSERT_TRUE(seed);
    // The seed is the next handle to be given out, so it must be greater than every handle in use.
    EXPECT_GT(*seed, *handles.rbegin());
    EXPECT_NE(std::ranges::find(p, Pair{"0", "SORTENTSTABLE"}), p.end());
    // A pointer of 0 names no object and is left out.
    for (const Pair& pair : references)
        if (pair.value != "0") {
            EXPECT_TRUE(handles.contains(*parse_dxf_handle(pair.value))) << pair.code << " " << pair.value;
        }
}

// Our own sketch-import reader takes back what we write.
TEST(DxfExport, OurReaderReadsTheEntitiesBack) {
    const std::string text =
        dxf_text(DrawingSheet{{Layer{"VISIBLE",
                                     {Line{{1, 2}, {3, 4}}, Arc{{10, 5}, 2, 0, kPi / 2, true},
                                      Polyline{{{0, 0}, {1, 0}, {1, 1}}, true, std::nullopt, {}}}}}});
    auto drawing = parse_dxf(text);
    ASSERT_TRUE(drawing) << drawing.error();
    ASSERT_EQ(drawing->entities.size(), 3u);
    EXPECT_EQ(drawing->entities[0].kind, "LINE");
    EXPECT_EQ(drawing->entities[0].second.y, 4);
    // The clockwise arc is written with its normal pointing down, which negates x and turns an
    // angle a into 180 - a. The centre's x of 10 becomes -10, the start 0 becomes 180 and the end
    // 90 stays 90.
    EXPECT_EQ(drawing->entities[1].extrusion.z, -1);
    EXPECT_EQ(drawing->entities[1].first.x, -10);
    EXPECT_EQ(drawing->entities[1].start_angle, 180);
    EXPECT_EQ(drawing->entities[1].end_angle, 90);
    EXPECT_EQ(drawing->entities[2].vertices.size(), 3u);
    // Bit 1 of the flags marks a closed polyline, so three vertices are enough and the first is
    // not repeated.
    EXPECT_EQ(drawing->entities[2].flags & 1, 1);
    EXPECT_EQ(drawing->entities[2].layer, "VISIBLE");
}

// ---- tables and entity records ----

// Layers whose names differ only in case are one layer both ways: the writer makes one table
// entry and puts every entity, face fills included, on its spelling, so our reader (whose
// layer filters compare names without case, as DXF does) finds them on that one layer.
TEST(DxfExport, LayersInAnyCaseAreOneLayerWrittenAndRead) {
    // The first spelling is upper case in one pair, mixed in the next and lower case in the last,
    // so the expected names show that the first one met is kept and none is normalised.
    const std::string text = dxf_text(DrawingSheet{{
        Layer{"HIDDEN", {Line{{0, 0}, {1, 0}}}},
        Layer{"hidden", {Line{{0, 1}, {1, 1}}}},
        Layer{"Visible", {Line{{0, 2}, {1, 2}}}},
        Layer{"VISIBLE", {Line{{0, 3}, {1, 3}}}},
        Layer{"face_shading", {Polyline{{{0, 0}, {1, 0}, {1, 1}}, true, FaceTone::End, {}}}},
        Layer{"FACE_SHADING", {Polyline{{{0, 0}, {2, 0}, {2, 2}}, true, FaceTone::End, {}}}},
    }});
    auto drawing = parse_dxf(text);
    ASSERT_TRUE(drawing) << drawing.error();
    std::vector<std::string> layers;
    for (const DxfEntity& e : drawing->entities) layers.push_back(e.kind + " " + e.layer);
    // Shading hatches are written before the edges, so the edges draw over them.
    EXPECT_EQ(layers, (std::vector<std::string>{"HATCH face_shading", "HATCH face_shading", "LINE HIDDEN",
                                                "LINE HIDDEN", "LINE Visible", "LINE Visible"}));
    std::vector<std::string> entries;
    const std::vector<Pair> p = pairs_of(text);
    // Scans each LAYER entry up to the next "0" pair and takes its name from code 2.
    for (std::size_t k = 0; k + 1 < p.size(); ++k)
        if (p[k] == Pair{"0", "LAYER"})
            for (std::size_t j = k + 1; p[j].code != "0"; ++j)
                if (p[j].code == "2") entries.push_back(p[j].value);
    // Layer "0" comes first although no sheet layer has that name. The others follow in the order
    // of the sheet, not in that of the entities, where the shading comes first.
    EXPECT_EQ(entries, (std::vector<std::string>{"0", "HIDDEN", "Visible", "face_shading"}));
}

TEST(DxfExport, LayerEntriesFromPensOneForEachNameInAnyCase) {
    const std::string text = dxf_text(
        DrawingSheet{{Layer{"HIDDEN", {}}, Layer{"hidden", {}}, Layer{"HIDDEN", {}}, Layer{"CUTTING_PLANE", {}},
                      Layer{"Mine", {}}, Layer{"MINE", {}}, Layer{"0", {}}, Layer{"BEND", {}}}});
    const std::vector<Pair> p = pairs_of(text);
    // Holds codes 2, 62, 6 and 370 as text; one that is missing from the file stays empty and
    // fails the comparison.
    struct Entry {
        std::string name, colour, line_type, lineweight;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> layers;
    std::vector<std::string> line_types;
    for (std::size_t k = 0; k + 1 < p.size(); ++k) {
        if (p[k] == Pair{"0", "LTYPE"})
            for (std::size_t j = k + 1; p[j].code != "0"; ++j)
                if (p[j].code == "2") line_types.push_back(p[j].value);
        if (p[k] == Pair{"0", "LAYER"}) {
            Entry e;
            for (std::size_t j = k + 1; p[j].code != "0"; ++j) {
                if (p[j].code == "2") e.name = p[j].value;
                if (p[j].code == "62") e.colour = p[j].value;
                if (p[j].code == "6") e.line_type = p[j].value;
                if (p[j].code == "370") e.lineweight = p[j].value;
            }
            layers.push_back(e);
        }
    }
    // Eight sheet layers give five entries: hidden and the second HIDDEN fold into the first, MINE
    // into Mine, and the sheet's own 0 into the entry that is there anyway. Mine gets the same
    // colour, line type and lineweight as layer 0. Lineweights are hundredths of a millimetre, so
    // 25 means 0.25 mm.
    EXPECT_EQ(layers, (std::vector<Entry>{{"0", "7", "CONTINUOUS", "0"},
                                          {"HIDDEN", "7", "DASHED", "25"},
                                          {"CUTTING_PLANE", "7", "PHANTOM", "25"},
                                          {"Mine", "7", "CONTINUOUS", "0"},
                                          {"BEND", "8", "BENDLINE", "18"}}));
    // The three standard types come first, then one entry for each further type in the order the
    // layers use them.
    EXPECT_EQ(line_types,
              (std::vector<std::string>{"BYBLOCK", "BYLAYER", "CONTINUOUS", "DASHED", "PHANTOM", "BENDLINE"}));
    // Code 73 counts the pattern's elements, 40 is its total length and each 49 is one element,
    // negative for a gap. The total adds the lengths without their signs, which for the bend
    // pattern below is 6 + 2 + 1 + 2 = 11.
    EXPECT_NE(text.find(" 73\r\n4\r\n 40\r\n24\r\n 49\r\n18\r\n 74\r\n0\r\n 49\r\n-1.5\r\n"), std::string::npos);
    // The bend pen's pattern: 6 on, 2 off, 1 on, 2 off.
    EXPECT_NE(text.find(" 73\r\n4\r\n 40\r\n11\r\n 49\r\n6\r\n 74\r\n0\r\n 49\r\n-2\r\n"), std::string::npos);
    // In $INSUNITS the value 4 stands for millimetres.
    EXPECT_NE(text.find("  9\r\n$INSUNITS\r\n 70\r\n4\r\n"), std::string::npos);
    EXPECT_NE(text.find("  9\r\n$ACADVER\r\n  1\r\nAC1032\r\n"), std::string::npos);
}

TEST(DxfExport, ArcAnglesAreReducedAndClockwiseArcsSeenFromBelow) {
    // Expected numbers are texts, so the reduction has to give exactly 180 and not a value that is
    // off in the last digits.
    struct Case {
        Arc arc;
        std::vector<std::string> center, angles, extrusion;
    };
    // In the first case the clockwise arc is mirrored: 0 becomes 180 and -90 becomes 180 + 90 =
    // 270. The other two keep the upward normal and are only reduced to less than a full turn: -90
    // gives 270, 360 gives 0, and both 900 and -540 give 180.
    const Case cases[] = {
        {Arc{{10, 5}, 2, 0, -kPi / 2, true}, {"-10", "5", "0"}, {"180", "270"}, {"0", "0", "-1"}},
        {Arc{{10, 5}, 2, -kPi / 2, 2 * kPi, false}, {"10", "5", "0"}, {"270", "0"}, {"0", "0", "1"}},
        {Arc{{0, 0}, 2, 5 * kPi, -3 * kPi, false}, {"0", "0", "0"}, {"180", "180"}, {"0", "0", "1"}},
    };
    for (const Case& c : cases) {
        const auto e = entities(DrawingSheet{{Layer{"VISIBLE", {c.arc}}}});
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(values(e[0], "0"), std::vector<std::string>{"ARC"});
        EXPECT_EQ((std::vector<std::string>{values(e[0], "10")[0], values(e[0], "20")[0], values(e[0], "30")[0]}),
                  c.center);
        EXPECT_EQ((std::vector<std::string>{values(e[0], "50")[0], values(e[0], "51")[0]}), c.angles)
            << c.arc.start_angle;
        EXPECT_EQ((std::vector<std::string>{values(e[0], "210")[0], values(e[0], "220")[0], values(e[0], "230")[0]}),
                  c.extrusion);
    }
}

TEST(DxfExport, PolylinesTextsAndLineweights) {
    // The index list {1} does not split the first polyline: it stays one entity with both its
    // points.
    const auto e = entities(DrawingSheet{{
        Layer{"VISIBLE",
              {Polyline{{{0, 0}, {1.5, 0}}, false, std::nullopt, {1}},
               Polyline{{{0, 0}, {1, 0}, {1, 1}}, true, std::nullopt, {}}}},
        Layer{"Plain", {Text{{1, 2}, "line\nbreak", 3.5, -kPi / 2, TextRole::Note}}},
    }});
    ASSERT_EQ(e.size(), 3u);
    // Code 90 is the vertex count, and bit 1 of code 70 says whether the polyline is closed.
    EXPECT_EQ(values(e[0], "90"), std::vector<std::string>{"2"});
    EXPECT_EQ(values(e[0], "70"), std::vector<std::string>{"0"});
    EXPECT_EQ(values(e[0], "10"), (std::vector<std::string>{"0", "1.5"}));
    EXPECT_EQ(values(e[0], "43"), std::vector<std::string>{"0"});
    // A lineweight of -1 means that the layer's applies, while the text on the other layer gets an
    // explicit 0.
    EXPECT_EQ(values(e[0], "370"), std::vector<std::string>{"-1"});
    EXPECT_EQ(values(e[1], "70"), std::vector<std::string>{"1"});
    EXPECT_EQ(values(e[1], "10").size(), 3u);  // the first point is not repeated
    // A DXF value takes up one line, so a raw line feed would shift every pair after it; it is
    // written as the two characters ^J.
    EXPECT_EQ(values(e[2], "1"), std::vector<std::string>{"line^Jbreak"});
    // The rotation of -kPi / 2 is -90 degrees, written as 270.
    EXPECT_EQ(values(e[2], "50"), std::vector<std::string>{"270"});
    EXPECT_EQ(values(e[2], "7"), std::vector<std::string>{"STANDARD"});
    EXPECT_EQ(values(e[2], "370"), std::vector<std::string>{"0"});
}

TEST(DxfExport, RefusalsNameTheFirstBadValueAndLeaveTheTargetAlone) {
    // One text covers NaN or infinite coordinates and angles as well as a closed polyline of only
    // two points.
    const std::string non_finite = "DXF export: nonfinite geometry or incomplete closed polyline";
    struct Case {
        DrawingSheet sheet;
        std::string message;
    };
    // The layer-name cases hold no entities, so a name is refused even on an empty layer. U+0085
    // is a control character outside ASCII. In the first fill case four points cut at 2 leave two
    // loops of two points, so there is no loop to fill. The last text also carries the file name
    // that export_error() passes in.
    const std::vector<Case> cases = {
        {{{Layer{"  ", {}}}}, "DXF export: layer name cannot be blank or contain control characters"},
        {{{Layer{"a\tb", {}}}}, "DXF export: layer name cannot be blank or contain control characters"},
        {{{Layer{"a\u0085", {}}}}, "DXF export: layer name cannot be blank or contain control characters"},
        {{{Layer{"V", {Line{{0, 0}, {kNaN, 1}}}}}}, non_finite},
        {{{Layer{"V", {Circle{{0, kInf}, 1}}}}}, non_finite},
        {{{Layer{"V", {Circle{{0, 0}, 0}}}}}, "DXF export: circle radius must be finite and positive"},
        {{{Layer{"V", {Arc{{0, 0}, 1, kNaN, 1, false}}}}}, non_finite},
        {{{Layer{"V", {Arc{{0, 0}, -1, 0, 1, false}}}}}, "DXF export: arc radius must be finite and positive"},
        {{{Layer{"V", {Polyline{{{0, 0}, {1, 1}}, true, std::nullopt, {}}}}}}, non_finite},
        {{{Layer{"V", {Polyline{{{0, 0}}, false, std::nullopt, {}}}}}},
         "DXF export: polyline needs at least two points"},
        {{{Layer{"V", {Text{{0, 0}, "t", 0, 0, TextRole::Auto}}}}},
         "DXF export: text height must be finite and positive"},
        {{{Layer{"V", {Text{{0, 0}, "t", 1, kNaN, TextRole::Auto}}}}}, non_finite},
        {{{Layer{"F", {Polyline{{{0, 0}, {1, 0}, {0, 1}, {2, 2}}, true, FaceTone::Top, {2}}}}}},
         "DXF export: face fill needs finite closed loops"},
        {{{Layer{"F", {Polyline{{{0, 0}, {1, kNaN}, {0, 1}}, true, FaceTone::End, {}}}}}},
         "DXF export: face fill needs finite closed loops"},
        {{{Layer{"\xff", {}}}}, "DXF export failed (sheet.dxf): layer name is not valid UTF-8"},
    };
    for (const Case& c : cases) EXPECT_EQ(export_error(c.sheet), c.message);

    test::TempDir dir;
    // A refused export must neither overwrite an existing target nor create a new one. The cases
    // are picked by position, 3 being the line with a NaN and 0 the blank layer name, so inserting
    // a case ahead of them changes what is tested here.
    const auto target = dir.write("old.dxf", "old");
    EXPECT_FALSE(export_drawing_dxf(cases[3].sheet, target));
    EXPECT_EQ(test::read_all(target), "old");
    EXPECT_FALSE(export_drawing_dxf(cases[0].sheet, dir / "new.dxf"));
    EXPECT_FALSE(std::filesystem::exists(dir / "new.dxf"));
}

// ---- the collection steps ----

TEST(DxfExport, FillLoopsKeepLoopsOfThreeOrMorePoints) {
    // The cuts at 2 and 6 make loops of 2, 4 and 3 points.
    const Polyline fill{
        {{0, 0}, {1, 0}, {5, 5}, {6, 5}, {6, 6}, {5, 6}, {9, 9}, {10, 9}, {10, 10}}, true, FaceTone::Top, {2, 6}};
    // These spans point into fill.points, so fill has to stay alive and unchanged while they are
    // used.
    const std::vector<std::span<const Point2>> loops{std::span(fill.points).subspan(0, 2),
                                                     std::span(fill.points).subspan(2, 4),
                                                     std::span(fill.points).subspan(6, 3)};
    // The loop of two points encloses no area and is dropped; the others keep their order.
    EXPECT_EQ(dxf_fill_loops(loops),
              (std::vector<std::vector<Point2>>{{{5, 5}, {6, 5}, {6, 6}, {5, 6}}, {{9, 9}, {10, 9}, {10, 10}}}));
    // Five points cut at 3: the second loop of two points is dropped.
    const auto e = entities(
        DrawingSheet{{Layer{"F", {Polyline{{{0, 0}, {1, 0}, {1, 1}, {3, 3}, {4, 4}}, false, FaceTone::End, {3}}}}}});
    ASSERT_EQ(e.size(), 1u);
    // Code 91 of a hatch counts its boundary paths.
    EXPECT_EQ(values(e[0], "91"), std::vector<std::string>{"1"});
    EXPECT_EQ(values(e[0], "420"), std::vector<std::string>{"13620958"});
    // Only x and y come from the points; the four other fields of each vertex are zero.
    EXPECT_EQ(dxf_vertices(std::vector<Point2>{{1, 2}, {3, 4}}),
              (std::vector<DxfVertex>{{1, 2, 0, 0, 0, 0}, {3, 4, 0, 0, 0, 0}}));
}

// ---- entry points ----

TEST(DxfExport, ComposedPagesAndSketchesAreWritten) {
    test::TempDir dir;
    DrawingDocument drawing;
    // The first sheet gets no content, so finding the line proves that the sheet chosen by
    // active_sheet was written.
    drawing.sheets.resize(2);
    drawing.sheets[1].sheet = DrawingSheet{{Layer{"VISIBLE", {Line{{0, 0}, {20, 10}}}}}};
    drawing.active_sheet = 1;
    ASSERT_TRUE(compose_and_export_dxf(drawing, dir / "page.dxf"));
    const auto page = entities_of(pairs_of(test::read_all(dir / "page.dxf")));
    // Looks for one matching entity and not for an exact list, so anything else on the composed
    // page does not matter.
    EXPECT_TRUE(std::ranges::any_of(page, [](const std::vector<Pair>& e) {
        return values(e, "0") == std::vector<std::string>{"LINE"} && values(e, "11") == std::vector<std::string>{"20"};
    }));
    drawing.sheets[1].format_style = SheetFormatStyle::Engineering;
    drawing.sheets[1].format = SheetFormat::A3Landscape;
    ASSERT_TRUE(compose_and_export_dxf(drawing, dir / "engineering.dxf"));
    EXPECT_FALSE(entities_of(pairs_of(test::read_all(dir / "engineering.dxf"))).empty());

    sketch::Sketch sketch;
    sketch.entities[test::fixed_id<SketchEntityId>(1)] = sketch::Entity{sketch::Line{{0, 0}, {10, 0}}, false, false};
    ASSERT_TRUE(export_curves_dxf(sketch, dir / "sketch.dxf"));
    const auto e = entities_of(pairs_of(test::read_all(dir / "sketch.dxf")));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(values(e[0], "8"), std::vector<std::string>{"Sketch"});

    // The good line stays in the sketch, so this shows that one non-finite curve refuses the whole
    // export and leaves no partial file.
    sketch.entities[test::fixed_id<SketchEntityId>(2)] = sketch::Entity{sketch::Line{{0, 0}, {kNaN, 0}}, false, false};
    EXPECT_FALSE(export_curves_dxf(sketch, dir / "bad.dxf"));
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.dxf"));
}

}  // namespace
}  // namespace cad
