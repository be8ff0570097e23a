// The DXF export of drawing sheets as another reader (ezdxf) sees and audits the file, and the
// face fills put into a finished text (handles, seed, loops, line breaks, the scan's trimming).
// The layer entries, entity records, refusals and entry points are in dxf_export_test.cpp.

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
#include "support/fixtures.h"
#include "support/process.h"
#include "support/special_values.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace drawing_entity;
using test::kPi;
using test::TempDirTest;

// ---- the file as ezdxf reads it ----

class DxfReaders : public TempDirTest {
protected:
    // GTEST_SKIP here also keeps the test body from running, so a machine without the interpreter
    // or the module reports a skip, not a failure. The path is checked first, so that no process
    // is started from a program that is not there.
    void SetUp() override {
        if (!std::filesystem::exists(kPython)) GTEST_SKIP() << kPython << " not installed";
        if (test::run_process(kPython, {"-c", "import ezdxf"}).exit_code != 0) GTEST_SKIP() << "ezdxf not installed";
    }

    // What ezdxf reads from the file, with its audit; the audit must find nothing to complain of.
    nlohmann::json read_back(const std::filesystem::path& path) {
        // The script prints one JSON document to its standard output, which is all the checks
        // below look at; its error output only serves as the message when the exit code is not
        // zero.
        const auto run =
            test::run_process(kPython, {test::source_path("tests/file_io/data/dxf_audit.py").string(), path.string()});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        // With the last argument false, text that is not JSON gives a discarded value instead of
        // an exception, so the test can report the raw output.
        const auto seen = nlohmann::json::parse(run.out, nullptr, false);
        EXPECT_FALSE(seen.is_discarded()) << run.out;
        // A null value tells the caller that nothing can be read; the failure is already recorded.
        // The callers must test is_null() and return before they look up a key. The checks here
        // are EXPECT because the ASSERT forms only work in functions that return void.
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
    // The first FACE_SHADING polyline holds two loops in one point list: the trailing {4} is the
    // index where the second begins, so points 0 to 3 are the outline and 4 to 6 the hole.
    // CENTERLINES is empty on purpose: it must still get a layer entry.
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

    // A copy that is not const: looking up an absent key then gives null and a plain failed
    // comparison, while on the const value it would be undefined behaviour.
    nlohmann::json layers = seen["layers"];
    EXPECT_EQ(layers["VISIBLE"], nlohmann::json::parse(R"([7, "CONTINUOUS", 50])"));
    EXPECT_EQ(layers["HIDDEN"], nlohmann::json::parse(R"([7, "DASHED", 25])"));
    EXPECT_EQ(layers["CENTERLINES"], nlohmann::json::parse(R"([9, "CENTER", 18])"));
    // The spaces at both ends of the name must survive, and a layer name the exporter has no pen
    // for ends up with 0 in the last place, where VISIBLE has 50.
    EXPECT_EQ(layers[" Note layer "], nlohmann::json::parse(R"([7, "CONTINUOUS", 0])"));
    nlohmann::json line_types = seen["linetypes"];
    EXPECT_EQ(line_types["DASHED"], nlohmann::json::parse(R"(["hidden edges", [3.0, 1.5]])"));
    EXPECT_EQ(line_types["CENTER"], nlohmann::json::parse(R"(["center lines", [8.0, 2.0, 1.0, 2.0]])"));

    const nlohmann::json& e = seen["entities"];
    // Five entities from VISIBLE, one from HIDDEN, two fills, one from "0" and one from " Note
    // layer " make 10. It has to be an ASSERT, since the checks below index up to e[9].
    ASSERT_EQ(e.size(), 10u) << e;
    // The fills come first, so that every edge is drawn over them: with the hole loop and the
    // tone colours.
    EXPECT_EQ(e[0]["type"], "HATCH");
    EXPECT_EQ(e[0]["layer"], "FACE_SHADING");
    EXPECT_EQ(e[0]["solid"], 1);
    EXPECT_EQ(e[0]["rgb"], nlohmann::json::parse("[226, 231, 236]"));
    EXPECT_EQ(e[0]["loops"].size(), 2u);
    EXPECT_EQ(e[0]["loops"][1], nlohmann::json::parse("[[2.0, 2.0, 0.0], [4.0, 2.0, 0.0], [4.0, 4.0, 0.0]]"));
    // In DXF, bit 1 marks an external boundary and bit 2 a polyline one: the outline has both, 3,
    // and the hole only the second, 2.
    EXPECT_EQ(e[0]["loop_flags"], nlohmann::json::parse("[3, 2]"));
    EXPECT_EQ(e[1]["rgb"], nlohmann::json::parse("[255, 255, 255]"));

    // Then the other entities in their layers' order.
    EXPECT_EQ(e[2]["type"], "LINE");
    EXPECT_EQ(e[2]["end"], nlohmann::json::parse("[10.0, 5.0, 0.0]"));
    // A lineweight of -1 means "by layer" in DXF, so this line follows the entry of VISIBLE. The
    // entities on "0" and " Note layer " carry 0 themselves, as checked further down.
    EXPECT_EQ(e[2]["lineweight"], -1);
    // DXF arcs run counterclockwise, so this one, going from 0 to -90 degrees, is written in a
    // mirrored coordinate system with its extrusion along -Z. Mirroring negates x, so the centre
    // (10, 5) becomes (-10, 5), and an angle a becomes 180 - a: 0 gives 180 and -90 gives 270.
    EXPECT_EQ(e[4]["center"], nlohmann::json::parse("[-10.0, 5.0, 0.0]"));
    EXPECT_EQ(e[4]["extrusion"], nlohmann::json::parse("[0.0, 0.0, -1.0]"));
    EXPECT_EQ(e[4]["angles"], nlohmann::json::parse("[180.0, 270.0]"));
    EXPECT_EQ(e[5]["closed"], true);
    // The dash and the curly quotes become their ASCII likenesses and the Chinese character a
    // question mark. The caret starts an escape in DXF text, so a literal one is written as "^ "
    // and the tab as "^I".
    EXPECT_EQ(e[6]["text"], "-\"x\" ? ^ a^Ib");
    EXPECT_EQ(e[6]["rotation"], 90.0);
    EXPECT_EQ(e[8]["layer"], "0");
    EXPECT_EQ(e[8]["lineweight"], 0);
    EXPECT_EQ(e[9]["layer"], " Note layer ");
    EXPECT_EQ(e[9]["lineweight"], 0);

    // Handles are hexadecimal text, so they are compared as numbers: as strings, "9" would sort
    // above "10". The seed is the next handle to be given out and must lie above every one in use,
    // or an editor could issue a duplicate.
    std::uint64_t highest = 0;
    for (const auto& entity : e) highest = std::max(highest, *parse_dxf_handle(entity["handle"].get<std::string>()));
    EXPECT_GT(*parse_dxf_handle(seen["handseed"].get<std::string>()), highest);

    // The fills carry the highest handles, and a viewer that redraws by handle still draws
    // them first: the file order is the draw order.
    nlohmann::json in_file_order = nlohmann::json::array();
    for (const auto& entity : e) in_file_order.push_back(entity["handle"]);
    EXPECT_EQ(seen["redraw_order"], in_file_order);
}

TEST_F(DxfReaders, SheetsWithoutEntitiesGiveValidFiles) {
    // The first sheet has no layers at all, the second has layers without entities. The last check
    // in the loop expects "Empty" for the second sheet only.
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
        // The star is tried as the first character of a name, every other reserved character
        // between two letters.
        const std::string name = c == '*' ? "*B" : std::string("A") + c + "B";
        const auto path = dir / "reserved.dxf";
        const auto exported = export_drawing_dxf(DrawingSheet{{Layer{name, {Line{{0, 0}, {1, 0}}}}}}, path);
        ASSERT_FALSE(exported) << name << " was exported";
        EXPECT_EQ(exported.error().to_string(), "DXF export: layer name " + name + " contains '" + std::string(1, c) +
                                                    "', which DXF does not allow in layer names");
        // The path is the same in every round, so a file left by any earlier refusal would fail
        // here too.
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

// ---- face fills in a finished text ----

const std::string kLf =
    "  9\n$HANDSEED\n  5\n1F\n  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  5\n2A\n330\n1F\n  0\nENDSEC\n  0\nEOF\n";

// The 12.5 gives the tests a coordinate with a fraction to look for in the written text.
DxfFillRegion triangle(std::string layer = "FACE_SHADING") {
    return DxfFillRegion{std::move(layer), {{{0, 0}, {12.5, 0}, {0, 1}}}, {226, 231, 236}};
}

// New handles start one above the larger of the seed and the highest handle found. In kLf the seed
// is 1F but the line already has 2A, so the two fills get 2B and 2C and the seed becomes 2D.
TEST(DxfFaceFills, HandlesStartAboveEveryHandleAndTheSeedMovesPast) {
    auto out = dxf_insert_face_fills(kLf, {triangle(), triangle()});
    ASSERT_TRUE(out) << out.error().to_string();
    // The 330 pair repeats the owner 1F that the existing line carries. The colour is one packed
    // number: 226 * 65536 + 231 * 256 + 236 = 14870508.
    EXPECT_NE(out->find("  9\n$HANDSEED\n  5\n2D\n"), std::string::npos);
    EXPECT_NE(out->find("  0\nHATCH\n  5\n2B\n330\n1F\n100\nAcDbEntity\n  8\nFACE_SHADING\n420\n14870508\n"),
              std::string::npos);
    EXPECT_NE(out->find("  0\nHATCH\n  5\n2C\n"), std::string::npos);
    EXPECT_TRUE(out->ends_with("  0\nLINE\n  5\n2A\n330\n1F\n  0\nENDSEC\n  0\nEOF\n")) << "ahead of the line";

    std::string high_seed = kLf;
    // The first match is the seed's value; the same characters occur again after the line's 330,
    // and that owner must stay. With the seed at 100, above 2A, the fills take 101 and 102 and the
    // seed moves to 103.
    high_seed.replace(high_seed.find("1F\n  0"), 2, "100");
    out = dxf_insert_face_fills(high_seed, {triangle(), triangle()});
    ASSERT_TRUE(out);
    EXPECT_NE(out->find("HATCH\n  5\n101\n"), std::string::npos);
    EXPECT_NE(out->find("$HANDSEED\n  5\n103\n"), std::string::npos);
}

TEST(DxfFaceFills, OneHatchRecordWithEveryLoop) {
    // The section holds no entity, so there is no owner to repeat and the expected record has no
    // 330 pair. The seed 10 is the only handle value, which makes the fill 11 and the new seed 12.
    const std::string text = "  9\n$HANDSEED\n  5\n10\n  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n";
    DxfFillRegion two{"F", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {2, 1}, {2, 2}}}, {255, 255, 255}};
    auto out = dxf_insert_face_fills(text, {two});
    ASSERT_TRUE(out);
    // Code 91 gives the number of loops. Each loop then has its flags in 92 and its number of
    // points in 93, 4 and 3 here, which must agree with the 10/20 pairs that follow.
    const std::string expected =
        "  0\nHATCH\n  5\n11\n100\nAcDbEntity\n  8\nF\n420\n16777215\n100\nAcDbHatch\n 10\n0\n 20\n0\n 30\n0\n"
        "210\n0\n220\n0\n230\n1\n  2\nSOLID\n 70\n1\n 71\n0\n 91\n2\n"
        " 92\n3\n 72\n0\n 73\n1\n 93\n4\n 10\n0\n 20\n0\n 10\n4\n 20\n0\n 10\n4\n 20\n4\n 10\n0\n 20\n4\n 97\n0\n"
        " 92\n2\n 72\n0\n 73\n1\n 93\n3\n 10\n1\n 20\n1\n 10\n2\n 20\n1\n 10\n2\n 20\n2\n 97\n0\n"
        " 75\n0\n 76\n1\n 98\n0\n";
    // The record goes in ahead of the whole "0, ENDSEC" pair; placed between the code and its
    // value, it would shift every later pair.
    EXPECT_EQ(*out, "  9\n$HANDSEED\n  5\n12\n  0\nSECTION\n  2\nENTITIES\n" + expected + "  0\nENDSEC\n");
}

TEST(DxfFaceFills, LineBreaksAndTrimmedPairs) {
    std::string crlf;
    for (char c : kLf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    auto out = dxf_insert_face_fills(crlf, {triangle()});
    ASSERT_TRUE(out);
    // Each line feed in the result needs a carriage return before it, in the inserted lines as
    // well as the old ones: the fills take over the line break of the text they enter.
    for (std::size_t at = out->find('\n'); at != std::string::npos; at = out->find('\n', at + 1))
        ASSERT_EQ((*out)[at - 1], '\r') << at;
    EXPECT_TRUE(out->ends_with("EOF\r\n"));
    EXPECT_NE(out->find(" 10\r\n12.5\r\n"), std::string::npos);

    // Codes and values are compared trimmed; "005" is no handle code.
    const std::string spaced = "  9\n$HANDSEED\n  5\n1\n  2\n ENTITIES\n  5\n 2A\n005\n3F\n  0\nENDSEC \n";
    // " 2A" is taken as handle 2A, so the fill is 2B and the seed 2C; had 3F counted, the fill
    // would be 40. The section is recognised from its name pair alone, as this text has no SECTION
    // pair before it.
    out = dxf_insert_face_fills(spaced, {triangle()});
    ASSERT_TRUE(out);
    EXPECT_NE(out->find("HATCH\n  5\n2B\n"), std::string::npos);
    EXPECT_NE(out->find("$HANDSEED\n  5\n2C\n"), std::string::npos);
}

TEST(DxfFaceFills, RefusedWithoutEntitiesEndOrUsableSeed) {
    // In order: no seed at all, a seed that is not hexadecimal, an ENTITIES section that is never
    // closed, and a $HANDSEED with no value pair after it. All four give the same error and no
    // partly changed text.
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
    // Sixteen digits of F fill 64 bits exactly, and one digit more is refused instead of wrapping
    // round. A leading plus and lower-case digits are accepted. The parser does not trim: "1 " is
    // refused here, although the scan above accepts " 2A".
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

}  // namespace
}  // namespace cad
