/*
 * Rewrites a freshly read part document in place, each change gated by the file version, so that
 * later code need handle only the current meaning. Readers go through ready_loaded_part, which
 * migrates first and then applies the stored rollback. The version gates matter: running the jog
 * change twice would add the bend allowance twice.
 */
#include "document/part_migrations.h"

#include <variant>

#include "document/history.h"
#include "document/rebuild_plan.h"

namespace cad {

namespace {

// What was stored under a weldment's id, given to each further member as well (a member's own
// entry, if the file has one, stays). The name stays with the first member alone.
void spread_weldment_settings(Document& document) {
    for (const FeatureNode& node : document.features) {
        const auto* weldment = std::get_if<Weldment>(&node.def);
        if (weldment == nullptr) continue;
        const BodyId own = body_id_of(node.id);
        // An upper bound on the member count, so entries may be stored for ids that no body ends
        // up using.
        const std::size_t members = weldment_member_bound(document, *weldment);
        // Starts at 1 because member 0 keeps the weldment's own id and so already has its
        // settings.
        for (std::size_t k = 1; k < members; ++k) {
            const BodyId member = weldment_member_body_id(node.id, k);
            if (auto it = document.body_visibility.find(own); it != document.body_visibility.end())
                document.body_visibility.emplace(member, it->second);
            if (auto it = document.body_appearances.find(own); it != document.body_appearances.end())
                document.body_appearances.emplace(member, it->second);
            if (auto it = document.body_materials.find(own); it != document.body_materials.end())
                document.body_materials.emplace(member, it->second);
            if (document.body_appearance_overrides.contains(own)) document.body_appearance_overrides.insert(member);
        }
    }
}

}  // namespace

void migrate_part_document(Document& document, std::uint32_t version) {
    if (version < 13) spread_weldment_settings(document);
    if (version < 4) {
        for (auto& node : document.features) {
            if (auto* flange = std::get_if<EdgeFlange>(&node.def);
                flange && flange->position == EdgeFlangePosition::MaterialInside)
                flange->position = EdgeFlangePosition::BendOutside;
        }
    }
    if ((version == 1 || version == 2) && document.sheet_params) {
        // With a bend radius of 2 mm and a thickness of 1 mm, extra is 5, so a stored offset of 10
        // becomes 15.
        const double extra = 2 * document.sheet_params->bend_radius_mm + document.sheet_params->thickness_mm;
        for (auto& node : document.features) {
            if (auto* jog = std::get_if<Jog>(&node.def)) jog->offset_mm += extra;
        }
    }
}

void ready_loaded_part(Document& document, std::uint32_t version) {
    migrate_part_document(document, version);
    // Passing the index its own value is deliberate: the call is made for its effect on the
    // history, not to move the rollback.
    set_rollback_index(document, document.rollback_index);
}

}  // namespace cad
