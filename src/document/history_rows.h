#pragma once
// What a row of the feature tree stands for in the part's history, before anything is drawn: the
// state of a feature's row, the rollback position, the words of Suppress (Unfold for the bend
// kinds), the text of a refused move, the texts of the Sheet-Metal and bend rows, and the
// features' positions by id. Pure functions over the document, on any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "document/document.h"

namespace cad {

// 0 built, 1 pending rebuild, 2 failed, 3 suppressed or rolled back.
std::uint8_t feature_row_status(const FeatureNode& node, std::size_t index, std::size_t rollback_position);

// The rollback position: the bar's index when rolled back, else the number of features.
std::size_t rollback_position(const Document& document);

// "Suppress" / "Unsuppress", or "Unfold" / "Fold" for the bend kinds; the long forms say
// "... feature".
struct SuppressTexts {
    std::string_view short_label;
    std::string_view long_label;
};
SuppressTexts suppress_texts(const FeatureNode& node);

// "Cannot move Fillet1: depends on Extrude1".
std::string move_refusal_text(const Document& document, const FeatureId& moved, const FeatureId& blocking);

// "Thickness 1 mm, bend radius 1 mm, K-factor 0.44, rectangular relief 1 mm x 1 mm" in the
// display unit; a part without sheet parameters reads the defaults.
std::string sheet_metal_summary_text(const std::optional<SheetParams>& params, UnitSystem unit);
// Whether the kind starts sheet metal (the Sheet-Metal row stands before the first such feature).
bool is_sheet_metal_base(const FeatureDef& def);
bool is_bend_feature(const FeatureDef& def);
// "Bend1 — 90.0° R1.00".
std::string bend_row_text(std::size_t index, const BendRecord& bend);

// Positions of the features by id, built once per frame so that rows need no searches.
using FeatureIndex = std::unordered_map<FeatureId, std::size_t>;
FeatureIndex index_features(const Document& document);

}  // namespace cad
