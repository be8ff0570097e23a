#pragma once
// Texts and lookups over selected items and identifiers: the row of one selected model item as a
// reference pick list draws it, the split of an identifier text after its short identifier, and
// whether the two sheet fonts are registered.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cad_core/ids.h"
#include "ui/state/selection_item.h"

namespace cad {
struct Document;
}

namespace cad::ui {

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

// The eight hexadecimal digits a text starts with and the rest after the ")" that must follow
// them, as views into `text`: the short identifier in the tail of "FeatureId(1a2b3c4d)".
struct IdPrefixSplit {
    std::string_view id;
    std::string_view rest;
    friend bool operator==(const IdPrefixSplit&, const IdPrefixSplit&) = default;
};
std::optional<IdPrefixSplit> split_id_prefix(std::string_view text);

// Whether the dimension family ("archivo-dim") and the view-label family ("archivo-label") are
// registered; the canvas draws those texts in them when they are.
struct SheetFontsPresent {
    bool dimension = false;
    bool label = false;
    friend bool operator==(const SheetFontsPresent&, const SheetFontsPresent&) = default;
};
SheetFontsPresent sheet_fonts_present(const FontSystem& fonts);

}  // namespace cad::ui
