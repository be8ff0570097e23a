#include "document/part_migrations.h"

#include <variant>

#include "document/history.h"

namespace cad {

void migrate_part_document(Document& document, std::uint32_t version) {
    if (version < 4) {
        for (auto& node : document.features) {
            if (auto* flange = std::get_if<EdgeFlange>(&node.def);
                flange && flange->position == EdgeFlangePosition::MaterialInside)
                flange->position = EdgeFlangePosition::BendOutside;
        }
    }
    if ((version == 1 || version == 2) && document.sheet_params) {
        const double extra = 2 * document.sheet_params->bend_radius_mm + document.sheet_params->thickness_mm;
        for (auto& node : document.features) {
            if (auto* jog = std::get_if<Jog>(&node.def)) jog->offset_mm += extra;
        }
    }
}

void ready_loaded_part(Document& document, std::uint32_t version) {
    migrate_part_document(document, version);
    set_rollback_index(document, document.rollback_index);
}

}  // namespace cad
