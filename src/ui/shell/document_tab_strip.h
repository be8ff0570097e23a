#pragma once
// The strip of document tabs under the command bar and two small windows of the frame whose open
// state lives in the application state: "New Sketch on Offset Plane" and "Sheet Metal Tables".
//
// The strip keeps nothing between frames: every frame its entries and labels are made again from
// the sessions (document_tabs.h), it shows only while two or more documents are open, and the one
// action of its drawer (document_tab.h) switches to a tab or asks to close it. The labels are plain
// functions, tested without a window. User-interface thread.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/kit/context.h"
#include "ui/kit/panels.h"
#include "ui/shell/document_tab.h"
#include "ui/state/app_state.h"

namespace cad::ui {

inline constexpr float kDocumentTabStripHeight = 26.0f;

// What the labels are made from: a document's name and the file it came from, if any.
struct TabNameSource {
    std::string name;
    std::optional<std::filesystem::path> path;
};

// The name of the folder holding the file; the parent path as text when that folder has no name
// of its own ("/" for "/bracket.cadpart"); nothing when the path has no parent folder.
std::optional<std::string> parent_folder_name(const std::filesystem::path& path);

// The labels of the tabs, in order. A name that two or more tabs share gets its parent folder:
// "bracket (left)"; a label that is still shared gets the tab's 1-based position: "Part1 #2".
std::vector<std::string> tab_labels(std::span<const TabNameSource> names);

// The text of a session's tab: its title, but a drawing with a file of its own shows the file's
// whole name ("bracket.caddraw"), so that it reads apart from the tab of its part ("bracket").
std::string document_tab_name(const DocumentSession& session);

// The entries of the open documents in tab order, with their labels; vacant slots give none.
std::vector<DocumentTabEntry> document_tab(const AppState& app);

// The strip: nothing with fewer than two tabs; otherwise a 26-point panel on top of what the
// layout has left, filled with the theme's panel fill. Returns the panel's rectangle when shown.
std::optional<Rect> document_tab_strip(UiContext& ctx, AppState& app, PanelLayout& layout);

// The two windows, drawn while their flags are set.
void offset_plane_dialog(AppState& app, UiContext& ctx);
void sheet_metal_tables_window(AppState& app, UiContext& ctx);

// Whether a window closes after its frame: its close box was used, or Escape was pressed while no
// widget holds the keyboard.
bool frame_window_closes(bool open_after_frame, bool escape_pressed, bool widget_has_focus);

}  // namespace cad::ui
