#pragma once
// One frame of the section of a Fillet, Chamfer, Draft, Shell or Split Line page alone, for tests
// that drive those sections without the rest of the page: the pages draw the same section through
// the kind's page object.

#include <cstdint>
#include <optional>
#include <type_traits>

#include "cad_core/ids.h"
#include "cad_core/variant.h"
#include "document/feature_def.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/page_openers.h"
#include "ui/part/pm_boxes_support.h"
#include "ui/state/app_state.h"

namespace cad::test {

enum class OptionSectionsAnswer : std::uint8_t { Changed = 0, Unchanged = 1, NotHandled = 2 };

// Draws the section and answers whether it changed this frame; any other kind draws nothing and
// is not handled. `edited` is the feature whose edit page this is, none on the new-feature page.
inline OptionSectionsAnswer feature_option_sections(ui::UiContext& ctx, ui::AppState& app, FeatureDef& definition,
                                                    const std::optional<FeatureId>& edited = std::nullopt) {
    const bool option_kind = std::visit(
        [](const auto& d) { return is_one_of<std::decay_t<decltype(d)>, Fillet, Chamfer, Draft, Shell, SplitLine>; },
        definition);
    const ui::FeatureKindPage* kind = option_kind ? ui::record_kind_page(definition) : nullptr;
    if (!kind) return OptionSectionsAnswer::NotHandled;
    const std::size_t position =
        edited ? ui::history_position(app.active_session(), *edited).value_or(app.active_session().part.features.size())
               : ui::insertion_index(app.active_session().part);
    ui::KindPageFrame frame(definition, edited, position);
    kind->sections(ctx, ui::PartContext{app}, frame);
    return frame.changed ? OptionSectionsAnswer::Changed : OptionSectionsAnswer::Unchanged;
}

}  // namespace cad::test
