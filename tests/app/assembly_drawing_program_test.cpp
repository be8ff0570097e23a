// The drawing of an assembly in the real program under test mode:
// - an assembly of two saved parts (a block and a pin standing on it, twice) opens and rebuilds;
//   New Drawing makes its standard drawing with a bill of materials of two rows, each component
//   knowing its row's item number; Auto Balloon puts one balloon per item on the isometric view,
//   and a second run finds every item ballooned;
// - an assembly of three saved parts (a plate, a shaft on it twice and a bushing), each held by a
//   mate: its drawing's BOM counts the shaft twice, a balloon numbers each item, and the BOM
//   dropped over a balloon moves clear of it; the PDF and the DXF (read back by pdftotext and
//   ezdxf) carry the rows, their quantities and the numbers, drawn after the views; then the
//   bushing is replaced by a collar (Delete, Insert Component) and both shafts moved, the
//   assembly saved and the drawing brought back: the BOM lists the collar, the bushing's balloon
//   goes with it, every balloon points at its component where it is now, and the exports agree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "block_drawing.h"
#include "block_part.h"
#include "document/assembly_doc.h"
#include "drawing/view_components.h"
#include "file_io/assembly_file.h"
#include "file_io/drawing_file.h"
#include "plate_shaft_bushing.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/export_validators.h"
#include "support/mate_faces.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using AssemblyDrawingProgram = test::ProgramTest;

TEST_F(AssemblyDrawingProgram, AutoBalloonNumbersEveryBomItemOnTheIsometricView) {
    fs::create_directory(dir / "start");
    const fs::path start = test::saved_block_part(dir / "start");
    fs::create_directory(dir / "asm");
    test::saved_box_part(dir / "asm", "block.cadpart", 120, 80, 40);
    test::saved_box_part(dir / "asm", "pin.cadpart", 10, 10, 30);
    AssemblyDoc assembly = new_assembly_document("Rig");
    new_component_instance(assembly, "Block", RelativePath{"block.cadpart"});
    for (double x : {-30.0, 30.0}) {
        const ComponentId pin = new_component_instance(assembly, "Pin", RelativePath{"pin.cadpart"});
        find_component(assembly, pin)->transform.translation = {x, 0, 40};
    }
    const fs::path rig = dir / "asm" / "rig.cadasm";
    ASSERT_TRUE(save_assembly_file(assembly, rig));

    START_PROGRAM(qa, dir, start);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "open", {{"path", rig.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const Json made = ok(qa, "command", {{"name", "New Drawing"}});
    ASSERT_EQ(made["mode"], "Drawing") << made.dump(2);
    Json drawing = test::settled_state(qa)["data"]["drawing"];
    ASSERT_TRUE(drawing["bom"].is_object()) << drawing.dump(2);
    ASSERT_EQ(drawing["bom"]["rows"].size(), 2u) << drawing["bom"].dump(2);
    EXPECT_EQ(drawing["bom"]["rows"][1]["quantity"], 2);

    EXPECT_EQ(status_of(ok(qa, "command", {{"name", "Auto Balloon"}})), "Auto Balloon placed 2 balloons on ISO");
    drawing = test::settled_state(qa)["data"]["drawing"];
    std::set<std::string> components;
    for (const Json& a : drawing["annotations"]["annotations"])
        if (a.contains("Balloon")) components.insert(a["Balloon"]["component"].get<std::string>());
    EXPECT_EQ(components.size(), 2u) << drawing["annotations"].dump(2);

    EXPECT_EQ(status_of(ok(qa, "command", {{"name", "Auto Balloon"}})),
              "Auto Balloon: every component in ISO has a balloon");
    ok(qa, "quit", {{"discard", true}});
}

namespace p = test::psb;

// The plate fixed at the origin, a shaft standing on its top over two of its holes, and the
// bushing over a third, each held there by a Coincident mate of its bottom with the plate's top.
fs::path save_plate_rig(const fs::path& dir, const test::PlateShaftBushing& parts) {
    AssemblyDoc assembly = new_assembly_document("Rig");
    const ComponentId plate = new_component_instance(assembly, "plate", RelativePath{"plate.cadpart"});
    find_component(assembly, plate)->fixed = true;
    const std::string top = test::face_key(parts.plate, {0, 0, 1});
    const auto standing = [&](const char* name, const fs::path& file, double x, double y) {
        const ComponentId id = new_component_instance(assembly, name, RelativePath{file.filename().string()});
        find_component(assembly, id)->transform.translation = {x, y, p::kPlateThickness};
        MateDef m;
        m.id = MateId::new_id();
        m.name = fmt::format("Coincident{}", assembly.mates.size() + 1);
        m.kind = mate_kind::Coincident{};
        m.a = {plate, EntityRef{MateEntityKind::Plane, top}};
        m.b = {id, EntityRef{MateEntityKind::Plane, test::face_key(file, {0, 0, -1})}};
        assembly.mates.push_back(std::move(m));
    };
    standing("shaft", parts.shaft, p::kHoleAt, p::kHoleAt);
    standing("shaft", parts.shaft, -p::kHoleAt, -p::kHoleAt);
    standing("bushing", parts.bushing, p::kHoleAt, -p::kHoleAt);
    const fs::path path = dir / "rig.cadasm";
    auto saved = save_assembly_file(assembly, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// The DXF as ezdxf reads it, one model-space entity a line in file order: its type, its layer,
// then for a TEXT its insertion point and text, for a CIRCLE its centre and radius, for a LINE
// its two ends.
struct DxfEntity {
    std::string type, layer, text;
    std::vector<double> numbers;
};
std::vector<DxfEntity> dxf_entities(const fs::path& path) {
    test::audited_dxf(path);
    const auto run =
        test::run_process(test::kPython3, {"-c",
                                           "import sys, ezdxf\n"
                                           "for e in ezdxf.readfile(sys.argv[1]).modelspace():\n"
                                           "    t, d = e.dxftype(), e.dxf\n"
                                           "    n = []\n"
                                           "    if t == 'TEXT': n = [d.insert.x, d.insert.y]\n"
                                           "    if t == 'CIRCLE': n = [d.center.x, d.center.y, d.radius]\n"
                                           "    if t == 'LINE': n = [d.start.x, d.start.y, d.end.x, d.end.y]\n"
                                           "    print(t, d.layer, *n, sep='\\t', end='')\n"
                                           "    print('\\t' + d.text if t == 'TEXT' else '')\n",
                                           path.string()});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::vector<DxfEntity> out;
    std::istringstream rows(run.out);
    for (std::string row; std::getline(rows, row);) {
        std::vector<std::string> cells;
        std::istringstream split(row);
        for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
        if (cells.size() < 2) continue;
        DxfEntity e{cells[0], cells[1], {}, {}};
        const std::size_t count = e.type == "TEXT" ? 2 : e.type == "CIRCLE" ? 3 : e.type == "LINE" ? 4 : 0;
        for (std::size_t i = 0; i < count && 2 + i < cells.size(); ++i) e.numbers.push_back(std::stod(cells[2 + i]));
        if (e.type == "TEXT" && cells.size() > 4) e.text = cells[4];
        out.push_back(std::move(e));
    }
    return out;
}

// The DXF's bill of materials holds `rows` ("item name quantity", read across each table row),
// its balloons the numbers `balloons`, both written after every view edge so that they are drawn
// over the views, and no balloon lies under the table.
void expect_bom_and_balloons_over_the_views(const fs::path& dxf, const std::vector<std::string>& rows,
                                            std::multiset<std::string> balloons) {
    const std::vector<DxfEntity> entities = dxf_entities(dxf);
    std::map<long, std::map<double, std::string>> table;  // row y (0.01 mm) -> x -> text
    std::multiset<std::string> numbers;
    std::size_t last_edge = 0, first_over = SIZE_MAX;
    double lo_x = 1e9, lo_y = 1e9, hi_x = -1e9, hi_y = -1e9;
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const DxfEntity& e = entities[i];
        if (e.layer == "VISIBLE" || e.layer == "HIDDEN") last_edge = i;
        if (e.layer != "BOM" && e.layer != "BALLOONS") continue;
        first_over = std::min(first_over, i);
        if (e.layer == "BALLOONS" && e.type == "TEXT") numbers.insert(e.text);
        if (e.layer == "BOM" && e.type == "TEXT") table[std::lround(e.numbers[1] * 100)][e.numbers[0]] = e.text;
        if (e.layer == "BOM" && e.type == "LINE") {
            lo_x = std::min({lo_x, e.numbers[0], e.numbers[2]});
            hi_x = std::max({hi_x, e.numbers[0], e.numbers[2]});
            lo_y = std::min({lo_y, e.numbers[1], e.numbers[3]});
            hi_y = std::max({hi_y, e.numbers[1], e.numbers[3]});
        }
    }
    std::vector<std::string> read;
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        std::string line;
        for (const auto& [x, text] : it->second) line += (line.empty() ? "" : " ") + text;
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) read.push_back(line);
    }
    EXPECT_EQ(read, rows);
    EXPECT_EQ(numbers, balloons);
    EXPECT_LT(last_edge, first_over) << "the table and the balloons are written after the views' edges";
    for (const DxfEntity& e : entities) {
        if (e.layer != "BALLOONS" || e.type != "CIRCLE") continue;
        const double x = e.numbers[0], y = e.numbers[1], r = e.numbers[2];
        const bool under = x + r > lo_x && x - r < hi_x && y + r > lo_y && y - r < hi_y;
        EXPECT_FALSE(under) << "a balloon at (" << x << ", " << y << ") under the table spanning (" << lo_x << ", "
                            << lo_y << ") to (" << hi_x << ", " << hi_y << ")";
    }
}

// The active sheet of a saved drawing, read back by the libraries.
DrawingSheetPage saved_sheet(const fs::path& path) {
    auto drawing = load_drawing_file(path);
    EXPECT_TRUE(drawing) << drawing.error().to_string();
    if (!drawing) return {};
    return drawing->sheets[drawing->active_sheet];
}

std::string export_status(QaRun& qa, const std::string& command, const fs::path& path) {
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", path.string()}});
    ok(qa, "command", {{"name", command}});
    return test::status_when(qa, [](const std::string& s) {
        return s.starts_with("Exported") || s.find("export failed") != std::string::npos;
    });
}

Json point(double x, double y, double z) { return {{"x", x}, {"y", y}, {"z", z}}; }

// The component of that name in the state report's assembly; null when there is none.
Json component_named(const Json& state, const std::string& name) {
    for (const Json& c : state["data"]["assembly"]["components"])
        if (c["name"] == name) return c;
    return nullptr;
}

// The BOM rows of the state report as "item name quantity".
std::vector<std::string> bom_rows(const Json& drawing) {
    std::vector<std::string> out;
    if (!drawing["bom"].is_object()) return out;
    for (const Json& row : drawing["bom"]["rows"])
        out.push_back(fmt::format("{} {} {}", row["index"].get<std::uint64_t>(),
                                  row["part_file_stem"].get<std::string>(), row["quantity"].get<std::uint64_t>()));
    return out;
}

// The BOM item number of every balloon of the sheet.
std::multiset<std::uint64_t> balloon_items(const DrawingSheetPage& page) {
    std::multiset<std::uint64_t> out;
    for (const DrawingAnnotation& a : page.annotations.annotations)
        if (const auto* b = std::get_if<drawing_annotation::Balloon>(&a)) {
            const auto item =
                page.bom ? page.bom->component_items.find(b->component) : decltype(page.bom->component_items.end()){};
            out.insert(page.bom && item != page.bom->component_items.end() ? item->second : 0);
        }
    return out;
}

TEST_F(AssemblyDrawingProgram, ABomAndBalloonsThroughExportAndAChangedAssembly) {
    if (!test::export_validators_installed()) GTEST_SKIP() << "qpdf, poppler-utils or python3-ezdxf not installed";
    fs::create_directory(dir / "start");
    const fs::path start = test::saved_block_part(dir / "start");
    fs::create_directory(dir / "rig");
    const test::PlateShaftBushing parts = test::saved_plate_shaft_bushing(dir / "rig");
    const fs::path collar = test::saved_box_part(dir / "rig", "collar.cadpart", 24, 24, 8);
    const fs::path rig = save_plate_rig(dir / "rig", parts);
    if (HasFailure()) return;

    START_PROGRAM(qa, dir, start);
    ok(qa, "resize", {{"width", 1280}, {"height", 900}});
    ok(qa, "open", {{"path", rig.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});

    // ---- The drawing: three BOM rows, the shaft twice; a balloon per item; the BOM placed
    const Json made = ok(qa, "command", {{"name", "New Drawing"}});
    ASSERT_EQ(made["mode"], "Drawing") << made.dump(2);
    Json drawing = test::settled_state(qa)["data"]["drawing"];
    EXPECT_EQ(bom_rows(drawing), (std::vector<std::string>{"1 plate 1", "2 shaft 2", "3 bushing 1"}));
    EXPECT_EQ(status_of(ok(qa, "command", {{"name", "Auto Balloon"}})), "Auto Balloon placed 3 balloons on ISO");
    double right = -1e9, high = -1e9;
    for (const Json& v : drawing["views"]) {
        right = std::max(right, v["bounds"]["max"][0].get<double>());
        high = std::max(high, v["bounds"]["max"][1].get<double>());
    }
    ok(qa, "command", {{"name", "Place BOM"}});
    ok(qa, "drawing_click", {{"x_mm", right + 20}, {"y_mm", high}});
    // Dropped over a balloon, the table moves clear of it.
    const std::string placed =
        test::status_when(qa, [](const std::string& s) { return s.starts_with("BOM") || s.starts_with("This"); });
    EXPECT_TRUE(placed.starts_with("BOM placed; moved ")) << placed;
    EXPECT_TRUE(placed.ends_with(" mm to keep clear of the balloons")) << placed;
    const fs::path drawing_file = dir / "rig" / "rig.caddraw";
    ok(qa, "save_as", {{"path", drawing_file.string()}});
    const DrawingSheetPage first = saved_sheet(drawing_file);
    ASSERT_TRUE(first.bom);
    EXPECT_EQ(balloon_items(first), (std::multiset<std::uint64_t>{1, 2, 3})) << "one balloon per item";

    // ---- PDF and DXF: the table's rows and quantities, the balloon numbers, over the views
    const fs::path pdf = dir / "rig.pdf";
    EXPECT_EQ(export_status(qa, "Export PDF", pdf), "Exported sheet " + pdf.string());
    const std::string text = test::checked_pdf_text(pdf);
    for (const char* row : {"BILL OF MATERIALS", "plate", "shaft", "bushing"})
        EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
    const fs::path dxf = dir / "rig.dxf";
    EXPECT_EQ(export_status(qa, "Export DXF", dxf), "Exported drawing " + dxf.string());
    expect_bom_and_balloons_over_the_views(dxf, {"1 plate 1", "2 shaft 2", "3 bushing 1"}, {"1", "2", "3"});

    // ---- The bushing replaced by a collar, one shaft moved to the free hole; saved
    ok(qa, "command", {{"name", "Return to model"}});
    ASSERT_EQ(test::settled_state(qa)["mode"], "Assembly");
    ok(qa, "standard_view", {{"name", "isometric"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    test::settled_state(qa);
    ok(qa, "pick_world", point(p::kHoleAt + 12.5, -p::kHoleAt, p::kPlateThickness + p::kBushingHeight));
    ok(qa, "command", {{"name", "Delete"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Yes"}});
    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", collar.string()}});
    ok(qa, "command", {{"name", "Insert Component"}});
    ok(qa, "click_viewport", {{"x", 0.5}, {"y", 0.5}});
    const Json inserted = component_named(test::settled_state(qa), "collar");
    ASSERT_TRUE(inserted.is_object());
    ok(qa, "pick_world",
       point(inserted["translation"][0].get<double>(), inserted["translation"][1].get<double>(),
             inserted["translation"][2].get<double>() + 8));
    ok(qa, "set_value", {{"name", "Position X"}, {"value", fmt::format("{}", p::kHoleAt)}});
    ok(qa, "set_value", {{"name", "Position Y"}, {"value", fmt::format("{}", -p::kHoleAt)}});
    ok(qa, "set_value", {{"name", "Position Z"}, {"value", fmt::format("{}", p::kPlateThickness)}});
    // Both shafts moved on, whichever carries the balloon: one to the free hole, one to its place.
    ok(qa, "pick_world", point(p::kHoleAt, p::kHoleAt + 5, p::kPlateThickness + p::kShaftLength));
    ok(qa, "set_value", {{"name", "Position X"}, {"value", fmt::format("{}", -p::kHoleAt)}});
    ok(qa, "pick_world", point(-p::kHoleAt, -p::kHoleAt + 5, p::kPlateThickness + p::kShaftLength));
    ok(qa, "set_value", {{"name", "Position X"}, {"value", fmt::format("{}", p::kHoleAt)}});
    ok(qa, "set_value", {{"name", "Position Y"}, {"value", fmt::format("{}", p::kHoleAt)}});
    const Json assembly = test::settled_state(qa)["data"]["assembly"];
    std::vector<std::string> names;
    for (const Json& c : assembly["components"]) names.push_back(c["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"plate", "shaft<1>", "shaft<2>", "collar"}));
    ok(qa, "save");

    // ---- The drawing brought back up to date: the BOM, the balloons and the views follow
    const Json back = ok(qa, "command", {{"name", "New Drawing"}});
    EXPECT_EQ(status_of(back),
              "Returned to this model's drawing; Views updated to match the model; 1 balloon removed "
              "with its component");
    drawing = test::settled_state(qa)["data"]["drawing"];
    EXPECT_EQ(bom_rows(drawing), (std::vector<std::string>{"1 plate 1", "2 shaft 2", "3 collar 1"}));
    EXPECT_EQ(status_of(ok(qa, "command", {{"name", "Auto Balloon"}})), "Auto Balloon placed 1 balloon on ISO");
    ok(qa, "save");
    const DrawingSheetPage second = saved_sheet(drawing_file);
    ASSERT_TRUE(second.bom);
    EXPECT_EQ(balloon_items(second), (std::multiset<std::uint64_t>{1, 2, 3}));
    // Every balloon points at an edge of its component where the component is now.
    for (const DrawingAnnotation& a : second.annotations.annotations) {
        const auto* balloon = std::get_if<drawing_annotation::Balloon>(&a);
        if (!balloon) continue;
        const auto hit = nearest_component_edge_point(second.views, {balloon->position.x, balloon->position.y}, 1e-6);
        EXPECT_TRUE(hit && hit->component == balloon->component)
            << "balloon " << second.bom->component_items.at(balloon->component) << " at (" << balloon->position.x
            << ", " << balloon->position.y << ") is off its component";
    }
    const fs::path pdf2 = dir / "changed.pdf";
    EXPECT_EQ(export_status(qa, "Export PDF", pdf2), "Exported sheet " + pdf2.string());
    const std::string changed = test::checked_pdf_text(pdf2);
    EXPECT_NE(changed.find("collar"), std::string::npos) << changed;
    EXPECT_EQ(changed.find("bushing"), std::string::npos) << changed;
    const fs::path dxf2 = dir / "changed.dxf";
    EXPECT_EQ(export_status(qa, "Export DXF", dxf2), "Exported drawing " + dxf2.string());
    expect_bom_and_balloons_over_the_views(dxf2, {"1 plate 1", "2 shaft 2", "3 collar 1"}, {"1", "2", "3"});
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
