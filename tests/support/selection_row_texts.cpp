/*
 * Builds the row of a selected item, splits short identifiers and checks font registration.
 * selection_item_row looks the feature up first and turns to selection_item_row_text only when it
 * is gone, so its text form ends in "Feature".
 */
#include "support/selection_row_texts.h"

#include <fmt/format.h>

#include "document/history.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/fonts.h"

namespace cad::ui {

namespace {

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Kind and label must both match exactly: an edge labelled "Edge 2" gets 0.
std::uint8_t reference_pick_marker(SelectionKind kind, std::string_view label) {
    if (kind == SelectionKind::Edge && label == "Edge") return 1;
    if (kind == SelectionKind::Vertex && label == "Vertex") return 2;
    return 0;
}

}  // namespace

std::variant<ReferencePickRow, std::string> selection_item_row(const Document& part, std::string_view label,
                                                               SelectionKind kind, std::uint32_t index,
                                                               const FeatureId& feature) {
    if (find_feature(part, feature) != nullptr)
        return ReferencePickRow{std::string(label), kind, reference_pick_marker(kind, label), feature, index};
    return selection_item_row_text(part, label, index, feature);
}

std::string selection_item_row_text(const Document& part, std::string_view label, std::uint32_t index,
                                    const FeatureId& feature) {
    const FeatureNode* node = find_feature(part, feature);
    // Widened before adding 1, so the largest 32-bit index prints as 4294967296 instead of
    // wrapping to 0.
    return fmt::format("{} {} of {}", label, std::uint64_t{index} + 1, node ? std::string_view(node->name) : "Feature");
}

std::optional<IdPrefixSplit> split_id_prefix(std::string_view text) {
    constexpr std::size_t kDigits = 8;
    // The length test comes first so that the character after the digits exists. "1a2b3c4d)"
    // passes with an empty rest; "1a2b3c4d" alone does not.
    if (text.size() <= kDigits || text[kDigits] != ')') return std::nullopt;
    for (std::size_t i = 0; i < kDigits; ++i)
        if (!is_hex_digit(text[i])) return std::nullopt;
    return IdPrefixSplit{text.substr(0, kDigits), text.substr(kDigits + 1)};
}

SheetFontsPresent sheet_fonts_present(const FontSystem& fonts) {
    return {fonts.has_family(FontFamily::named(std::string(kDimFace))),
            fonts.has_family(FontFamily::named(std::string(kLabelFace)))};
}

}  // namespace cad::ui
