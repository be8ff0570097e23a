#pragma once
// The drawer of the document tabs: one tab per open document in a row, each with its kind's
// icon, its name with the unsaved mark, a close button and the hover texts, reported to the
// accessibility table as buttons. The tab strip (document_tab_strip.h) prepares the entries and
// applies the one action a frame may produce; the drawer keeps no state between frames.
//
// User-interface thread, inside the strip's toolkit window.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/kit/context.h"
#include "ui/kit/painter.h"
#include "ui/kit/theme_visuals.h"

namespace cad::ui {

// What a document kind byte means on a tab.
enum class DocumentTabKind : std::uint8_t { Part = 0, Assembly = 1, Drawing = 2 };

// One open document, in strip order.
struct DocumentTabEntry {
    std::string name;   // shown on the tab
    std::string label;  // accessible name and close hover text; unique among the tabs
    std::optional<std::filesystem::path> path;
    std::size_t index = 0;  // the document's index among the open documents
    bool dirty = false;
    bool active = false;
    DocumentTabKind kind = DocumentTabKind::Part;
    friend bool operator==(const DocumentTabEntry&, const DocumentTabEntry&) = default;
};

struct TabAction {
    enum class Kind : std::uint8_t { Switch, Close };
    Kind kind = Kind::Switch;
    std::size_t index = 0;
    friend bool operator==(const TabAction&, const TabAction&) = default;
};

// The five colours of a tab, taken from the theme's panel palette.
struct TabPalette {
    Color32 active_fill, hovered_fill, strong_text, normal_text, accent;
    friend bool operator==(const TabPalette&, const TabPalette&) = default;
};
TabPalette tab_palette(const TreePalette& palette);

inline constexpr float kDocumentTabHeight = 26.0f;
inline constexpr float kDocumentTabGap = 1.0f;
inline constexpr float kDocumentTabTextSize = 12.5f;
inline constexpr float kDocumentTabCloseSize = 13.0f;

// "bracket *" for a dirty entry, else the name.
std::string document_tab_text(const DocumentTabEntry& entry);
// The tab's width for a text `text_width` points wide: icon margin, icon, gap, close button and
// right margin add 52 points.
float document_tab_width(float text_width);
// The path as shown, or "{name} (not saved yet)".
std::string document_tab_hover_text(const DocumentTabEntry& entry);
// "Close {label}".
std::string document_tab_close_hover_text(const DocumentTabEntry& entry);
// The close button's square for a tab at `tab`: 13 points, centred 14.5 points left of the right
// edge at the vertical centre.
Rect document_tab_close_rect(const Rect& tab);

// What one tab met this frame; the action follows from it.
struct TabClicks {
    bool close_clicked = false;  // primary click, keyboard or accessibility activation
    bool middle_clicked = false;
    bool tab_clicked = false;  // primary click, keyboard or accessibility activation
};
std::optional<TabAction> tab_action(const TabClicks& clicks, std::size_t index);

// Paints one tab into `tab` (the fill, the accent strip, the icon, the text and the close cross).
void paint_document_tab(UiContext& ctx, Painter& painter, const Rect& tab, const DocumentTabEntry& entry,
                        const TabPalette& palette, bool tab_hovered, bool close_hovered);

// Draws the tabs left to right on the current line and returns the frame's action, a later tab's
// replacing an earlier one's.
std::optional<TabAction> document_tabs(UiContext& ctx, std::span<const DocumentTabEntry> entries,
                                       const TreePalette& palette);

}  // namespace cad::ui
