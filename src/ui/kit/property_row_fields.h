#pragma once
// The fields of a list of document properties (a title-block field, a custom property, a
// component's override): one label and one text field per row, whose typing survives the frame
// another widget takes the keyboard in and is committed then, and which the test mode may set by
// name. The Properties panel and the assembly's component overrides draw them; UI thread.

#include <optional>
#include <string>
#include <vector>

#include "document/title_block_rows.h"

namespace cad::ui {

class UiContext;

struct PropertyEdit {
    std::string key;
    std::string value;
    bool remove = false;  // the row's "Remove {label}" was clicked: the property goes
    friend bool operator==(const PropertyEdit&, const PropertyEdit&) = default;
};
// One label and one text field per row, with a "Remove {label}" button beside the label of a
// removable row; the committed change of this frame (the last one when several rows commit),
// none while the user is still typing or nothing changed.
std::optional<PropertyEdit> property_row_fields(UiContext& ctx, const std::vector<PropertyRow>& rows);

}  // namespace cad::ui
