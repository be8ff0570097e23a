#pragma once
// Small texts and lookups that the property editor, the status bar and the drawing canvas share:
// the row of one selected model item, the status bar's hover line, the split of an identifier
// text, a counted noun, whether the two sheet fonts are registered, and the capitalised name of
// a view of the working copy.
//
// UI thread; pure reads of what is passed in.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cad_core/ids.h"
#include "ui/state/drawing_mode_state.h"
#include "ui/state/selection_item.h"

namespace cad {
struct Document;
}

namespace cad::ui {

struct AppState;
struct DocumentSession;
class FontSystem;

// A selected item of a feature that the part holds, drawn as a row of the reference pick list.
// The marker is 1 for an edge labelled "Edge", 2 for a vertex labelled "Vertex", else 0.
struct ReferencePickRow {
    std::string label;
    SelectionKind kind = SelectionKind::None;
    std::uint8_t marker = 0;
    FeatureId feature;
    std::uint32_t index = 0;
    friend bool operator==(const ReferencePickRow&, const ReferencePickRow&) = default;
};

// The row of one selected item: a reference pick row while `feature` is a feature of `part`,
// otherwise the text "{label} {index + 1} of Feature" ("Edge 3 of Feature").
std::variant<ReferencePickRow, std::string> selection_item_row(const Document& part, std::string_view label,
                                                               SelectionKind kind, std::uint32_t index,
                                                               const FeatureId& feature);

// The same row as one text, for places that draw no pick list: "{label} {index + 1} of {name}"
// with the feature's name, or "Feature" when the part no longer holds it.
std::string selection_item_row_text(const Document& part, std::string_view label, std::uint32_t index,
                                    const FeatureId& feature);

// "Hover: {item}" naming the hovered model item, or none while nothing is hovered.
std::optional<std::string> hover_status_text(const DocumentSession& app);

// The eight hexadecimal digits a text starts with and the rest after the ")" that must follow
// them, as views into `text`: the short identifier in the tail of "FeatureId(1a2b3c4d)".
struct IdPrefixSplit {
    std::string_view id;
    std::string_view rest;
    friend bool operator==(const IdPrefixSplit&, const IdPrefixSplit&) = default;
};
std::optional<IdPrefixSplit> split_id_prefix(std::string_view text);

// "1 balloon" for one, "0 balloons" and "3 balloons" otherwise.
std::string count_label(std::uint64_t n, std::string_view singular, std::string_view plural);

// Whether the dimension family ("archivo-dim") and the view-label family ("archivo-label") are
// registered; the canvas draws those texts in them when they are.
struct SheetFontsPresent {
    bool dimension = false;
    bool label = false;
    friend bool operator==(const SheetFontsPresent&, const SheetFontsPresent&) = default;
};
SheetFontsPresent sheet_fonts_present(const FontSystem& fonts);

// The name of the working copy's view `view` with a to z in capitals, or none when no view has
// that id.
std::optional<std::string> working_view_name_upper(const DrawingModeState& state, ViewId view);

}  // namespace cad::ui
