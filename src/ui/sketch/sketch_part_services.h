#pragma once
// What the sketch modes ask of the part wing above them: leaving a sketch hands it back to the
// part command that waited for it (a profile feature's preview, a Sketched Bend's or Jog's side),
// the sketch of a feature leaves that feature selected, the open page (its command or its active
// selection box) names the pick filter in force, and the Hole Wizard names the hole its positions sketch previews. The
// part wing installs the implementation at start-up, before the first frame; reached before then it is a missing
// service (ui/state/missing_service.h), and where that goes on leaving a sketch continues with nothing and no box asks
// a filter. User-interface thread.

#include <memory>
#include <optional>

#include "cad_core/ids.h"
#include "ui/sketch/sketch_annotations.h"
#include "ui/state/profile_command_kind.h"
#include "ui/state/selection_item.h"
#include "ui/state/tree_key.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
struct WingSlots;  // ui/state/wing_slot.h

class SketchPartServices {
public:
    virtual ~SketchPartServices() = default;
    // A profile command that waited for the sketch opens its page with the feature's preview;
    // false when it could not.
    virtual bool start_feature_preview(AppState& /*state*/, ProfileCommandKind /*kind*/, const SketchId& /*sketch*/) {
        return false;
    }
    // An open Sketched Bend or Jog takes the sketch of its bend line and asks for the side that
    // stays.
    virtual void begin_sketched_bend_side(AppState& /*state*/, const SketchId& /*sketch*/) {}
    virtual void begin_jog_feature(AppState& /*state*/, const SketchId& /*sketch*/) {}
    // The feature becomes the selection and the tree's current row.
    virtual void set_selected_feature(AppState& /*state*/, const TreeKey& /*item*/,
                                      const SelectionItem& /*selection*/) {}
    // The filter the open page asks of the graphics area (its page command's, else its active
    // selection box's); none: no wish.
    [[nodiscard]] virtual std::optional<PickFilter> page_pick_filter(const DocumentSession& /*session*/,
                                                                     const WingSlots& /*tab_wings*/) const {
        return std::nullopt;
    }
    // The hole or slot the Hole Wizard places at each point of its positions sketch; none: no
    // wizard.
    [[nodiscard]] virtual std::optional<HolePreviewShape> hole_position_shape(
        const DocumentSession& /*session*/) const {
        return std::nullopt;
    }
};

// Installs the implementation, replacing an earlier one.
void install_sketch_part_services(std::unique_ptr<SketchPartServices> services);
// The installed implementation; none installed: a missing service, then the default above.
SketchPartServices& sketch_part_services();

}  // namespace cad::ui
