// Sections of the bracket's standard drawing in the real program, driven through the test mode:
// New Drawing of the saved bracket, then the Section View tool's cutting line drawn with two
// clicks across the Top view through the centres of the two large holes.
// - "Place section to right" cuts along that line and places the section right of the sheet's
//   content, 100 x 20 as the bracket is cut along its length; the panel's prompt follows the
//   line as it is drawn;
// - a second section clicked between the Front and the Top view slides along its projection
//   line clear of both, the status line says so, and in the exported PDF and DXF, read back by
//   pdftotext and ezdxf, its label and hatching lie clear of every other view.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "block_drawing.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/bracket_part.h"
#include "support/export_validators.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using test::status_when;

struct Box {
    double x0, y0, x1, y1;
    bool contains(double x, double y) const { return x0 < x && x < x1 && y0 < y && y < y1; }
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    Box grown(double m) const { return {x0 - m, y0 - m, x1 + m, y1 + m}; }
};

Box bounds_of(const Json& view) {
    const Json& b = view["bounds"];
    return {b["min"][0].get<double>(), b["min"][1].get<double>(), b["max"][0].get<double>(), b["max"][1].get<double>()};
}

const Json* view_named(const Json& drawing, const std::string& name) {
    for (const Json& v : drawing["views"])
        if (v["name"] == name) return &v;
    return nullptr;
}

Json drawing_of(QaRun& qa) { return test::settled_state(qa)["data"]["drawing"]; }

std::string placed_status(QaRun& qa) {
    return status_when(qa, [](const std::string& s) { return !s.starts_with("Projecting"); });
}

class BracketSectionProgram : public test::ProgramTest {
protected:
    void SetUp() override {
        test::ProgramTest::SetUp();
        if (IsSkipped()) return;
        qa.emplace(dir, test::saved_bracket_part(dir.path()));
        ASSERT_TRUE(test::came_up(*qa));
        ok(*qa, "resize", {{"width", 1280}, {"height", 800}});
        ASSERT_EQ(test::settled_state(*qa)["rebuild_errors"], 0);
        const Json made = ok(*qa, "command", {{"name", "New Drawing"}});
        ASSERT_EQ(test::status_of(made), "Drawing sheet ready at 1:1") << made.dump(2);
        const Json drawing = drawing_of(*qa);
        for (const char* name : {"front", "top"}) ASSERT_TRUE(view_named(drawing, name)) << drawing.dump(2);
        top = bounds_of(*view_named(drawing, "top"));
        front = bounds_of(*view_named(drawing, "front"));
    }

    // The Section View tool's line across the Top view through the large holes' centres.
    void draw_line(const std::string& name) {
        ok(*qa, "command", {{"name", "Section View"}});
        ok(*qa, "set_value", {{"name", "Section name"}, {"value", name}});
        // The panel's prompt follows the line: none yet, started, complete.
        EXPECT_TRUE(test::qa_shows(*qa, "Label",
                                   "click two points on a view to draw it (it snaps to centres, ends and midpoints, "
                                   "and squares when nearly level or upright), then click beside it where the "
                                   "section goes"));
        const double cx = (top.x0 + top.x1) / 2, cy = (top.y0 + top.y1) / 2;
        ok(*qa, "drawing_click", {{"x_mm", cx - test::kBracketHoleX}, {"y_mm", cy + test::kBracketHoleY}});
        EXPECT_EQ(placed_status(*qa), "Section View: cutting line started on TOP at a centre; click its other end");
        EXPECT_TRUE(test::qa_shows(*qa, "Label", "click the other end of the cutting line"));
        ok(*qa, "drawing_click", {{"x_mm", cx + test::kBracketHoleX}, {"y_mm", cy + test::kBracketHoleY}});
        EXPECT_EQ(placed_status(*qa), "Section View: click beside the line where the section goes");
        EXPECT_TRUE(test::qa_shows(*qa, "Label", "click beside the line where the section goes"));
    }

    std::optional<QaRun> qa;
    Box top{}, front{};
};

TEST_F(BracketSectionProgram, SectionsGoAlongTheLineAndClearOfTheOtherViews) {
    draw_line("SECTION A-A");
    ok(*qa, "click", {{"role", "Button"}, {"name", "Place section to right"}});
    EXPECT_EQ(placed_status(*qa), "Placed SECTION A-A across the line on top");
    Json drawing = drawing_of(*qa);
    ASSERT_TRUE(view_named(drawing, "SECTION A-A")) << drawing.dump(2);
    const Box a = bounds_of(*view_named(drawing, "SECTION A-A"));
    EXPECT_NEAR(a.x1 - a.x0, test::kBracketLength, 1e-3);
    EXPECT_NEAR(a.y1 - a.y0, test::kBracketThickness, 1e-3);
    for (const Json& v : drawing["views"])
        if (v["name"] != "SECTION A-A") {
            EXPECT_GT(a.x0, bounds_of(v).x1) << v["name"];
        }

    draw_line("SECTION B-B");
    ok(*qa, "drawing_click", {{"x_mm", (top.x0 + top.x1) / 2}, {"y_mm", (front.y1 + top.y0) / 2}});
    EXPECT_EQ(placed_status(*qa),
              "Placed SECTION B-B across the line on top, moved along its projection line clear of front, top");
    drawing = drawing_of(*qa);
    ASSERT_TRUE(view_named(drawing, "SECTION B-B")) << drawing.dump(2);
    const Box b = bounds_of(*view_named(drawing, "SECTION B-B"));
    EXPECT_NEAR(b.x0, top.x0, 1e-3);
    EXPECT_LT(b.y1, front.y0);
    for (const Json& v : drawing["views"])
        if (v["name"] != "SECTION B-B") {
            EXPECT_FALSE(b.overlaps(bounds_of(v))) << v["name"];
        }

    if (!test::export_validators_installed()) GTEST_SKIP() << "qpdf, poppler-utils or python3-ezdxf not installed";
    std::vector<Box> others;
    for (const Json& v : drawing["views"])
        if (!v["name"].get<std::string>().starts_with("SECTION")) others.push_back(bounds_of(v));

    // ---- the DXF, read by ezdxf: its coordinates are the sheet's
    const fs::path dxf = dir.path() / "bracket.dxf";
    ok(*qa, "arm_file_dialog", {{"purpose", "save"}, {"path", dxf.string()}});
    ok(*qa, "command", {{"name", "Export DXF"}});
    EXPECT_EQ(placed_status(*qa), "Exported drawing " + dxf.string());
    test::audited_dxf(dxf);
    const auto read =
        test::run_process(test::kPython3, {"-c",
                                           "import sys, ezdxf\n"
                                           "for e in ezdxf.readfile(sys.argv[1]).modelspace():\n"
                                           "  if e.dxftype() == 'TEXT':\n"
                                           "    print('TEXT', e.dxf.insert.x, e.dxf.insert.y, e.dxf.text)\n"
                                           "  elif e.dxftype() == 'LINE' and e.dxf.layer == 'SECTION_HATCH':\n"
                                           "    for p in (e.dxf.start, e.dxf.end): print('HATCH', p.x, p.y)\n",
                                           dxf.string()});
    ASSERT_EQ(read.exit_code, 0) << read.err;
    std::map<std::string, std::pair<double, double>> dxf_texts;
    std::size_t hatch_points = 0;
    std::istringstream rows(read.out);
    for (std::string kind; rows >> kind;) {
        double x = 0, y = 0;
        rows >> x >> y;
        if (kind == "TEXT") {
            std::string text;
            std::getline(rows >> std::ws, text);
            dxf_texts[text] = {x, y};
            continue;
        }
        ++hatch_points;
        EXPECT_TRUE(a.grown(1e-3).contains(x, y) || b.grown(1e-3).contains(x, y))
            << "hatching at " << x << ", " << y << " lies in a section";
    }
    EXPECT_GT(hatch_points, 0u);
    ASSERT_TRUE(dxf_texts.contains("SECTION B-B")) << read.out;
    ASSERT_TRUE(dxf_texts.contains("100")) << read.out;
    const auto [label_x, label_y] = dxf_texts["SECTION B-B"];
    EXPECT_LT(label_y, b.y0) << "the label sits under its section";
    for (const Box& o : others) EXPECT_FALSE(o.contains(label_x, label_y)) << "the DXF's label lies in a view";

    // ---- the PDF, read by pdftotext: the same sheet on paper at 1:1, placed by its title block;
    // where the "100" of the Front view's length prints ties the page to the sheet.
    const fs::path pdf = dir.path() / "bracket.pdf";
    ok(*qa, "arm_file_dialog", {{"purpose", "save"}, {"path", pdf.string()}});
    ok(*qa, "command", {{"name", "Export PDF"}});
    EXPECT_EQ(placed_status(*qa), "Exported sheet " + pdf.string());
    const std::string text = test::checked_pdf_text(pdf);
    EXPECT_NE(text.find("SECTION B-B"), std::string::npos) << text;
    const auto words = test::run_process("/usr/bin/pdftotext", {"-bbox", pdf.string(), "-"});
    ASSERT_EQ(words.exit_code, 0) << words.err;
    // Each word: its box on the page (points, y down) in the order printed.
    std::vector<std::pair<std::string, Box>> printed;
    const std::regex word(R"re(xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)<)re");
    for (auto it = std::sregex_iterator(words.out.begin(), words.out.end(), word); it != std::sregex_iterator(); ++it)
        printed.push_back({(*it)[5].str(),
                           {std::stod((*it)[1].str()), std::stod((*it)[2].str()), std::stod((*it)[3].str()),
                            std::stod((*it)[4].str())}});
    const double k = 72 / 25.4;
    const auto hundred = std::ranges::find(printed, std::string("100"), &std::pair<std::string, Box>::first);
    ASSERT_NE(hundred, printed.end()) << words.out;
    const double ox = hundred->second.x0 / k - dxf_texts["100"].first;
    const double oy = hundred->second.y1 / k + dxf_texts["100"].second;
    std::size_t labels = 0;
    for (std::size_t i = 0; i + 1 < printed.size(); ++i) {
        if (printed[i].first != "SECTION" || printed[i + 1].first != "B-B") continue;
        ++labels;
        const Box& w = printed[i].second;
        // Back on the sheet: the label's left end and middle height.
        const double x = w.x0 / k - ox, y = oy - (w.y0 + w.y1) / 2 / k;
        EXPECT_NEAR(x, label_x, 0.5);
        EXPECT_NEAR(y, label_y, 2.0);
        for (const Box& o : others) EXPECT_FALSE(o.contains(x, y)) << "the PDF's label lies in a view";
    }
    EXPECT_EQ(labels, 1u) << words.out;

    ok(*qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa->finish().exit_code, 0);
}

}  // namespace
}  // namespace cad
