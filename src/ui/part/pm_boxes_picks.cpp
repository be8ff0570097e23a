// The box edits: a pick checked against the active box and turned into an entry, entries
// toggled, replaced, removed and cleared, and the picks of the graphics area fed to the active
// box with the status line's report.
#include <algorithm>

#include <fmt/format.h>

#include "document/history.h"
#include "document/sketch_projection.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/pm_boxes_support.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

// ---- the rebuilt-result cache -------------------------------------------------------------------

const FeatureOutcome* cached_outcome(const DocumentSession& session, const FeatureId& feature) {
    return feature_outcome(session.rebuild_result().feature_results, feature);
}

const TopologyDescription* cached_topology(const DocumentSession& session, const FeatureId& feature) {
    return feature_topology(session.rebuild_result().feature_results, feature);
}

// The position counts from zero, so the third feature gives 2. Test the optional itself and not
// its value, since 0 is a valid position.
std::optional<std::size_t> history_position(const DocumentSession& session, const FeatureId& feature) {
    const auto& features = session.part.features;
    for (std::size_t i = 0; i < features.size(); ++i)
        if (features[i].id == feature) return i;
    return std::nullopt;
}

std::optional<BodyId> recorded_body(const DocumentSession& session, const FeatureId& feature) {
    return feature_body(session.rebuild_result().feature_results, feature);
}

// ---- equal and stale entries --------------------------------------------------------------------

bool same_box_item(const DocumentSession& session, const GeometryRef& a, const GeometryRef& b,
                   const std::optional<FeatureId>& edited) {
    return same_box_entry(session.part, session.rebuild_result().feature_results, a, b, edited);
}

// For a draft `target.edited` is empty, so the check runs without an edited feature.
bool box_item_is_stale(const DocumentSession& session, const BoxTarget& target, const GeometryRef& ref) {
    return box_entry_is_stale(session.part, session.rebuild_result().feature_results, target.edited, ref);
}

bool is_topology_pick(const SelectionItem& item) {
    return item.kind == SelectionKind::Face || item.kind == SelectionKind::Edge || item.kind == SelectionKind::Vertex;
}

// ---- checking a pick ----------------------------------------------------------------------------

std::expected<BoxItem, std::string> resolve_box_pick(const DocumentSession& session, const BoxTarget& target,
                                                     SelectionBox box, const SelectionItem& item) {
    // Checks in a fixed order: the kind's early refusal, the box's class, then the kind's second
    // refusal on a pick known to fit. Nothing is written here; toggle_box_item makes the change.
    const FeatureDef& def = *target.definition;
    const std::string title = selection_box_title(def, box);
    const BoxClass cls = selection_box_class(def, box);
    // Puts the box's title before the reason, as in "Fixed Face: " followed by the reason, because
    // the text goes to the status line as it stands.
    const auto refuse = [&](std::string_view reason) { return std::unexpected(fmt::format("{}: {}", title, reason)); };
    const FeatureKindPage* kind = feature_kind_page(def);
    // Asked before the class check so that the kind's own reason is reported in place of the
    // general one.
    if (kind)
        if (auto reason = kind->refuse_pick(session, target, box, item, PickCheckStep::BeforeClass))
            return refuse(*reason);
    const std::vector<GeometryRef>* listed = box_item_list(def, box);
    // Boxes that hold no list pass an empty span, so the check sees no listed entries for them.
    auto entry = box_pick_entry(session.rebuild_result().feature_results, cls, model_pick(item),
                                listed ? std::span<const GeometryRef>(*listed) : std::span<const GeometryRef>{});
    if (!entry) return refuse(entry.error());
    // A plane entry returns here and so skips the kind's second check. A kind that must refuse a
    // plane has to do so in the BeforeClass step.
    if (const PlaneRef* plane = std::get_if<PlaneRef>(&*entry)) return BoxItem{*plane};
    if (kind)
        if (auto reason = kind->refuse_pick(session, target, box, item, PickCheckStep::Resolved))
            return refuse(*reason);
    return BoxItem{std::get<GeometryRef>(*entry)};
}

// ---- editing entries ----------------------------------------------------------------------------

namespace {

// Returns true only when the slot was cleared. Filling an empty slot and replacing another entry
// both return false, which the caller counts as an addition.
bool toggle_single(const DocumentSession& session, GeometryRef& slot, const GeometryRef& ref) {
    if (geometry_ref_is_set(slot) && same_box_item(session, slot, ref)) {
        slot = GeometryRef{};
        return true;
    }
    slot = ref;
    return false;
}

}  // namespace

bool toggle_box_item(ConstPartContext context, const BoxTarget& target, SelectionBox box, const BoxItem& item) {
    FeatureDef& def = *target.definition;
    const FeatureKindPage* kind = record_kind_page(def);
    // The kind may take the pick over entirely: any value, true or false, is the final answer.
    // Only an empty optional lets the general rules below go on.
    if (kind)
        if (const std::optional<bool> removed = kind->take_pick(context.session, target, box, item)) return *removed;
    // Past this line the item must hold a geometry reference, which makes the dereference below
    // valid.
    if (item.plane()) return false;  // only a kind of its own takes a plane
    const GeometryRef& ref = *item.geometry();
    if (GeometryRef* end = end_reference(def, box)) return toggle_single(context.session, *end, ref);
    if (box == SelectionBox::FixedFace) {
        GeometryRef* fixed = fixed_face_of(def);
        return fixed ? toggle_single(context.session, *fixed, ref) : false;
    }
    std::vector<GeometryRef>* list = box_item_list(def, box);
    if (!list) return false;
    // Searches anew on each call, because appending can reallocate the list and invalidate earlier
    // iterators.
    const auto listed = [&](const GeometryRef& r) {
        return std::find_if(list->begin(), list->end(),
                            [&](const GeometryRef& l) { return same_box_item(context.session, l, r, target.edited); });
    };
    if (auto it = listed(ref); it != list->end()) {
        // The index is taken before the erase, which invalidates the iterator. The kind is told
        // the old position so that it can drop what it keeps alongside that entry.
        const auto at = static_cast<std::size_t>(it - list->begin());
        list->erase(it);
        if (kind) kind->box_list_changed(def, box, BoxListChange::Removed, at);
        return true;
    }
    // The kind hears of the entry after it is in the list, with its own index: appending to three
    // entries reports 3.
    const auto append = [&](const GeometryRef& r) {
        list->push_back(r);
        if (kind) kind->box_list_changed(def, box, BoxListChange::Added, list->size() - 1);
    };
    // A new pick takes the place of the first stale entry, if there is one. The length and the
    // other positions stay the same, and the kind gets no list change notice, so anything it keeps
    // by index now goes with the new entry.
    auto stale = std::find_if(list->begin(), list->end(),
                              [&](const GeometryRef& l) { return box_item_is_stale(context.session, target, l); });
    if (stale != list->end()) {
        *stale = ref;
    } else {
        append(ref);
    }
    const bool edge_box = box == SelectionBox::ItemsToFillet || box == SelectionBox::ItemsToChamfer;
    // Propagation runs only when an edge is added. Picking a listed edge again returned earlier,
    // so it removes that one edge and not its chain.
    if (edge_box && part_tab_state(context.session).tangent_propagation && ref.kind == TopoKind::Edge) {
        const std::uint32_t seed = ref.hint.index_at_creation;
        // The chain may contain the picked edge or others already listed, so each is looked up
        // first to avoid duplicates. With two entries listed, picking an edge whose chain has
        // three new edges, itself included, leaves five.
        for (const GeometryRef& chained : tangent_chain_refs(context.session, ref.owning_feature, {&seed, 1}))
            if (listed(chained) == list->end()) append(chained);
    }
    // Runs once per pick, after the chained edges are in, so the kind sees the finished list.
    if (kind) kind->after_list_pick(context.session, def);
    return false;
}

std::vector<GeometryRef> tangent_chain_refs(const DocumentSession& session, const FeatureId& owner,
                                            std::span<const std::uint32_t> seeds) {
    const TopologyDescription* topology = cached_topology(session, owner);
    const auto& meshes = session.rebuild_result().meshes_by_feature;
    const auto mesh = meshes.find(owner);
    // Both the topology and the mesh of the owner are needed. With either absent the chain is
    // empty, and toggle_box_item keeps just the picked edge.
    if (!topology || mesh == meshes.end()) return {};
    return cad::tangent_chain_refs(*topology, mesh->second, owner, seeds);
}

void remove_box_item(FeatureDef& def, SelectionBox box, std::size_t index) {
    std::vector<GeometryRef>* list = box_item_list(def, box);
    // A box without a list has at most one row, so only index 0 means anything, and it clears the
    // box.
    if (!list) {
        if (index == 0 && is_single_entry_box(box)) clear_selection_box(def, box);
        return;
    }
    // Erasing at or past the end would be undefined behaviour, so with three entries an index of 3
    // is ignored.
    if (index >= list->size()) return;
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(index));
    if (const FeatureKindPage* kind = record_kind_page(def))
        kind->box_list_changed(def, box, BoxListChange::Removed, index);
}

// Looks for the storage in the same order as selection_box_items and empties the first place
// found.
void clear_selection_box(FeatureDef& def, SelectionBox box) {
    const FeatureKindPage* kind = record_kind_page(def);
    if (std::vector<GeometryRef>* list = box_item_list(def, box)) {
        list->clear();
        // Sent once for the whole list; the 0 only fills the position argument, as no entry is
        // left to point at.
        if (kind) kind->box_list_changed(def, box, BoxListChange::Cleared, 0);
    } else if (GeometryRef* end = end_reference(def, box)) {
        *end = GeometryRef{};
    } else if (box == SelectionBox::FixedFace) {
        if (GeometryRef* fixed = fixed_face_of(def)) *fixed = GeometryRef{};
    } else if (kind) {
        kind->clear_own_box(def, box);
    }
}

// ---- the picks of the graphics area -------------------------------------------------------------

bool apply_picks_to_selection_boxes(PartContext context, std::span<const SelectionItem> picks) {
    const std::optional<BoxTarget> target = selection_box_target(context);
    if (!target || picks.empty()) return false;
    FeatureDef& def = *target->definition;
    const SelectionBox box = active_selection_box(def, part_tab_state(context.session).active_box);
    // Up to here false leaves the picks to the view. From here on they count as handled, even if
    // every one is refused.
    if (box == SelectionBox::None) return false;

    std::size_t added = 0, removed = 0;
    std::optional<std::string> refusal;
    // Picks are applied one at a time, so each is checked against the entries left by those before
    // it. A refused pick does not stop the rest, and only the last refusal is kept.
    for (const SelectionItem& pick : picks) {
        auto item = resolve_box_pick(context.session, *target, box, pick);
        if (!item) {
            refusal = std::move(item.error());
            continue;
        }
        if (toggle_box_item(context, *target, box, *item)) {
            ++removed;
        } else {
            ++added;
        }
    }
    const std::string title = selection_box_title(def, box);
    // Counted after all edits and not derived from `added`, since one pick can bring in a whole
    // tangent chain or replace an entry.
    const std::size_t listed = selection_box_items(def, box).size();

    // Stores the box that was really used. If it had been chosen as the first empty box, it is no
    // longer empty, and the next pick would otherwise go to a different one.
    part_tab_state(context.session).active_box = box;
    if (is_single_entry_box(box) && added > 0) {
        const std::vector<SelectionBox> boxes = selection_boxes_of(def);
        auto at = std::find(boxes.begin(), boxes.end(), box);
        // A filled single box hands over to the next box in page order; the last box stays active.
        if (at != boxes.end() && at + 1 != boxes.end()) part_tab_state(context.session).active_box = *(at + 1);
    }
    // Has to follow the change of active box, which it reads to decide what to show.
    show_active_box_selection(context);

    if (added > 0) {
        // An addition takes precedence, so a refusal in the same batch is not shown. The refusal
        // appears only when nothing was added or removed.
        context.status_text = fmt::format("{}: {} listed", title, listed);
    } else if (removed == 0 && refusal) {
        context.status_text = std::move(*refusal);
    } else {
        // Each pick is refused, added or removed, so at least one removal must have happened to
        // get here.
        context.status_text = fmt::format("{}: removed ({} listed)", title, listed);
    }
    return true;
}

}  // namespace cad::ui
