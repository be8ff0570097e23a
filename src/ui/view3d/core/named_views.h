#pragma once
// Saving the live camera as a named view of the document, and renaming a stored view; each is
// one undo step and reports on the status line. In assembly mode the views belong to the
// assembly and its history; in every other mode to the part.
//
// UI thread only.

#include <map>
#include <string>
#include <string_view>

#include "document/document.h"
#include "ui/state/view_context.h"
#include "viewport/camera.h"

namespace cad::ui {

struct AppState;

// The pose the camera shows: eye from target, distance, yaw and pitch; an up vector that stays
// finite when the camera looks straight up or down.
NamedView named_view_from_camera(const Camera& camera);

// The named views of the document the editor mode works on: the assembly's in assembly mode,
// otherwise the part's.
const std::map<std::string, NamedView>& active_named_views(const DocumentSession& session);

// Stores the camera under the trimmed name. False, with the reason on the status line, for an
// empty name or one already used.
bool save_named_view(ViewContext context, std::string_view name);

// True when the view stored as `old_name` is afterwards under the trimmed new name (also when
// nothing had to change). An unknown old name fails silently.
bool rename_named_view(ViewContext context, std::string_view old_name, std::string_view new_name);

}  // namespace cad::ui
