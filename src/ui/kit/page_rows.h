#pragma once
// Rows that the feature pages and the property editor's panes share: the row of one listed entry
// with its reorder and remove buttons, the parser of fields that store one unit and show another,
// the X/Y/Z row of a point or direction, a label with its value, the coloured sketch status, the
// standard plane buttons and the tab strip's scroll area. Each draws
// into the current toolkit layout and touches only what it is given. UI thread only, except the
// pure readers and colour tables.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/kit/painter.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

// ---- a listed entry -----------------------------------------------------------------------------

// One entry of a list: its text and, for an entry the list wants noticed, why.
struct ListEntry {
    std::string label;
    std::optional<std::string> note;
    friend bool operator==(const ListEntry&, const ListEntry&) = default;
};

enum class MoveDirection : std::uint8_t { Up = 0, Down = 1 };

// What a row hands back to its list: a move or a removal of the entry at `index`.
struct RowAction {
    enum class Kind : std::uint8_t { Move = 0, Remove = 1 } kind = Kind::Remove;
    std::size_t index = 0;
    MoveDirection direction = MoveDirection::Up;  // for a move
    friend bool operator==(const RowAction&, const RowAction&) = default;
};

struct ListRowContext {
    const ListEntry& entry;
    std::size_t index = 0;
    std::size_t count = 0;
    std::string_view list_title;
    bool reorderable = false;
    Color32 note_color;
};

// The label (in the note colour with the note as hover text when there is one), then "Up" and
// "Down" when the list can be reordered, then "Remove"; the buttons' hover texts name the entry
// and the list ("Move {} up in {}", "Move {} down in {}", "Remove {} from {}"), which are also
// their accessible names.
std::optional<RowAction> selection_list_row(UiContext& ctx, const ListRowContext& row);

// ---- the panes' small rows ----------------------------------------------------------------------

// A label and then the value text, in one row.
void labelled_value_row(UiContext& ctx, std::string_view label, std::string_view value);

// The colour of a sketch status kind (0 to 4; others as 0), by theme.
Color32 sketch_status_color(std::uint8_t kind, bool dark);

// What the sketch status row shows for a sketch state.
struct SketchStatusText {
    std::string text;
    std::uint8_t icon = 255;  // a symbol-atlas index; 255: none
    std::uint8_t kind = 0;
    friend bool operator==(const SketchStatusText&, const SketchStatusText&) = default;
};
enum class SketchStatusState : std::uint8_t {
    UnderConstrained = 0,
    Empty = 1,
    FullyConstrained = 2,
    Redundant = 3,
    Conflicting = 4,
    NotSolved = 5,
};
SketchStatusText sketch_status_text(SketchStatusState state, std::uint32_t degrees_of_freedom = 0);
// The icon (when not 255), 16 by 16 points, then the text in the kind's colour.
void sketch_status_label(UiContext& ctx, std::string_view text, std::uint8_t icon, std::uint8_t kind);

// "Front Plane", "Top Plane", "Right Plane"; a click stores that standard plane's number as a
// reference-plane selection counts them (0 XY, 1 YZ, 2 XZ).
void sketch_plane_buttons(UiContext& ctx, std::optional<std::uint8_t>& pending_plane);

// A 1-point line in `border` across the strip half a point above its lower edge, then a
// horizontally scrolling area holding `tabs`.
void tab_strip_scroll_area(UiContext& ctx, Color32 border, float height, const std::function<void()>& tabs);

// ---- shared by the rows and boxes ---------------------------------------------------------------

// Gives the last widget its hover text (shown while hovered) and, when `name` is not empty, its
// accessible name; the hover text becomes the node's description.
void widget_hover_text(UiContext& ctx, const Response& r, const std::string& hover, std::string_view name = {});
// A button whose hover text shows also while it is disabled (then usually the reason) and is
// given to assistive tools as its description.
Response button_with_hover(UiContext& ctx, std::string_view text, bool enabled, std::string_view hover);
// Why a pane's button that builds from the typed fields drawn since `mark` must not build this
// frame, as its hover text says it: "Cannot apply: Offset distance: 'abc' is not a number" while
// one of them refuses its text, or the note of one that brought its value into range this frame
// (FieldRefusals::hold_since); none when they read as typed.
std::optional<std::string> pane_fields_hold(const UiContext& ctx, std::uint64_t mark);
// That button: unavailable with the hold as its hover text and accessible description while there
// is one; otherwise available when `enabled`, with `hover`.
Response pane_build_button(UiContext& ctx, std::string_view text, std::uint64_t mark, bool enabled = true,
                           std::string_view hover = {});

}  // namespace cad::ui
