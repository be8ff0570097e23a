#include "document/rebuild.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "document/feature_deps.h"
#include "document/history.h"
#include "document/rebuild_follow.h"
#include "document/rebuild_plan.h"
#include "document/rebuild_sources.h"
#include "document/rebuild_waves.h"
#include "document/sketch_refresh.h"
#include "document/suppressed_references.h"

namespace cad {

namespace {

void merge_errors(std::vector<FeatureError>& accumulated, std::vector<FeatureError> pass) {
    for (auto& error : pass) {
        auto same = std::find_if(accumulated.begin(), accumulated.end(),
                                 [&](const FeatureError& e) { return e.feature == error.feature; });
        if (same != accumulated.end()) same->message = std::move(error.message);
        else accumulated.push_back(std::move(error));
    }
}

}  // namespace

RebuildReport rebuild_part(Document& document, GeometryKernel& kernel, const FeatureBuilder& builder,
                           RebuildState& state) {
    return rebuild_document(document, kernel, builder, state, true);
}

RebuildReport rebuild_part_sequential(Document& document, GeometryKernel& kernel, const FeatureBuilder& builder,
                                      RebuildState& state) {
    return rebuild_document(document, kernel, builder, state, false);
}

RebuildReport rebuild_document(Document& document, GeometryKernel& kernel, const FeatureBuilder& builder,
                               RebuildState& state, bool parallel_allowed) {
    // What the builder keeps between features lives for this rebuild only, however it ends.
    state.shape_memo = std::make_shared<RebuildShapeMemo>();
    struct MemoRelease {
        RebuildState& state;
        GeometryKernel& kernel;
        ~MemoRelease() {
            state.shape_memo->release_all(kernel);
            state.shape_memo.reset();
        }
    } memo_release{state, kernel};

    // The references read as the element their origin names, wherever the edits moved it, and a
    // suppressed or failed feature takes from the later ones only what it made.
    ReferenceHandover handover(document, state.outcomes);
    // The references go back to the document however the rebuild ends, so that a rebuild that
    // throws never leaves a handed-over reference to be saved.
    struct HandoverRestore {
        ReferenceHandover& handover;
        Document& document;
        bool done = false;
        ~HandoverRestore() {
            if (!done) handover.restore(document);
        }
    } handover_restore{handover, document};
    // A feature reading a file that changed on disk is built again, not reused.
    std::vector<SourceReadAgain> read_again = mark_changed_sources(document, state.part_folder, state.source_stamps);
    RebuildReport report = run_rebuild_waves(document, kernel, builder, state, parallel_allowed);
    report.sources_read_again = std::move(read_again);
    std::vector<FeatureError> errors = std::move(report.errors);
    report.errors.clear();
    report.sheet_metal_warnings = sheet_table_messages(document);

    const std::size_t limit = std::max<std::size_t>(document.features.size(), 1);
    for (std::size_t k = 0;; ++k) {
        // References first: a sketch plane on a face is one of them.
        const bool handed = handover.update(document, state.outcomes);
        SketchRefreshReport refresh =
            resolve_sketch_plane(document, state.outcomes, builder.plane_resolution(state.outcomes));
        report.sketch_problems = std::move(refresh.problems);

        std::unordered_set<SketchId> consumed;
        for (const auto& node : document.features)
            for (const SketchId& sketch : feature_sketch_ids(node.def)) consumed.insert(sketch);
        std::erase_if(refresh.changed, [&](const SketchId& sketch) { return !consumed.contains(sketch); });
        if (refresh.changed.empty() && !handed) break;

        if (k == limit) {
            for (const SketchId& id : refresh.changed) {
                auto node = document.sketches.find(id);
                if (node == document.sketches.end()) continue;
                const auto& sketch = node->second.sketch;
                for (const auto& [entity, source] : sketch.projected_sources)
                    report.sketch_problems.push_back({"projected dependency chain did not converge", id, entity});
                for (const auto& [entity, link] : sketch.vertex_links)
                    report.sketch_problems.push_back({"projected dependency chain did not converge", id, entity});
            }
            break;
        }

        for (const SketchId& id : refresh.changed) {
            for (std::size_t i = 0; i < document.features.size(); ++i) {
                const auto used = feature_sketch_ids(document.features[i].def);
                if (std::find(used.begin(), used.end(), id) == used.end()) continue;
                invalidate_features_from_position(document, i);
                break;
            }
        }

        RebuildReport pass = run_rebuild_waves(document, kernel, builder, state, parallel_allowed);
        merge_errors(errors, std::move(pass.errors));
        report.executed += pass.executed;
        report.ms += pass.ms;
    }

    handover.restore(document);
    handover_restore.done = true;
    // A reference picked since the last rebuild, or read from a file written before references
    // kept their origins, keeps the origin its element has now.
    keep_reference_origins(document, state.outcomes, report.followed_references);
    prune_rebuild_errors(errors, document);
    const auto positions = feature_positions(document.features);
    auto position = [&](const FeatureError& e) {
        auto it = positions.find(e.feature);
        return it == positions.end() ? document.features.size() : it->second;
    };
    std::stable_sort(errors.begin(), errors.end(),
                     [&](const FeatureError& a, const FeatureError& b) { return position(a) < position(b); });
    report.errors = std::move(errors);

    refresh_sheet_bodies(document, converted_sheet_bodies(document.features, document.rollback_index,
                                                          [&](const FeatureId& id) -> std::optional<BodyId> {
                                                              auto it = state.outcomes.find(id);
                                                              if (it == state.outcomes.end()) return std::nullopt;
                                                              return it->second.body_id;
                                                          }));
    return report;
}

}  // namespace cad
