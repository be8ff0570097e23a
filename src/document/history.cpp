/*
 * Edits the ordered feature list, the sketches and the reference meshes of a Document, and records
 * which features have to be built again. Moving or deleting a feature marks the list from the
 * earliest changed position to its end, because a later feature may rest on an earlier one. Three
 * pieces of state have to stay in step: the feature list, the rollback_index that splits it into
 * an active and a rolled-back part, and features_to_rebuild. A move asks a dependency lister
 * before anything changes, so a refused move leaves the document as it was.
 */
#include "document/history.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "cad_core/variant.h"
#include "document/document_names.h"
#include "document/feature_deps.h"
#include "document/feature_kind_traits.h"
#include "document/open_flange.h"
#include "document/rebuild_bends.h"
#include "document/rebuild_bookkeeping.h"
#include "document/rebuild_plan.h"

namespace cad {

namespace {

// Soft reset: an Error keeps its message until the next rebuild replaces it.
void mark(Document& document, FeatureNode& node) {
    // The set holds ids, not positions, so a mark stays with its feature when the list is
    // reordered.
    document.features_to_rebuild.insert(node.id);
    if (!std::holds_alternative<feature_status::Error>(node.status)) node.status = feature_status::Dirty{};
}

// Marks the given position and everything behind it. A position at or above the count marks
// nothing, so delete_feature can pass the index that the removed last feature had.
void mark_from(Document& document, std::size_t position) {
    for (std::size_t i = position; i < document.features.size(); ++i) mark(document, document.features[i]);
}

// The bar never equals (or exceeds) the feature count: such a bar means no bar.
void drop_bar_at_end(Document& document) {
    // Has to run after edits that change the bar or the count. With 3 features a bar of 3 would
    // roll back nothing, so it is cleared and an empty rollback_index stays the one way to say
    // that the whole history is active.
    if (document.rollback_index && *document.rollback_index >= document.features.size()) {
        document.rollback_index.reset();
    }
}

bool uses_sketch(const FeatureNode& node, const SketchId& sketch) {
    const auto ids = feature_sketch_ids(node.def);
    return std::find(ids.begin(), ids.end(), sketch) != ids.end();
}

// One hit is enough, since mark_from covers the later users too: with users at positions 2 and 5
// of 7 features, positions 2 to 6 are marked.
void invalidate_first_user_of(Document& document, const SketchId& sketch) {
    for (std::size_t i = 0; i < document.features.size(); ++i) {
        if (uses_sketch(document.features[i], sketch)) {
            mark_from(document, i);
            return;
        }
    }
}

// A view over the names of a sketch map, in map order.
template <class Map>
std::vector<std::string_view> node_names(const Map& map) {
    // The views point into the map's own strings, so the result has to be used up before a name or
    // the map changes.
    std::vector<std::string_view> out;
    out.reserve(map.size());
    for (const auto& [id, node] : map) out.push_back(node.name);
    return out;
}

}  // namespace

FeatureId insert_feature_node(Document& document, std::string_view name, FeatureDef def) {
    return insert_feature_node(document, name, std::move(def), FeatureId::new_id());
}

// Places the node in the gap the bar marks and steps the bar past it. With 3 features and the bar
// at 1, the node lands at index 1 and the bar becomes 2, so the two features behind it stay rolled
// back. Only the new id is marked; the other nodes keep their status.
FeatureId insert_feature_node(Document& document, std::string_view name, FeatureDef def, const FeatureId& id) {
    FeatureNode node;
    node.id = id;
    node.name = std::string(name);
    node.def = std::move(def);
    node.suppressed = false;
    node.status = feature_status::Dirty{};
    if (document.rollback_index) {
        // A bar beyond the history cannot occur while the invariants hold; treat it as the end.
        const std::size_t at = std::min(*document.rollback_index, document.features.size());
        document.features.insert(document.features.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
        document.rollback_index = at + 1;
        // Matters when the node went in at the very end, where at + 1 equals the new count.
        drop_bar_at_end(document);
    } else {
        document.features.push_back(std::move(node));
    }
    document.features_to_rebuild.insert(id);
    return id;
}

// The pointer aims into document.features, so it must not be kept across an insertion, removal or
// move in that list.
FeatureNode* find_feature(Document& document, const FeatureId& id) {
    auto it = std::find_if(document.features.begin(), document.features.end(),
                           [&](const FeatureNode& node) { return node.id == id; });
    return it == document.features.end() ? nullptr : &*it;
}

const FeatureNode* find_feature(const Document& document, const FeatureId& id) {
    // The cast lets both overloads share one search, which modifies nothing; the result becomes
    // const again on return.
    return find_feature(const_cast<Document&>(document), id);
}

std::string missing_feature_label(const Document& document, const FeatureId& id) {
    const auto& names = document.deleted_feature_names.names;
    // These names are recorded by delete_feature just before it erases a node.
    if (const auto it = names.find(id); it != names.end()) return "'" + it->second + "'";
    return id.debug();
}

std::optional<std::size_t> feature_position(const Document& document, const FeatureId& id) {
    for (std::size_t i = 0; i < document.features.size(); ++i) {
        if (document.features[i].id == id) return i;
    }
    return std::nullopt;
}

// Lays out the order the move would give and looks for a dependency that does not stand strictly
// before its user, without touching the document. The whole history is walked, not just the moved
// feature, because a move towards the end can put the feature behind others that need it.
std::optional<FeatureId> check_feature_move(const Document& document, const FeatureId& id, std::size_t target,
                                            const FeatureDependencyLister& dependencies) {
    const auto p = feature_position(document, id);
    const std::size_t count = document.features.size();
    if (!p || target > count) return std::nullopt;
    // Taking the feature out shifts the gaps behind it down by one. In A B C D, moving A to gap 3
    // gives q = 2 and the order B C A D, while moving D to gap 1 keeps q = 1 and gives A D B C.
    const std::size_t q = *p < target ? target - 1 : target;

    // The new order as original positions, and each id's position in it.
    std::vector<std::size_t> order;
    order.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i != *p) order.push_back(i);
    }
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(q), *p);
    std::unordered_map<FeatureId, std::size_t> new_position;
    new_position.reserve(count);
    for (std::size_t k = 0; k < count; ++k) new_position.emplace(document.features[order[k]].id, k);

    for (std::size_t k = 0; k < count; ++k) {
        const FeatureNode& x = document.features[order[k]];
        for (const auto& d : dependencies(x, document)) {
            auto it = new_position.find(d);
            // Ids that are no feature of this history, such as sketch ids, are passed over. An
            // equal position also objects, so a feature that lists itself as a dependency blocks
            // the move.
            if (it == new_position.end() || it->second < k) continue;
            // The moved feature is never named as its own obstacle when another feature needs it:
            // if B depends on A and A would go behind B, the answer is B.
            return d == id ? x.id : d;
        }
    }
    return std::nullopt;
}

bool can_move_feature(const Document& document, const FeatureId& id, std::size_t target,
                      const FeatureDependencyLister& dependencies) {
    const auto p = feature_position(document, id);
    // A feature at position 2 stays where it is for gap 2 and for gap 3, so both are refused
    // before the costlier dependency walk.
    if (!p || target == *p || target == *p + 1 || target > document.features.size()) return false;
    return !check_feature_move(document, id, target, dependencies);
}

bool move_feature(Document& document, const FeatureId& id, std::size_t target,
                  const FeatureDependencyLister& dependencies) {
    if (!can_move_feature(document, id, target, dependencies)) return false;
    // The dereference relies on can_move_feature having just found the id.
    const std::size_t p = *feature_position(document, id);
    const std::size_t q = p < target ? target - 1 : target;
    auto begin = document.features.begin();
    if (p < q) {
        // Shifts the nodes from p + 1 to q one place towards the front and puts the moved node at
        // q. The other branch mirrors this for a move towards the front.
        std::rotate(begin + static_cast<std::ptrdiff_t>(p), begin + static_cast<std::ptrdiff_t>(p) + 1,
                    begin + static_cast<std::ptrdiff_t>(q) + 1);
    } else {
        std::rotate(begin + static_cast<std::ptrdiff_t>(q), begin + static_cast<std::ptrdiff_t>(p),
                    begin + static_cast<std::ptrdiff_t>(p) + 1);
    }
    if (document.rollback_index) {
        const std::size_t b = *document.rollback_index;
        // Only a move across the bar changes how many features stand before it. With A B | C D,
        // moving A to the end gives B | C D A and the bar goes from 2 to 1; moving D to the front
        // gives D A B | C and the bar becomes 3.
        if (p < b && q >= b) {
            document.rollback_index = b - 1;
        } else if (p >= b && q < b) {
            document.rollback_index = b + 1;
        }
        drop_bar_at_end(document);
    }
    // Nodes before the smaller of the two positions kept their place and their predecessors, so
    // their status is left alone.
    mark_from(document, std::min(p, q));
    return true;
}

std::optional<FeatureId> check_feature_move(const Document& document, const FeatureId& id, std::size_t target) {
    return check_feature_move(document, id, target, planned_dependency_lister(document));
}

bool can_move_feature(const Document& document, const FeatureId& id, std::size_t target) {
    return can_move_feature(document, id, target, planned_dependency_lister(document));
}

bool move_feature(Document& document, const FeatureId& id, std::size_t target) {
    // The lister reads the history as it is before the move, and the move asks it nothing after.
    return move_feature(document, id, target, planned_dependency_lister(document));
}

// The order of steps matters: consumed bodies are released while the definition still exists, then
// the node and the entries keyed by its id are erased, and last the followers are marked and the
// bar adjusted. An unknown id returns before anything is touched.
void delete_feature(Document& document, const FeatureId& id) {
    const auto found = feature_position(document, id);
    if (!found) return;
    const std::size_t p = *found;

    // The bodies the feature consumed exist again: their makers must build again.
    auto release = [&](const BodyId& body) {
        // Marks from the maker onwards, which includes the features between it and the deleted
        // one. A maker that is not in the history has no position and marks nothing.
        if (auto maker = feature_position(document, creator_feature_id(document, body))) mark_from(document, *maker);
    };
    const FeatureDef& def = document.features[p].def;
    // Marking touches statuses only, so the definition stays in place meanwhile.
    if (const auto* combine = std::get_if<Combine>(&def)) {
        for (const auto& body : combine->tool_bodies) release(body);
    } else if (const auto* knit = std::get_if<Knit>(&def)) {
        // The loop starts at 1, so the first body in the list is not released: for X, Y and Z, the
        // makers of Y and Z are looked up.
        for (std::size_t i = 1; i < knit->bodies.size(); ++i) release(knit->bodies[i]);
    }

    // The name has to be taken before the erase, while position p still holds this node.
    document.deleted_feature_names.names.insert_or_assign(id, document.features[p].name);
    document.features.erase(document.features.begin() + static_cast<std::ptrdiff_t>(p));
    document.feature_equations.erase(id);
    // A body id shares its bytes with the id of the feature that made it, which gives the key for
    // the three body sets.
    const BodyId body(id.bytes());
    document.sheet_bodies.erase(body);
    document.surface_bodies.erase(body);
    document.curve_bodies.erase(body);
    document.datum_visibility.erase(id);
    // A bend goes if the feature made it, and also if another feature made it on an edge this one
    // owns.
    std::erase_if(document.bends,
                  [&](const BendRecord& bend) { return bend.feature == id || bend.edge_ref.owning_feature == id; });
    // After the erase, p is the index of the first follower, or the count if the last feature was
    // removed.
    mark_from(document, p);
    if (document.rollback_index) {
        // Deleting ahead of the bar leaves one active feature fewer, so a bar of 2 becomes 1.
        // Deleting behind it keeps the number, which may now equal the smaller count and is then
        // cleared.
        if (p < *document.rollback_index) document.rollback_index = *document.rollback_index - 1;
        drop_bar_at_end(document);
    }
}

void set_rollback_index(Document& document, std::optional<std::size_t> position) {
    // Position 0 is a valid bar as long as there is a feature; it rolls back the whole history.
    if (position && *position < document.features.size()) {
        document.rollback_index = position;
    } else {
        document.rollback_index.reset();
    }
    invalidate_all_features(document);
}

void invalidate_features_from(Document& document, const FeatureId& id) {
    if (auto p = feature_position(document, id)) mark_from(document, *p);
}

void invalidate_features_from_position(Document& document, std::size_t position) { mark_from(document, position); }

void invalidate_features_using_sketch(Document& document, const SketchId& sketch) {
    invalidate_first_user_of(document, sketch);
}

void invalidate_all_features(Document& document) {
    document.features_to_rebuild.reserve(document.features.size());
    for (auto& node : document.features) {
        document.features_to_rebuild.insert(node.id);
        node.status = feature_status::Dirty{};
    }
}

std::size_t features_waiting_for_rebuild(const Document& document) {
    std::size_t waiting = 0;
    for (std::size_t i = 0; i < document.features.size(); ++i) {
        const FeatureNode& node = document.features[i];
        if (!feature_excluded(node, i, document.rollback_index) && document.features_to_rebuild.contains(node.id))
            ++waiting;
    }
    return waiting;
}

std::string next_feature_name(const Document& document, std::string_view prefix) {
    std::vector<std::string_view> names;
    names.reserve(document.features.size());
    for (const auto& node : document.features) names.push_back(node.name);
    // Gaps are not filled: with Hole1 and Hole3 present, the prefix Hole gives Hole4.
    return next_numbered_name(prefix, std::span<const std::string_view>(names));
}

bool feature_creates_bends(const Document& document, const FeatureDef& def) {
    // The kind's traits settle the answer at compile time unless they say ByShape; only then is
    // the definition's own data read.
    return std::visit(
        [&](const auto& k) -> bool {
            using K = std::decay_t<decltype(k)>;
            constexpr KindBends bends = feature_kind_traits<K>().bends;
            if constexpr (bends != KindBends::ByShape) {
                return bends == KindBends::Always;
            } else if constexpr (std::is_same_v<K, ConvertToSheetMetal>) {
                return !k.bend_edges.empty();
            } else if constexpr (std::is_same_v<K, BaseFlange>) {
                // A closed profile or a single straight line makes a flat plate.
                if (!k.open_profile) return false;
                auto sketch = document.sketches.find(k.sketch);
                if (sketch == document.sketches.end()) return false;
                const auto chain = open_flange_profile(sketch->second.sketch);
                // Two layers have to hold a value, the result of the call and the chain inside it;
                // if either is empty, the answer is false.
                return chain && *chain && open_chain_has_bends(**chain);
            } else {
                // Stops compilation when a kind is declared ByShape without a branch here. The
                // condition depends on K, so it fires only for such a kind.
                static_assert(sizeof(K) == 0, "decide how the new feature kind's shape makes bends");
                return false;
            }
        },
        def);
}

bool any_active_feature_matches(const Document& document, const FeatureDef& edited,
                                const std::optional<FeatureId>& skip) {
    // The edited definition is asked on its own, apart from the stored ones. Passing that
    // feature's id as skip keeps its stored definition from answering in the loop below.
    if (feature_creates_bends(document, edited)) return true;
    for (std::size_t i = 0; i < document.features.size(); ++i) {
        const auto& node = document.features[i];
        if (feature_excluded(node, i, document.rollback_index) || (skip && node.id == *skip)) continue;
        if (feature_creates_bends(document, node.def)) return true;
    }
    return false;
}

sketch::Sketch new_sketch_for_node() {
    sketch::Sketch sketch = sketch::new_sketch();
    sketch.plane_basis = sketch::PlaneBasis::Canonical;
    sketch.plane_origin = sketch::PlaneOrigin::ProjectedPartOrigin;
    return sketch;
}

SketchId add_sketch(Document& document, SketchNode node) {
    const SketchId id = SketchId::new_id();
    document.sketches.insert_or_assign(id, std::move(node));
    return id;
}

SketchId add_sketch_3d(Document& document, Sketch3dNode node) {
    const SketchId id = SketchId::new_id();
    document.sketches_3d.insert_or_assign(id, std::move(node));
    return id;
}

MeshRefId add_reference_mesh(Document& document, MeshRef mesh) {
    const MeshRefId id = MeshRefId::new_id();
    document.reference_meshes.insert_or_assign(id, std::move(mesh));
    return id;
}

bool delete_sketch(Document& document, const SketchId& id) {
    auto it = document.sketches.find(id);
    if (it == document.sketches.end()) return false;
    // The users keep the erased sketch's id in their definitions; this mark is what puts them
    // before the next rebuild.
    invalidate_first_user_of(document, id);
    document.sketches.erase(it);
    document.dimension_equations.erase(id);
    return true;
}

bool delete_sketch_3d(Document& document, const SketchId& id) {
    auto it = document.sketches_3d.find(id);
    if (it == document.sketches_3d.end()) return false;
    invalidate_first_user_of(document, id);
    document.sketches_3d.erase(it);
    return true;
}

void delete_reference_mesh(Document& document, const MeshRefId& id) { document.reference_meshes.erase(id); }

std::string next_sketch_name(const Document& document) {
    // Plain and 3D sketches are numbered apart, each from its own map, so Sketch2 and 3DSketch2
    // can exist side by side.
    const auto names = node_names(document.sketches);
    return next_numbered_name("Sketch", std::span<const std::string_view>(names));
}

std::string next_3d_sketch_name(const Document& document) {
    const auto names = node_names(document.sketches_3d);
    return next_numbered_name("3DSketch", std::span<const std::string_view>(names));
}

}  // namespace cad
