// The option groups of the view edits, drawn in a frame:
// - typed values held within each field's range (gap, detail scale and radius, hatch spacing);
// - the line that says where a section cuts, for each plane and flip;
// - the break line style chooser;
// - a disabled group greys every field and changes nothing, whatever is asked of it.
#include "ui/drawing/drawing_view_edit_options.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>

#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

// Each test keeps the edited values in its own locals and passes a callable that draws the option
// groups over them by reference. Requests made by label between frames act in the next drawn
// frame, so a test goes draw, request, draw, and then reads its locals or the access table.
struct DrawingViewEditOptions : ::testing::Test {
    void frame(const std::function<void(UiContext&)>& group) {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(480, 400));
            ImGui::Begin("options");
            group(ctx);
            ImGui::End();
        });
    }
    // Sets the field named `field` to `typed` through the accessibility table: one frame to see
    // it, one for the request.
    void type(const std::function<void(UiContext&)>& group, std::string_view field, std::string typed) {
        // A field can be found by label only once a frame has drawn it, so this also lets a test
        // call the helper before drawing anything.
        frame(group);
        // A failed assertion here returns from this helper only; the calling test goes on to its
        // own checks.
        ASSERT_TRUE(ui.request_set_value(field, std::move(typed)));
        frame(group);
    }
    // Gives null when nothing drawn carries the label, which is how the cut line test checks for a
    // whole sentence.
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    TestUi ui;
};

TEST_F(DrawingViewEditOptions, TypedValuesStayInRange) {
    double gap = 5;
    BreakStyle style = BreakStyle::Zigzag;
    double scale = 2;
    double radius = 8;
    SectionOptionValues section;
    // The locals are captured by reference, so a value held in one case is the starting value of
    // the next.
    const auto groups = [&](UiContext& ctx) {
        break_line_style(ctx, gap, style, true);
        detail_view_options(ctx, scale, radius, true);
        section_view_options(ctx, section, true);
    };
    struct Case {
        const char* field;
        const char* typed;
        double* value;
        double held;
    };
    // Each range is tried below and above its limits: a gap of 0 is raised to 0.01 and 5000 is
    // lowered to 1000, while 7.5 lies inside and stays. The section offset has no such limit here,
    // so -123456 must come through unchanged.
    const Case cases[] = {
        {"Gap", "0", &gap, 0.01},
        {"Gap", "5000", &gap, 1000},
        {"Gap", "7.5", &gap, 7.5},
        {"Scale", "0.001", &scale, 0.01},
        {"Scale", "2000", &scale, 1000},
        {"Circle radius", "0", &radius, 0.01},
        {"Circle radius", "200000", &radius, 100000},
        {"Hatch spacing", "0.01", &section.hatch_spacing, 0.05},
        {"Hatch spacing", "500", &section.hatch_spacing, 100},
        {"Section offset (mm)", "-123456", &section.offset, -123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        type(groups, c.field, c.typed);
        EXPECT_EQ(*c.value, c.held);
    }
    // Depends on the case order: the last scale typed was 2000, held at 1000, and the later cases
    // leave it alone.
    EXPECT_EQ(node("Scale")->value, "1000x parent");
}

TEST_F(DrawingViewEditOptions, TheCutLine) {
    struct Case {
        std::uint8_t plane;
        double offset;
        bool flip;
        const char* line;
    };
    // Planes 0 and 1 show the offset as given and keep the positive side unless flipped. Plane 2
    // runs against its axis: offset 5 cuts at Y = -5 and keeps -Y, and flipping keeps +Y. Its zero
    // offset must read 0, not -0.
    const Case cases[] = {
        {0, 0, false, "Cuts at Z = 0 mm, keeping the +Z side"},
        {0, 0, true, "Cuts at Z = 0 mm, keeping the -Z side"},
        {1, 2.5, false, "Cuts at X = 2.5 mm, keeping the +X side"},
        {2, 5, false, "Cuts at Y = -5 mm, keeping the -Y side"},
        {2, 5, true, "Cuts at Y = -5 mm, keeping the +Y side"},
        {2, 0, false, "Cuts at Y = 0 mm, keeping the -Y side"},
    };
    for (const Case& c : cases) {
        SectionOptionValues values{c.plane, c.offset, c.flip, 1.0, "SECTION A-A"};
        frame([&](UiContext& ctx) { section_view_options(ctx, values, true); });
        EXPECT_TRUE(node(c.line)) << c.line;
        EXPECT_EQ(node("Plane")->value, section_plane_label(c.plane));
    }
}

TEST_F(DrawingViewEditOptions, ChoosersWriteTheirValues) {
    double gap = 5;
    BreakStyle style = BreakStyle::Zigzag;
    SectionOptionValues section;
    bool changed = false;
    const auto groups = [&](UiContext& ctx) {
        // The group is called before the old flag is tested; the other way round, short-circuiting
        // would stop drawing it after the first change. Only the break line group feeds this flag.
        changed = break_line_style(ctx, gap, style, true) || changed;
        section_view_options(ctx, section, true);
    };
    frame(groups);
    EXPECT_EQ(node("Break line style")->value, "Zigzag");
    // The choice takes two clicks with a frame between them, because the entries can be clicked
    // only once the opened list has been drawn.
    ASSERT_TRUE(ui.request_click("Break line style"));
    frame(groups);
    ASSERT_TRUE(ui.request_click("Straight"));
    frame(groups);
    EXPECT_EQ(style, BreakStyle::Straight);
    EXPECT_TRUE(changed);

    ASSERT_TRUE(ui.request_click("Plane"));
    frame(groups);
    ASSERT_TRUE(ui.request_click("ZX"));
    frame(groups);
    // ZX is stored as plane 2, the one whose cut line is given along Y.
    EXPECT_EQ(section.plane, 2);
    type(groups, "Label", "SECTION C-C");
    EXPECT_EQ(section.label, "SECTION C-C");
}

TEST_F(DrawingViewEditOptions, ADisabledGroupChangesNothing) {
    double gap = 5;
    BreakStyle style = BreakStyle::Zigzag;
    double scale = 2;
    double radius = 8;
    SectionOptionValues section{1, 3, false, 2, "SECTION A-A"};
    bool changed = false;
    const auto groups = [&](UiContext& ctx) {
        // The flag gathers the answers of all three groups over every frame, so a change reported
        // in any one frame would still show at the end.
        changed = break_line_style(ctx, gap, style, false) || changed;
        changed = detail_view_options(ctx, scale, radius, false) || changed;
        changed = section_view_options(ctx, section, false) || changed;
    };
    // 42 differs from every starting value and lies within the limits of the ranged fields, so an
    // enabled field would take it as typed. The request itself is still accepted for a greyed
    // field; it just has no effect.
    for (const char* field : {"Gap", "Scale", "Circle radius", "Section offset (mm)", "Hatch spacing"}) {
        type(groups, field, "42");
        EXPECT_TRUE(node(field)->disabled) << field;
    }
    type(groups, "Label", "SECTION Z-Z");
    frame(groups);
    // As with typing, the click is accepted, and the frame after it must leave the flip as it was.
    ASSERT_TRUE(ui.request_click("Flip"));
    frame(groups);
    for (const char* control : {"Label", "Flip", "Plane", "Break line style"})
        EXPECT_TRUE(node(control)->disabled) << control;
    EXPECT_FALSE(changed);
    EXPECT_EQ(gap, 5);
    EXPECT_EQ(style, BreakStyle::Zigzag);
    EXPECT_EQ(scale, 2);
    EXPECT_EQ(radius, 8);
    EXPECT_EQ(section.offset, 3);
    EXPECT_EQ(section.hatch_spacing, 2);
    EXPECT_FALSE(section.flip);
    EXPECT_EQ(section.label, "SECTION A-A");
}

}  // namespace
}  // namespace cad::ui
