#include "ui/shell/document_tab_strip.h"

#include <imgui.h>

#include <fmt/format.h>

#include <string_view>
#include <unordered_map>

#include "cad_core/bounded_read.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/kit/access_descriptions.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/panels.h"
#include "ui/kit/theme_visuals.h"
#include "ui/part/offset_plane_window.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/sheet_metal_tables_window.h"
#include "ui/shell/windows_and_dialogs.h"
#include "ui/sketch/sketch_live_tab_state.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBorderEntry = 0;
constexpr std::size_t kPanelFillEntry = 1;
constexpr float kSheetMetalTablesWidth = 560.0f;

// A part edited in the context of its assembly is still the assembly's tab.
DocumentTabKind tab_kind(const DocumentSession& session) {
    if (session.editor_mode != EditorMode::Drawing && assembly_tab_state(session).in_context_edit)
        return DocumentTabKind::Assembly;
    switch (session.editor_mode) {
        case EditorMode::Assembly: return DocumentTabKind::Assembly;
        case EditorMode::Drawing: return DocumentTabKind::Drawing;
        case EditorMode::Part:
        case EditorMode::Sketch:
        case EditorMode::Sketch3d: return DocumentTabKind::Part;
    }
    return DocumentTabKind::Part;
}

// Read before the window's widgets run: a field that Escape leaves this frame still held the
// keyboard when the key came. (The toolkit's text-input flag lags a frame behind.)
bool keyboard_held_by_widget() { return ImGui::IsAnyItemActive() || ImGui::IsAnyItemFocused(); }

}  // namespace

std::string document_tab_name(const DocumentSession& session) {
    // A drawing is named like the model it shows; its extension tells the two tabs apart.
    if (session.editor_mode == EditorMode::Drawing) {
        if (const auto path = drawing_path_of(session); path && usable_file_stem(*path)) {
            const std::string name = path->filename().native();
            if (valid_utf8_prefix(name) == name.size()) return name;
        }
    }
    return session_tab_title(session);
}

std::optional<std::string> parent_folder_name(const fs::path& path) {
    if (!path.has_relative_path()) return std::nullopt;
    const fs::path parent = path.parent_path();
    if (parent.empty()) return std::nullopt;
    const fs::path folder = parent.filename();
    // A last step "." or ".." names no folder, so the whole parent text stands in for it as for a root.
    if (folder.empty() || folder == "." || folder == "..") return parent.string();
    return folder.string();
}

// Tabs that share a name are told apart by their files' folders before any number: "plate (jobs)"
// says which file a tab holds, "plate #3" only where it sits.
std::vector<std::string> tab_labels(std::span<const TabNameSource> names) {
    std::unordered_map<std::string_view, std::size_t> uses;
    for (const TabNameSource& n : names) ++uses[n.name];
    std::vector<std::string> labels;
    labels.reserve(names.size());
    for (const TabNameSource& n : names) {
        std::optional<std::string> folder;
        if (uses[n.name] >= 2 && n.path) folder = parent_folder_name(*n.path);
        labels.push_back(folder ? fmt::format("{} ({})", n.name, *folder) : n.name);
    }
    const std::vector<std::string_view> views(labels.begin(), labels.end());
    return document_tab_unique_names(views);
}

std::vector<DocumentTabEntry> document_tab(const AppState& app) {
    std::vector<DocumentTabEntry> entries;
    std::vector<TabNameSource> names;
    const std::size_t count = tab_count(app);
    for (std::size_t i = 0; i < count; ++i) {
        const DocumentSession* session = session_of_tab(app, i);
        if (!session) continue;
        DocumentTabEntry e;
        e.name = document_tab_name(*session);
        e.path = tab_primary_path(*session);
        e.index = i;
        e.dirty = session_has_unsaved_changes(*session);
        e.active = i == app.active_tab;
        e.kind = tab_kind(*session);
        names.push_back({e.name, e.path});
        entries.push_back(std::move(e));
    }
    std::vector<std::string> labels = tab_labels(names);
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].label = std::move(labels[i]);
    return entries;
}

namespace {

// Applies a tab action: Switch makes that tab live, Close asks to close it (the unsaved-changes
// prompt decides when it holds unsaved work). Both run once the panels are drawn.
void apply_tab_action(AppState& app, const TabAction& action) {
    switch (action.kind) {
        case TabAction::Kind::Switch: dispatch_app_command(app, command::switch_tab(action.index)); return;
        case TabAction::Kind::Close: dispatch_app_command(app, command::close_tab(action.index)); return;
    }
}

}  // namespace

std::optional<Rect> document_tab_strip(UiContext& ctx, AppState& app, PanelLayout& layout) {
    const std::vector<DocumentTabEntry> entries = document_tab(app);
    if (entries.size() < 2) return std::nullopt;
    const TreePalette& palette = tree_palette(app.theme == ThemeMode::dark);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::ColorConvertU32ToFloat4(to_imgui_color(palette[kPanelFillEntry])));
    const Rect rect = begin_side_panel(ctx, layout, PanelSide::Top, "document_tabs",
                                       PanelOptions{.default_size = kDocumentTabStripHeight,
                                                    .min_size = kDocumentTabStripHeight,
                                                    .max_size = kDocumentTabStripHeight});
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    // More tabs than the window is wide scroll sideways instead of running off its edge.
    std::optional<TabAction> action;
    tab_strip_scroll_area(ctx, palette[kBorderEntry], kDocumentTabStripHeight,
                          [&] { action = document_tabs(ctx, entries, palette); });
    end_panel();
    if (action) apply_tab_action(app, *action);
    return rect;
}

bool frame_window_closes(bool open_after_frame, bool escape_pressed, bool widget_has_focus) {
    return !open_after_frame || (escape_pressed && !widget_has_focus);
}

void offset_plane_dialog(AppState& app, UiContext& ctx) {
    if (!sketch_live_tab(app).offset_plane_window_open) return;
    const bool focus_held = keyboard_held_by_widget();
    bool open = true;
    if (begin_chrome_window(ctx, "New Sketch on Offset Plane", kOffsetPlaneWindowWidth, open))
        offset_plane_body(ctx, app);
    end_chrome_window();
    if (frame_window_closes(open, ctx.input().key_pressed(Key::Escape), focus_held))
        sketch_live_tab(app).offset_plane_window_open = false;
}

void sheet_metal_tables_window(AppState& app, UiContext& ctx) {
    if (!part_tab_state(app.active_session()).sheet_metal_tables_open) return;
    bool open = true;
    bool close_asked = false;
    bool load_asked = false;
    if (begin_chrome_window(ctx, "Sheet Metal Tables", kSheetMetalTablesWidth, open)) {
        sheet_metal_tables_pane(ctx, app, load_asked, close_asked);
    }
    end_chrome_window();
    part_tab_state(app.active_session()).sheet_metal_tables_open = close_asked ? false : open;
    if (load_asked) load_sheet_metal_tables_file(app);
}

}  // namespace cad::ui
