#pragma once
// The part's configurations in the tree panel: the drop-down that shows and switches the active
// one, and the inline rows that name a new configuration or rename one. Every switch, creation, rename and deletion
// goes through the part commands (one undo step each); these bodies only decide which. The Configurations tab's own
// rows are drawn by the tree panel with the same row menu. UI thread only, inside the tree panel or a dialog.
#include <optional>
#include <string>
#include <vector>

#include "document/configurations.h"
#include "document/document.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;
class UiContext;

// The combo box "Configuration" with its list (a click switches; the active one changes nothing; a named
// entry's context menu renames or deletes it). The tab's "+ New configuration" stands under its
// rows, not beside the box.
void configuration_dropdown(UiContext& ctx, PartContext context);
// The inline rows that are open: the new configuration's name, the rename of one.
void configuration_popups(UiContext& ctx, PartContext context);

// Where an edit of the values of `definition` goes, while the part has configurations and a
// configuration may replace one of them: "Configuration: {shown}", then "This configuration"
// and "All configurations" (the choice is kept for the next edit). Nothing otherwise.
void configuration_scope_row(UiContext& ctx, PartContext context, const FeatureDef& definition);

}  // namespace cad::ui
