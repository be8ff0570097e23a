/*
 * Draws a command search field with its popup of results, and the getting-started guides with
 * their single action button. Each frame the field edits a copy of the stored query, ranks the
 * matching rows while it is in use, moves the highlight, and lets a click or Enter choose a row. A
 * chosen command is written to the caller's PendingCommand slot, not run here. The query, the
 * highlight and whether the pointer is on the popup last from frame to frame in
 * CommandSearchState. The guides come from constant tables indexed by GuideKind.
 */
#include "ui/commands/command_search.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <string>

#include "cad_core/unicode.h"
#include "ui/commands/command_palette.h"
#include "ui/commands/command_palette_state.h"
#include "ui/kit/access_writers.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/keys.h"
#include "ui/kit/tip_row.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

// Also the least width of the popup and of its rows, so the list is never narrower than the field
// above it.
constexpr float kFieldWidth = 220.0f;
constexpr std::string_view kFieldHint = "Search commands\u2026";

// NoFocusOnAppearing lets typing go on in the field when the popup opens, and NoNav keeps the
// arrow keys from moving ImGui's own focus. The position is set anew each frame, so there are no
// settings worth saving.
constexpr ImGuiWindowFlags kResultFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                          ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                          ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                          ImGuiWindowFlags_AlwaysAutoResize;

// The results popup stands under the field and above every panel, without taking the keyboard
// from the field.
bool show_results(UiContext& ctx, const Rect& field, std::span<const PaletteEntry> rows, CommandSearchState& search,
                  PendingCommand& slot) {
    bool picked = false;
    ImGui::SetNextWindowPos(ImVec2(field.min.x, field.max.y + 2.0f), ImGuiCond_Always);
    ImGui::SetNextWindowSizeConstraints(ImVec2(kFieldWidth, 0.0f), ImVec2(FLT_MAX, FLT_MAX));
    if (ImGui::Begin("##command_search_results", nullptr, kResultFlags)) {
        // Raised every frame, because a panel focused later would otherwise cover the popup. This
        // changes only the drawing order, not the focus.
        ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
        command_finder_results(ctx, rows, search.highlighted, slot, picked);
        // While the user types, the field is ImGui's active item, and a plain hover test would
        // then report false. The answer is used by the next frame, which decides from it whether
        // to keep the popup open.
        search.results_hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    }
    // ImGui requires End after every Begin, even one that returned false, so it stands outside the
    // condition.
    ImGui::End();
    return picked;
}

}  // namespace

void command_search_field(UiContext& ctx, AppState& app, PendingCommand& slot) {
    CommandSearchState& search = command_search(app);
    // Edited as a local copy and stored once at the end, so the rows, the popup and Enter all work
    // from the same text in this frame.
    std::string query = search.query;
    const Response field = text_field(ctx, "##command_search", query, kFieldHint, kFieldWidth);
    // Named for what it is, not for its hint, so a screen reader and the test mode find it.
    label_command_search_node(ctx, field.id);

    // The rows are only looked at while the field is used: ranking the whole registry every frame
    // for an idle field would cost the frame the palette's search.
    const bool in_use = field.has_focus || field.lost_focus || field.changed || search.results_hovered;
    const std::vector<PaletteEntry> rows = in_use ? command_palette_rows(query, app) : std::vector<PaletteEntry>{};
    // The highlight is an index into this frame's rows, so it is fitted to them before the arrow
    // keys step it and before the popup or Enter reads it.
    if (in_use) search.highlighted = placed_highlight(field.changed, rows, search.highlighted);
    if (field.has_focus) {
        const InputState& in = ctx.input();
        if (in.key_pressed(Key::ArrowDown)) search.highlighted = stepped_highlight(rows, search.highlighted, true);
        if (in.key_pressed(Key::ArrowUp)) search.highlighted = stepped_highlight(rows, search.highlighted, false);
    }

    bool chosen = false;
    // The popup stays while the pointer is on it, so that a click on a result, which takes the
    // keyboard from the field, still lands.
    const bool blank = trim_unicode_whitespace(query).empty();
    // A query of nothing but spaces counts as blank and opens no popup. results_hovered still
    // holds the last frame's answer here.
    if (!blank && (field.has_focus || search.results_hovered)) {
        chosen = show_results(ctx, field.rect, rows, search, slot);
    } else {
        // With no popup drawn, nothing would refresh the flag; left true, it would keep the idle
        // field ranking rows every frame.
        search.results_hovered = false;
    }

    // Enter validates the field, which gives up the keyboard on that same frame.
    if (!chosen && (field.has_focus || field.lost_focus) &&
        (ctx.take_key(Modifiers{}, Key::Enter) || ctx.take_key(Modifiers{}, Key::KeypadEnter))) {
        // The outcome may carry a command, a message or neither. With a message alone, chosen
        // stays false, so the query remains for the user to correct.
        const PaletteOutcome outcome = palette_enter(app, rows, search.highlighted);
        if (outcome.picked) {
            slot = outcome.picked;
            chosen = true;
        }
        if (outcome.message) app.status_text = *outcome.message;
    }

    if (chosen) {
        // The next key goes to the view again.
        query.clear();
        search.highlighted = 0;
        search.results_hovered = false;
        // Releases the keyboard only if the field still holds it. After Enter it may have let go
        // already, and clearing blindly could take the active state from another widget.
        if (ImGui::GetActiveID() == field.id) ImGui::ClearActiveID();
    }
    search.query = std::move(query);
}

// Sets picked to true on a click and never to false, so the caller starts it as false. Without a
// click, highlighted and slot stay as they were.
void command_finder_results(UiContext& ctx, std::span<const PaletteEntry> results, std::size_t& highlighted,
                            PendingCommand& slot, bool& picked) {
    // An empty item of full width and no height, which keeps the auto-sized window from shrinking
    // to short titles.
    ImGui::Dummy(ImVec2(kFieldWidth, 0.0f));
    const std::size_t shown = std::min(results.size(), kFinderResultLimit);
    for (std::size_t i = 0; i < shown; ++i) {
        const PaletteEntry& result = results[i];
        // ImGui hides what follows ## but includes it in the widget's identity, so equal titles at
        // places 0 and 1 remain two separate rows.
        const std::string text = result.title + "##finder_result_" + std::to_string(i);
        if (!result.available) {
            // Shown so the user can see that the command exists, but its click is not read. It
            // still uses up its index, which keeps i in step with highlighted.
            selectable(ctx, text, false, false);
            continue;
        }
        if (selectable(ctx, text, i == highlighted).clicked) {
            highlighted = i;
            slot = result.command;
            picked = true;
        }
    }
}

// ---- the getting-started guides ----------------------------------------------------------------

namespace {

// The four guide tables are matched by position: entry 1 is the sketch guide here, "Sketch and
// constrain" among the titles, "Start a sketch" among the buttons and NewSketchXY among the
// commands. A new guide needs an entry at the same place in each.
constexpr std::array<GuideContent, 3> kGuides{{
    {"Extrude Boss/Base is one guided command from plane to solid.",
     {{"Start Extrude Boss/Base",
       "Choose the ribbon command first. CAD then asks for Front, Top, Right, or a planar model face."},
      {"Draw the profile", "Sketch one closed profile and add the dimensions or relations its design intent needs."},
      {"Finish the same command",
       "Exit Sketch, set the depth, inspect the preview, and accept. You never need to restart Extrude."}}},
    {"Constraints preserve design intent when dimensions change.",
     {{"Draw the shape",
       "Use Line, Rectangle, Circle, Arc, Slot, or Polygon. Keep the first profile simple and closed."},
      {"Lock the intent",
       "Add dimensions for size, then use horizontal, vertical, coincident, tangent, equal, and symmetry relations "
       "for behavior."},
      {"Read the status",
       "The Properties panel reports remaining degrees of freedom. Fully constrained means the sketch will not "
       "drift unexpectedly."}}},
    {"A disabled command is missing context; it is not a dead control.",
     {{"Read its tooltip", "Hover the command to see the exact missing selection or mode requirement."},
      {"Supply the required selection", "Select the plane, sketch, face, edge, feature, or body named by the tooltip."},
      {"Finish the active task", "Accept or cancel the current sketch or feature if another mode owns the document."}}},
}};

constexpr std::array<std::string_view, 3> kGuideTitles{"Create your first part", "Sketch and constrain",
                                                       "Why is this command unavailable?"};
constexpr std::array<std::string_view, 3> kGuideButtons{"Start Extrude Boss/Base", "Start a sketch",
                                                        "Find an available command"};

constexpr std::array<CommandKind, 3> kGuideCommands{CommandKind::BeginExtrude, CommandKind::NewSketchXY,
                                                    CommandKind::OpenCommandPalette};

// The widest the step text runs before it wraps. With 600 units free it wraps at 440; with 300
// free, at 300.
constexpr float kGuideWidth = 440.0f;

}  // namespace

// The remainder keeps the index inside the table: a kind numbered 3 would read entry 0. The other
// lookups do the same over tables of equal size, so text, title, button and command still belong
// to one guide.
const GuideContent& guide_content(GuideKind kind) { return kGuides[static_cast<std::size_t>(kind) % kGuides.size()]; }

std::string_view guide_window_title(GuideKind kind) {
    return kGuideTitles[static_cast<std::size_t>(kind) % kGuideTitles.size()];
}

std::string_view guide_button_text(GuideKind kind) {
    return kGuideButtons[static_cast<std::size_t>(kind) % kGuideButtons.size()];
}

AppCommand guide_command(GuideKind kind) {
    return kGuideCommands[static_cast<std::size_t>(kind) % kGuideCommands.size()];
}

// The button's text, state and command come from the caller, not from the tables, so the caller
// has to pass ones that belong to this guide.
void getting_started_guide(UiContext& ctx, const DocumentSession& /*state*/, GuideKind kind,
                           std::string_view button_text, bool button_enabled, const AppCommand& command,
                           PendingCommand& slot) {
    const GuideContent& content = guide_content(kind);
    label(ctx, content.heading);
    ImGui::Dummy(ImVec2(0.0f, 10.0f));
    // In a window of the guide's own width the text wraps at the window's edge.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::min(kGuideWidth, ImGui::GetContentRegionAvail().x));
    for (const GuideStep& step : content.steps) tip_row(ctx, step.title, step.text);
    ImGui::PopTextWrapPos();
    spaced_separator(6.0f);
    const Response action = button(ctx, button_text, button_enabled);
    // ImGui reports a disabled item as not hovered unless asked otherwise. The test refers to the
    // last item drawn, so it must directly follow the button.
    if (!button_enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("This action is not available in the current document state");
    // The slot is written only on a click of an enabled button; otherwise a command already
    // waiting there stays.
    if (button_enabled && action.clicked) slot = command;
}

}  // namespace cad::ui
