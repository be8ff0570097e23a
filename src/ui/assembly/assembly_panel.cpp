#include "ui/assembly/assembly_panel.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "assembly/assembly_edits.h"
#include "cad_core/unicode.h"
#include "json/text.h"
#include "platform/user_files.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/component_pattern_dialog.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/core/assembly_panel_sections.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/assembly/mates_list.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/text_lines.h"
#include "ui/sketch/relations_panel_widgets.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {

namespace {

// ---- where the windows the panel opens keep their state

bool& fastener_window_open(DocumentSession& session) {
    return assembly_tab_state(session).assembly_windows_state.fastener_window.open;
}
ComponentPatternDialog& pattern_dialog(DocumentSession& session) {
    return assembly_tab_state(session).assembly_windows_state.pattern_dialog;
}
ExplodeStepEditor& explode_editor(DocumentSession& session) {
    return assembly_tab_state(session).assembly_windows_state.explode_editor;
}

// A floating window over the panel with its close box; Escape closes it too unless a widget of
// the frame holds the keyboard (a text field being typed in keeps it). False once it is closed.
template <class Body>
bool floating_window(UiContext& ctx, const char* title, const Body& body) {
    const bool escape = ctx.input().key_pressed(Key::Escape);
    const bool keyboard_taken = ImGui::GetIO().WantTextInput || ImGui::GetActiveID() != 0;
    bool open = true;
    ImGui::SetNextWindowSize(ImVec2(360, 0), ImGuiCond_FirstUseEver);
    if (ImGui::Begin(title, &open, ImGuiWindowFlags_NoCollapse)) body();
    ImGui::End();
    return open && !(escape && !keyboard_taken);
}

struct KeepPlacingPin {
    bool on = false;
};

// The pin of the insert row: a toggle drawn as a pin (the toolkit's font has no such character),
// named for assistive tools by the character itself.
void keep_placing_toggle(UiContext& ctx, bool& keep) {
    const float side = ImGui::GetFrameHeight();
    const Response r = selectable(ctx, "##keep_placing", keep, true, Pos2{side, side});
    widget_hover_text(
        ctx, r, "Keep visible: after placing a component, stay armed to place another instance with the next click",
        "📌");
    if (r.clicked) keep = !keep;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text);
    const ImVec2 c((r.rect.min.x + r.rect.max.x) * 0.5f, r.rect.min.y + side * 0.38f);
    const float head = side * 0.2f;
    draw->AddCircleFilled(c, head, ink);
    draw->AddLine(ImVec2(c.x, c.y + head), ImVec2(c.x, r.rect.max.y - side * 0.12f), ink, 1.5f);
}

void placement_rows(UiContext& ctx, AssemblyContext context, const std::string& text) {
    label(ctx, text);
    if (button_with_hover(ctx, "Cancel", true, "Stop placing this part (Esc)").clicked)
        report_inserted_component(context);
}

void insert_row(UiContext& ctx, AppState& app) {
    if (button_with_hover(ctx, "Add Part…", true,
                          "Insert a saved part file (.cadpart) as a component — then click in the viewport to place it")
            .clicked)
        cmd_insert_assembly_component(app);
    ImGui::SameLine();
    // The pin outlives one placement, so the next Insert starts with the user's choice; it is the
    // panel's own setting for the tab, kept with the toolkit's per-widget values.
    bool& keep = ctx.storage().get_or_insert<KeepPlacingPin>(static_cast<std::uint32_t>(app.active_session().id)).on;
    keep_placing_toggle(ctx, keep);
    ImGui::SameLine();
    if (button_with_hover(ctx, "New Part…", true,
                          "Create a brand-new blank part file, insert it here, and open it for modeling")
            .clicked)
        dispatch_app_command(app, AppCommand(CommandKind::NewPartComponent));
    // The placement reads the pin from the part being placed.
    if (auto& placing = component_session(app.active_session()).placing_part) placing->keep_placing = keep;
}

void window_buttons(UiContext& ctx, AssemblyContext context) {
    if (button(ctx, "Toolbox Fastener…").clicked) fastener_window_open(context.session) = true;
    if (fastener_window_open(context.session)) {
        fastener_window_open(context.session) =
            floating_window(ctx, "Toolbox Fastener", [&] { toolbox_fastener_window(context, ctx); }) &&
            fastener_window_open(context.session);
    }
    if (button(ctx, "Exploded View…").clicked) {
        explode_editor(context.session) = ExplodeStepEditor{};
        explode_editor(context.session).open = true;
    }
    pattern_component_button(ctx, context.session);
    if (pattern_dialog(context.session).open) {
        const bool open = floating_window(ctx, "Pattern Component", [&] { component_pattern_dialog(context, ctx); });
        if (!open || !pattern_dialog(context.session).open) {
            pattern_dialog(context.session).open = false;
            pattern_dialog(context.session).editing.reset();
        }
    }
}

}  // namespace

// ---- texts ---------------------------------------------------------------------------------------

std::string assembly_panel_heading(const DocumentSession& session) {
    if (session.file_path) {
        const std::string stem = session.file_path->stem().native();
        if (json::is_valid_utf8(stem) && !trim_unicode_whitespace(stem).empty()) return stem;
    }
    return active_document_title(session);
}

std::string placement_status_text(const PlacingPart& placing) {
    std::string name = placing.path.has_stem() ? lossy_path_text(placing.path.stem()) : std::string("part");
    if (name.empty()) name = "part";
    if (placing.placed == 0) return fmt::format("Placing {} — click in the viewport", name);
    return fmt::format("Placing {} ({} placed)", name, placing.placed);
}

AssemblyPanelModel assembly_panel_model(const DocumentSession& session) {
    AssemblyPanelModel model;
    const ComponentSessionState& components = component_session(session);
    model.heading = assembly_panel_heading(session);
    if (components.placing_part) model.placement = placement_status_text(*components.placing_part);
    model.has_primary_component = assembly_tab_state(session).selected_component.has_value();
    if (const auto& isolated = assembly_tab_state(session).isolated_components)
        model.isolate = fmt::format("Isolate: {} of {} shown", isolated->size(), session.assembly().components.size());
    model.empty = session.assembly().components.empty();
    model.patterns_title = fmt::format("Patterns ({})", session.assembly().patterns.size());
    model.patterns.reserve(session.assembly().patterns.size());
    for (const ComponentPattern& pattern : session.assembly().patterns)
        model.patterns.push_back(component_pattern_row(session.assembly(), pattern));
    model.mates_title = fmt::format("Mates ({})", session.assembly().mates.size());
    return model;
}

// ---- the panel -----------------------------------------------------------------------------------

void assembly_panel(UiContext& ctx, AppState& app) {
    // Every mate row drawn this frame, in the tree or the Mates section, reads the index.
    (void)mates_index(app.active_session());
    const AssemblyPanelModel model = assembly_panel_model(app.active_session());
    label(ctx, model.heading, kHeadingStyle);
    spaced_separator(6.0f);

    insert_row(ctx, app);
    if (model.placement) placement_rows(ctx, AssemblyContext{app}, *model.placement);
    window_buttons(ctx, AssemblyContext{app});
    spaced_separator(6.0f);

    move_rotate_toggle(ctx, app.active_session());
    spaced_separator(6.0f);

    // The configuration's drop-down takes the row's whole width; the new-configuration row is
    // the next one, not beyond the panel's edge.
    configuration_row(ctx, AssemblyContext{app});
    new_configuration_row(ctx, AssemblyContext{app});
    spaced_separator(6.0f);

    if (model.isolate) {
        label(ctx, *model.isolate);
        ImGui::SameLine();
        if (button(ctx, "Exit Isolate").clicked) {
            cmd_exit_isolate(AssemblyContext{app});
        }
        spaced_separator(6.0f);
    }

    if (model.empty) {
        weak_label(ctx, kEmptyAssemblyHint);
    } else {
        component_tree(ctx, app);
    }
    spaced_separator(6.0f);

    if (section_header(ctx, "Display States", false)) display_states_section(ctx, AssemblyContext{app});
    spaced_separator(6.0f);

    if (!model.patterns.empty()) {
        if (section_header(ctx, model.patterns_title + "###assembly_patterns", true)) {
            for (const ComponentPatternRow& row : model.patterns)
                pattern_list_row(ctx, AssemblyContext{app}, row.id, row.label);
        }
        spaced_separator(6.0f);
    }

    // The identifier leaves the count out, so the section stays open or closed as mates come and go.
    if (section_header(ctx, model.mates_title + "###assembly_mates", true)) mates_list(ctx, AssemblyContext{app});
    spaced_separator(6.0f);

    interference_section(ctx, AssemblyContext{app});
}

}  // namespace cad::ui
