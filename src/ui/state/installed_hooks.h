#pragma once
// The check that the program's start-up installed every per-state hook: the state's AppHooks (with
// the overlays' hooks) and the edit-target hooks the tree and the pages open features and sketches
// through. User-interface thread, once the hooks are installed.

namespace cad::ui {

struct AppHooks;         // app_state.h
struct EditTargetHooks;  // edit_target_hooks.h

// Each of those hooks left empty is a missing service (missing_service.h) named by its member, so a
// start-up that forgot one stops there instead of running on with the quiet default.
void require_installed_hooks(const AppHooks& hooks, const EditTargetHooks& edit_hooks);

}  // namespace cad::ui
