/*
 * Lets the sheet-metal feature checks count bend and rip edges against the results of the last
 * rebuild, by installing callbacks that look those results up on each call and putting the earlier
 * callbacks back when the scope object ends.
 */
#include "ui/sheet_check_services.h"

#include <utility>

#include "document/convert_sheet_feature.h"
#include "features/rip_eval.h"
#include "ui/app_state.h"

namespace cad::ui {

// Starts from the services in force, so callbacks not replaced here carry over.
FeatureCheckServices sheet_check_services(RebuildResultsSource results) {
    FeatureCheckServices services = feature_check_services();
    services.convert_to_sheet_metal = [results](
                                          const Document& document, std::size_t position, const FeatureDef& def,
                                          const SheetParams& params) -> std::expected<SheetEdgeCounts, std::string> {
        static const FeatureOutcomes none;
        // An empty source or a null answer falls back to the empty outcomes, so the conversion
        // still runs, just without rebuilt results.
        const FeatureOutcomes* found = results ? results(document) : nullptr;
        auto sheet = convert_to_sheet_metal(document, found ? *found : none, position, def, params);
        if (!sheet) return std::unexpected(sheet.error().text());
        return SheetEdgeCounts{.bend_edges = sheet->bends.size(), .rip_edges = sheet->rips.size()};
    };
    services.rip_count = [results](const Document& document, std::size_t position,
                                   const Rip& rip) -> std::expected<std::size_t, std::string> {
        static const FeatureOutcomes none;
        const FeatureOutcomes* found = results ? results(document) : nullptr;
        return rip_count_at(document, found ? *found : none, position, rip);
    };
    return services;
}

// The lambda keeps a reference, so `state` must outlive this scope.
SheetCheckServicesScope::SheetCheckServicesScope(const AppState& state) : previous_(feature_check_services()) {
    // The checks are called with the active part itself; any other document has no results here.
    install_feature_check_services(sheet_check_services([&state](const Document& document) -> const FeatureOutcomes* {
        // Compares addresses, not contents: even an identical copy of the part gets null.
        return &document == &state.part ? &state.rebuild_result.feature_results : nullptr;
    }));
}

// Nested scopes must end in reverse order, or an outdated set is reinstalled.
SheetCheckServicesScope::~SheetCheckServicesScope() { install_feature_check_services(std::move(previous_)); }

}  // namespace cad::ui
