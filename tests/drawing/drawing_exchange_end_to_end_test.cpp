// A drawing of a real part as the outside world reads it: a plate with holes built through the
// feature evaluator, projected by the kernel into a top view and a hatched section, a detail and
// dimensions, a revision row and a title block, on a legacy sheet and an engineering sheet. Saved
// and reopened, it is written as PDF (checked by qpdf and read back by pdftotext) and each sheet
// as DXF (audited by ezdxf); the files written before and after the reopening are the same.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "drawing/drawing_sheets.h"
#include "drawing/edge_reassociation.h"
#include "drawing/view_detail.h"
#include "drawing/view_refresh.h"
#include "drawing/view_section.h"
#include "drawing/view_section_place.h"
#include "file_io/drawing_file.h"
#include "file_io/dxf_export.h"
#include "file_io/pdf_export.h"
#include "geometry/occt/occt_kernel.h"
#include "plate_views.h"
#include "rebuilt_part.h"
#include "support/block_feature.h"
#include "support/drawing_pdf.h"
#include "support/drawing_save.h"
#include "support/fixtures.h"
#include "support/process.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace cad::test;

constexpr Point2 kTopOrigin{20, 150};
const HlrView kTop{{0, 0, 0}, {1, 0, 0}, {0, 0, -1}};
const Plane kCut{{0, 30, 5}, {1, 0, 0}, {0, 0, 1}};
constexpr const char* kPython = "/usr/bin/python3";

std::uint64_t bottom_edge(const DrawingView& view, double y) {
    for (std::uint64_t e = 0; e < view.edges.size(); ++e) {
        const auto& p = view.edges[e].points;
        if (view.edges[e].visible && p.size() >= 2 && std::abs(p.front().y - y) < 1e-6 &&
            std::abs(p.back().y - y) < 1e-6 && std::abs(std::abs(p.back().x - p.front().x) - 130) < 1e-6)
            return e;
    }
    ADD_FAILURE() << "no bottom edge on y = " << y;
    return 0;
}

// The plate's page: the top view and the section projected by the kernel, placed through the
// refresh onto an empty page, a detail of the top view, and dimensions on the three views.
DrawingSheetPage plate_page() {
    const auto kernel = new_occt_kernel();
    Document part = new_part_document("Plate");
    add_block(part, {0, 0}, {130, 40}, 10);
    add_hole_grid(part, 19, {10, 10}, 10, "Holes");
    const Rebuilt built = rebuild(part, *kernel);
    EXPECT_EQ(built.state.body_shapes.size(), 1u);
    if (built.state.body_shapes.empty()) return {};
    const ShapeHandle body = built.state.body_shapes[0];

    DrawingSheetPage page;
    page.title_block = title_block_from_texts("Korvex Works", "Holed plate", "A. Author", "2026-12-29", "1:1");
    page.title_block.drawing_number = "PL-20";
    page.title_block.material = "6061-T6";
    page.revision_table = {RevisionRow{"A", "First issue", "2026-12-29", "AA"}};
    page.views.push_back(DrawingView{.id = 1, .name = "Top", .scale = 1});
    page.views[0].model_view = ModelViewSpec{model_view_orientation::Top{}, {1, 0, 0}, {0, 0, -1}, std::nullopt};
    page.view_origins[1] = kTopOrigin;
    page.views.push_back(DrawingView{.id = 2, .name = "SECTION A-A", .scale = 1, .section = SectionViewSpec{}});

    const auto top_lines = kernel->hlr_project_many({body}, kTop);
    EXPECT_TRUE(top_lines) << top_lines.error().to_string();
    if (!top_lines) return {};
    const regenerated_view::Section cut = section_projection(*kernel, body, kCut, 30);
    DrawingSheet scratch;
    std::vector<DrawingView> placed;
    EXPECT_TRUE(place_section_view(scratch, placed, "SECTION A-A", cut.projected, cut.cap_groups, 2, 0.785, {20, 40},
                                   kCut, {}));
    if (placed.empty()) return {};
    page.views[1].section = placed[0].section;
    auto first = refresh_drawing_views(page, {{1, regenerated_view::Edges{projected_polylines(*top_lines)}}, {2, cut}});
    EXPECT_TRUE(first) << first.error().to_string();
    if (!first) return {};
    page = first->page;
    const auto detail =
        create_detail_view(page.sheet, page.views, 1, {kTopOrigin.x + 16, kTopOrigin.y + 10}, 5, 2, U'A', {200, 200});
    EXPECT_TRUE(detail) << detail.error();

    const DrawingView& top = page.views[0];
    const DrawingView& section = page.views[1];
    const std::uint64_t bottom = bottom_edge(top, kTopOrigin.y);
    const std::uint64_t section_bottom = bottom_edge(section, 50);
    page.dimensions = {
        Dimension{.kind = dimension_kind::Linear{{1, bottom, 0}, {1, bottom, top.edges[bottom].points.size() - 1}},
                  .offset = -10},
        Dimension{.kind = dimension_kind::Diameter{{1, circle_edge(top, {kTopOrigin.x + 10, kTopOrigin.y + 10}), 0}}},
        Dimension{.kind = dimension_kind::Linear{{2, section_bottom, 0},
                                                 {2, section_bottom, section.edges[section_bottom].points.size() - 1}}},
    };
    return page;
}

class DrawingExchange : public TempDirTest {
protected:
    void SetUp() override {
        for (const char* tool : {"/usr/bin/qpdf", "/usr/bin/pdftotext", kPython})
            if (!std::filesystem::exists(tool)) GTEST_SKIP() << tool << " not installed";
        if (run_process(kPython, {"-c", "import ezdxf"}).exit_code != 0) GTEST_SKIP() << "ezdxf not installed";
    }

    // ezdxf's audit of the file finds nothing; the entity types it read, in file order.
    std::vector<std::string> audited_types(const std::filesystem::path& path) {
        const auto run = run_process(kPython, {source_path("tests/file_io/data/dxf_audit.py").string(), path.string()});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        const auto seen = nlohmann::json::parse(run.out, nullptr, false);
        EXPECT_FALSE(seen.is_discarded()) << run.out;
        if (seen.is_discarded()) return {};
        EXPECT_EQ(seen["errors"], nlohmann::json::array()) << path;
        EXPECT_EQ(seen["fixes"], nlohmann::json::array()) << path;
        std::vector<std::string> types;
        for (const auto& e : seen["entities"]) types.push_back(e["type"]);
        return types;
    }
};

TEST_F(DrawingExchange, PlateDrawingAsPdfAndDxf) {
    DrawingSheetPage legacy = plate_page();
    ASSERT_EQ(legacy.views.size(), 3u);
    legacy.format = SheetFormat::A3Landscape;
    DrawingSheetPage engineering = legacy;
    engineering.format_style = SheetFormatStyle::Engineering;
    engineering.pdf_options.scale = 0.5;
    DrawingDocument drawing = new_drawing_document();
    drawing.sheets = {legacy, engineering};

    const auto path = dir / "plate.caddraw";
    ASSERT_TRUE(save_drawing_file(drawing, path));
    const auto reopened = load_drawing_file(path);
    ASSERT_TRUE(reopened) << reopened.error().to_string();
    ASSERT_EQ(*reopened, drawing);

    // The PDF: clean by qpdf, both sheets' texts read back, the same bytes from the reopened file.
    const auto pdf = export_drawing_pdf(drawing);
    ASSERT_TRUE(pdf) << pdf.error().to_string();
    EXPECT_EQ(export_drawing_pdf(*reopened), pdf);
    const auto pdf_path = dir.write("plate.pdf", *pdf);
    const auto check = run_process("/usr/bin/qpdf", {"--check", pdf_path.string()});
    EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
    EXPECT_EQ((check.out + check.err).find("WARNING"), std::string::npos) << check.out << check.err;
    const auto text = run_process("/usr/bin/pdftotext", {"-layout", pdf_path.string(), "-"});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    for (const char* expected : {"Holed plate", "PL-20", "6061-T6", "First issue", "SHEET 2 OF 2", "130", "\u00d84",
                                 "SECTION A-A", "DETAIL A (2:1)"})
        EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;

    // Each sheet as DXF: audited clean, with the views' lines, the hatching and the texts.
    for (std::uint64_t sheet = 0; sheet < 2; ++sheet) {
        drawing.active_sheet = sheet;
        const auto dxf = dir / ("plate-" + std::to_string(sheet) + ".dxf");
        ASSERT_TRUE(compose_and_export_dxf(drawing, dxf)) << sheet;
        const auto types = audited_types(dxf);
        for (const char* kind : {"LINE", "LWPOLYLINE", "TEXT"})
            EXPECT_NE(std::ranges::find(types, kind), types.end()) << kind << " on sheet " << sheet;
        DrawingDocument again = *reopened;
        again.active_sheet = sheet;
        const auto dxf_again = dir / ("again-" + std::to_string(sheet) + ".dxf");
        ASSERT_TRUE(compose_and_export_dxf(again, dxf_again));
        EXPECT_EQ(read_all(dxf_again), read_all(dxf)) << sheet;
    }
}

}  // namespace
}  // namespace cad
