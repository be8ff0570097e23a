#pragma once
// What the feature checks reach beyond the document they are handed: the pick prompt of the
// kind's page and the sheet-metal rules over the last rebuild. Held apart from feature_checks.h
// so that a kind's page object (feature_kind_page.h) can run its checks in one call without the
// checks' heavy includes.

#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "document/check_message.h"

namespace cad {
struct Document;
struct FeatureDef;
struct SheetParams;
struct Rip;
}  // namespace cad

namespace cad::ui {

class FeatureKindPage;

// The numbers of bend edges and rip edges a conversion would use.
struct SheetEdgeCounts {
    std::size_t bend_edges = 0;
    std::size_t rip_edges = 0;
    friend bool operator==(const SheetEdgeCounts&, const SheetEdgeCounts&) = default;
};

// The process-wide ones start with the pick prompt (the page's own missing selection); the main
// window adds the conversion, rip and wall rules over its rebuild (sheet_check_services.h). An
// empty one passes its rule.
struct FeatureCheckServices {
    // The prompt of the next pick a page's definition still needs, or none; handed the kind's
    // page the checks looked up.
    std::function<CheckMessage(const FeatureKindPage&, const FeatureDef&)> end_condition_prompt;
    // A Convert to Sheet Metal or Insert Bends evaluated at the history position.
    std::function<std::expected<SheetEdgeCounts, std::string>(const Document&, std::size_t position, const FeatureDef&,
                                                              const SheetParams&)>
        convert_to_sheet_metal;
    // A Rip with edges at the history position: its sheet body looked up in the rebuild results
    // before the position, each edge resolved on it ("edge {} no longer matches the model"), the
    // rip evaluated; the number of rips or the first failure.
    std::function<std::expected<std::size_t, std::string>(const Document&, std::size_t position, const Rip&)> rip_count;
    // The wall thickness (mm) behind the fixed face of a Convert to Sheet Metal or Insert Bends at
    // the history position, measured on the rebuilt solid, or why it cannot be measured.
    std::function<std::expected<double, std::string>(const Document&, std::size_t position, const FeatureDef&,
                                                     const SheetParams&)>
        preview_convert_to_sheet_metal;
};

}  // namespace cad::ui
