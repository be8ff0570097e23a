// DXF files into sketches: the guards of the front end (size, record count, binary size) and the
// limits the reader counts while it reads (records, entities, polyline vertices), what
// each accepted kind becomes (mirrored arcs and circles, polylines, full turns), the layers and
// kinds that are skipped, the malformed entities that fail the whole import, and damaged files,
// which end in an error text and never in a crash.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "../support/temp_dir.h"
#include "file_io/dxf_import.h"
#include "support/fixtures.h"

namespace cad {
namespace {

namespace sk = sketch;
namespace fs = std::filesystem;
using ::testing::UnorderedElementsAre;

const fs::path kData = test::source_path("tests/file_io/data");

// One entity as ASCII groups: the kind, then the layer, then the given code/value pairs.
std::string entity(std::string_view kind, std::string_view layer, std::string_view groups = "") {
    // The groups are appended as they stand, so they must be whole code and value lines ending
    // with a line feed; otherwise the "0" of the next entity would run into the last value.
    return "0\n" + std::string(kind) + "\n8\n" + std::string(layer) + "\n" + std::string(groups);
}

std::string ascii_dxf(const std::string& entities) {
    return "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
           "0\nENDSEC\n0\nEOF\n";
}

std::string line(double x0, double y0, double x1, double y1, std::string_view layer = "0") {
    // std::to_string writes six decimals, so 2e12 arrives as 2000000000000.000000, and a value
    // below half a millionth would arrive as zero.
    return entity("LINE", layer,
                  "10\n" + std::to_string(x0) + "\n20\n" + std::to_string(y0) + "\n11\n" + std::to_string(x1) +
                      "\n21\n" + std::to_string(y1) + "\n");
}

std::expected<DxfSketchImport, CadError> import_text(const std::string& text) {
    // Runs reading and importing one after the other without a file on disk. The reader's error is
    // a plain text and gets a prefix of its own here, so a failing test shows which of the two
    // stages refused the input.
    auto drawing = read_dxf_bytes(text);
    if (!drawing) return std::unexpected(CadError::other("reader: " + drawing.error()));
    return import_dxf_drawing(*drawing, "mem.dxf");
}

// The imported geometry of one kind, without the sketch's origin. The sketch keeps its
// entities by id, so the order is not the file's.
template <class G>
std::vector<G> all_of(const sk::Sketch& s) {
    std::vector<G> out;
    for (const auto& [id, e] : s.entities) {
        if (id == s.origin) continue;
        // Checked for every entity but the origin, not just for those of kind G: imported geometry
        // comes in fixed and is not construction geometry.
        EXPECT_TRUE(e.fixed);
        EXPECT_FALSE(e.construction);
        if (const G* g = std::get_if<G>(&e.geo)) out.push_back(*g);
    }
    return out;
}

std::size_t imported_entities(const sk::Sketch& s) {
    // Subtracts the origin only if the sketch holds it, so the unsigned count cannot wrap around
    // in a sketch without one.
    return s.entities.size() - (s.entities.contains(s.origin) ? 1 : 0);
}

// Arc ends are computed from angles and may miss the exact decimal by rounding, which the 1e-9
// allows for.
void expect_near(const Vec2& a, const Vec2& b) {
    EXPECT_NEAR(a[0], b[0], 1e-9);
    EXPECT_NEAR(a[1], b[1], 1e-9);
}

// ---- whole files written by an outside DXF writer -------------------------------------------------

class DxfFixtureTest : public ::testing::TestWithParam<const char*> {};

// Runs once for the ASCII and once for the binary file with the same expectations, so both forms
// must give the same sketch and the same skip list.
TEST_P(DxfFixtureTest, ImportsTheGeometryAndListsTheRest) {
    auto result = import_sketch_dxf(kData / GetParam());
    ASSERT_TRUE(result) << result.error().to_string();
    // Counts entities of the file, not of the sketch. The six become nine sketch entities, since
    // the open polyline gives two lines and the closed one three.
    EXPECT_EQ(result->imported, 6u);
    // The last field is the entity's position in the file, counted from 0 with the imported ones
    // included, which is why 9 is missing between 8 and 10. ARC is an accepted kind and is skipped
    // here for its layer alone.
    const std::vector<SkippedDxfEntity> skipped{
        {"TEXT", "TEXT is not sketch geometry", 5},
        {"ARC", "entity is on the dimensions annotation layer", 6},
        {"TEXT", "TEXT is not sketch geometry", 7},
        {"LINE", "entity is Engineering paper presentation scaffolding", 8},
        {"ELLIPSE", "entity type is not supported by sketch import", 10},
        {"LWPOLYLINE", "bulge segments are not supported in v1", 11},
    };
    EXPECT_EQ(result->skipped, skipped);

    EXPECT_EQ(imported_entities(result->sketch), 9u);
    // The Z of 50 at the first line's end is dropped; the closed polyline gets its closing segment.
    EXPECT_THAT(
        all_of<sk::Line>(result->sketch),
        UnorderedElementsAre(sk::Line{{0, 0}, {10, 0}}, sk::Line{{0, 0}, {4, 0}}, sk::Line{{4, 0}, {4, 3}},
                             sk::Line{{10, 0}, {14, 0}}, sk::Line{{14, 0}, {14, 3}}, sk::Line{{14, 3}, {10, 0}}));
    const auto arcs = all_of<sk::Arc>(result->sketch);
    ASSERT_EQ(arcs.size(), 1u);
    // A quarter circle of radius 2, running counter-clockwise from 0 to 90 degrees.
    expect_near(arcs[0].center, {5, 5});
    expect_near(arcs[0].start, {7, 5});
    expect_near(arcs[0].end, {5, 7});
    // The full-turn arc is a circle.
    EXPECT_THAT(all_of<sk::Circle>(result->sketch),
                UnorderedElementsAre(sk::Circle{{-3, 4}, 1.5}, sk::Circle{{20, 20}, 10}));
}

INSTANTIATE_TEST_SUITE_P(AsciiAndBinary, DxfFixtureTest, ::testing::Values("sketch_ascii.dxf", "sketch_binary.dxf"));

// ---- accepted kinds -------------------------------------------------------------------------------

TEST(DxfImport, MirroredArcAndCircleComeIntoTheSketchSeenFromAbove) {
    // An extrusion of (0, 0, -1) turns the entity's own x axis round, so each x in its record is
    // negated in the sketch.
    const std::string down = "210\n0\n220\n0\n230\n-1\n";
    auto result = import_text(ascii_dxf(entity("ARC", "0", "10\n10\n20\n5\n40\n2\n50\n0\n51\n90\n" + down) +
                                        entity("CIRCLE", "0", "10\n10\n20\n5\n40\n3\n" + down)));
    ASSERT_TRUE(result) << result.error().to_string();
    const auto arcs = all_of<sk::Arc>(result->sketch);
    ASSERT_EQ(arcs.size(), 1u);
    // In its own axes the arc runs from (12, 5) to (10, 7), which mirrors to (-12, 5) and (-10,
    // 7). Mirroring reverses the direction, so the two ends are swapped and the arc is
    // counter-clockwise again, from 90 to 180 degrees about (-10, 5).
    expect_near(arcs[0].center, {-10, 5});
    expect_near(arcs[0].start, {-10, 7});
    expect_near(arcs[0].end, {-12, 5});
    EXPECT_THAT(all_of<sk::Circle>(result->sketch), UnorderedElementsAre(sk::Circle{{-10, 5}, 3}));
}

TEST(DxfImport, FullTurnArcsOfAnySizeBecomeCircles) {
    // From 30 to 390 degrees both ends are the same point up to rounding, and that rounding grows
    // with the radius, so the full turn has to be recognised at each of these scales. An arc from
    // 45 to 45 is no full turn and is refused in MalformedEntitiesFailNamingTheirIndex.
    for (const double r : {10.0, 5000.0, 1e-3}) {
        auto result = import_text(
            ascii_dxf(entity("ARC", "0", "10\n1\n20\n2\n40\n" + std::to_string(r) + "\n50\n30\n51\n390\n")));
        ASSERT_TRUE(result) << r << ": " << result.error().to_string();
        EXPECT_EQ(imported_entities(result->sketch), 1u);
        EXPECT_THAT(all_of<sk::Circle>(result->sketch), UnorderedElementsAre(sk::Circle{{1, 2}, r}));
    }
}

TEST(DxfImport, PolylineSegmentsAndBulges) {
    // The vertices (0, 0), (4, 0) and (4, 3). A code 42 after a vertex is the bulge of the segment
    // that starts there, so appending one to this text gives it to the last vertex.
    const std::string three = "10\n0\n20\n0\n10\n4\n20\n0\n10\n4\n20\n3\n";
    auto open_bulged_end = import_text(ascii_dxf(entity("LWPOLYLINE", "0", three + "42\n0.5\n")));
    ASSERT_TRUE(open_bulged_end) << open_bulged_end.error().to_string();
    EXPECT_EQ(imported_entities(open_bulged_end->sketch), 2u) << "the last vertex starts no segment";
    EXPECT_EQ(open_bulged_end->imported, 1u);

    // Once the polyline is closed, its last vertex starts the segment back to the first, so the
    // bulge counts. The polyline is then skipped as a whole: its two straight segments are not
    // imported either.
    auto closed_bulged_end = import_text(ascii_dxf(entity("LWPOLYLINE", "0", "70\n1\n" + three + "42\n0.5\n")));
    ASSERT_TRUE(closed_bulged_end);
    EXPECT_EQ(imported_entities(closed_bulged_end->sketch), 0u);
    EXPECT_EQ(closed_bulged_end->skipped,
              (std::vector<SkippedDxfEntity>{{"LWPOLYLINE", "bulge segments are not supported in v1", 0}}));

    // A bulge of 1e-13 is taken as straight, so rounding noise does not cost the polyline.
    auto tiny_bulge = import_text(ascii_dxf(entity("LWPOLYLINE", "0", "10\n0\n20\n0\n42\n1e-13\n10\n1\n20\n0\n")));
    ASSERT_TRUE(tiny_bulge);
    EXPECT_EQ(imported_entities(tiny_bulge->sketch), 1u);
}

TEST(DxfImport, ExtrusionTolerances) {
    // A sideways part of 1e-10 against a z of 1 still counts as lying in the XY plane.
    auto tilted_a_little = import_text(ascii_dxf(entity("CIRCLE", "0", "10\n0\n20\n0\n40\n1\n210\n1e-10\n230\n1\n")));
    EXPECT_TRUE(tilted_a_little);
    // This normal has no sideways part, but at a length of 1e-13 it is too short to give a
    // direction, so it is refused like a tilted one.
    auto flat_normal = import_text(ascii_dxf(entity("CIRCLE", "0", "10\n0\n20\n0\n40\n1\n230\n1e-13\n")));
    ASSERT_FALSE(flat_normal);
    EXPECT_EQ(flat_normal.error().to_string(), "DXF entity 0 malformed: CIRCLE must lie in the XY plane");
}

// ---- malformed accepted entities fail the whole import --------------------------------------------

TEST(DxfImport, MalformedEntitiesFailNamingTheirIndex) {
    struct Case {
        std::string entity;
        std::string detail;
    };
    // The words nan and inf pass the reader as numbers and are refused only by the import, as the
    // entity index in the error shows. Coordinates and radii may go up to 1e12, hence the 2e12 and
    // 1e13. Vertices are numbered from 0. In the last case the second and third vertex are the
    // same point, which would make a segment without length.
    const std::vector<Case> cases{
        {line(0, 0, 0, 0), "LINE has coincident endpoints"},
        {entity("LINE", "0", "10\nnan\n20\n0\n11\n1\n21\n1\n"), "LINE start is not finite"},
        {line(0, 0, 2e12, 0), "LINE end is further than 1000000000000 from the origin"},
        {entity("ARC", "0", "10\ninf\n20\n0\n40\n1\n"), "ARC center is not finite"},
        {entity("ARC", "0", "10\n0\n20\n0\n40\n0\n50\n0\n51\n90\n"),
         "ARC radius must be finite, positive and at most 1000000000000"},
        {entity("CIRCLE", "0", "10\n0\n20\n0\n40\n2e12\n"),
         "CIRCLE radius must be finite, positive and at most 1000000000000"},
        {entity("ARC", "0", "10\n0\n20\n0\n40\n1\n50\nnan\n51\n90\n"), "ARC start angle is not finite"},
        {entity("ARC", "0", "10\n0\n20\n0\n40\n1\n50\n0\n51\n-inf\n"), "ARC end angle is not finite"},
        {entity("ARC", "0", "10\n0\n20\n0\n40\n1\n50\n45\n51\n45\n"), "ARC has coincident endpoints"},
        {entity("ARC", "0", "10\n0\n20\n0\n40\n1\n210\n0\n220\n1\n230\n0\n"), "ARC must lie in the XY plane"},
        {entity("LWPOLYLINE", "0", "10\n0\n20\n0\n"), "LWPOLYLINE needs at least two vertices"},
        {entity("LWPOLYLINE", "0", "10\n0\n20\n0\n10\n1\n20\nnan\n"), "LWPOLYLINE vertex 1 is not finite"},
        {entity("LWPOLYLINE", "0", "10\n0\n20\n0\n10\n1e13\n20\n0\n"),
         "LWPOLYLINE vertex 1 is further than 1000000000000 from the origin"},
        {entity("LWPOLYLINE", "0", "10\n0\n20\n0\n42\ninf\n10\n1\n20\n0\n"), "LWPOLYLINE vertex 0 bulge is not finite"},
        {entity("LWPOLYLINE", "0", "10\n0\n20\n0\n10\n1\n20\n0\n10\n1\n20\n0\n"),
         "LWPOLYLINE has coincident endpoints"},
    };
    for (const Case& c : cases) {
        // A good line first: the failure names the second entity and drops the first.
        auto result = import_text(ascii_dxf(line(0, 0, 1, 0) + c.entity));
        ASSERT_FALSE(result) << c.detail;
        EXPECT_EQ(result.error().kind(), CadError::Kind::Other);
        EXPECT_EQ(result.error().to_string(), "DXF entity 1 malformed: " + c.detail);
    }
}

// ---- skipped entities -----------------------------------------------------------------------------

TEST(DxfImport, LayersAreMatchedIgnoringCase) {
    // Apart from case, the dimensions layer must match as a whole name: DIMENSIONS2 is a different
    // layer, so its line is imported, as is the one on Notes.
    auto result = import_text(ascii_dxf(entity("ARC", "dimensions", "10\n0\n20\n0\n40\n1\n50\n0\n51\n90\n") +
                                        entity("TEXT", "dimensions") + line(0, 0, 1, 1, "Engineering_Title") +
                                        entity("POINT", "engineering_FRAME") + line(0, 0, 1, 1, "Hole_Callouts") +
                                        line(0, 0, 1, 1, "DIMENSIONS2") + line(0, 0, 2, 2, "Notes")));
    ASSERT_TRUE(result) << result.error().to_string();
    // An entity gets one reason even when two apply: the TEXT is reported for its kind although
    // its layer alone would rule it out, as it does for the ARC. The layer is quoted in the
    // spelling of the file.
    const std::vector<SkippedDxfEntity> skipped{
        {"ARC", "entity is on the dimensions annotation layer", 0},
        {"TEXT", "TEXT is not sketch geometry", 1},
        {"LINE", "entity is Engineering paper presentation scaffolding", 2},
        {"POINT", "entity is Engineering paper presentation scaffolding", 3},
        {"LINE", "entity is on the Hole_Callouts annotation layer", 4},
    };
    EXPECT_EQ(result->skipped, skipped);
    EXPECT_EQ(result->imported, 2u);
}

TEST(DxfImport, KindNamesOfSkipRecords) {
    // On the left is the name as the reader gives it, on the right the one a skip record shows.
    // The dimension variants fall together as DIMENSION, MTEXT stays apart from TEXT, and an empty
    // name becomes UNKNOWN so that the record is not blank.
    const std::vector<std::pair<std::string, std::string>> names{{"LWPOLYLINE", "LWPOLYLINE"},
                                                                 {"DIMENSION", "DIMENSION"},
                                                                 {"ARC_DIMENSION", "DIMENSION"},
                                                                 {"LinearDimension", "DIMENSION"},
                                                                 {"TEXT", "TEXT"},
                                                                 {"", "UNKNOWN"},
                                                                 {"MTEXT", "MTEXT"},
                                                                 {"SPLINE", "SPLINE"}};
    for (const auto& [reader, shown] : names) EXPECT_EQ(dxf_entity_kind_name(reader), shown) << reader;

    // These entities carry a layer and no geometry. That is no error, because a kind that is
    // skipped is not checked for coordinates.
    auto result = import_text(ascii_dxf(entity("DIMENSION", "0") + entity("MTEXT", "0") + entity("INSERT", "0")));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->skipped,
              (std::vector<SkippedDxfEntity>{{"DIMENSION", "DIMENSION is not sketch geometry", 0},
                                             {"MTEXT", "entity type is not supported by sketch import", 1},
                                             {"INSERT", "entity type is not supported by sketch import", 2}}));
}

TEST(DxfImport, AFileWithoutEntitiesGivesAnEmptySketch) {
    // The ENTITIES section is present but empty, which counts as a successful import of nothing.
    auto result = import_text(ascii_dxf(""));
    ASSERT_TRUE(result);
    EXPECT_EQ(imported_entities(result->sketch), 0u);
    EXPECT_TRUE(result->skipped.empty());
    EXPECT_EQ(result->imported, 0u);
}

TEST(DxfImport, EntitiesOutsideTheEntitiesSectionAreNotImported) {
    // The line in the block ends at (5, 5) and the one in ENTITIES at (1, 0), so the end's x tells
    // which one was kept. This text has no HEADER section and still reads.
    const std::string blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n" + line(0, 0, 5, 5) + "0\nENDBLK\n0\nENDSEC\n";
    auto drawing = read_dxf_bytes(blocks + "0\nSECTION\n2\nENTITIES\n" + line(0, 0, 1, 0) + "0\nENDSEC\n0\nEOF\n");
    ASSERT_TRUE(drawing) << drawing.error();
    ASSERT_EQ(drawing->entities.size(), 1u);
    EXPECT_EQ(drawing->entities[0].second.x, 1.0);
}

// ---- limits ---------------------------------------------------------------------------------------

TEST(DxfImport, AtMostAMillionEntitiesAreExamined) {
    DxfDrawing drawing;
    // Building the drawing directly leaves the reader out, so only the import's own count is at
    // work. Default entities are of no accepted kind, so each one lands in the skip list, whose
    // size shows that all of them were examined.
    drawing.entities.resize(kDxfEntityLimit);
    auto at_limit = import_dxf_drawing(drawing, "many.dxf");
    ASSERT_TRUE(at_limit);
    EXPECT_EQ(at_limit->skipped.size(), kDxfEntityLimit);
    // One entity above the limit refuses the import as a whole, and the million before it give no
    // partial result.
    drawing.entities.emplace_back();
    auto over = import_dxf_drawing(drawing, "many.dxf");
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().to_string(), "DXF import failed (many.dxf): the file holds more than 1000000 entities");
}

TEST(DxfRead, RecordGuardCountsGroupZeroCodeLines) {
    std::string text;
    // Fills the text with exactly the permitted number of records, half of them with a padded code
    // and CR LF, since both spellings must count. Each check below appends one ending to this
    // text, so a single further counted record is enough to refuse it.
    for (std::size_t i = 0; i < kDxfRecordLimit; ++i) text += (i % 2 == 0) ? " 0 \r\nX\r\n" : "0\nX\n";
    EXPECT_TRUE(check_dxf_record_count(text));
    EXPECT_TRUE(check_dxf_record_count(text + "0")) << "a code line without its line feed is not examined";
    EXPECT_TRUE(check_dxf_record_count(text + "\t\n\n")) << "a blank code line counts nothing";
    EXPECT_TRUE(check_dxf_record_count(text + "\v0\nX\n")) << "vertical tab is not white space";
    const auto over = check_dxf_record_count(text + "0\nX");
    ASSERT_FALSE(over) << "a code line whose value line has no line feed is examined";
    EXPECT_EQ(over.error(), "the file holds more than 2000000 records");
    // The guard refuses before the reader parses anything.
    EXPECT_EQ(read_dxf_bytes(text + "0\nX\n").error(), "the file holds more than 2000000 records");
}

TEST(DxfRead, BinaryFilesAreRecognisedAndSizeLimited) {
    EXPECT_TRUE(dxf_is_binary("AutoCAD Binary DXF\r\n\x1a"));
    // The leading words are enough without the control bytes behind them, so a file with a damaged
    // sentinel is still treated as binary and gets an error text that says so.
    EXPECT_TRUE(dxf_is_binary("AutoCAD Binary DXF"));
    // DXB counts as binary too, although read_dxf_bytes() then refuses it with a text of its own.
    EXPECT_TRUE(dxf_is_binary("AutoCAD DXB 1.0\n"));
    EXPECT_FALSE(dxf_is_binary("AutoCAD\nBinary DXF"));
    EXPECT_FALSE(dxf_is_binary("0\nSECTION\n"));

    // The 18 characters of the name, CR LF and 0x1A make 21 bytes. The zero byte that completes
    // the sentinel comes from the resize() below.
    std::string big("AutoCAD Binary DXF\r\n\x1a", 21);
    // The limit is 32 * 1024 * 1024 = 33554432 bytes. A file of exactly that size still reaches
    // the reader; one byte more is refused for its size.
    big.resize(kDxfBinaryLimit, '\0');
    const auto at_limit = read_dxf_bytes(big);
    ASSERT_FALSE(at_limit);  // zeros are no drawing, but the reader saw them
    EXPECT_EQ(at_limit.error().find("binary DXF files above"), std::string::npos) << at_limit.error();
    big.push_back('\0');
    EXPECT_EQ(read_dxf_bytes(big).error(),
              "binary DXF files above 33554432 bytes are not supported; save it as ASCII DXF");
}

// The reader counts while it reads and stops at the first limit passed, with that limit's text:
// the vertices of the polylines (one polyline or several), the entities, and, in binary files,
// which have no guard before the reader, the records. Each at its limit still reads.
TEST(DxfRead, LimitsAreCountedWhileReading) {
    // Each vertex takes 10 bytes of text, which is what reserve() is given, so a million of them
    // are built without regrowing the string.
    const auto vertices = [](std::size_t n) {
        std::string groups;
        groups.reserve(10 * n);
        for (std::size_t k = 0; k < n; ++k) groups += "10\n0\n20\n0\n";
        return groups;
    };
    const std::string vertex_refusal = "the file holds more than 1000000 polyline vertices";
    const auto one = read_dxf_bytes(ascii_dxf(entity("LWPOLYLINE", "0", vertices(kDxfVertexLimit))));
    ASSERT_TRUE(one) << one.error();
    EXPECT_EQ(one->entities[0].vertices.size(), kDxfVertexLimit);
    EXPECT_EQ(read_dxf_bytes(ascii_dxf(entity("LWPOLYLINE", "0", vertices(kDxfVertexLimit + 1)))).error(),
              vertex_refusal);
    // With 500000 and 500001 vertices neither polyline passes the limit alone, but their sum of
    // 1000001 does, so the count has to run on from one entity to the next.
    EXPECT_EQ(read_dxf_bytes(ascii_dxf(entity("LWPOLYLINE", "0", vertices(kDxfVertexLimit / 2)) +
                                       entity("LWPOLYLINE", "0", vertices(kDxfVertexLimit / 2 + 1))))
                  .error(),
              vertex_refusal);
    // Vertices of other kinds are no polyline's.
    EXPECT_TRUE(read_dxf_bytes(ascii_dxf(entity("POINT", "0", vertices(kDxfVertexLimit + 1)))));

    // The entity limit on small numbers; the import's own limit is the same count.
    const std::string points = "0\nPOINT\n0\nPOINT\n0\nPOINT\n";
    // The middle value is the entity limit; SIZE_MAX keeps the other two limits from being
    // reached.
    const DxfReadLimits three{SIZE_MAX, 3, SIZE_MAX};
    EXPECT_TRUE(parse_dxf(ascii_dxf(points), three));
    EXPECT_EQ(parse_dxf(ascii_dxf(points + "0\nLINE\n"), three).error(), "the file holds more than 3 entities");

    const std::string sentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
    // A binary group 0: the code as two bytes, then the text and a closing zero byte. The length 2
    // is passed explicitly because a string built from the literal alone would stop at its first
    // zero.
    const auto group0 = [](std::string_view text) { return std::string("\0\0", 2) + std::string(text) + '\0'; };
    // Builds a binary file with one section of n equal records; the section's name follows as
    // group 2, low byte first. The 32 spare bytes leave room for the ENDSEC and EOF groups, which
    // take 9 + 6 = 15.
    const auto binary = [&](std::string_view section, std::string_view record, std::size_t n) {
        std::string out = sentinel + group0("SECTION") + std::string("\2\0", 2) + std::string(section) + '\0';
        const std::string one = group0(record);
        out.reserve(out.size() + one.size() * n + 32);
        for (std::size_t i = 0; i < n; ++i) out += one;
        return out + group0("ENDSEC") + group0("EOF");
    };
    // SECTION, ENDSEC and EOF are records too.
    const std::size_t headers = kDxfRecordLimit - 3;
    // In HEADER the X records are not entities, whose lower limit of 1000000 would otherwise
    // refuse the file first. 1999997 of them and the three others make exactly 2000000 records.
    EXPECT_TRUE(read_dxf_bytes(binary("HEADER", "X", headers)));
    EXPECT_EQ(read_dxf_bytes(binary("HEADER", "X", headers + 1)).error(), "the file holds more than 2000000 records");
    // The records that frame the section are not counted as entities, so three POINT records just
    // fit the limit of 3.
    EXPECT_TRUE(parse_dxf(binary("ENTITIES", "POINT", 3), three));
    EXPECT_EQ(parse_dxf(binary("ENTITIES", "POINT", 4), three).error(), "the file holds more than 3 entities");
}

// ---- damaged files --------------------------------------------------------------------------------

TEST(DxfRead, MalformedInputIsAnErrorText) {
    // The length of 22 includes the closing zero byte, so the first group starts at byte 22, the
    // offset named in some of the errors below.
    const std::string sentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
    // The SECTION group takes 10 bytes and the name group 11. In the cases that use this, a LINE
    // group of 7 bytes follows, so the group after it starts at 22 + 21 + 7 = 50.
    const std::string section_start = std::string("\0\0SECTION\0\x02\0ENTITIES\0", 21);
    struct Case {
        std::string name;
        std::string bytes;
        std::string error;
    };
    const std::vector<Case> cases{
        {"empty", "", "the file is empty"},
        {"code is a word", "0\nSECTION\nabc\nENTITIES\n", "line 3: not a group code"},
        {"unknown code", "0\nSECTION\n2\nENTITIES\n5000\nx\n", "line 5: unknown group code 5000"},
        {"NaN code", "nan\nSECTION\n", "line 1: not a group code"},
        {"code without value", "0\nSECTION\n2\n", "line 3: a group code without a value"},
        {"number is text", ascii_dxf(entity("LINE", "0", "10\nten\n")), "line 20: group code 10 needs a number"},
        {"huge integer", ascii_dxf(entity("LINE", "0", "70\n99999999999999999999\n")),
         "line 20: group code 70 needs an integer"},
        {"ends inside entities", "0\nSECTION\n2\nENTITIES\n" + line(0, 0, 1, 1),
         "the file ends inside the ENTITIES section"},
        {"group before entity", "0\nSECTION\n2\nENTITIES\n8\n0\n", "line 5: group code 8 before the first entity"},
        {"DXB", "AutoCAD DXB 1.0\r\n\x1a", "DXB files are not supported"},
        {"damaged sentinel", "AutoCAD Binary DXF\r\n\x1b", "the binary DXF sentinel is damaged"},
        {"binary odd code byte", sentinel + std::string(1, '\0'), "byte 22: truncated group code"},
        {"binary unterminated text", sentinel + std::string("\0\0SECT", 6), "byte 22: truncated value of group code 0"},
        {"binary short real", sentinel + section_start + std::string("\0\0LINE\0\x0a\0\0\0", 11),
         "byte 50: truncated value of group code 10"},
        {"binary lying chunk length", sentinel + section_start + std::string("\0\0LINE\0\x36\x01\xff\x01", 11),
         "byte 50: truncated value of group code 310"},
        {"binary unknown code", sentinel + section_start + std::string("\0\0LINE\0\x88\x13", 9),
         "byte 50: unknown group code 5000"},
    };
    for (const Case& c : cases) {
        const auto result = read_dxf_bytes(c.bytes);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error(), c.error) << c.name;
    }
    // A vertex count claiming billions allocates nothing: only the vertices present are read.
    auto lying_count =
        read_dxf_bytes(ascii_dxf(entity("LWPOLYLINE", "0", "90\n2000000000\n10\n0\n20\n0\n10\n1\n20\n0\n")));
    ASSERT_TRUE(lying_count) << lying_count.error();
    EXPECT_EQ(lying_count->entities.at(0).vertices.size(), 2u);
}

TEST(DxfImport, FileErrorsNameThePath) {
    test::TempDir dir;
    // The path appears twice in the error, once in the import's prefix and once in the reason
    // itself.
    const auto folder = import_sketch_dxf(dir.path());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().to_string(),
              "DXF import failed (" + dir.path().string() + "): " + dir.path().string() + " is not a regular file");
    // The text stops after a code, so the reader fails with a line number only; the import puts
    // the path in front of it.
    const fs::path bad = dir.write("bad.dxf", "0\nSECTION\n2\n");
    EXPECT_EQ(import_sketch_dxf(bad).error().to_string(),
              "DXF import failed (" + bad.string() + "): line 3: a group code without a value");
}

// Cut and damaged copies of real files: every one ends in a result or one of the import's texts.
TEST(DxfImport, TruncatedAndFlippedFilesNeverCrash) {
    for (const char* name : {"sketch_ascii.dxf", "sketch_binary.dxf"}) {
        const std::string bytes = test::read_all(kData / name);
        const auto check = [&](const std::string& damaged, std::string_view what, std::size_t at) {
            // Any error of the reader is an acceptable end here. Only damaged copies that still
            // read go on to the import, which may then fail only over a malformed entity.
            auto drawing = read_dxf_bytes(damaged);
            if (!drawing) return;
            auto result = import_dxf_drawing(*drawing, "cut.dxf");
            if (!result) {
                EXPECT_TRUE(result.error().to_string().starts_with("DXF entity ")) << name << what << at;
            }
        };
        // Cuts at every seventh byte, beginning with the empty file, so that the ends fall within
        // codes and values as well as between them.
        for (std::size_t cut = 0; cut < bytes.size(); cut += 7) check(bytes.substr(0, cut), " cut at ", cut);
        // The fixed seed gives the same sequence in every run, so a failure reported at some
        // position can be repeated.
        std::mt19937 random(42);
        for (int n = 0; n < 1500; ++n) {
            std::string flipped = bytes;
            const std::size_t at = random() % bytes.size();
            // XOR with a single set bit from 0 to 7 changes exactly one bit. Each round starts
            // from a fresh copy, so the damage does not add up.
            flipped[at] = static_cast<char>(flipped[at] ^ (1u << (random() % 8)));
            check(flipped, " flipped at ", at);
        }
    }
}

}  // namespace
}  // namespace cad
