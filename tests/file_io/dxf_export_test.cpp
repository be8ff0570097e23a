// The DXF export of drawing sheets: the file as another reader (ezdxf) sees and audits it, the
// layer entries made from the pens (one for each name in any case, as the reader takes it),
// the entity records and their numbers (clockwise arcs, angle
// reduction, texts), the refusals with their exact texts and the untouched target, the face fills
// put into a finished text (handles, seed, loops, line breaks, the scan's trimming) and the entry
// points for composed pages and sketches.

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
#include "support/temp_dir.h"
#include "support/special_values.h"

namespace cad {
namespace {

using namespace drawing_entity;
using cad::test::kInf;
using cad::test::kNaN;
using cad::test::kPi;
using test::TempDirTest;

struct Pair {
    std::string code;
    std::string value;
    friend bool operator==(const Pair&, const Pair&) = default;
};

// The pairs of a text written with CR LF breaks; every code line must be three characters wide.
std::vector<Pair> pairs_of(const std::string& text) {
    std::vector<Pair> out;
    std::size_t pos = 0;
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
        code.erase(0, code.find_first_not_of(' '));
        out.push_back({code, line()});
    }
    return out;
}

// The entities of the ENTITIES section, each as its pairs from its "0" pair on.
std::vector<std::vector<Pair>> entities_of(const std::vector<Pair>& pairs) {
    std::vector<std::vector<Pair>> out;
    std::size_t k = 0;
    while (k < pairs.size() && !(pairs[k] == Pair{"2", "ENTITIES"})) ++k;
    for (++k; k < pairs.size() && !(pairs[k] == Pair{"0", "ENDSEC"}); ++k) {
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

std::string dxf_text(const DrawingSheet& sheet) {
    auto text = drawing_dxf_text(sheet, "sheet.dxf");
    EXPECT_TRUE(text) << text.error().to_string();
    return text ? *text : std::string();
}

std::vector<std::vector<Pair>> entities(const DrawingSheet& sheet) { return entities_of(pairs_of(dxf_text(sheet))); }

std::string export_error(const DrawingSheet& sheet) {
    auto text = drawing_dxf_text(sheet, "sheet.dxf");
    return text ? std::string("(exported)") : text.error().to_string();
}

// ---- the file as ezdxf reads it ----

class DxfReaders : public TempDirTest {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kPython)) GTEST_SKIP() << kPython << " not installed";
        if (test::run_process(kPython, {"-c", "import ezdxf"}).exit_code != 0) GTEST_SKIP() << "ezdxf not installed";
    }

    // What ezdxf reads from the file, with its audit; the audit must find nothing to complain of.
    nlohmann::json read_back(const std::filesystem::path& path) {
        const auto run =
            test::run_process(kPython, {std::string(KORVEX_FILE_IO_DATA) + "/dxf_audit.py", path.string()});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        const auto seen = nlohmann::json::parse(run.out, nullptr, false);
        EXPECT_FALSE(seen.is_discarded()) << run.out;
        if (seen.is_discarded()) return {};
        EXPECT_EQ(seen["errors"], nlohmann::json::array()) << seen["errors"];
        EXPECT_EQ(seen["fixes"], nlohmann::json::array()) << seen["fixes"];
        EXPECT_EQ(seen["version"], "AC1032");
        EXPECT_EQ(seen["insunits"], 4);
        return seen;
    }

    static constexpr const char* kPython = "/usr/bin/python3";
};

TEST_F(DxfReaders, EveryEntityKindPenLayersAndFillsReadBackAndAuditClean) {
    const DrawingSheet sheet{{
        Layer{"VISIBLE",
              {Line{{0, 0}, {10, 5}}, Circle{{5, 5}, 2}, Arc{{10, 5}, 3, 0, -kPi / 2, true},
               Polyline{{{0, 0}, {1, 0}, {1, 1}}, true, std::nullopt, {}},
               Text{{1, 1}, "\u2013\u201Cx\u201D \u4E2D ^a\tb", 2.5, kPi / 2, TextRole::Auto}}},
        Layer{"HIDDEN", {Polyline{{{0, 0}, {1, 0}}, false, std::nullopt, {}}}},
        Layer{"FACE_SHADING",
              {Polyline{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {2, 2}, {4, 2}, {4, 4}}, true, FaceTone::Side, {4}},
               Polyline{{{20, 0}, {30, 0}, {30, 5}}, true, FaceTone::Top, {}}}},
        Layer{"0", {Line{{0, 0}, {1, 1}}}},
        Layer{"CENTERLINES", {}},
        Layer{" Note layer ", {Circle{{1, 1}, 1}}},
    }};
    const auto path = dir / "sheet.dxf";
    ASSERT_TRUE(export_drawing_dxf(sheet, path));
    const nlohmann::json seen = read_back(path);
    if (seen.is_null()) return;

    nlohmann::json layers = seen["layers"];
    EXPECT_EQ(layers["VISIBLE"], nlohmann::json::parse(R"([7, "CONTINUOUS", 50])"));
    EXPECT_EQ(layers["HIDDEN"], nlohmann::json::parse(R"([7, "DASHED", 25])"));
    EXPECT_EQ(layers["CENTERLINES"], nlohmann::json::parse(R"([9, "CENTER", 18])"));
    EXPECT_EQ(layers[" Note layer "], nlohmann::json::parse(R"([7, "CONTINUOUS", 0])"));
    nlohmann::json line_types = seen["linetypes"];
    EXPECT_EQ(line_types["DASHED"], nlohmann::json::parse(R"(["hidden edges", [3.0, 1.5]])"));
    EXPECT_EQ(line_types["CENTER"], nlohmann::json::parse(R"(["center lines", [8.0, 2.0, 1.0, 2.0]])"));

    const nlohmann::json& e = seen["entities"];
    ASSERT_EQ(e.size(), 10u) << e;
    // The fills come first, so that every edge is drawn over them: with the hole loop and the
    // tone colours.
    EXPECT_EQ(e[0]["type"], "HATCH");
    EXPECT_EQ(e[0]["layer"], "FACE_SHADING");
    EXPECT_EQ(e[0]["solid"], 1);
    EXPECT_EQ(e[0]["rgb"], nlohmann::json::parse("[226, 231, 236]"));
    EXPECT_EQ(e[0]["loops"].size(), 2u);
    EXPECT_EQ(e[0]["loops"][1], nlohmann::json::parse("[[2.0, 2.0, 0.0], [4.0, 2.0, 0.0], [4.0, 4.0, 0.0]]"));
    EXPECT_EQ(e[0]["loop_flags"], nlohmann::json::parse("[3, 2]"));
    EXPECT_EQ(e[1]["rgb"], nlohmann::json::parse("[255, 255, 255]"));

    // Then the other entities in their layers' order.
    EXPECT_EQ(e[2]["type"], "LINE");
    EXPECT_EQ(e[2]["end"], nlohmann::json::parse("[10.0, 5.0, 0.0]"));
    EXPECT_EQ(e[2]["lineweight"], -1);
    EXPECT_EQ(e[4]["center"], nlohmann::json::parse("[-10.0, 5.0, 0.0]"));
    EXPECT_EQ(e[4]["extrusion"], nlohmann::json::parse("[0.0, 0.0, -1.0]"));
    EXPECT_EQ(e[4]["angles"], nlohmann::json::parse("[180.0, 270.0]"));
    EXPECT_EQ(e[5]["closed"], true);
    EXPECT_EQ(e[6]["text"], "-\"x\" ? ^ a^Ib");
    EXPECT_EQ(e[6]["rotation"], 90.0);
    EXPECT_EQ(e[8]["layer"], "0");
    EXPECT_EQ(e[8]["lineweight"], 0);
    EXPECT_EQ(e[9]["layer"], " Note layer ");
    EXPECT_EQ(e[9]["lineweight"], 0);

    std::uint64_t highest = 0;
    for (const auto& entity : e) highest = std::max(highest, *parse_dxf_handle(entity["handle"].get<std::string>()));
    EXPECT_GT(*parse_dxf_handle(seen["handseed"].get<std::string>()), highest);
}

TEST_F(DxfReaders, SheetsWithoutEntitiesGiveValidFiles) {
    for (const DrawingSheet& sheet : {DrawingSheet{}, DrawingSheet{{Layer{"VISIBLE", {}}, Layer{"Empty", {}}}}}) {
        const auto path = dir / "empty.dxf";
        ASSERT_TRUE(export_drawing_dxf(sheet, path));
        const nlohmann::json seen = read_back(path);
        if (seen.is_null()) return;
        EXPECT_EQ(seen["entities"], nlohmann::json::array());
        EXPECT_EQ(seen["layers"].contains("Empty"), !sheet.layers.empty());
    }
}

// A layer name with a character DXF reserves is refused before anything is written, whichever
// reserved character it holds; every other name is written as it is and ezdxf audits it clean.
TEST_F(DxfReaders, ReservedCharactersInLayerNamesAreRefusedAndOtherNamesAuditClean) {
    for (const char c : kDxfReservedNameCharacters) {
        const std::string name = c == '*' ? "*B" : std::string("A") + c + "B";
        const auto path = dir / "reserved.dxf";
        const auto exported = export_drawing_dxf(DrawingSheet{{Layer{name, {Line{{0, 0}, {1, 0}}}}}}, path);
        ASSERT_FALSE(exported) << name << " was exported";
        EXPECT_EQ(exported.error().to_string(), "DXF export: layer name " + name + " contains '" + std::string(1, c) +
                                                    "', which DXF does not allow in layer names");
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    const std::vector<std::string> allowed = {"\u00c4u\u00dfere Kante", "x.y_z #1", "[a] (b) {c} +-~!@$%&'", "0"};
    for (const std::string& name : allowed) {
        const auto path = dir / "allowed.dxf";
        ASSERT_TRUE(export_drawing_dxf(DrawingSheet{{Layer{name, {Line{{0, 0}, {1, 0}}}}}}, path)) << name;
        const nlohmann::json seen = read_back(path);
        if (seen.is_null()) return;
        EXPECT_TRUE(seen["layers"].contains(name)) << name << "\n" << seen["layers"];
    }
}

// Every handle once, every owner and pointer naming one of them, the seed above them all: with
// fills put in afterwards as well.
TEST(DxfExport, HandlesAreUniqueAndReferencesResolve) {
    const std::vector<Pair> p = pairs_of(dxf_text(DrawingSheet{{
        Layer{"VISIBLE", {Line{{0, 0}, {1, 1}}, Circle{{0, 0}, 1}}},
        Layer{"FACE_SHADING", {Polyline{{{0, 0}, {1, 0}, {1, 1}}, true, FaceTone::End, {}}}},
        Layer{"HIDDEN", {Polyline{{{0, 0}, {1, 0}}, false, std::nullopt, {}}}},
    }}));
    std::set<std::uint64_t> handles;
    std::optional<std::uint64_t> seed;
    for (std::size_t k = 0; k < p.size(); ++k) {
        if (p[k] == Pair{"9", "$HANDSEED"}) {
            seed = parse_dxf_handle(p[k + 1].value);
            ++k;
            continue;
        }
        if (p[k].code == "5" || p[k].code == "105")
            EXPECT_TRUE(handles.insert(*parse_dxf_handle(p[k].value)).second) << p[k].value;
    }
    ASSERT_TRUE(seed);
    EXPECT_GT(*seed, *handles.rbegin());
    for (const Pair& pair : p)
        if ((pair.code == "330" || pair.code == "340" || pair.code == "350") && pair.value != "0")
            EXPECT_TRUE(handles.contains(*parse_dxf_handle(pair.value))) << pair.code << " " << pair.value;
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
    EXPECT_EQ(drawing->entities[1].extrusion.z, -1);
    EXPECT_EQ(drawing->entities[1].first.x, -10);
    EXPECT_EQ(drawing->entities[1].start_angle, 180);
    EXPECT_EQ(drawing->entities[1].end_angle, 90);
    EXPECT_EQ(drawing->entities[2].vertices.size(), 3u);
    EXPECT_EQ(drawing->entities[2].flags & 1, 1);
    EXPECT_EQ(drawing->entities[2].layer, "VISIBLE");
}

// ---- tables and entity records ----

// Layers whose names differ only in case are one layer both ways: the writer makes one table
// entry and puts every entity, face fills included, on its spelling, so our reader (whose
// layer filters compare names without case, as DXF does) finds them on that one layer.
TEST(DxfExport, LayersInAnyCaseAreOneLayerWrittenAndRead) {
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
    for (std::size_t k = 0; k + 1 < p.size(); ++k)
        if (p[k] == Pair{"0", "LAYER"})
            for (std::size_t j = k + 1; p[j].code != "0"; ++j)
                if (p[j].code == "2") entries.push_back(p[j].value);
    EXPECT_EQ(entries, (std::vector<std::string>{"0", "HIDDEN", "Visible", "face_shading"}));
}

TEST(DxfExport, LayerEntriesFromPensOneForEachNameInAnyCase) {
    const std::string text = dxf_text(
        DrawingSheet{{Layer{"HIDDEN", {}}, Layer{"hidden", {}}, Layer{"HIDDEN", {}}, Layer{"CUTTING_PLANE", {}},
                      Layer{"Mine", {}}, Layer{"MINE", {}}, Layer{"0", {}}, Layer{"BEND", {}}}});
    const std::vector<Pair> p = pairs_of(text);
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
    EXPECT_EQ(layers, (std::vector<Entry>{{"0", "7", "CONTINUOUS", "0"},
                                          {"HIDDEN", "7", "DASHED", "25"},
                                          {"CUTTING_PLANE", "7", "PHANTOM", "25"},
                                          {"Mine", "7", "CONTINUOUS", "0"},
                                          {"BEND", "8", "BENDLINE", "18"}}));
    EXPECT_EQ(line_types,
              (std::vector<std::string>{"BYBLOCK", "BYLAYER", "CONTINUOUS", "DASHED", "PHANTOM", "BENDLINE"}));
    EXPECT_NE(text.find(" 73\r\n4\r\n 40\r\n24\r\n 49\r\n18\r\n 74\r\n0\r\n 49\r\n-1.5\r\n"), std::string::npos);
    // The bend pen's pattern: 6 on, 2 off, 1 on, 2 off.
    EXPECT_NE(text.find(" 73\r\n4\r\n 40\r\n11\r\n 49\r\n6\r\n 74\r\n0\r\n 49\r\n-2\r\n"), std::string::npos);
    EXPECT_NE(text.find("  9\r\n$INSUNITS\r\n 70\r\n4\r\n"), std::string::npos);
    EXPECT_NE(text.find("  9\r\n$ACADVER\r\n  1\r\nAC1032\r\n"), std::string::npos);
}

TEST(DxfExport, ArcAnglesAreReducedAndClockwiseArcsSeenFromBelow) {
    struct Case {
        Arc arc;
        std::vector<std::string> center, angles, extrusion;
    };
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
    const auto e = entities(DrawingSheet{{
        Layer{"VISIBLE",
              {Polyline{{{0, 0}, {1.5, 0}}, false, std::nullopt, {1}},
               Polyline{{{0, 0}, {1, 0}, {1, 1}}, true, std::nullopt, {}}}},
        Layer{"Plain", {Text{{1, 2}, "line\nbreak", 3.5, -kPi / 2, TextRole::Note}}},
    }});
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(values(e[0], "90"), std::vector<std::string>{"2"});
    EXPECT_EQ(values(e[0], "70"), std::vector<std::string>{"0"});
    EXPECT_EQ(values(e[0], "10"), (std::vector<std::string>{"0", "1.5"}));
    EXPECT_EQ(values(e[0], "43"), std::vector<std::string>{"0"});
    EXPECT_EQ(values(e[0], "370"), std::vector<std::string>{"-1"});
    EXPECT_EQ(values(e[1], "70"), std::vector<std::string>{"1"});
    EXPECT_EQ(values(e[1], "10").size(), 3u);  // the first point is not repeated
    EXPECT_EQ(values(e[2], "1"), std::vector<std::string>{"line^Jbreak"});
    EXPECT_EQ(values(e[2], "50"), std::vector<std::string>{"270"});
    EXPECT_EQ(values(e[2], "7"), std::vector<std::string>{"STANDARD"});
    EXPECT_EQ(values(e[2], "370"), std::vector<std::string>{"0"});
}

TEST(DxfExport, RefusalsNameTheFirstBadValueAndLeaveTheTargetAlone) {
    const std::string non_finite = "DXF export: nonfinite geometry or incomplete closed polyline";
    struct Case {
        DrawingSheet sheet;
        std::string message;
    };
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
    const auto target = dir.write("old.dxf", "old");
    EXPECT_FALSE(export_drawing_dxf(cases[3].sheet, target));
    EXPECT_EQ(test::read_all(target), "old");
    EXPECT_FALSE(export_drawing_dxf(cases[0].sheet, dir / "new.dxf"));
    EXPECT_FALSE(std::filesystem::exists(dir / "new.dxf"));
}

// ---- face fills in a finished text ----

const std::string kLf =
    "  9\n$HANDSEED\n  5\n1F\n  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  5\n2A\n330\n1F\n  0\nENDSEC\n  0\nEOF\n";

DxfFillRegion triangle(std::string layer = "FACE_SHADING") {
    return DxfFillRegion{std::move(layer), {{{0, 0}, {12.5, 0}, {0, 1}}}, {226, 231, 236}};
}

TEST(DxfFaceFills, HandlesStartAboveEveryHandleAndTheSeedMovesPast) {
    auto out = dxf_insert_face_fills(kLf, {triangle(), triangle()});
    ASSERT_TRUE(out) << out.error().to_string();
    EXPECT_NE(out->find("  9\n$HANDSEED\n  5\n2D\n"), std::string::npos);
    EXPECT_NE(out->find("  0\nHATCH\n  5\n2B\n330\n1F\n100\nAcDbEntity\n  8\nFACE_SHADING\n420\n14870508\n"),
              std::string::npos);
    EXPECT_NE(out->find("  0\nHATCH\n  5\n2C\n"), std::string::npos);
    EXPECT_TRUE(out->ends_with("  0\nLINE\n  5\n2A\n330\n1F\n  0\nENDSEC\n  0\nEOF\n")) << "ahead of the line";

    std::string high_seed = kLf;
    high_seed.replace(high_seed.find("1F\n  0"), 2, "100");
    out = dxf_insert_face_fills(high_seed, {triangle(), triangle()});
    ASSERT_TRUE(out);
    EXPECT_NE(out->find("HATCH\n  5\n101\n"), std::string::npos);
    EXPECT_NE(out->find("$HANDSEED\n  5\n103\n"), std::string::npos);
}

TEST(DxfFaceFills, OneHatchRecordWithEveryLoop) {
    const std::string text = "  9\n$HANDSEED\n  5\n10\n  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n";
    DxfFillRegion two{"F", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {2, 1}, {2, 2}}}, {255, 255, 255}};
    auto out = dxf_insert_face_fills(text, {two});
    ASSERT_TRUE(out);
    const std::string expected =
        "  0\nHATCH\n  5\n11\n100\nAcDbEntity\n  8\nF\n420\n16777215\n100\nAcDbHatch\n 10\n0\n 20\n0\n 30\n0\n"
        "210\n0\n220\n0\n230\n1\n  2\nSOLID\n 70\n1\n 71\n0\n 91\n2\n"
        " 92\n3\n 72\n0\n 73\n1\n 93\n4\n 10\n0\n 20\n0\n 10\n4\n 20\n0\n 10\n4\n 20\n4\n 10\n0\n 20\n4\n 97\n0\n"
        " 92\n2\n 72\n0\n 73\n1\n 93\n3\n 10\n1\n 20\n1\n 10\n2\n 20\n1\n 10\n2\n 20\n2\n 97\n0\n"
        " 75\n0\n 76\n1\n 98\n0\n";
    EXPECT_EQ(*out, "  9\n$HANDSEED\n  5\n12\n  0\nSECTION\n  2\nENTITIES\n" + expected + "  0\nENDSEC\n");
}

TEST(DxfFaceFills, LineBreaksAndTrimmedPairs) {
    std::string crlf;
    for (char c : kLf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    auto out = dxf_insert_face_fills(crlf, {triangle()});
    ASSERT_TRUE(out);
    for (std::size_t at = out->find('\n'); at != std::string::npos; at = out->find('\n', at + 1))
        ASSERT_EQ((*out)[at - 1], '\r') << at;
    EXPECT_TRUE(out->ends_with("EOF\r\n"));
    EXPECT_NE(out->find(" 10\r\n12.5\r\n"), std::string::npos);

    // Codes and values are compared trimmed; "005" is no handle code.
    const std::string spaced = "  9\n$HANDSEED\n  5\n1\n  2\n ENTITIES\n  5\n 2A\n005\n3F\n  0\nENDSEC \n";
    out = dxf_insert_face_fills(spaced, {triangle()});
    ASSERT_TRUE(out);
    EXPECT_NE(out->find("HATCH\n  5\n2B\n"), std::string::npos);
    EXPECT_NE(out->find("$HANDSEED\n  5\n2C\n"), std::string::npos);
}

TEST(DxfFaceFills, RefusedWithoutEntitiesEndOrUsableSeed) {
    const std::string no_seed = "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n";
    std::string bad_seed = kLf;
    bad_seed.replace(bad_seed.find("1F\n  0"), 2, "G1");
    const std::string no_end = "  9\n$HANDSEED\n  5\n1F\n  0\nSECTION\n  2\nENTITIES\n";
    const std::string seed_last = "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  9\n$HANDSEED\n";
    for (const std::string& text : {no_seed, bad_seed, no_end, seed_last}) {
        auto out = dxf_insert_face_fills(text, {triangle()});
        ASSERT_FALSE(out) << text;
        EXPECT_EQ(out.error().to_string(), "DXF export: could not place face fills");
    }
}

TEST(DxfFaceFills, HandleValues) {
    const std::pair<std::string, std::optional<std::uint64_t>> cases[] = {{"1F", 0x1F},
                                                                          {"+a0", 0xA0},
                                                                          {"FFFFFFFFFFFFFFFF", UINT64_MAX},
                                                                          {"10000000000000000", std::nullopt},
                                                                          {"", std::nullopt},
                                                                          {"+", std::nullopt},
                                                                          {"-1", std::nullopt},
                                                                          {"0x1", std::nullopt},
                                                                          {"G1", std::nullopt},
                                                                          {"1 ", std::nullopt}};
    for (const auto& [text, value] : cases) EXPECT_EQ(parse_dxf_handle(text), value) << text;
}

// ---- the collection steps ----

TEST(DxfExport, FillLoopsKeepLoopsOfThreeOrMorePoints) {
    const Polyline fill{
        {{0, 0}, {1, 0}, {5, 5}, {6, 5}, {6, 6}, {5, 6}, {9, 9}, {10, 9}, {10, 10}}, true, FaceTone::Top, {2, 6}};
    const std::vector<std::span<const Point2>> loops{std::span(fill.points).subspan(0, 2),
                                                     std::span(fill.points).subspan(2, 4),
                                                     std::span(fill.points).subspan(6, 3)};
    EXPECT_EQ(dxf_fill_loops(loops),
              (std::vector<std::vector<Point2>>{{{5, 5}, {6, 5}, {6, 6}, {5, 6}}, {{9, 9}, {10, 9}, {10, 10}}}));
    // Five points cut at 3: the second loop of two points is dropped.
    const auto e = entities(
        DrawingSheet{{Layer{"F", {Polyline{{{0, 0}, {1, 0}, {1, 1}, {3, 3}, {4, 4}}, false, FaceTone::End, {3}}}}}});
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(values(e[0], "91"), std::vector<std::string>{"1"});
    EXPECT_EQ(values(e[0], "420"), std::vector<std::string>{"13620958"});
    EXPECT_EQ(dxf_vertices(std::vector<Point2>{{1, 2}, {3, 4}}),
              (std::vector<DxfVertex>{{1, 2, 0, 0, 0, 0}, {3, 4, 0, 0, 0, 0}}));
}

// ---- entry points ----

TEST(DxfExport, ComposedPagesAndSketchesAreWritten) {
    test::TempDir dir;
    DrawingDocument drawing;
    drawing.sheets.resize(2);
    drawing.sheets[1].sheet = DrawingSheet{{Layer{"VISIBLE", {Line{{0, 0}, {20, 10}}}}}};
    drawing.active_sheet = 1;
    ASSERT_TRUE(compose_and_export_dxf(drawing, dir / "page.dxf"));
    const auto page = entities_of(pairs_of(test::read_all(dir / "page.dxf")));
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

    sketch.entities[test::fixed_id<SketchEntityId>(2)] = sketch::Entity{sketch::Line{{0, 0}, {kNaN, 0}}, false, false};
    EXPECT_FALSE(export_curves_dxf(sketch, dir / "bad.dxf"));
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.dxf"));
}

}  // namespace
}  // namespace cad
