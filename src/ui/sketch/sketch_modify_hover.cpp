/*
 * Finds what a modify tool would do at the pointer so that it can be drawn before the click. The
 * trim and extend hovers pick the nearest curve, look it up in a cache kept with the sketch tab's
 * state, and compute only on a miss. The whole cache is dropped when the sketch or revision
 * changes, and a single entry is replaced when its entity's geometry no longer equals the stored
 * source. refresh_trim_extend_hover runs them for the active tool and stores the results; the
 * corner preview uses no cache.
 */
#include "ui/sketch/sketch_modify_hover.h"

#include "document/undo.h"
#include "sketch/chains.h"
#include "sketch/extend.h"
#include "sketch/fillet_chamfer.h"
#include "sketch/trim.h"
#include "ui/sketch/core/sketch_pointer_services.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_modify.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// The cache for this sketch at the part's present revision, started afresh when either changed.
ModifyHoverCache& hover_cache(SketchContext context, const SketchId& id) {
    std::optional<ModifyHoverCache>& cache = sketch_tab_state(context.session).modify.hover_cache;
    const std::uint64_t revision = context.session.part_history().current_revision;
    // A match here does not yet prove an entry current: the callers also compare the entity's
    // geometry with the entry's source.
    if (!cache || cache->sketch != id || cache->revision != revision) cache = ModifyHoverCache{id, revision, {}, {}};
    return *cache;
}

using cad::operator-;

// Whether an extend at the pick point moves the start of the line or arc (the nearer end, the
// start on a tie); none for other kinds.
std::optional<bool> extend_moves_start(const sketch::EntityGeo& geo, Vec2 pick) {
    // For a line from (0,0) to (10,0), a pick at (3,1) is 3.16 from the start and 7.07 from the
    // end, so the start moves; a pick at (5,2) is a tie and moves the start too.
    if (const auto* l = std::get_if<sketch::Line>(&geo)) return norm(pick - l->start) <= norm(pick - l->end);
    // Straight distances to the end points, not lengths along the arc.
    if (const auto* a = std::get_if<sketch::Arc>(&geo)) return norm(pick - a->start) <= norm(pick - a->end);
    return std::nullopt;
}

}  // namespace

std::optional<TrimHover> trim_hover_at(SketchContext context, const SketchId& id, Vec2 pointer, double tolerance) {
    const sketch::Sketch* sketch = find_part_sketch(context, id);
    if (!sketch) return std::nullopt;
    const std::optional<SketchEntityId> target = nearest_sketch_curve(*sketch, pointer, tolerance);
    if (!target) return std::nullopt;
    const sketch::EntityGeo& geo = sketch->entities.at(*target).geo;
    ModifyHoverCache& cache = hover_cache(context, id);
    // Keyed by the entity alone, because the cuts do not depend on the pointer; only the span
    // chosen from them does.
    auto it = cache.trim.find(*target);
    if (it == cache.trim.end() || it->second.source != geo) {
        // A refusal is stored as an entry without cuts, so hovering over such an entity does not
        // repeat the failed work each frame.
        auto cuts = sketch::trim_cuts(*sketch, *target);
        it = cache.trim
                 .insert_or_assign(*target,
                                   ModifyHoverCache::Cuts{geo, cuts ? std::optional(std::move(*cuts)) : std::nullopt})
                 .first;
    }
    if (!it->second.cuts) return std::nullopt;
    // Redone on every call, since the pointer may have crossed a cut while staying on the same
    // entity.
    auto removed = sketch::trim_removed_span(*it->second.cuts, pointer);
    if (!removed) return std::nullopt;
    return TrimHover{*target, std::move(*removed)};
}

std::optional<ExtendHover> extend_hover_at(SketchContext context, const SketchId& id, Vec2 pointer, double tolerance) {
    const sketch::Sketch* sketch = find_part_sketch(context, id);
    if (!sketch) return std::nullopt;
    const std::optional<SketchEntityId> target = nearest_sketch_curve(*sketch, pointer, tolerance);
    if (!target) return std::nullopt;
    const sketch::EntityGeo& geo = sketch->entities.at(*target).geo;
    const std::optional<bool> moves_start = extend_moves_start(geo, pointer);
    if (!moves_start) {
        // Circles, splines and the like: extend refuses them whatever the pointer.
        return std::nullopt;
    }
    ModifyHoverCache& cache = hover_cache(context, id);
    // The end that moves is part of the key, so an entity has at most two entries, and moving the
    // pointer past the middle of a line switches between them.
    const std::pair key{*target, *moves_start};
    auto it = cache.extend.find(key);
    if (it == cache.extend.end() || it->second.source != geo) {
        std::optional<ExtendPreview> preview = sketch_extend_preview(*sketch, pointer, tolerance);
        std::optional<sketch::EntityGeo> extended;
        // The preview picks its own entity from the pointer. Without this check, another entity's
        // geometry could be stored under this key.
        if (preview && preview->entity == *target) extended = std::move(preview->extended);
        it = cache.extend.insert_or_assign(key, ModifyHoverCache::Extension{geo, std::move(extended)}).first;
    }
    if (!it->second.extended) return std::nullopt;
    return ExtendHover{*target, *it->second.extended};
}

void refresh_trim_extend_hover(SketchContext context, const SketchId& id, std::optional<Vec2> pointer,
                               double tolerance) {
    ModifyToolState& modify = sketch_tab_state(context.session).modify;
    modify.extend_hover.reset();
    if (sketch_mode(context.session).active_tool != SketchTool::Trim) {
        modify.trim_hover.reset();
    } else if (pointer) {
        // With Trim active and no pointer neither branch runs, which is how the last span
        // survives.
        modify.trim_hover = trim_hover_at(context, id, *pointer, tolerance);
    }
    if (sketch_mode(context.session).active_tool == SketchTool::Extend && pointer)
        modify.extend_hover = extend_hover_at(context, id, *pointer, tolerance);
}

std::vector<sketch::EntityGeo> corner_preview_geometry(ConstSketchContext context, const SketchId& id) {
    const SketchTool tool = sketch_mode(context.session).active_tool;
    const std::vector<SketchSelectionItem>& selection = sketch_mode(context).sketch_selection;
    if ((tool != SketchTool::Fillet && tool != SketchTool::Chamfer) || selection.size() != 2) return {};
    const sketch::Sketch* sketch = find_part_sketch(context, id);
    if (!sketch) return {};
    const std::vector<SketchEntityId> entities = selected_entities(selection);
    // Two selected items need not be two entities, so the count is tested again before indexing.
    if (entities.size() != 2 || !sketch::lines_share_endpoint(*sketch, entities[0], entities[1])) return {};
    const SketchModeState& m = sketch_mode(context);
    // Radius and distance come from the same fields that apply_fillet and apply_chamfer read, so
    // the preview follows the value that would be committed.
    auto preview = tool == SketchTool::Fillet
                       ? sketch::fillet_preview(*sketch, entities[0], entities[1], m.fillet_radius)
                       : sketch::chamfer_preview(*sketch, entities[0], entities[1], m.chamfer_distance);
    if (!preview) return {};
    std::vector<sketch::EntityGeo> out;
    for (const sketch::Entity& e : *preview) out.push_back(e.geo);
    return out;
}

}  // namespace cad::ui
