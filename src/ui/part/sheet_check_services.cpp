/*
 * Builds the callbacks that answer sheet-metal questions from a document's rebuild results, and
 * puts them in place for a scope. sheet_check_services starts from the services installed at that
 * moment and replaces three entries. Each entry holds its own copy of the results source and asks
 * it again on every call, so a later rebuild is seen without installing anew. Nested scopes must
 * end in reverse order, because each one puts back what it found.
 */
#include "ui/part/sheet_check_services.h"

#include <utility>

#include "features/rip_eval.h"
#include "sheet_metal/convert_sheet_feature.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// The document's results from the source, else an empty set: a part that has not rebuilt.
const FeatureOutcomes& results_of(const RebuildResultsSource& results, const Document& document) {
    // Static, so the reference returned for a missing result outlives the call.
    static const FeatureOutcomes none;
    // Calling an empty std::function throws, so an unset source is tested first and counts as no
    // results.
    const FeatureOutcomes* found = results ? results(document) : nullptr;
    return found ? *found : none;
}

const GeometryRef* fixed_face_of(const FeatureDef& def) {
    if (const auto* bends = std::get_if<InsertBends>(&def)) return &bends->fixed_face;
    if (const auto* convert = std::get_if<ConvertToSheetMetal>(&def)) return &convert->fixed_face;
    return nullptr;
}

}  // namespace

FeatureCheckServices sheet_check_services(RebuildResultsSource results) {
    FeatureCheckServices services = feature_check_services();
    services.convert_to_sheet_metal = [results](
                                          const Document& document, std::size_t position, const FeatureDef& def,
                                          const SheetParams& params) -> std::expected<SheetEdgeCounts, std::string> {
        auto sheet = convert_to_sheet_metal(document, results_of(results, document), position, def, params);
        if (!sheet) return std::unexpected(sheet.error().text());
        return SheetEdgeCounts{.bend_edges = sheet->bends.size(), .rip_edges = sheet->rips.size()};
    };
    services.rip_count = [results](const Document& document, std::size_t position,
                                   const Rip& rip) -> std::expected<std::size_t, std::string> {
        return rip_count_at(document, results_of(results, document), position, rip);
    };
    services.preview_convert_to_sheet_metal = [results](const Document& document, std::size_t position,
                                                        const FeatureDef& def,
                                                        const SheetParams&) -> std::expected<double, std::string> {
        // Points into def and is null for any other kind of feature, which gets the error text
        // below.
        const GeometryRef* face = fixed_face_of(def);
        if (!face) return std::unexpected(std::string("not a Convert to Sheet Metal or Insert Bends feature"));
        auto thickness = insert_bends_thickness(document, results_of(results, document), position, *face);
        if (!thickness) return std::unexpected(thickness.error().text());
        return *thickness;
    };
    return services;
}

// previous_ is filled before the body installs the new set; saved later, it would hold the
// replacement.
SheetCheckServicesScope::SheetCheckServicesScope(const DocumentSession& session) : previous_(feature_check_services()) {
    // The checks are called with the active part itself; any other document has no results here.
    install_feature_check_services(sheet_check_services([&session](const Document& document) -> const FeatureOutcomes* {
        // Compared by address, so even an identical copy of the active part gets no results.
        return &document == &session.part ? &session.rebuild_result().feature_results : nullptr;
    }));
}

SheetCheckServicesScope::~SheetCheckServicesScope() { install_feature_check_services(std::move(previous_)); }

}  // namespace cad::ui
