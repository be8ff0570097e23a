/*
 * Decides which feature the in-view handles belong to, where they sit, which one the pointer hits,
 * and what the value box beside them shows. handle_subject makes the first choice; feature_handles
 * builds the handles from it and keeps them in the tab state until the key or the applied rebuild
 * changes. The value box lives in the same tab state as `dimension_edit`: open_handle_value_entry
 * fills it, follow_handle_values keeps an untouched box in step with its handle, and
 * value_box_orphaned tells when its subject is gone.
 */
#include "ui/part/feature_handles.h"

#include "document/configurations.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "document/history.h"
#include "document/parameters.h"
#include "document/undo.h"
#include "ui/kit/page_text.h"
#include "ui/part/core/feature_kind_look.h"
#include "ui/part/feature_edit.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/mode_facts.h"
#include "ui/state/part_context.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"

namespace cad::ui {

// Fills in the session's part, its rebuild results and the handle list of the definition's kind.
// The definition is passed separately from the feature because a drag's working copy or a new
// feature's draft differs from what the part stores.
std::vector<FeatureHandle> feature_drag_handles(const DocumentSession& session, const std::optional<FeatureId>& feature,
                                                const FeatureDef& definition, const std::optional<Vec3>& hole) {
    return feature_drag_handles(session.part, session.rebuild_result().feature_results,
                                feature_kind_look(definition).handles, feature, definition, hole);
}

// Returns the id of the item under the pointer, or nothing. Among items within reach the lowest
// priority number wins, then the shortest distance; on a full tie the earlier item stays.
std::optional<std::size_t> overlay_hit_test(std::span<const OverlayItem> items, Pos2 pointer) {
    std::optional<std::size_t> best;
    int best_priority = 0;
    double best_distance = 0.0;
    for (const OverlayItem& item : items) {
        double distance = 0.0;
        const double px = pointer.x, py = pointer.y;
        if (item.shape == OverlayItem::Shape::Circle) {
            // Measures to the outline, not the centre: with radius 10 and the pointer 7 from the
            // centre the distance is 3, so the middle of a large ring is not a hit.
            distance = std::abs(std::hypot(px - item.a.x, py - item.a.y) - std::abs(static_cast<double>(item.radius)));
        } else {
            const double dx = item.b.x - item.a.x, dy = item.b.y - item.a.y;
            const double sq = dx * dx + dy * dy;
            // A segment of almost no length is treated as a point, which also avoids dividing by
            // zero below.
            if (sq <= 1e-12) {
                distance = std::hypot(px - item.a.x, py - item.a.y);
            } else {
                // Projects the pointer onto the segment and clamps to its ends. For a segment from
                // (0,0) to (10,0) and a pointer at (13,4), t is 1.3, clamped to 1, and the
                // distance is 5.
                const double t = std::clamp(((px - item.a.x) * dx + (py - item.a.y) * dy) / sq, 0.0, 1.0);
                distance = std::hypot(px - (item.a.x + t * dx), py - (item.a.y + t * dy));
            }
        }
        // Written as a negated comparison so that a NaN distance or pick radius is skipped too. A
        // negative pick radius counts as 0 and then needs an exact hit.
        if (!(std::max(static_cast<double>(item.pick_radius), 0.0) >= distance)) continue;
        if (!best || item.priority < best_priority || (item.priority == best_priority && distance < best_distance)) {
            best = item.id;
            best_priority = item.priority;
            best_distance = distance;
        }
    }
    return best;
}

// The order of the tests is the precedence: a running drag of an existing feature, then the new
// feature's draft, then the selection. The drag comes first so that the handles follow its working
// definition rather than the stored one; a drag on a new feature falls through to the draft.
std::optional<HandleSubject> handle_subject(ConstPartContext context) {
    if (flat_pattern_shown(context.session)) return std::nullopt;
    if (part_tab_state(context.session).feature_drag && part_tab_state(context.session).feature_drag->existing)
        return HandleSubject{part_tab_state(context.session).feature_drag->working, true,
                             part_tab_state(context.session).feature_drag->feature};
    // A new feature has no identifier yet, so callers must look at `existing` before they use
    // `feature`.
    if (part_live_tab(context.session.wings).draft())
        return HandleSubject{part_live_tab(context.session.wings).draft()->definition, false, {}};
    // An open edit page holds its own working copy; a handle would write past it.
    if (part_live_tab(context.session.wings).open_edit()) return std::nullopt;
    // Any other open page (a pattern's still without a draft) takes the selection as its picks: the
    // seed it picked is no feature to drag.
    if (part_live_tab(context.session.wings).open_page) return std::nullopt;
    // Only the first selected item counts; a feature picked later in the selection gets no
    // handles.
    if (context.session.selection.empty() || context.session.selection.front().kind != SelectionKind::Feature)
        return std::nullopt;
    const FeatureNode* node = find_feature(context.session.part, FeatureId(context.session.selection.front().id));
    if (!node) return std::nullopt;
    // The handles sit where the active configuration builds the feature.
    return HandleSubject{configured_definition(context.session.part, *node), true, node->id};
}

std::string handle_key(ConstPartContext context, const HandleSubject& subject) {
    std::string key =
        feature_preview_key(context, subject.definition, PreviewTarget{subject.existing, subject.feature});
    // A hole's handle follows the selection; the other kinds ignore it.
    if (std::holds_alternative<Hole>(subject.definition)) {
        // Items are added in selection order, so the same picks made in another order give another
        // key and a rebuild of the handles.
        for (const SelectionItem& item : context.session.selection) {
            key += ':';
            key += std::to_string(static_cast<int>(item.kind));
            key += uuid_to_string(item.id);
            key += '/';
            key += std::to_string(item.index);
            key += uuid_to_string(item.entity);
        }
    }
    // The profile sketch may change without the definition changing; its edit bumps the revision.
    key += ":rev=" + std::to_string(context.session.part_history().current_revision);
    return key;
}

// The returned reference points into the tab's cache, so a later call may replace its contents;
// copy what has to outlast that. The handles are recomputed when the key differs or when another
// rebuild has been applied, since new results can move them while the definition stays the same.
const std::vector<FeatureHandle>& feature_handles(PartContext context) {
    FeatureHandleCache& cache = part_tab_state(context.session).handle_cache;
    const std::optional<HandleSubject> subject = handle_subject(context);
    if (!subject) {
        // Clearing the flag as well as the list forces a fresh computation when a subject returns,
        // even if its key is the old one.
        cache.valid = false;
        cache.handles.clear();
        return cache.handles;
    }
    const std::uint64_t generation = context.session.rebuild_generations.applied;
    std::string key = handle_key(context, *subject);
    if (cache.valid && cache.generation == generation && cache.key == key) return cache.handles;
    // Stays empty for the other kinds, and for a hole that cannot be placed.
    std::optional<Vec3> hole;
    // A new hole has no result yet: only a selected point of its positions sketch places it.
    if (const auto* h = std::get_if<Hole>(&subject->definition))
        hole = hole_handle_placement(context.session.part, context.session.rebuild_result().feature_results,
                                     subject->existing ? subject->feature : FeatureId{}, h->sketch,
                                     model_picks(context.session.selection));
    cache.handles = feature_drag_handles(context.session,
                                         subject->existing ? std::optional<FeatureId>(subject->feature) : std::nullopt,
                                         subject->definition, hole);
    cache.valid = true;
    cache.generation = generation;
    cache.key = std::move(key);
    return cache.handles;
}

std::string handle_value_text(std::uint8_t dimension, double value_mm, UnitSystem units) {
    // A reversed extrusion's depth reads as its label does (edit_feature_from_viewport keeps the side).
    return format_length_in_unit_precise(dimension == 0 ? std::abs(value_mm) : value_mm, units);
}

namespace {

// What the value box of a dimension shows: the equation its value follows ("=W*2"), as the
// page's field of it does, else the value in the part's display unit.
std::string value_box_text(ConstPartContext context, const std::optional<FeatureId>& target, std::uint8_t dimension,
                           double value_mm) {
    // The two pointers are set together, so a non-null definition implies non-null equations. Both
    // stay null when the target is gone from the history or no draft is open, and the plain value
    // is shown.
    const FeatureDef* definition = nullptr;
    const std::map<std::string, std::string>* equations = nullptr;
    if (target) {
        if (const FeatureNode* node = find_feature(context.session.part, *target)) {
            definition = &node->def;
            equations = &feature_equations_of(context.session.part, *target);
        }
    } else if (const FeatureDraft* draft = part_live_tab(context.session.wings).draft()) {
        definition = &draft->definition;
        equations = &draft->equations;
    }
    if (definition)
        if (const auto name = handle_equation_name(*definition, dimension))
            if (const auto bound = equations->find(std::string(*name)); bound != equations->end())
                return "=" + bound->second;
    return handle_value_text(dimension, value_mm, context.session.part.units);
}

}  // namespace

// Text equal to `initial_text` means the user has typed nothing. A box opened at "10" follows a
// drag to "12", but once it reads "15" by hand it is left alone.
void follow_handle_values(PartContext context, std::span<const FeatureHandle> handles) {
    std::optional<DimensionEditState>& box = part_tab_state(context.session).dimension_edit;
    if (!box || box->text != box->initial_text) return;
    // Only the handles of the feature the box belongs to.
    const std::optional<HandleSubject> subject = handle_subject(context);
    if (!subject || box->target != (subject->existing ? std::optional<FeatureId>(subject->feature) : std::nullopt))
        return;
    for (const FeatureHandle& h : handles) {
        if (h.parameter != box->dimension) continue;
        std::string text = value_box_text(context, box->target, h.parameter, h.value);
        // Without this test `replaced` would be raised on each call, even with the value at rest.
        if (text != box->initial_text) {
            // Both strings move together, otherwise the box would look edited on the next call and
            // stop following.
            box->text = box->initial_text = std::move(text);
            box->replaced = true;
        }
        return;
    }
}

// Without a box there is nothing to orphan, so the answer is false. An empty target stands for the
// new feature's draft, and matches only a subject that is not existing.
bool value_box_orphaned(ConstPartContext context) {
    const std::optional<DimensionEditState>& box = part_tab_state(context.session).dimension_edit;
    if (!box) return false;
    if (context.part_mode.panel_edit.profile_step) return true;
    const std::optional<HandleSubject> subject = handle_subject(context);
    if (!subject) return true;
    return box->target != (subject->existing ? std::optional<FeatureId>(subject->feature) : std::nullopt);
}

// With a draft open the target stays empty, whatever is selected; otherwise the first selected
// item must be a feature, or nothing opens. A box already open is replaced, typed text included.
void open_handle_value_entry(PartContext context, std::uint8_t dimension, double value_mm, float x, float y) {
    std::optional<FeatureId> target;
    if (!part_live_tab(context.session.wings).draft()) {
        if (context.session.selection.empty() || context.session.selection.front().kind != SelectionKind::Feature)
            return;
        target = FeatureId(context.session.selection.front().id);
    }
    const std::string text = value_box_text(context, target, dimension, value_mm);
    // The text is stored twice, as shown and as initial, so the new box starts out untouched and
    // follows its handle.
    part_tab_state(context.session).dimension_edit = DimensionEditState{text, text, target, dimension, x, y};
}

}  // namespace cad::ui
