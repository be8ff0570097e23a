/*
 * Switches the active drawing tool on the sheet state. Each switch first drops whatever the
 * previous tool had half done, then decides whether the selected note survives, and last fills in
 * the starting parameters of the new tool. Some parameters restart at every choice, while typed
 * text is replaced only when blank.
 */
#include "ui/drawing/core/drawing_tools.h"

#include <fmt/format.h>
#include <array>

#include "cad_core/unicode.h"
#include "drawing/view_labels.h"

namespace cad {

namespace {

bool trimmed_empty(const std::string& text) { return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

// The tools that leave the selected note alone, so the annotation editor stays on it.
bool keeps_selected_note(DrawingToolKind kind) {
    using K = DrawingToolKind;
    // The default is to keep the note, so a tool kind not listed here leaves the annotation editor
    // open.
    switch (kind) {
        case K::Select:
        case K::Detail:
        case K::Bom:
        case K::Balloon:
        case K::Section:
        case K::Projected:
        case K::Auxiliary:
        case K::Break:
        case K::ModelView: return false;
        default: return true;
    }
}

}  // namespace

void clear_pending_picks(SheetEditState& state) {
    state.dimension_first_pick.reset();
    state.dimension_second_pick.reset();
    state.detail_stage = detail_stage::Idle{};
    state.centerline_first_edge.reset();
    state.angular_first_edge.reset();
    state.angular_second_edge.reset();
    state.set_origin.reset();
    // Swapping with an empty temporary also gives up the vector's storage, which clear() would
    // keep.
    std::vector<EdgePoint>().swap(state.set_targets);
    state.symbol_anchor.reset();
    state.break_first_edge.reset();
    state.auxiliary_edge.reset();
    state.balloon_pending.reset();
    state.view_drag = ViewDrag{};
    state.section_line_state = section_line::None{};
    state.reattach = ReattachState{};
}

void set_drawing_tool(SheetEditState& state, DrawingToolKind kind) {
    // Runs even when `kind` is already active, so choosing a tool again restarts it, and a running
    // reattach ends with any tool choice.
    clear_pending_picks(state);
    if (!keeps_selected_note(kind)) state.selected_note.reset();
    state.active_tool = kind;
    const auto& views = state.working.views;
    using K = DrawingToolKind;
    switch (kind) {
        case K::Detail:
            // On a sheet without views the parent id keeps its earlier value.
            if (!views.empty()) state.detail_parent_view = views.front().id;
            state.detail_scale = 2.0;
            break;
        case K::Projected:
            if (!views.empty()) state.projected_parent_view = views.front().id;
            break;
        case K::Break:
            if (!views.empty()) state.break_view = views.front().id;
            state.break_axis = BreakAxis::Horizontal;
            state.break_style = BreakStyle::Zigzag;
            state.break_gap = 5.0;
            break;
        case K::Section:
            // The proposed label is worked out anew at each choice, so a section placed since then
            // moves it on to the next free letter.
            state.section_label = first_free_section_label(state);
            state.section_jogs.clear();
            state.section_offset = 0.0;
            state.hatch_spacing = 1.0;
            state.section_reverse = false;
            state.section_plane = RefPlane::XY;
            state.section_flip = 0;
            break;
        case K::FeatureControlFrame:
            // Fills the example frame only over blank text; cells the user typed earlier survive a
            // change of tool.
            if (trimmed_empty(state.frame_cells_text)) state.frame_cells_text = "POSITION|0.1|A";
            break;
        case K::DatumFeature:
            if (trimmed_empty(state.datum_letter)) state.datum_letter = "A";
            break;
        default: break;
    }
}

void reset_drawing_tool_state(SheetEditState& state) { set_drawing_tool(state, DrawingToolKind::Select); }

std::string first_free_section_label(const SheetEditState& state) {
    const auto& views = state.working.views;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // With A to H in use the next proposal is therefore "SECTION J-J".
        if (letter == 'I' || letter == 'O') continue;
        if (!view_letter_in_use(views, letter)) return fmt::format("SECTION {0}-{0}", letter);
    }
    // Reached only when no letter is free: 30 views give "SECTION 31".
    return fmt::format("SECTION {}", views.size() + 1);
}

}  // namespace cad
