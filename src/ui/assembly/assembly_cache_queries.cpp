/*
 * Answers read-only questions about an assembly from the meshes, models and candidate lists that
 * the session holds. For mates, a pick id leads to a drawn body, a face of that body leads to the
 * entities it offers, and one of those is chosen and either returned as the pick or compared with
 * the sides to highlight. Picking and highlighting build their offers through the same helper, so
 * both see the same entities for a face. The remaining functions choose the mesh for an exported
 * body or hand the session's loaded models to the cad functions of the same name.
 */
#include "ui/assembly/assembly_cache_queries.h"

#include <algorithm>
#include <system_error>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_patterns.h"
#include "assembly/component_models.h"
#include "assembly/mate_pick_rules.h"
#include "assembly/mate_refind.h"
#include "assembly/placement.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/assembly/subassembly_face_picks.h"
#include "ui/state/app_state.h"
#include "ui/state/selection.h"
#include "ui/state/selection_item.h"
#include "ui/state/session_results.h"

namespace cad::ui {

std::optional<std::vector<MateEntityGeometry>> face_entity_candidates(const DocumentSession& session,
                                                                      const ComponentId& component,
                                                                      const ComponentMesh& mesh, std::uint32_t face) {
    return cad::face_entity_candidates(loaded_components(session), component, mesh, face);
}

namespace {

// The mesh pointer refers into the session's component_meshes, so it holds only while that
// container stays unchanged; build one per query and do not store it.
struct DrawnBody {
    ComponentId component;
    const ComponentMesh* mesh = nullptr;
};

// Searches the meshes of each component, because the pick id belongs to a mesh and not to the
// component that owns it. The first match wins; an unknown id gives nothing.
std::optional<DrawnBody> drawn_body(const DocumentSession& session, const ComponentId& pick_id) {
    for (const auto& [component, meshes] : assembly_tab_state(session).component_meshes)
        for (const ComponentMesh& mesh : meshes)
            if (mesh.pick_id == pick_id) return DrawnBody{component, &mesh};
    return std::nullopt;
}

// For these kinds mate_highlight_faces returns no faces, even when both sides of the open editor
// are filled.
bool highlights_nothing(const MateKind& kind) {
    return std::holds_alternative<mate_kind::Width>(kind) || std::holds_alternative<mate_kind::Symmetric>(kind) ||
           std::holds_alternative<mate_kind::Slot>(kind);
}

// False also when the component is gone or its model is not loaded, so such a body takes the part
// branch of its callers. True means that find_component succeeded, which the callers rely on when
// they dereference its result.
bool is_subassembly_body(const DocumentSession& session, const DrawnBody& drawn) {
    const ComponentInstance* component = find_component(session.assembly(), drawn.component);
    if (!component) return false;
    const ComponentModel* model = loaded_model(loaded_components(session), *component);
    return model && model->is_assembly;
}

// The component a mate side names for a face of the drawn body, and what the face offers it:
// a part's own face candidates; a sub-assembly's face through subassembly_face_offer.
struct FaceOffer {
    ComponentId component;
    std::vector<MateEntityGeometry> entities;
};
std::optional<FaceOffer> face_offer(const DocumentSession& session, const DrawnBody& drawn, std::uint32_t face) {
    if (is_subassembly_body(session, drawn)) {
        std::optional<SubassemblyFaceOffer> offer =
            subassembly_face_offer(session, *find_component(session.assembly(), drawn.component), *drawn.mesh, face);
        if (!offer) return std::nullopt;
        // The offer may name a component other than the drawn one, so callers must compare against
        // this id and not against the body's own.
        return FaceOffer{offer->component, std::move(offer->entities)};
    }
    auto candidates = face_entity_candidates(session, drawn.component, *drawn.mesh, face);
    if (!candidates) return std::nullopt;
    return FaceOffer{drawn.component, std::move(*candidates)};
}

// Whether a face that offers `candidates` to `component` stands for one of `wanted`.
bool offer_is_wanted(const DocumentSession& session, const ComponentId& component,
                     const std::vector<MateEntityGeometry>& candidates, std::span<const MateSide> wanted,
                     bool kind_decides) {
    // The same face can stand for different entities: with kind_decides the mate kind set in the
    // editor chooses among the candidates, otherwise the general preference does. Only the one
    // chosen is compared, so a wanted side that matches another candidate of the face does not
    // count.
    const std::optional<MateEntityGeometry> offered =
        kind_decides ? face_entity_for_kind(assembly_tab_state(session).mate_editor.kind, candidates)
                     : preferred_face_entity(candidates);
    if (!offered) return false;
    return std::any_of(wanted.begin(), wanted.end(), [&](const MateSide& side) {
        return side.first == component && side.second.kind == offered->kind &&
               side.second.signature == offered->signature;
    });
}

// Counts faces from the rebuilt topology of a part. A missing component, model, outcome or
// topology, or a sub-assembly, gives 0, which leaves the highlight loop with nothing to test.
std::size_t face_count(const DocumentSession& session, const DrawnBody& drawn) {
    const ComponentInstance* component = find_component(session.assembly(), drawn.component);
    if (!component) return 0;
    const ComponentModel* model = loaded_model(loaded_components(session), *component);
    if (!model || model->is_assembly) return 0;
    const FeatureOutcomes& outcomes = model->shapes.rebuild.outcomes;
    // Outcomes are keyed by feature, so the mesh's body id is converted to a feature id for the
    // lookup.
    auto outcome = outcomes.find(FeatureId(drawn.mesh->body));
    if (outcome == outcomes.end() || !outcome->second.topology) return 0;
    return outcome->second.topology->faces.size();
}

}  // namespace

// Uses the general preference whatever kind the mate editor shows. The first mesh with the pick id
// settles the answer: when its face offers nothing, the search does not go on.
std::optional<FaceMateEntity> mate_entity_at_face(const DocumentSession& session, const ComponentId& pick_id,
                                                  std::uint32_t face) {
    for (const auto& [component, meshes] : assembly_tab_state(session).component_meshes) {
        for (const ComponentMesh& mesh : meshes) {
            if (mesh.pick_id != pick_id) continue;
            const std::optional<FaceOffer> offer = face_offer(session, DrawnBody{component, &mesh}, face);
            if (!offer) return std::nullopt;
            const std::optional<MateEntityGeometry> preferred = preferred_face_entity(offer->entities);
            if (!preferred) return std::nullopt;
            // The own component of a flexible sub-assembly offers what its model lists, and the
            // face's entities came from that list.
            if (offer->component != component)
                return FaceMateEntity{offer->component, preferred->signature, preferred->kind};
            // For the drawn component itself, the entity must also appear in its candidate list
            // with the same kind and signature; a component without a list gives nothing.
            auto list = assembly_tab_state(session).mate_candidates.find(component);
            if (list == assembly_tab_state(session).mate_candidates.end()) return std::nullopt;
            const bool offered =
                std::any_of(list->second.begin(), list->second.end(), [&](const MateEntityGeometry& e) {
                    return e.kind == preferred->kind && e.signature == preferred->signature;
                });
            if (!offered) return std::nullopt;
            return FaceMateEntity{component, preferred->signature, preferred->kind};
        }
    }
    return std::nullopt;
}

// Compares the wanted sides as given, without bringing old keys up to date; mate_highlight_faces
// does that before it calls here.
bool face_matches_wanted_entity(const DocumentSession& session, const ComponentId& pick_id,
                                std::span<const MateSide> wanted, bool kind_decides, std::uint32_t face) {
    const std::optional<DrawnBody> drawn = drawn_body(session, pick_id);
    if (!drawn) return false;
    const std::optional<FaceOffer> offer = face_offer(session, *drawn, face);
    return offer && offer_is_wanted(session, offer->component, offer->entities, wanted, kind_decides);
}

// Gathers the wanted sides, updates their keys, drops those this body cannot show, then tests the
// body's faces one by one. An empty result at any stage ends the work early.
std::vector<std::uint32_t> mate_highlight_faces(const DocumentSession& session, const ComponentId& pick_id) {
    std::vector<MateSide> wanted;
    const MateEditorState& editor = assembly_tab_state(session).mate_editor;
    const bool kind_decides = editor.open;
    if (editor.open) {
        if (highlights_nothing(editor.kind)) return {};
        // A side counts only when both its component and its entity are set, so a half-filled
        // editor highlights just the finished side.
        if (editor.component_a && editor.entity_a) wanted.emplace_back(*editor.component_a, *editor.entity_a);
        if (editor.component_b && editor.entity_b) wanted.emplace_back(*editor.component_b, *editor.entity_b);
    } else {
        wanted = assembly_tab_state(session).mate_entity_picks;
    }
    if (wanted.empty()) return {};
    // A side found again under a key its part no longer gives is drawn on the element that
    // stands there now.
    for (MateSide& side : wanted) {
        // The sides are copies, so updating them leaves the editor and the stored picks as they
        // were. It has to happen before matching, which compares signatures exactly.
        const auto list = assembly_tab_state(session).mate_candidates.find(side.first);
        if (list != assembly_tab_state(session).mate_candidates.end())
            side.second = current_entity_ref(list->second, side.second);
    }
    const std::optional<DrawnBody> drawn = drawn_body(session, pick_id);
    if (!drawn) return {};
    // A flexible sub-assembly's sides name its own components, which its bodies draw.
    const auto on_body = [&](const ComponentId& id) {
        if (id == drawn->component) return true;
        const std::optional<FlexibleInnerComponent> inner = flexible_inner_component(session, session.assembly(), id);
        return inner && inner->subassembly->id == drawn->component;
    };
    // Done before the face loop, since testing a face means building its whole offer.
    std::erase_if(wanted, [&](const MateSide& side) { return !on_body(side.first); });
    if (wanted.empty()) return {};
    if (is_subassembly_body(session, *drawn)) {
        // No topology is kept for a sub-assembly's bodies: their faces are known from the mesh.
        return subassembly_faces_where(session, *find_component(session.assembly(), drawn->component), *drawn->mesh,
                                       [&](const SubassemblyFaceOffer& offer) {
                                           return offer_is_wanted(session, offer.component, offer.entities, wanted,
                                                                  kind_decides);
                                       });
    }
    std::vector<std::uint32_t> faces;
    // Face numbers are indices into the topology's face list: a part body with 6 faces is tested
    // for 0 to 5, and the result comes out ascending.
    const std::size_t count = face_count(session, *drawn);
    for (std::uint32_t face = 0; face < count; ++face)
        if (face_matches_wanted_entity(session, pick_id, wanted, kind_decides, face)) faces.push_back(face);
    return faces;
}

// Takes the assembly separately from the session, so the records follow the document passed in,
// which need not be the session's own.
std::vector<FlexibleSubassembly> flexible_subassembly_records(const DocumentSession& session,
                                                              const AssemblyDoc& assembly) {
    return cad::flexible_subassembly_records(loaded_components(session, assembly));
}

std::map<UuidBytes, Matrix4> flexible_body_corrections(const DocumentSession& session,
                                                       const ComponentInstance& component) {
    return cad::flexible_body_corrections(loaded_components(session), component);
}

// Looks in the body cache, the feature cache, then the rebuild result by body and by feature. The
// first source with an entry decides, even if its mesh is unusable and the pointer comes back
// null. The tag is returned in every case, and the pointer stays owned by the session.
std::pair<std::size_t, const BodyMesh*> export_mesh_for_body(const DocumentSession& session,
                                                             const ExportableBody& entry) {
    // Fewer than 3 indices cannot form a triangle, so such a mesh counts as none; exactly 3
    // passes.
    const auto usable = [](const BodyMesh* mesh) { return mesh && mesh->indices.size() >= 3 ? mesh : nullptr; };
    // The owner is the key for both lookups by feature; without one the body gets no mesh, and the
    // lookups by body are not tried either.
    const std::optional<FeatureId> owner = body_owner(session, BodyEntry{entry.key, entry.body, {}});
    if (!owner) return {entry.tag, nullptr};
    if (auto it = session.body_mesh_cache().find(entry.key); it != session.body_mesh_cache().end())
        return {entry.tag, usable(it->second.get())};
    if (auto it = session.feature_mesh_cache().find(*owner); it != session.feature_mesh_cache().end())
        return {entry.tag, usable(it->second.get())};
    if (auto it = session.rebuild_result().meshes_by_body.find(entry.key);
        it != session.rebuild_result().meshes_by_body.end())
        return {entry.tag, usable(&it->second)};
    if (auto it = session.rebuild_result().meshes_by_feature.find(*owner);
        it != session.rebuild_result().meshes_by_feature.end())
        return {entry.tag, usable(&it->second)};
    return {entry.tag, nullptr};
}

std::map<std::filesystem::path, std::map<std::string, std::string>> collect_assembly_part_properties(
    const DocumentSession& session) {
    return cad::collect_assembly_part_properties(assembly_tab_state(session).component_model_cache);
}

}  // namespace cad::ui
