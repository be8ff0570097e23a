#pragma once
// The collapsible sections of the relations panel, as widgets the accessibility table and the
// test mode can find and open like any button. UI thread.

#include <string_view>

#include "ui/kit/context.h"

namespace cad::ui {

// A collapsing header; true while open. The toolkit remembers the open state under the label
// (with its "##" part), so a label shown for the first time starts as `default_open` says.
bool section_header(UiContext& ctx, std::string_view label, bool default_open);
// The same as a tree node inside a section; when it returns true the caller ends it with
// ImGui::TreePop().
bool section_tree_node(UiContext& ctx, std::string_view label, bool default_open);

}  // namespace cad::ui
