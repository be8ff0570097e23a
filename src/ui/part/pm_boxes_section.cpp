// One selection box on a feature page: its rows drawn through the shared box widget, and the
// widget's requests (remove a row, Clear, activate) applied to the page's definition.
#include "ui/kit/page_widgets.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/state/part_context.h"

namespace cad::ui {

bool selection_box_section(UiContext& ctx, PartContext context, const BoxTarget& target, SelectionBox box) {
    FeatureDef& def = *target.definition;
    const bool active = active_selection_box(def, part_tab_state(context.session).active_box) == box;
    std::vector<SelectionBoxItem> items;
    for (BoxRow& row : selection_box_rows(context.session, target, box))
        items.push_back({std::move(row.label), row.missing});
    const SelectionBoxRequests requests = pm_selection_box_widget(
        ctx, selection_box_title(def, box), box_class_prompt(selection_box_class(def, box)), active, items);
    bool changed = false;
    if (requests.remove && *requests.remove < items.size()) {
        if (is_single_entry_box(box)) {
            clear_selection_box(def, box);
        } else {
            remove_box_item(def, box, *requests.remove);
        }
        changed = true;
    }
    if (requests.clear) {
        clear_selection_box(def, box);
        changed = true;
    }
    if (changed || requests.activate) activate_selection_box(context, def, box);
    return changed;
}

}  // namespace cad::ui
