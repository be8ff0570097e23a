/*
 * Predicts which body each feature will work on and which features it must wait for. The planner
 * goes down the history once, simulating the bodies that appear, change hands and get consumed,
 * and turns reads, earlier writers of a body and its consumers into dependency lists. The target
 * rules take the feature-to-body lookup as a parameter, so the planner can run them on predictions
 * in place of built results. Ids of a weldment's further members are computed from the weldment's
 * own id, which lets a body be traced to its maker before it is built.
 */
#include "document/rebuild_plan.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "cad_core/variant.h"
#include "document/feature_def.h"
#include "document/feature_deps.h"
#include "document/feature_kind_traits.h"
#include "document/history.h"
#include "document/rebuild_bookkeeping.h"
#include "document/rebuild_planes.h"

namespace cad {

namespace {

// Searches linearly and returns the first match. The pointer leads into the history itself, so it
// is good only until the feature list changes.
const FeatureNode* first_node(std::span<const FeatureNode> features, const FeatureId& id) {
    for (const auto& node : features) {
        if (node.id == id) return &node;
    }
    return nullptr;
}

std::optional<std::size_t> first_position(std::span<const FeatureNode> features, const FeatureId& id) {
    for (std::size_t i = 0; i < features.size(); ++i) {
        if (features[i].id == id) return i;
    }
    return std::nullopt;
}

// Tests a range of variant indices, so it relies on the reference kinds standing next to each
// other, from ReferenceAxis to CoordinateSystem. A kind inserted between them would count as
// reference geometry.
bool is_reference_geometry(const FeatureDef& def) {
    return def.index() >= feature_kind_index<ReferenceAxis>() && def.index() <= feature_kind_index<CoordinateSystem>();
}

void push_sketch_deps(const Document& document, std::vector<FeatureId>& out, std::span<const SketchId> sketches) {
    sketch_dependency_ids(document.sketches, sketches, out);
}

void push_sketch_deps(const Document& document, std::vector<FeatureId>& out, const SketchId& sketch) {
    push_sketch_deps(document, out, std::span<const SketchId>(&sketch, 1));
}

// The features of the history by id: through the caller's index when it has one, else by
// walking the history, with the same answers.
struct FeatureFinder {
    const Document& document;
    // Null means that each lookup walks the history; when set, it must have been made from the
    // same document.
    const HistoryIndex* index = nullptr;

    const FeatureNode* node(const FeatureId& id) const {
        return index != nullptr ? index->feature(id) : first_node(document.features, id);
    }
    // What made a body read by an id that is no feature of the history.
    std::optional<FeatureId> member_creator(const FeatureId& id) const {
        // Asked only after node() has found nothing, so in practice it looks for a weldment's
        // further members.
        return index != nullptr ? index->member_weldment(id) : body_creator(document, BodyId(id.bytes()));
    }
};

void push_feature_sketch_deps(const FeatureFinder& find, const FeatureId& feature, std::vector<FeatureId>& out) {
    const FeatureNode* node = find.node(feature);
    // A seed that is not in the history adds no sketch dependencies; its own id has already been
    // listed by the caller.
    if (node == nullptr) return;
    push_sketch_deps(find.document, out, feature_sketch_ids(node->def));
}

// Everything the rebuild waits for, in the walk's order: the dependencies of the sketches the
// feature consumes and those of its seeds' sketches (a seed's id itself, then those of the
// sketches it consumes), every id whether named or not, and the ids of its plane references.
// feature_dependencies sorts the list.
class RebuildReads final : public FeatureReads {
public:
    RebuildReads(const FeatureFinder& find, std::vector<FeatureId>& out) : find_(find), out_(out) {}
    void sketch(const SketchId& sketch, Listing) override { push_sketch_deps(find_.document, out_, sketch); }
    void id(const FeatureId& id, Listing) override { out_.push_back(id); }
    void seed(const FeatureId& id) override {
        out_.push_back(id);
        push_feature_sketch_deps(find_, id, out_);
    }
    void plane(const PlaneRef& plane, Listing) override { append_plane_ref_ids(plane, out_); }

private:
    const FeatureFinder& find_;
    std::vector<FeatureId>& out_;
};

std::vector<FeatureId> dependencies_found(const FeatureFinder& find, const FeatureNode& node) {
    std::vector<FeatureId> out;
    RebuildReads reads(find, out);
    visit_feature_reads(node.def, reads);
    // A body read by its id depends on what made it, a weldment for its further members.
    for (FeatureId& id : out) {
        // Replacement has to come before the sort because it can create duplicates: a list of A, W
        // and a further member of W becomes A, W, W, and then A, W. An id with no feature and no
        // maker stays in the list, and callers that need a position in the history skip it.
        if (!find.node(id)) {
            if (auto creator = find.member_creator(id)) id = *creator;
        }
    }
    if (out.size() >= 2) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    return out;
}

// Whether the sketch exists and its plane does not rest on a face: such a feature builds on
// whatever body is newest.
bool chain_not_on_face(const Document& document, const SketchId& sketch) {
    auto it = document.sketches.find(sketch);
    // A missing sketch does not count as a fallback; the target rule reports it as an error
    // instead.
    if (it == document.sketches.end()) return false;
    return !resolve_reference_body_chain(document, it->second.plane, 0).has_value();
}

// A kind works on no body when its row says it makes its own result or drops the bodies it names,
// and reference geometry has none: its record needs no `works_on`.
template <class K>
constexpr bool works_on_no_body() {
    constexpr FeatureKindTraits traits = feature_kind_traits<K>();
    return traits.result == ResultBody::Own || traits.result == ResultBody::Dropped ||
           traits.group == FeatureGroup::Reference;
}

// The body the definition's record says it works on (its `works_on`); a record without one
// works on no body, which its row of traits must agree with.
WorkedBody worked_body(const FeatureDef& def) {
    return std::visit(
        [](const auto& k) -> WorkedBody {
            using K = std::decay_t<decltype(k)>;
            // Chosen at compile time, so a new kind that lacks works_on while its traits say it
            // works on a body stops the build here rather than silently getting no body.
            if constexpr (requires { k.works_on(); }) {
                return k.works_on();
            } else {
                static_assert(works_on_no_body<K>(),
                              "name the body the new feature kind works on: its record's works_on");
                return WorkedBody::none();
            }
        },
        def);
}

bool fallback_flag(const Document& document, const FeatureDef& def) {
    const WorkedBody worked = worked_body(def);
    // For a sketch-plane kind the plane decides, and the record's own falls_back is not consulted.
    // The record must have its sketch set, as it is dereferenced unchecked.
    if (worked.by == WorkedBody::By::SketchPlane) return chain_not_on_face(document, *worked.sketch);
    return worked.falls_back;
}

// The sketch-plane rule: the body of the feature whose face the sketch rests on, else the
// latest body.
TargetBody plane_target(const Document& document, const OutcomeBodyLookup& body_of, const SketchId& sketch,
                        std::optional<BodyId> latest) {
    auto it = document.sketches.find(sketch);
    if (it == document.sketches.end()) {
        return std::unexpected(CadError::dangling_reference(fmt::format("sketch {} not found", sketch.debug())));
    }
    // Once the plane rests on a face, the face's owner has to yield a body. If it cannot, the
    // error is passed on and the latest body is not used in its place.
    if (auto owner = resolve_reference_body_chain(document, it->second.plane, 0)) {
        auto body = resolve_feature_body(document, body_of, *owner);
        if (!body) return std::unexpected(std::move(body.error()));
        return std::optional<BodyId>(*body);
    }
    // May be empty when no solid body exists yet; that is a valid answer, distinct from an error.
    return latest;
}

TargetBody body_target(const Document& document, const OutcomeBodyLookup& body_of, const FeatureId& feature) {
    auto body = resolve_feature_body(document, body_of, feature);
    if (!body) return std::unexpected(std::move(body.error()));
    return std::optional<BodyId>(*body);
}

// The body a feature names by its id: a further member of a weldment is itself, once the
// weldment is there to have made it; any other body is the latest body of the feature that made it.
TargetBody body_id_target(const Document& document, const OutcomeBodyLookup& body_of, const BodyId& body) {
    const auto creator = body_creator(document, body);
    // Covers a feature's own body, including a weldment's first member, and also a body with no
    // known maker, for which the lookup then returns the missing-feature error.
    if (!creator || body_id_of(*creator) == body) return body_target(document, body_of, feature_id_of(body));
    // Resolved only for its errors: a missing, suppressed or unbuilt weldment fails here, while on
    // success the member's own id is the answer.
    auto made = resolve_feature_body(document, body_of, *creator);
    if (!made) return std::unexpected(std::move(made.error()));
    return std::optional<BodyId>(body);
}

// Predicted bodies in order, with the position of each indexed id.
class PredictedBodies {
public:
    bool contains(const BodyId& id) const { return index_.contains(id); }
    // Callers check contains() first, since a second push would list the body twice. Order
    // matters: the newest body is found by reading the list from its end.
    void push(const BodyId& id) {
        index_.emplace(id, list_.size());
        list_.push_back(id);
    }
    void remove(const std::unordered_set<BodyId>& ids) {
        std::erase_if(list_, [&](const BodyId& b) { return ids.contains(b); });
        // Erasing shifts the later positions, so the index is made anew: after B is removed from
        // A, B, C, body C moves from position 2 to 1.
        index_.clear();
        for (std::size_t i = 0; i < list_.size(); ++i) index_.insert_or_assign(list_[i], i);
    }
    std::span<const BodyId> list() const { return list_; }

private:
    std::vector<BodyId> list_;
    std::unordered_map<BodyId, std::size_t> index_;
};

}  // namespace

void append_plane_ref_ids(const PlaneRef& plane, std::vector<FeatureId>& out) {
    std::vector<FeatureId> own;
    // Collected into an empty list of its own, so the ids already in `out` play no part in the
    // collection and stay in front.
    collect_plane_ref_ids(plane, own, 0);
    out.insert(out.end(), own.begin(), own.end());
}

HistoryIndex::HistoryIndex(const Document& document) : features_(document.features) {
    first_.reserve(features_.size());
    // emplace keeps the first position of a repeated id, which matches the linear search. The
    // positions are not updated later, so the index must be made again once the history changes.
    for (std::size_t i = 0; i < features_.size(); ++i) first_.emplace(features_[i].id, i);
    for (const auto& [member, weldment] : weldment_member_creators(document))
        members_.emplace(feature_id_of(member), weldment);
}

const FeatureNode* HistoryIndex::feature(const FeatureId& id) const {
    const auto it = first_.find(id);
    return it == first_.end() ? nullptr : &features_[it->second];
}

// The weldment's own id gives nothing here, because the member list starts at the second member;
// feature() answers for that one.
std::optional<FeatureId> HistoryIndex::member_weldment(const FeatureId& id) const {
    const auto it = members_.find(id);
    if (it == members_.end()) return std::nullopt;
    return it->second;
}

// Each lookup walks the history, which suits a single list; for the lists of many features, use
// the overload with an index.
std::vector<FeatureId> feature_dependencies(const Document& document, const FeatureNode& node) {
    return dependencies_found(FeatureFinder{document}, node);
}

std::vector<FeatureId> feature_dependencies(const Document& document, const FeatureNode& node,
                                            const HistoryIndex& index) {
    return dependencies_found(FeatureFinder{document, &index}, node);
}

FeatureDependencyLister planned_dependency_lister(const Document& document) {
    // A refused move often objects at its first list, for which indexing the whole history would
    // cost more than searching it: the index is made at the second list.
    struct Lists {
        const Document* document = nullptr;
        std::optional<HistoryIndex> index;
        bool first = true;
    };
    // Held by shared pointer so that copies of the returned function share one index and one
    // `first` flag. The index is made once and not refreshed, so the document's history must stay
    // unchanged while the lister is in use.
    auto lists = std::make_shared<Lists>();
    lists->document = &document;
    return [lists](const FeatureNode& node, const Document& d) {
        // For another document the first test already decides, so `first` is left alone and the
        // history is searched each time. For the planned document, call one searches, call two
        // makes the index and later calls reuse it.
        if (&d != lists->document || std::exchange(lists->first, false)) return feature_dependencies(d, node);
        if (!lists->index) lists->index.emplace(d);
        return feature_dependencies(d, node, *lists->index);
    };
}

// Returns the message for the first datum found out of order, or nothing when the order is fine or
// the feature is not in the history.
std::optional<std::string> feature_dependencies_by_id(const Document& document, const FeatureNode& node) {
    const auto i = first_position(document.features, node.id);
    if (!i) return std::nullopt;
    for (const auto& x : feature_dependencies(document, node)) {
        const auto j = first_position(document.features, x);
        if (!j) continue;
        const FeatureNode& datum = document.features[*j];
        // For a feature at position 2, a datum at 1 is fine, one at 4 is reported as below it, and
        // one at 2 is the feature itself. Reads of kinds other than reference geometry are not
        // judged here.
        if (!is_reference_geometry(datum.def) || *j < *i) continue;
        if (x == node.id) return fmt::format("'{}' is built on itself", node.name);
        // The panel's own name, "feature tree", already names the design tree: said once, not twice.
        return fmt::format(
            "'{}' uses '{}', which is below it in the feature tree; a feature can only use datums "
            "above it",
            node.name, datum.name);
    }
    return std::nullopt;
}

std::optional<BodyId> latest_solid_body(const Document& document, std::span<const BodyId> bodies) {
    // The document lists a helix's curve only once a rebuild has made it, so a plan made before
    // that (a helix just added, a part never built) would take the curve for the newest body and
    // order the features after it otherwise than a plan made on the part as saved: the body's
    // maker tells it too.
    const auto curve = [&](const BodyId& body) {
        if (document.curve_bodies.contains(body)) return true;
        // The search goes by the body's own id, so a weldment's further member finds no feature
        // and counts as solid.
        const FeatureNode* maker = first_node(document.features, feature_id_of(body));
        return maker != nullptr && std::holds_alternative<Helix>(maker->def);
    };
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
        if (!curve(*it)) return *it;
    }
    return std::nullopt;
}

std::expected<BodyId, CadError> resolve_feature_body(const Document& document, const OutcomeBodyLookup& body_of,
                                                     const FeatureId& feature) {
    const FeatureNode* node = first_node(document.features, feature);
    if (node == nullptr) {
        return std::unexpected(CadError::dangling_reference(
            fmt::format("referenced feature {} does not exist", missing_feature_label(document, feature))));
    }
    // Tested before the lookup, so a suppressed feature is refused even if the lookup still knows
    // a body for it.
    if (node->suppressed) {
        return std::unexpected(
            CadError::dangling_reference(fmt::format("referenced feature '{}' is suppressed", node->name)));
    }
    if (auto body = body_of(feature)) return *body;
    // Named as the user knows the feature, not by its id, here and in the error-state text below.
    return std::unexpected(
        CadError::dangling_reference(fmt::format("referenced feature '{}' has no rebuilt body", node->name)));
}

TargetBody resolve_target_from_face(const Document& document, const OutcomeBodyLookup& body_of,
                                    const GeometryRef* first_ref, std::optional<BodyId> latest) {
    // With no face picked there is no owner to ask, so the feature works on the latest body.
    if (first_ref == nullptr) return latest;
    const FeatureId& owner = first_ref->owning_feature;
    const FeatureNode* node = first_node(document.features, owner);
    // Tested before the body lookup so that the message names the rebuild error rather than a
    // missing body. An owner that is not in the history passes through, and resolve_feature_body
    // reports it.
    if (node != nullptr && std::holds_alternative<feature_status::Error>(node->status)) {
        return std::unexpected(CadError::dangling_reference(
            fmt::format("referenced feature '{}' is in a rebuild error state", node->name)));
    }
    auto body = resolve_feature_body(document, body_of, owner);
    if (!body) return std::unexpected(std::move(body.error()));
    return std::optional<BodyId>(*body);
}

// Follows offsets and datum planes down to a face and returns the feature owning it; a plane of
// another kind, a missing datum or too long a chain gives nothing. The owner is not checked to
// exist, which is left to the callers.
std::optional<FeatureId> resolve_reference_body_chain(const Document& document, const PlaneRef& plane,
                                                      std::size_t depth) {
    if (depth > kPlaneRefMaxLevel) return std::nullopt;
    const PlaneRef* current = &plane;
    for (;;) {
        const auto& v = current->as_variant();
        if (const auto* o = std::get_if<plane_ref::Offset>(&v)) {
            // Offsets and datums each use up one level, which also ends a loop of datums resting
            // on each other. From depth 0, a chain of exactly kPlaneRefMaxLevel steps still
            // reaches its face; one step more gives nothing.
            if (depth == kPlaneRefMaxLevel) return std::nullopt;
            current = &*o->base;
            ++depth;
        } else if (const auto* d = std::get_if<plane_ref::Datum>(&v)) {
            const FeatureNode* node = first_node(document.features, d->value);
            if (node == nullptr) return std::nullopt;
            const auto* datum = std::get_if<ReferencePlane>(&node->def);
            if (datum == nullptr || depth > kPlaneRefMaxLevel - 1) return std::nullopt;
            current = &datum->plane;
            ++depth;
        } else if (const auto* f = std::get_if<plane_ref::Face>(&v)) {
            return f->value.owning_feature;
        } else {
            return std::nullopt;
        }
    }
}

// Expects `bodies` from oldest to newest. The result has three cases: an error when the named body
// cannot be had, an empty optional when the feature works on no body, and otherwise the body.
TargetBody resolve_target_body(const Document& document, const FeatureNode& node, std::span<const BodyId> bodies,
                               const OutcomeBodyLookup& body_of) {
    const std::optional<BodyId> latest = latest_solid_body(document, bodies);
    const WorkedBody worked = worked_body(node.def);
    switch (worked.by) {
        case WorkedBody::By::None: return std::optional<BodyId>{};
        case WorkedBody::By::Newest: return latest;
        case WorkedBody::By::Face: return resolve_target_from_face(document, body_of, worked.face, latest);
        case WorkedBody::By::Feature: return body_target(document, body_of, *worked.feature);
        case WorkedBody::By::Body: return body_id_target(document, body_of, *worked.body);
        case WorkedBody::By::SketchPlane: return plane_target(document, body_of, *worked.sketch, latest);
    }
    return std::optional<BodyId>{};
}

// The same weldment and k give the same id on every call, so definitions that name a member still
// find it after a rebuild. Changing a constant or the order of mixing would change these ids and
// break the references already stored.
BodyId weldment_member_body_id(const FeatureId& weldment, std::size_t k) {
    if (k == 0) return body_id_of(weldment);
    // splitmix64 over the weldment's bytes and k: the id is spread over all 16 bytes, then marked
    // as a name-derived UUID (version 8) so it never equals a randomly made (version 4) one.
    auto mix = [](std::uint64_t z) {
        z += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    const UuidBytes& in = weldment.bytes();
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
    // Packs the first 8 bytes into `lo` and the last 8 into `hi`, highest byte first.
    for (std::size_t i = 0; i < 8; ++i) {
        lo = (lo << 8) | in[i];
        hi = (hi << 8) | in[i + 8];
    }
    // k goes in at the innermost step, and `b` is mixed from `a`, so a change of k reaches both
    // halves of the result.
    const std::uint64_t a = mix(lo ^ mix(hi ^ mix(static_cast<std::uint64_t>(k))));
    const std::uint64_t b = mix(hi ^ mix(a));
    UuidBytes out{};
    // Writes highest byte first again: the shift is 56 for i = 0 and 0 for i = 7.
    for (std::size_t i = 0; i < 8; ++i) {
        out[i] = static_cast<std::uint8_t>(a >> (56 - 8 * i));
        out[i + 8] = static_cast<std::uint8_t>(b >> (56 - 8 * i));
    }
    // Only the marker bits are replaced: a byte 6 of 0x3C becomes 0x8C, and a byte 8 of 0xFF
    // becomes 0xBF, which sets the version and the variant.
    out[6] = static_cast<std::uint8_t>((out[6] & 0x0F) | 0x80);
    out[8] = static_cast<std::uint8_t>((out[8] & 0x3F) | 0x80);
    return BodyId(out);
}

namespace {}  // namespace

// Counted from the path sketch alone, so it is known before the weldment is built. Four lines, of
// which one is construction and one has zero length, give 2; a missing sketch gives 0.
std::size_t weldment_member_bound(const Document& document, const Weldment& weldment) {
    const auto path = document.sketches.find(weldment.path_sketch);
    if (path == document.sketches.end()) return 0;
    std::size_t lines = 0;
    for (const auto& [id, entity] : path->second.sketch.entities) {
        const auto* line = std::get_if<sketch::Line>(&entity.geo);
        if (line == nullptr || entity.construction) continue;
        const double length = norm(line->end - line->start);
        if (std::isfinite(length) && length > 1e-7) ++lines;
    }
    return lines;
}

std::vector<std::pair<BodyId, FeatureId>> weldment_member_creators(const Document& document) {
    std::vector<std::pair<BodyId, FeatureId>> out;
    for (const FeatureNode& node : document.features) {
        const auto* weldment = std::get_if<Weldment>(&node.def);
        if (weldment == nullptr) continue;
        const std::size_t members = weldment_member_bound(document, *weldment);
        // Starts at 1 because member 0 has the weldment's own id. A count of 3 lists members 1 and
        // 2, and a count of 0 or 1 lists none.
        for (std::size_t k = 1; k < members; ++k) out.emplace_back(weldment_member_body_id(node.id, k), node.id);
    }
    return out;
}

std::optional<FeatureId> body_creator(const Document& document, const BodyId& body) {
    const FeatureId same = feature_id_of(body);
    // The whole history is searched for a plain id match first, so a feature wins over a computed
    // member id and the hashing below runs only when no feature matches.
    for (const FeatureNode& node : document.features) {
        if (node.id == same) return same;
    }
    for (const FeatureNode& node : document.features) {
        const auto* weldment = std::get_if<Weldment>(&node.def);
        if (weldment == nullptr) continue;
        const std::size_t members = weldment_member_bound(document, *weldment);
        for (std::size_t k = 1; k < members; ++k) {
            if (weldment_member_body_id(node.id, k) == body) return node.id;
        }
    }
    return std::nullopt;
}

// Applies the kind's result rule to the body it works on. A kind that joins its target starts a
// body under its own id when there is no target, whereas the last branch passes the target
// through, empty or not.
std::optional<BodyId> result_body_id(const FeatureNode& node, const std::optional<BodyId>& target) {
    const BodyId own = body_id_of(node.id);
    return std::visit(
        [&](const auto& k) -> std::optional<BodyId> {
            using K = std::decay_t<decltype(k)>;
            constexpr ResultBody rule = feature_kind_traits<K>().result;
            if constexpr (rule == ResultBody::Own) {
                return own;
            } else if constexpr (rule == ResultBody::JoinsTarget) {
                return target ? *target : own;
            } else if constexpr (rule == ResultBody::ByMerge) {
                static_assert(
                    requires(const K& x) { bool(x.merge_result); },
                    "a kind whose result follows its merge choice holds merge_result");
                if constexpr (requires(const K& x) { bool(x.cut); }) {
                    // A cut is decided before the merge choice and never starts a body: without a
                    // target it leaves none. Otherwise merging needs both the choice and a target,
                    // and failing either the feature gets its own body.
                    if (k.cut) return target;
                }
                return k.merge_result && target ? *target : own;
            } else if constexpr (rule == ResultBody::Dropped) {
                return std::nullopt;
            } else {
                return target;
            }
        },
        node.def);
}

DependencyPlan build_dependency_plan(const Document& document, const OutcomeBodies& outcomes,
                                     const std::vector<bool>& built) {
    const auto& features = document.features;
    const std::size_t n = features.size();
    // A `built` list shorter than the history is allowed; features beyond its end count as not
    // part of this pass.
    auto is_built = [&](std::size_t i) { return i < built.size() && built[i]; };

    const auto history_index = feature_positions(features);
    const HistoryIndex index(document);
    std::unordered_map<FeatureId, std::size_t> first_index;
    first_index.reserve(n);
    std::vector<FeatureId> ids;
    ids.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        first_index.emplace(features[i].id, i);
        ids.push_back(features[i].id);
    }
    for (const auto& [member, weldment] : weldment_member_creators(document)) {
        // Gives a weldment's further members the weldment's position. The features were entered
        // first, and emplace does not replace them.
        if (auto at = first_index.find(weldment); at != first_index.end())
            first_index.emplace(feature_id_of(member), at->second);
    }

    // The features of this pass that consume a body, keyed by the body.
    std::unordered_map<FeatureId, std::vector<FeatureId>> consumers;
    // Gathered ahead of the main loop because a feature must also learn of consumers that come
    // after it in the history.
    for (std::size_t i = 0; i < n; ++i) {
        if (!is_built(i)) continue;
        if (const auto* c = std::get_if<Combine>(&features[i].def)) {
            for (const auto& t : c->tool_bodies) consumers[creator_feature_id(document, t)].push_back(features[i].id);
        } else if (const auto* k = std::get_if<Knit>(&features[i].def); k != nullptr && k->bodies.size() >= 2) {
            // The first body of a Knit is kept and only the others are consumed, so the count
            // starts at 1 here and in the loops below.
            for (std::size_t b = 1; b < k->bodies.size(); ++b) {
                consumers[creator_feature_id(document, k->bodies[b])].push_back(features[i].id);
            }
        }
    }

    DependencyPlan plan;
    plan.feature_count = n;
    plan.dependencies.assign(n, {});
    plan.fallback.assign(n, false);
    auto& predicted = plan.predicted_outcomes;
    PredictedBodies bodies;
    std::vector<FeatureId> body_creators;
    std::vector<FeatureId> body_consumers;

    // Called before the feature's own prediction is stored, so the search sees only what the
    // features above it did.
    auto add_last_writer = [&](std::size_t i, const BodyId& body) {
        if (auto w = last_writer_of_body(predicted, ids, i, body)) plan.dependencies[i].push_back(*w);
    };

    for (std::size_t i = 0; i < n; ++i) {
        const FeatureNode& node = features[i];
        if (!is_built(i)) {
            // A feature outside this pass is represented by its earlier outcome; without one it
            // adds no prediction and no body.
            if (outcomes.empty()) continue;
            auto it = outcomes.find(node.id);
            if (it == outcomes.end()) continue;
            const auto& b = it->second.body_id;
            if (b && it->second.has_shape && !bodies.contains(*b)) {
                auto creator = first_index.find(feature_id_of(*b));
                // The body counts as live only if its maker stands at or above this feature. The
                // prediction below is recorded either way.
                if (creator != first_index.end() && creator->second <= i) bodies.push(*b);
            }
            predicted[node.id] = OutcomeBody{b, false};
            continue;
        }

        plan.fallback[i] = fallback_flag(document, node.def);
        auto& deps = plan.dependencies[i];
        for (const auto& x : feature_dependencies(document, node, index)) {
            auto found = history_index.find(x);
            if (found == history_index.end()) continue;
            const std::size_t d = found->second;
            // A read of a feature further down is entered the other way round: if feature 2 reads
            // feature 5, then 5 waits for 2. This keeps waits between two features pointing up the
            // history.
            if (d <= i) {
                deps.push_back(x);
            } else {
                plan.dependencies[d].push_back(node.id);
            }
            std::vector<FeatureId> keys{x};
            if (d < i) {
                auto p = predicted.find(x);
                // Consumers are keyed by the body's maker, so the body behind the read feature is
                // looked up too: reading a fillet on body A must also find the Combine that
                // consumes A.
                if (p != predicted.end() && p->second.body_id) keys.push_back(feature_id_of(*p->second.body_id));
            }
            for (const auto& key : keys) {
                auto c = consumers.find(key);
                if (c == consumers.end()) continue;
                for (const auto& consumer : c->second) {
                    const std::size_t e = history_index.at(consumer);
                    // A consumer above this feature has to run first, and one below has to wait
                    // until this feature has read the body. When e equals i the consumer is the
                    // feature itself, and nothing is added.
                    if (e < i) {
                        plan.dependencies[i].push_back(consumer);
                    } else if (e > i) {
                        plan.dependencies[e].push_back(node.id);
                    }
                }
            }
        }

        const TargetBody target = resolve_target_body(document, node, bodies.list(), outcome_body_lookup(predicted));
        // A fallback feature skips this, because it waits below for every body creator and
        // consumer so far, on which its newest body depends.
        if (target && *target && !plan.fallback[i]) add_last_writer(i, **target);
        if (const auto* c = std::get_if<Combine>(&node.def)) {
            for (const auto& u : c->tool_bodies) {
                auto p = predicted.find(feature_id_of(u));
                // A tool body must be in its final state before it is consumed, so the feature
                // waits for its last writer. A body already consumed has had its prediction
                // cleared and adds no wait.
                if (p != predicted.end() && p->second.body_id) add_last_writer(i, *p->second.body_id);
            }
        } else if (const auto* k = std::get_if<Knit>(&node.def)) {
            for (std::size_t b = 1; b < k->bodies.size(); ++b) {
                auto p = predicted.find(feature_id_of(k->bodies[b]));
                if (p != predicted.end() && p->second.body_id) add_last_writer(i, *p->second.body_id);
            }
        }
        if (plan.fallback[i]) {
            plan.dependencies[i].insert(plan.dependencies[i].end(), body_creators.begin(), body_creators.end());
            plan.dependencies[i].insert(plan.dependencies[i].end(), body_consumers.begin(), body_consumers.end());
        }

        // A target that cannot be resolved does not stop the planning: the feature is recorded
        // without a body and leaves the live bodies as they were.
        if (!target) {
            predicted[node.id] = OutcomeBody{};
            continue;
        }
        const std::optional<BodyId> p = result_body_id(node, *target);
        predicted[node.id] = OutcomeBody{p, false};
        // Only a body not yet live is added, so a feature that carries on its target's body is not
        // listed as a creator.
        if (p && !bodies.contains(*p)) {
            bodies.push(*p);
            body_creators.push_back(node.id);
        }
        // A split leaves a second body under its own id beside the one from the result rule, and
        // it needs its own entry.
        if (std::holds_alternative<SplitBody>(node.def) && !bodies.contains(body_id_of(node.id))) {
            bodies.push(body_id_of(node.id));
            body_creators.push_back(node.id);
        }
        std::vector<BodyId> consumed;
        if (const auto* c = std::get_if<Combine>(&node.def)) {
            consumed = c->tool_bodies;
        } else if (const auto* k = std::get_if<Knit>(&node.def); k != nullptr && k->bodies.size() > 1) {
            consumed.assign(k->bodies.begin() + 1, k->bodies.end());
        }
        if (!consumed.empty()) {
            body_consumers.push_back(node.id);
            // Done after the feature's own target and result are settled, so the loss shows only
            // to later features. With A and B live and a Combine on A taking B as its tool, the
            // list shrinks to A.
            bodies.remove(std::unordered_set<BodyId>(consumed.begin(), consumed.end()));
            for (const auto& b : consumed) {
                auto it = predicted.find(feature_id_of(b));
                // Clears the prediction of the feature whose id the consumed body bears, so later
                // lookups through it find no body.
                if (it != predicted.end()) it->second.body_id.reset();
            }
        }
    }
    // The lists are neither sorted nor made unique here, and an id can appear twice, for instance
    // as both a read and the last writer.
    return plan;
}

std::vector<FeatureId> dependent_features(const Document& document, const FeatureId& target) {
    // One index serves all the lists, which spares a walk through the history for each id looked
    // up.
    const HistoryIndex index(document);
    DependencyMap dependencies;
    dependencies.reserve(document.features.size());
    for (const auto& node : document.features) {
        dependencies.insert_or_assign(node.id, feature_dependencies(document, node, index));
    }
    // One walk over the reversed map answers feature_depends_on for every feature at once.
    return dependent_features(std::span<const FeatureNode>(document.features), target, dependencies);
}

}  // namespace cad
