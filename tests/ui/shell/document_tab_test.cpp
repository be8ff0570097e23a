// The drawer of the document tabs in a headless interface:
// - the texts: the unsaved mark, the hover text of a saved and a never-saved document, "Close …";
// - the actions: a close click is Close and never Switch, a middle click closes an inactive tab,
//   a click on the tab switches, and a later tab's action replaces an earlier one's;
// - what it paints: the active fill with its accent strip, the hover fill, the text colours and
//   the cross, at the sizes of the layout;
// - what assistive tools see: each tab a button named by its label, selected while active, with
//   its hover text, and its close button.
#include "ui/shell/document_tab.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <vector>

#include "ui/kit/test_context.h"
#include "ui/kit/theme_visuals.h"

namespace cad::ui {
namespace {

// Checks the tab drawer from its pure helpers up to a live row of tabs. Texts, sizes and the
// choice of action are called directly, and painting goes into a RecordingPainter whose shapes are
// compared one by one. The row tests draw the same three entries in an ImGui window, find nodes by
// label, click them and collect the returned actions. Those actions are never applied to the
// entries, so the tabs and the active one stay the same from frame to frame.
DocumentTabEntry entry(std::string name, std::string label, std::size_t index, bool active, bool dirty = false,
                       std::optional<std::filesystem::path> path = {}) {
    // Fields without a parameter here, such as the kind, keep their defaults.
    DocumentTabEntry e;
    e.name = std::move(name);
    e.label = std::move(label);
    e.index = index;
    e.active = active;
    e.dirty = dirty;
    e.path = std::move(path);
    return e;
}

TEST(DocumentTabTexts, MarkHoverAndClose) {
    const DocumentTabEntry unsaved = entry("Part1", "Part1", 0, true, true);
    EXPECT_EQ(document_tab_text(unsaved), "Part1 *");
    EXPECT_EQ(document_tab_hover_text(unsaved), "Part1 (not saved yet)") << "the name, never the marked text";
    // Name and label differ here to show which one each text uses: the tab shows the name
    // "bracket", its close button says the label "bracket #3", and the hover text is the path.
    const DocumentTabEntry saved = entry("bracket", "bracket #3", 2, false, false, "/work/left/bracket.cadpart");
    EXPECT_EQ(document_tab_text(saved), "bracket");
    EXPECT_EQ(document_tab_hover_text(saved), "/work/left/bracket.cadpart");
    EXPECT_EQ(document_tab_close_hover_text(saved), "Close bracket #3");

    // 40 points of text give a tab of 92, so 52 points go to everything beside the text.
    EXPECT_EQ(document_tab_width(40.0f), 92.0f);
    // The close square is 13 points wide, ends 8 points before the tab's right edge (200 - 8 =
    // 192) and is centred in the height: 10 + (26 - 13) / 2 = 16.5.
    const Rect close = document_tab_close_rect(Rect{{100, 10}, {200, 36}});
    EXPECT_EQ(close.min, (Pos2{179.0f, 16.5f}));
    EXPECT_EQ(close.max, (Pos2{192.0f, 29.5f}));
}

TEST(DocumentTabActions, CloseWinsOverSwitch) {
    struct Case {
        TabClicks clicks;
        std::optional<TabAction> expected;
    };
    using K = TabAction::Kind;
    // The index 4 must come back unchanged in the action. The first and third cases also report a
    // click on the tab itself, and the close still has to win; with no click at all there is no
    // action.
    const Case cases[] = {
        {{.close_clicked = true, .middle_clicked = false, .tab_clicked = true}, TabAction{K::Close, 4}},
        {{.close_clicked = false, .middle_clicked = true, .tab_clicked = false}, TabAction{K::Close, 4}},
        {{.close_clicked = false, .middle_clicked = true, .tab_clicked = true}, TabAction{K::Close, 4}},
        {{.close_clicked = false, .middle_clicked = false, .tab_clicked = true}, TabAction{K::Switch, 4}},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(tab_action(c.clicks, 4), c.expected);
}

TEST(DocumentTabPaint, FillsAccentTextAndCross) {
    TestUi ui;
    const TabPalette dark = tab_palette(tree_palette(true));
    EXPECT_EQ(dark.active_fill, Color32::opaque(0x20, 0x27, 0x33));
    EXPECT_EQ(dark.hovered_fill, Color32::opaque(0x2A, 0x2A, 0x3E));
    EXPECT_EQ(dark.accent, Color32::opaque(0xA9, 0x8B, 0xFF));
    const TabPalette light = tab_palette(tree_palette(false));
    EXPECT_EQ(light.active_fill, Color32::opaque(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(light.hovered_fill, Color32::opaque(0xEB, 0xEA, 0xF5));
    EXPECT_EQ(light.strong_text, Color32::opaque(0x11, 0x14, 0x19));
    EXPECT_EQ(light.normal_text, Color32::opaque(0x55, 0x5E, 0x6B));
    EXPECT_EQ(light.accent, Color32::opaque(0x5B, 0x1F, 0xD1));

    const Rect tab{{10, 0}, {110, 26}};
    ui.frame([&](UiContext& ctx) {
        // Each state is painted into its own recorder, so the counts and positions below belong to
        // one tab only.
        RecordingPainter active;
        paint_document_tab(ctx, active, tab, entry("Part1", "Part1", 0, true, true), dark, false, false);
        const auto fills = active.all<RecordingPainter::RectFilled>();
        // The order matters: the background comes first and the accent after it, or the fill would
        // cover the strip. The ASSERT macros return from the enclosing function, here the lambda,
        // which works because it returns nothing.
        ASSERT_EQ(fills.size(), 2u);
        EXPECT_EQ(fills[0].rect, tab);
        EXPECT_EQ(fills[0].fill, dark.active_fill);
        EXPECT_EQ(fills[1].rect, (Rect{{10, 0}, {110, 2}})) << "the accent strip along the top";
        EXPECT_EQ(fills[1].fill, dark.accent);
        const auto texts = active.all<RecordingPainter::Text>();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "Part1 *");
        // The text sits 26 points in from the tab's left edge (10 + 26) and at half its height of
        // 26.
        EXPECT_EQ(texts[0].pos, (Pos2{36, 13}));
        EXPECT_EQ(texts[0].font.size, 12.5f);
        EXPECT_EQ(texts[0].color, dark.strong_text);

        RecordingPainter idle;
        paint_document_tab(ctx, idle, tab, entry("Plate", "Plate", 1, false), dark, false, false);
        EXPECT_TRUE(idle.all<RecordingPainter::RectFilled>().empty()) << "an idle inactive tab has no fill";
        EXPECT_EQ(idle.all<RecordingPainter::Text>().at(0).color, dark.normal_text);
        const auto cross = idle.all<RecordingPainter::Line>();
        ASSERT_EQ(cross.size(), 2u);
        EXPECT_EQ(cross[0].stroke, (Stroke{1.2f, dark.normal_text}));
        // The cross is centred in the close square: 110 - 8 - 6.5 = 95.5 across and 13 down, with
        // arms reaching 3.25 points each way.
        EXPECT_EQ(cross[0].a, (Pos2{95.5f - 3.25f, 13 - 3.25f}));
        EXPECT_EQ(cross[0].b, (Pos2{95.5f + 3.25f, 13 + 3.25f}));

        RecordingPainter hovered;
        paint_document_tab(ctx, hovered, tab, entry("Plate", "Plate", 1, false), dark, true, true);
        const auto hover_fills = hovered.all<RecordingPainter::RectFilled>();
        // A single fill means that a hovered inactive tab gets no accent strip.
        ASSERT_EQ(hover_fills.size(), 1u);
        EXPECT_EQ(hover_fills[0].fill, dark.hovered_fill);
        EXPECT_EQ(hovered.all<RecordingPainter::Text>().at(0).color, dark.strong_text);
        EXPECT_EQ(hovered.all<RecordingPainter::Line>().at(0).stroke.color, dark.strong_text);
    });
}

// Three open parts, the first and the third with the same name; the second is active.
class DocumentTabRow : public ::testing::Test {
protected:
    void frame() {
        ui.frame([&](UiContext& ctx) { draw(ctx); });
    }
    void click(Pos2 at, PointerButton button = PointerButton::Primary) {
        ui.click(
            at, [&](UiContext& ctx) { draw(ctx); }, button);
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    // Needs a frame drawn beforehand, as the bounds come from the accessibility nodes. It returns
    // a value, so ASSERT cannot be used; a missing node is reported by EXPECT and the early return
    // avoids dereferencing null.
    Pos2 centre_of(std::string_view label) {
        const AccessNode* n = node(label);
        EXPECT_NE(n, nullptr) << label;
        if (!n || !n->bounds) return {};
        return {static_cast<float>((n->bounds->left + n->bounds->right) / 2),
                static_cast<float>((n->bounds->top + n->bounds->bottom) / 2)};
    }

    TestUi ui;
    std::vector<DocumentTabEntry> entries{entry("Part1", "Part1 #1", 0, false, true),
                                          entry("Plate", "Plate", 1, true, false, "/w/plate.cadpart"),
                                          entry("Part1", "Part1 #3", 2, false)};
    // Grows by at most one action per drawn frame; the tests clear it between steps so that each
    // comparison sees only its own click.
    std::vector<TabAction> actions;

private:
    void draw(UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 26));
        // Begin reads the padding, so it is pushed before and popped right after; with zero
        // padding the tabs start at the window's origin and the expected top of 0 and bottom of 26
        // hold.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::Begin("tabs", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::PopStyleVar();
        if (auto a = document_tabs(ctx, entries, tree_palette(true))) actions.push_back(*a);
        // ImGui wants End called for every Begin, whatever Begin returned.
        ImGui::End();
    }
};

TEST_F(DocumentTabRow, NodesAreNamedByLabelWithTheirHoverTexts) {
    frame();
    const AccessNode* first = node("Part1 #1");
    const AccessNode* third = node("Part1 #3");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(first->role, AccessRole::Button);
    EXPECT_EQ(first->selected, false);
    EXPECT_EQ(node("Plate")->selected, true);
    EXPECT_EQ(first->description, "Part1 (not saved yet)");
    EXPECT_EQ(node("Plate")->description, "/w/plate.cadpart");
    ASSERT_NE(node("Close Part1 #3"), nullptr);
    EXPECT_EQ(node("Close Part1 #3")->description, "Close Part1 #3");
    EXPECT_EQ(node("Part1 *"), nullptr) << "the visible text names no node";

    // Left to right, 26 high, 1 point apart.
    ASSERT_TRUE(first->bounds && third->bounds);
    const AccessBounds plate = *node("Plate")->bounds;
    EXPECT_EQ(first->bounds->top, 0.0);
    EXPECT_EQ(first->bounds->bottom, 26.0);
    EXPECT_EQ(plate.left, first->bounds->right + 1.0);
    EXPECT_EQ(third->bounds->left, plate.right + 1.0);
    // Both tabs carry the name "Part1", so the extra width can only come from the mark.
    EXPECT_GT(first->bounds->right - first->bounds->left, third->bounds->right - third->bounds->left)
        << "the unsaved mark widens the first tab";
    EXPECT_TRUE(actions.empty());
}

TEST_F(DocumentTabRow, ClicksGiveOneActionEach) {
    using K = TabAction::Kind;
    // The first frame gives the nodes the bounds that centre_of reads for the clicks.
    frame();
    click(centre_of("Close Plate"));
    EXPECT_EQ(actions, (std::vector<TabAction>{{K::Close, 1}})) << "the active tab's close button closes it";
    actions.clear();

    click(centre_of("Part1 #3"), PointerButton::Middle);
    EXPECT_EQ(actions, (std::vector<TabAction>{{K::Close, 2}})) << "a middle click closes an inactive tab";
    actions.clear();

    click(centre_of("Part1 #1"));
    EXPECT_EQ(actions, (std::vector<TabAction>{{K::Switch, 0}}));
    actions.clear();

    click(centre_of("Part1 #1"), PointerButton::Secondary);
    EXPECT_TRUE(actions.empty()) << "a secondary click does nothing";
}

TEST_F(DocumentTabRow, RequestsActAndALaterTabWins) {
    using K = TabAction::Kind;
    frame();
    ASSERT_TRUE(ui.request_click("Close Part1 #3"));
    // Both requests wait for the same frame. The close was requested first yet wins, because its
    // tab at index 2 is drawn after the one at index 0: tab order decides, not request order.
    ASSERT_TRUE(ui.request_click("Part1 #1"));
    frame();
    EXPECT_EQ(actions, (std::vector<TabAction>{{K::Close, 2}}));
    actions.clear();

    ASSERT_TRUE(ui.request_click("Plate"));
    frame();
    EXPECT_EQ(actions, (std::vector<TabAction>{{K::Switch, 1}}))
        << "the active tab reports its click too; the strip's switch then changes nothing";
}

}  // namespace
}  // namespace cad::ui
