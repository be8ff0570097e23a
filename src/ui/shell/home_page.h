#pragma once
// The explorer's pages: Home (new documents, recent documents and folders, or the recent list
// alone), Templates (the part templates) and History (the undo history), with the small widgets
// they are made of. The pages never change a document themselves: every click appends one
// `HomePageAction` to the list the explorer panel (explorer_panel.h) carries out after drawing.
//
// Everything here runs on the UI thread inside the explorer's window; the inputs are built by the
// panel for one frame and dropped after it.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "document/undo.h"
#include "ui/kit/context.h"
#include "ui/kit/theme_visuals.h"
#include "ui/kit/widgets.h"
#include "ui/shell/core/shell_app_state.h"

namespace cad::ui {

// ---- the actions ------------------------------------------------------------------------------

struct NewPartAction {
    friend bool operator==(const NewPartAction&, const NewPartAction&) = default;
};
struct NewAssemblyAction {
    friend bool operator==(const NewAssemblyAction&, const NewAssemblyAction&) = default;
};
struct NewDrawingSheetAction {
    friend bool operator==(const NewDrawingSheetAction&, const NewDrawingSheetAction&) = default;
};
struct OpenRecentDocumentAction {
    std::size_t index = 0;  // into the recent-files list
    friend bool operator==(const OpenRecentDocumentAction&, const OpenRecentDocumentAction&) = default;
};
struct OpenTemplateAction {
    std::filesystem::path path;
    friend bool operator==(const OpenTemplateAction&, const OpenTemplateAction&) = default;
};
struct OpenFolderAction {
    std::filesystem::path path;
    friend bool operator==(const OpenFolderAction&, const OpenFolderAction&) = default;
};
// Produced by the explorer panel's Refresh button, never by a page.
struct RefreshTemplatesAction {
    friend bool operator==(const RefreshTemplatesAction&, const RefreshTemplatesAction&) = default;
};
struct GoToHistoryAction {
    std::uint64_t position = 0;  // the number of undo entries wanted
    friend bool operator==(const GoToHistoryAction&, const GoToHistoryAction&) = default;
};

// The alternatives' positions are the actions' tags (0 NewPart ... 7 GoToHistory).
using HomePageAction = std::variant<NewPartAction, NewAssemblyAction, NewDrawingSheetAction, OpenRecentDocumentAction,
                                    OpenTemplateAction, OpenFolderAction, RefreshTemplatesAction, GoToHistoryAction>;
static_assert(std::variant_size_v<HomePageAction> == 8);
static_assert(std::is_same_v<std::variant_alternative_t<7, HomePageAction>, GoToHistoryAction>);

// ---- the inputs -------------------------------------------------------------------------------

struct HomePageInputs {
    std::uint8_t page = 0;              // 0 Home, 1 Templates, 2 History
    std::uint8_t* home_view = nullptr;  // 0 full home, 1 recent list only; written by the Home page
    const TreePalette* palette = nullptr;
    float pixels_per_point = 1.0f;
    std::span<const ExplorerRecentDocument> documents;
    std::span<const std::filesystem::path> folders;
    std::span<const std::filesystem::path> templates;
    std::span<const HistoryListItem> history;  // top to bottom
    bool drawing_allowed = false;
    std::vector<HomePageAction>* actions = nullptr;
};

// ---- texts ------------------------------------------------------------------------------------

// A recent document's row on the full Home page: its file name ("Untitled" without one or when
// it is not valid UTF-8), followed by " (missing)" when the file is gone.
std::string recent_document_row_label(const ExplorerRecentDocument& document);

// ---- widgets ----------------------------------------------------------------------------------

// A full-width row 22 points high that senses clicks, announced as a button named by its label.
// `primary` picks the primary text colour (palette 6) or the muted one (7); the accessibility
// node of a muted row reads as disabled, and callers ignore its clicks.
Response explorer_home_row(UiContext& ctx, const TreePalette& palette, std::string_view label, bool primary);
// A strong 12.5-point label in `color`.
void explorer_caption_label(UiContext& ctx, std::string_view text, Color32 color);
// "Home" (0) and "Recent" (1) as selectable labels; a click stores its value.
void home_tab_row(UiContext& ctx, std::uint8_t& home_view);
// "Part", "Assembly" and "Drawing Sheet" (enabled only when a drawing can be made).
void new_document_row(UiContext& ctx, std::vector<HomePageAction>& actions, bool can_make_drawing);
// The caption "New From Template" over the template rows.
void template_section_head(UiContext& ctx, const TreePalette& palette);

// Draws the page `inputs.page` into the current window.
void home_page(UiContext& ctx, const HomePageInputs& inputs);

}  // namespace cad::ui
