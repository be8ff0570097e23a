#pragma once
// Which existing feature the live preview shows an edit of, for tests that follow a preview
// through its requests; the program's pages compare the preview's target themselves.

#include <optional>

#include "cad_core/ids.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"

namespace cad::test {

// The edited feature when a feature edit is open and the preview's target is an edit of that
// same feature; none otherwise.
inline std::optional<FeatureId> live_preview_feature(ui::ConstPartContext context) {
    const ui::FeatureEdit* open = part_live_tab(context.session.wings).open_edit();
    if (!open || !context.session.preview_source) return std::nullopt;
    const ui::PreviewTarget& target = context.session.preview_source->target;
    if (!target.existing || target.feature != open->feature) return std::nullopt;
    return target.feature;
}

}  // namespace cad::test
