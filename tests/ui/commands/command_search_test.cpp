// The top bar's command search field, the finder's result list and the getting-started guide,
// driven frame by frame in a headless toolkit context over a real application state: typing
// places the highlight on the first available row, Enter chooses it into the pending slot and
// empties the field, Enter on an unavailable row explains itself, blank queries open nothing; the
// search field and the palette's query field have accessible names that take typed values.
#include "ui/commands/command_search.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app_fixture.h"
#include "ui/commands/command_palette.h"
#include "ui/commands/command_palette_state.h"
#include "ui/commands/command_palette_window.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

using K = CommandKind;

class CommandSearch : public ::testing::Test {
protected:
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui{true};
    PendingCommand slot;

    void SetUp() override {
        install_fonts(ui.ctx());
        frame();
    }
    void frame() {
        slot.reset();
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(10, 10));
            ImGui::Begin("top");
            command_search_field(ctx, state, slot);
            ImGui::End();
        });
    }
    // Gives the field the keyboard and types the text into it.
    void type(std::string text) {
        ui.click({30, 40}, [&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(10, 10));
            ImGui::Begin("top");
            command_search_field(ctx, state, slot);
            ImGui::End();
        });
        ui.text(std::move(text));
        frame();
    }
    bool results_shown() { return ui.access().find_by_label("Sketch") != nullptr; }
};

TEST_F(CommandSearch, TypingHighlightsTheFirstAvailableRowAndEnterChoosesIt) {
    type("sk");
    ASSERT_EQ(command_search(state).query, "sk");
    const auto rows = command_palette_rows("sk", state);
    ASSERT_FALSE(rows.empty());
    std::size_t first_available = 0;
    while (!rows[first_available].available) ++first_available;
    EXPECT_EQ(command_search(state).highlighted, first_available);
    EXPECT_TRUE(results_shown()) << "the results stand under the field while it has the keyboard";

    ui.key(Key::Enter);
    frame();
    ASSERT_TRUE(slot.has_value());
    EXPECT_EQ(*slot, rows[first_available].command);
    EXPECT_EQ(command_search(state).query, "") << "a chosen command empties the field";
    EXPECT_EQ(command_search(state).highlighted, 0u);
    frame();
    ui.ctx().make_current();
    EXPECT_EQ(ImGui::GetActiveID(), 0u) << "and the field gives up the keyboard";
    EXPECT_FALSE(slot.has_value()) << "the command was chosen once";
}

TEST_F(CommandSearch, EnterOnAnUnavailableRowExplainsAndKeepsTheQuery) {
    // Edge Flange needs a sheet-metal part: with nothing else matching, its row is highlighted.
    type("Edge Flange");
    const auto rows = command_palette_rows("Edge Flange", state);
    ASSERT_FALSE(rows.empty());
    ASSERT_FALSE(rows[command_search(state).highlighted].available);
    ui.key(Key::Enter);
    frame();
    EXPECT_FALSE(slot.has_value());
    EXPECT_EQ(command_search(state).query, "Edge Flange");
    EXPECT_EQ(state.status_text,
              "Edge Flange is unavailable: " + std::string(command_unavailable_reason(state, K::BeginEdgeFlange)));
}

TEST_F(CommandSearch, ABlankQueryOpensNoResultsAndArrowsSkipUnavailableRows) {
    type("   ");
    EXPECT_FALSE(results_shown());

    type("sk");
    const auto rows = command_palette_rows("sk", state);
    const std::size_t start = command_search(state).highlighted;
    ui.key(Key::ArrowDown);
    frame();
    EXPECT_EQ(command_search(state).highlighted, stepped_highlight(rows, start, true));
    ui.key(Key::ArrowUp);
    frame();
    EXPECT_EQ(command_search(state).highlighted, start);
}

TEST_F(CommandSearch, FinderShowsEightResultsAndAClickHighlightsAndQueues) {
    std::vector<PaletteEntry> results;
    for (int i = 0; i < 10; ++i) {
        results.push_back(PaletteEntry{.title = "Result " + std::to_string(i),
                                       .command = command::standard_view(StandardView::Front),
                                       .available = i != 3});
    }
    results[5].command = K::Rebuild;
    std::size_t highlighted = 0;
    bool picked = false;
    const auto body = [&](UiContext& ctx) {
        ImGui::Begin("finder");
        command_finder_results(ctx, results, highlighted, slot, picked);
        ImGui::End();
    };
    ui.frame(body);
    EXPECT_NE(ui.access().find_by_label("Result 7"), nullptr);
    EXPECT_EQ(ui.access().find_by_label("Result 8"), nullptr) << "only the first eight are listed";
    ASSERT_NE(ui.access().find_by_label("Result 3"), nullptr);
    EXPECT_TRUE(ui.access().find_by_label("Result 3")->disabled);

    ASSERT_TRUE(ui.request_click("Result 3"));
    ui.frame(body);
    EXPECT_FALSE(picked) << "an unavailable result cannot be picked";

    ASSERT_TRUE(ui.request_click("Result 5"));
    ui.frame(body);
    EXPECT_TRUE(picked);
    EXPECT_EQ(highlighted, 5u);
    EXPECT_EQ(slot, PendingCommand(K::Rebuild)) << "highlighted and queued in the same frame";
}

// Both command fields are named for what they are, not for their hints, and take a typed value
// by that name as a screen reader or the test mode gives it.
TEST_F(CommandSearch, TheSearchFieldAndThePaletteQueryHaveAccessibleNames) {
    EXPECT_EQ(ui.access().find_by_label("Search commands\u2026"), nullptr) << "the hint is not the name";
    const AccessNode* search = ui.access().find_by_label("Command search");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->role, AccessRole::TextInput);
    ui.access().push_request({search->id, AccessAction::SetValue, std::string("zoom")});
    frame();
    frame();
    EXPECT_EQ(command_search(state).query, "zoom");

    open_command_palette(state, std::nullopt);
    const auto palette = [&](UiContext& ctx) { command_palette_controller(ctx, state); };
    ui.frame(palette);
    const AccessNode* query = nullptr;
    for (const AccessNode& n : ui.access().nodes())
        if (n.label == "Commands" && n.has_action(AccessAction::SetValue)) query = &n;
    ASSERT_NE(query, nullptr) << "the palette's query field has a name";
    ui.access().push_request({query->id, AccessAction::SetValue, std::string("wire")});
    ui.frame(palette);
    ui.frame(palette);
    EXPECT_EQ(command_palette(state).query, "wire");
}

TEST_F(CommandSearch, GuideButtonQueuesItsCommandOnlyWhileEnabled) {
    EXPECT_EQ(guide_window_title(GuideKind::UnavailableCommand), "Why is this command unavailable?");
    EXPECT_EQ(guide_button_text(GuideKind::SketchAndConstrain), "Start a sketch");
    EXPECT_EQ(guide_content(GuideKind::FirstPart).steps[1].title, "Draw the profile");
    for (const bool enabled : {false, true}) {
        const auto body = [&](UiContext& ctx) {
            ImGui::Begin("guide");
            getting_started_guide(ctx, state.active_session(), GuideKind::FirstPart, "Start Extrude Boss/Base", enabled,
                                  K::BeginExtrude, slot);
            ImGui::End();
        };
        slot.reset();
        ui.frame(body);
        ASSERT_NE(ui.access().find_by_label("Extrude Boss/Base is one guided command from plane to solid."), nullptr);
        // The first step's title reads the same as the button; the button is the one clicked.
        for (const AccessNode& n : ui.access().nodes()) {
            if (n.role != AccessRole::Button || n.label != "Start Extrude Boss/Base") continue;
            ui.access().push_request({n.id, AccessAction::Click, {}});
            ui.frame(body);
            break;
        }
        EXPECT_EQ(slot.has_value(), enabled) << enabled;
    }
}

}  // namespace
}  // namespace cad::ui
