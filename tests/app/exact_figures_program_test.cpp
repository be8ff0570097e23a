// Figures read off the exact geometry, and drawings that follow the model:
// - on bodies of arcs and curved faces (a shaft of Ø40 with a rounded end turned 360 and 270
//   degrees, the filleted plate with its holes, a cylinder lying on its side), opened and rebuilt
//   through the application on the real kernel: the body's bounds, the Measure panel's box and
//   volume, and every overall dimension New Drawing puts on the standard views are the solid's
//   exact extents and volume;
// - the real program under test mode: the shaft's end view is dimensioned 40, not its faceted
//   outline's 39.98, in the state report, the exported PDF (pdftotext) and the DXF, and the 270
//   degree shaft's bounds read ±20;
// - a hole added to the saved plate under its drawing: Update views gives it its centre mark and
//   its "Ø6 THRU" callout, which the PDF prints, keeps those of the other holes and does not
//   bring back the one the user deleted;
// - an assembly drawing with its bill of materials placed, updated after a tall component is
//   added: the views that the front view grew into move clear of it and of the table, the status
//   names them, the sheet panel says nothing of retained geometry, and the PDF prints the new
//   row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "block_drawing.h"
#include "block_part.h"
#include "document/assembly_doc.h"
#include "document/document.h"
#include "document/history.h"
#include "drawing/dimension_measure.h"
#include "drawing/drawing_layout.h"
#include "drawing/sheet_composer.h"
#include "file_io/assembly_file.h"
#include "file_io/drawing_file.h"
#include "file_io/part_file.h"
#include "plate_drawing.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/export_validators.h"
#include "support/holed_plate.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/commands/command_executor.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/measure_panel.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using O = StandardViewOrientation;
constexpr double kPi = std::numbers::pi;

// ---- the bodies --------------------------------------------------------------------------------

constexpr double kShaftLength = 100, kShaftRadius = 20, kShaftRound = 5;

// A shaft along x: the profile from the axis up to r = 20 over its length, its far end rounded
// r5 (a quarter arc in the sketch, a ring-shaped face on the solid), turned `degrees` about x.
Document shaft(double degrees) {
    Document part = new_part_document("Shaft");
    sketch::Sketch s = sketch::new_sketch();
    const double l = kShaftLength, r = kShaftRadius, k = kShaftRound;
    for (const sketch::EntityGeo& geo :
         std::vector<sketch::EntityGeo>{sketch::Line{{0, 0}, {l, 0}}, sketch::Line{{l, 0}, {l, r - k}},
                                        sketch::Arc{{l - k, r - k}, {l, r - k}, {l - k, r}},
                                        sketch::Line{{l - k, r}, {0, r}}, sketch::Line{{0, r}, {0, 0}}})
        sketch::add_entity(s, sketch::Entity{geo});
    sketch::add_entity(s, sketch::Entity{sketch::Line{{0, 0}, {l, 0}}, true, false});
    const SketchId id =
        add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
    Revolve turn;
    turn.sketch = id;
    turn.axis_dir = {1, 0};
    turn.angle = degrees * kPi / 180;
    insert_feature_node(part, "Revolve1", std::move(turn));
    return part;
}

// The turned area's volume by Pappus: the cylinder to the round's start, then the round's strip
// u in [0, 5] under 15 + sqrt(25 - u^2), times the fraction of a turn.
double shaft_volume(double degrees) {
    const double r = kShaftRadius, k = kShaftRound, a = r - k;
    const double whole =
        kPi * r * r * (kShaftLength - k) + kPi * (a * a * k + 2 * a * (kPi * k * k / 4) + (k * k * k - k * k * k / 3));
    return whole * degrees / 360;
}

constexpr double kLying = 15, kLyingLength = 60;

// A cylinder of radius 15 lying along y: a circle on the front plane extruded 60.
Document lying_cylinder() {
    Document part = new_part_document("Roller");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_entity(s, sketch::Entity{sketch::Circle{{0, 0}, kLying}});
    const SketchId id =
        add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XZ}, false});
    ExtrudeBoss boss;
    boss.sketch = id;
    boss.distance = kLyingLength;
    insert_feature_node(part, "Extrude1", std::move(boss));
    return part;
}

struct Body {
    const char* name;
    std::function<Document()> part;
    Vec3 size;  // the exact extents along x, y and z
    double volume;
};

std::vector<Body> bodies() {
    const double plate = test::kPlateLength * test::kPlateWidth * test::kPlateThickness -
                         4 * (1 - kPi / 4) * test::kPlateRound * test::kPlateRound * test::kPlateThickness -
                         test::kPlateHoles * kPi * 25 * test::kPlateThickness;
    return {
        {"shaft turned 360 degrees", [] { return shaft(360); }, {100, 40, 40}, shaft_volume(360)},
        {"shaft turned 270 degrees", [] { return shaft(270); }, {100, 40, 40}, shaft_volume(270)},
        {"filleted plate with holes",
         [] { return test::holed_plate().part; },
         {test::kPlateLength, test::kPlateWidth, test::kPlateThickness},
         plate},
        {"cylinder on its side",
         lying_cylinder,
         {2 * kLying, kLyingLength, 2 * kLying},
         kPi * kLying * kLying * kLyingLength},
    };
}

// The model axis an overall dimension of a standard view measures along (the views' eye frames).
int measured_axis(O orientation, OverallAxis axis) {
    const bool width = axis == OverallAxis::Width;
    switch (orientation) {
        case O::Top: return width ? 0 : 1;
        case O::Right: return width ? 1 : 2;
        default: return width ? 0 : 2;
    }
}

// ---- the figures, through the application on the real kernel ------------------------------------

TEST(ExactFigures, BoundsMeasuresMassAndOverallDimensionsAreTheSolidsOwn) {
    for (const Body& body : bodies()) {
        SCOPED_TRACE(body.name);
        test::TempDir dir;
        const fs::path path = dir / "body.cadpart";
        ASSERT_TRUE(save_part_file(body.part(), path));
        std::optional<ui::AppState> state(ui::new_app_state(test::occt_services(), (dir / "appdata").string()));
        ui::open_document_file(*state, path, false);
        ASSERT_TRUE(test::settle(*state));
        ASSERT_FALSE(state->active_session().rebuild_result().shapes.empty()) << state->status_text;

        const ShapeHandle solid = state->active_session().rebuild_result().shapes.back();
        const auto box = state->kernel().exact_bounds(solid);
        ASSERT_TRUE(box);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(box->max[k] - box->min[k], body.size[k], 1e-6) << "axis " << k;

        const MeasureReport measured = ui::measure_panel(ui::ConstViewContext{*state});
        const auto row = [&](std::string_view label) -> std::string {
            for (const MeasureRow& r : measured.rows)
                if (r.label == label) return r.value + r.unit;
            return "(no row)";
        };
        EXPECT_EQ(row("Bounding box"),
                  fmt::format("{:.3f} x {:.3f} x {:.3f} mm", body.size[0], body.size[1], body.size[2]));
        const std::string volume = row("Volume");
        ASSERT_TRUE(volume.ends_with(" mm\u00b3")) << volume;
        EXPECT_NEAR(std::stod(volume), body.volume, 1.5e-3) << volume;

        ui::execute_app_command(*state, ui::AppCommand(ui::CommandKind::NewDrawing));
        ASSERT_TRUE(state->status_text.starts_with("Drawing sheet ready at")) << state->status_text;
        const DrawingSheetPage& page = drawing_mode_state(state->active_session()).working;
        std::size_t overall = 0;
        for (const Dimension& d : page.dimensions) {
            const auto* o = std::get_if<dimension_kind::Overall>(&d.kind);
            if (!o) continue;
            ++overall;
            const auto value = dimension_value(page.views, d);
            ASSERT_TRUE(value) << value.error();
            EXPECT_NEAR(*value, body.size[measured_axis(o->orientation, o->axis)], 1e-6)
                << "overall " << (o->axis == OverallAxis::Width ? "width" : "height") << " of view " << o->view;
        }
        EXPECT_EQ(overall, 3u) << "each model axis once";
    }
}

// ---- the drawings in the window -------------------------------------------------------------------

using ExactFiguresProgram = test::ProgramTest;

std::string export_status(QaRun& qa, const char* command, const fs::path& path) {
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", path.string()}});
    ok(qa, "command", {{"name", command}});
    return test::status_when(qa, [](const std::string& s) {
        return s.starts_with("Exported") || s.find("export failed") != std::string::npos;
    });
}

std::vector<double> dimension_values(const Json& drawing) {
    std::vector<double> out;
    for (const Json& d : drawing["dimensions"]) out.push_back(d["value"].is_number() ? d["value"].get<double>() : NAN);
    return out;
}

TEST_F(ExactFiguresProgram, AShaftsEndViewIsDimensionedItsDiameterInTheWindowThePdfAndTheDxf) {
    if (!test::export_validators_installed()) GTEST_SKIP() << "qpdf, poppler-utils or python3-ezdxf not installed";
    const fs::path whole = dir / "shaft.cadpart";
    const fs::path three_quarters = dir / "shaft270.cadpart";
    ASSERT_TRUE(save_part_file(shaft(360), whole));
    ASSERT_TRUE(save_part_file(shaft(270), three_quarters));
    START_PROGRAM(qa, dir, whole);
    ok(qa, "resize", {{"width", 1280}, {"height", 900}});
    ok(qa, "save");
    ASSERT_TRUE(status_of(ok(qa, "command", {{"name", "New Drawing"}})).starts_with("Drawing sheet ready at 1:"));
    const Json drawing = test::settled_state(qa)["data"]["drawing"];
    // Length, and the diameter twice: seen from the front and in the end view of the circles.
    const std::vector<double> values = dimension_values(drawing);
    EXPECT_EQ(std::ranges::count_if(values, [](double v) { return std::abs(v - 40) < 1e-6; }), 2)
        << drawing["dimensions"].dump(1);
    EXPECT_EQ(std::ranges::count_if(values, [](double v) { return std::abs(v - 100) < 1e-6; }), 1);

    const fs::path pdf = dir / "shaft.pdf";
    EXPECT_EQ(export_status(qa, "Export PDF", pdf), "Exported sheet " + pdf.string());
    const std::string text = test::checked_pdf_text(pdf);
    EXPECT_NE(text.find("40"), std::string::npos) << text;
    EXPECT_EQ(text.find("39.9"), std::string::npos) << "no faceted diameter\n" << text;
    const fs::path dxf = dir / "shaft.dxf";
    EXPECT_EQ(export_status(qa, "Export DXF", dxf), "Exported drawing " + dxf.string());
    test::audited_dxf(dxf);
    const std::string dxf_text = test::read_file(dxf).value_or("");
    EXPECT_NE(dxf_text.find("\n  1\r\n40\r\n"), std::string::npos) << "a text of 40";
    EXPECT_EQ(dxf_text.find("39.9"), std::string::npos) << "no faceted diameter in the DXF";

    // The shaft turned three quarters reads its own box, not its round's control points (21.648).
    ok(qa, "open", {{"path", three_quarters.string()}});
    const Json bounds = test::settled_state(qa)["data"]["part"]["bounds_mm"];
    ASSERT_TRUE(bounds.is_object()) << bounds.dump();
    for (int k = 1; k < 3; ++k) {
        EXPECT_NEAR(bounds["min"][k].get<double>(), -20, 1e-6) << k;
        EXPECT_NEAR(bounds["max"][k].get<double>(), 20, 1e-6) << k;
    }
    ok(qa, "quit", {{"discard", true}});
}

// The saved plate given a second Hole feature: a Ø6 through hole at (-11, 0), between the grid's
// holes.
void add_small_hole(const fs::path& part) {
    auto plate = load_part_file(part);
    ASSERT_TRUE(plate) << plate.error().to_string();
    sketch::Sketch point = sketch::new_sketch();
    sketch::add_entity(point, sketch::Entity{.geo = sketch::Point{{-11, 0}}});
    const PlaneRef top = plane_ref::Offset{.base = Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})),
                                           .distance = test::kPlateThickness};
    const SketchId sketch = add_sketch(*plate, SketchNode{"Sketch3", std::move(point), top, false});
    insert_feature_node(*plate, "Hole2",
                        Hole{.sketch = sketch, .kind = hole_kind::Through{.diameter = 6}, .wizard = std::nullopt});
    ASSERT_TRUE(save_part_file(*plate, part));
}

std::vector<std::string> callout_texts(const Json& drawing) {
    std::vector<std::string> out;
    for (const Json& a : drawing["annotations"]["annotations"])
        if (a.contains("HoleCallout")) out.push_back(a["HoleCallout"]["specification"]);
    return out;
}

std::size_t centre_marks(const Json& drawing) {
    return std::ranges::count_if(drawing["annotations"]["annotations"],
                                 [](const Json& a) { return a.contains("CenterMark"); });
}

TEST_F(ExactFiguresProgram, AHoleTheModelGainedGetsItsCentreMarkAndCalloutOnUpdate) {
    if (!test::export_validators_installed()) GTEST_SKIP() << "qpdf, poppler-utils or python3-ezdxf not installed";
    const test::PlateDrawing plate = test::saved_plate_drawing(dir.path());
    add_small_hole(plate.part);
    fs::create_directory(dir / "start");
    START_PROGRAM(qa, dir, test::saved_block_part(dir / "start"));
    ok(qa, "resize", {{"width", 1280}, {"height", 900}});
    ok(qa, "open", {{"path", plate.drawing.string()}});
    const Json opened = test::settled_state(qa)["data"]["drawing"];
    ASSERT_TRUE(opened.is_object()) << "the drawing opens in drawing mode";
    const std::size_t marks = centre_marks(opened);
    EXPECT_EQ(marks, static_cast<std::size_t>(test::kPlateHoles));
    // One old hole's centre mark deleted from the centre-marks panel stays deleted.
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "center_annotation_edit_target"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "Center mark 1"}});
    EXPECT_EQ(status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Delete center annotation"}})),
              "Center mark deleted");
    EXPECT_EQ(centre_marks(test::settled_state(qa)["data"]["drawing"]), marks - 1);

    ok(qa, "click", {{"role", "Button"}, {"name", "Update views"}});
    const std::string updated =
        test::status_when(qa, [](const std::string& s) { return s.starts_with("Views updated"); });
    EXPECT_TRUE(updated.starts_with("Views updated from the saved part")) << updated;
    const Json drawing = test::settled_state(qa)["data"]["drawing"];
    EXPECT_EQ(centre_marks(drawing), marks) << "the new hole's, the others kept, the deleted one not back";
    std::vector<std::string> callouts = callout_texts(drawing);
    EXPECT_EQ(std::ranges::count(callouts, "\u00d86 THRU"), 1) << drawing["annotations"].dump(1);
    EXPECT_EQ(std::ranges::count(callouts, "\u00d810 THRU"),
              std::ranges::count(callout_texts(opened), "\u00d810 THRU"));

    const fs::path pdf = dir / "plate.pdf";
    EXPECT_EQ(export_status(qa, "Export PDF", pdf), "Exported sheet " + pdf.string());
    EXPECT_NE(test::checked_pdf_text(pdf).find("\u00d86 THRU"), std::string::npos);
    ok(qa, "quit", {{"discard", true}});
}

// The boxes of what a composed layer draws.
std::optional<SheetBox> layer_box(const DrawingSheet& sheet, std::string_view name, double scale) {
    std::optional<SheetBox> out;
    for (const Layer& layer : sheet.layers) {
        if (layer.name != name) continue;
        for (const DrawingEntity& e : layer.entities)
            if (const auto b = entity_bounds(e, scale)) {
                if (!out) out = *b;
                out->min = {std::min(out->min.x, b->min.x), std::min(out->min.y, b->min.y)};
                out->max = {std::max(out->max.x, b->max.x), std::max(out->max.y, b->max.y)};
            }
    }
    return out;
}

bool apart(const SheetBox& a, const SheetBox& b) {
    return a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
}

TEST_F(ExactFiguresProgram, AnAssemblyThatGrewMovesItsViewsClearAndSaysSoOnce) {
    if (!test::export_validators_installed()) GTEST_SKIP() << "qpdf, poppler-utils or python3-ezdxf not installed";
    fs::create_directory(dir / "start");
    const fs::path start = test::saved_block_part(dir / "start");
    fs::create_directory(dir / "asm");
    test::saved_box_part(dir / "asm", "block.cadpart", 120, 80, 40);
    test::saved_box_part(dir / "asm", "pin.cadpart", 10, 10, 30);
    const fs::path post = test::saved_box_part(dir / "asm", "post.cadpart", 30, 30, 150);
    AssemblyDoc assembly = new_assembly_document("Rig");
    new_component_instance(assembly, "Block", RelativePath{"block.cadpart"});
    find_component(assembly, new_component_instance(assembly, "Pin", RelativePath{"pin.cadpart"}))
        ->transform.translation = {30, 0, 40};
    const fs::path rig = dir / "asm" / "rig.cadasm";
    ASSERT_TRUE(save_assembly_file(assembly, rig));

    START_PROGRAM(qa, dir, start);
    ok(qa, "resize", {{"width", 1280}, {"height", 900}});
    ok(qa, "open", {{"path", rig.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "command", {{"name", "New Drawing"}});
    Json drawing = test::settled_state(qa)["data"]["drawing"];
    double right = -1e9, high = -1e9;
    for (const Json& v : drawing["views"]) {
        right = std::max(right, v["bounds"]["max"][0].get<double>());
        high = std::max(high, v["bounds"]["max"][1].get<double>());
    }
    // The table beside the views' top right corner, its title level with their top.
    ok(qa, "command", {{"name", "Place BOM"}});
    ok(qa, "drawing_click", {{"x_mm", right + 1}, {"y_mm", high}});
    const fs::path drawing_file = dir / "asm" / "rig.caddraw";
    ok(qa, "save_as", {{"path", drawing_file.string()}});

    // A post 150 tall inserted in the middle of the view: the model grows up and towards -y.
    ok(qa, "command", {{"name", "Return to model"}});
    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", post.string()}});
    ok(qa, "command", {{"name", "Insert Component"}});
    ok(qa, "click_viewport", {{"x", 0.5}, {"y", 0.5}});
    const Json inserted = test::settled_state(qa);
    const auto placed = [&] {
        for (const Json& c : inserted["data"]["assembly"]["components"])
            if (c["name"] == "post") return c["translation"];
        return Json();
    }();
    ASSERT_TRUE(placed.is_array()) << inserted["data"]["assembly"].dump(1);
    ok(qa, "pick_world", {{"x", placed[0]}, {"y", placed[1]}, {"z", placed[2].get<double>() + 75}});
    for (const auto& [field, value] : {std::pair{"Position X", "40"}, {"Position Y", "-40"}, {"Position Z", "40"}})
        ok(qa, "set_value", {{"name", field}, {"value", value}});
    ok(qa, "save");
    const Json back = ok(qa, "command", {{"name", "New Drawing"}});
    EXPECT_EQ(status_of(back),
              "Returned to this model's drawing; Views updated to match the model; moved to make room: top, iso");
    drawing = test::settled_state(qa)["data"]["drawing"];
    EXPECT_EQ(drawing["source_stale"], false);
    EXPECT_FALSE(test::qa_shows(qa, "Label",
                                "Model changed after this sheet was created. This drawing retains its saved geometry."))
        << "the sheet panel says what the status says";
    ok(qa, "save");

    // No view draws over another or over the table, in the window's page as the PDF prints it.
    auto saved = load_drawing_file(drawing_file);
    ASSERT_TRUE(saved) << saved.error().to_string();
    const DrawingSheetPage& page = saved->sheets[saved->active_sheet];
    const auto composed = compose_sheet(page);
    ASSERT_TRUE(composed) << composed.error().to_string();
    const auto table = layer_box(*composed, "BOM", page.pdf_options.scale);
    ASSERT_TRUE(table);
    std::vector<SheetBox> views;
    for (const DrawingView& v : page.views) views.push_back(*view_extents(v));
    for (std::size_t i = 0; i < views.size(); ++i) {
        EXPECT_TRUE(apart(views[i], *table)) << page.views[i].name << " over the bill of materials";
        for (std::size_t j = i + 1; j < views.size(); ++j)
            EXPECT_TRUE(apart(views[i], views[j])) << page.views[i].name << " over " << page.views[j].name;
    }
    const fs::path pdf = dir / "rig.pdf";
    EXPECT_EQ(export_status(qa, "Export PDF", pdf), "Exported sheet " + pdf.string());
    const std::string text = test::checked_pdf_text(pdf);
    for (const char* row : {"BILL OF MATERIALS", "block", "pin", "post"})
        EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
