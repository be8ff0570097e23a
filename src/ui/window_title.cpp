/*
 * Composes the window title from the file name, or the document kind's label when no usable name
 * exists, then the unsaved mark and the product suffix.
 */
#include "ui/window_title.h"

#include <optional>

#include "cad_core/unicode.h"
#include "ui/app_state.h"

namespace cad::ui {

namespace {

// Relies on `decode_utf8` moving `pos` forward on success; empty text counts as valid.
bool is_valid_utf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!decode_utf8(text, pos)) return false;
    }
    return true;
}

bool is_blank(std::string_view text) { return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos; }

// A path ending in a separator has an empty file name, which counts as blank and so gives none.
std::optional<std::string> usable_file_name(const std::filesystem::path& path) {
    std::string name = path.filename().native();
    if (!is_valid_utf8(name) || is_blank(name)) return std::nullopt;
    return name;
}

}  // namespace

std::string title_with_dirty_mark(const AppState& state) {
    std::optional<std::string> name;
    if (state.file_path) name = usable_file_name(*state.file_path);
    std::string title = name ? *name : document_kind_label(state.active_session());
    // A changed document saved as "bracket" reads "bracket *", before the suffix is added.
    if (session_has_unsaved_changes(state.active_session())) title += " *";
    return title;
}

std::string window_title(const AppState& state) {
    return title_with_dirty_mark(state) + std::string(kProductTitleSuffix);
}

}  // namespace cad::ui
