#pragma once
// Keeping what the active assembly shows in step with its document: the model cache, the
// display meshes of every component and the errors of the last refresh. Also the two ways of
// emptying the cache on purpose (the Rebuild command, installing another assembly) and the
// staleness check that runs when a tab becomes active again.
//
// All of it runs on the UI thread, the frame waiting while missing parts rebuild. Each distinct
// (file, configuration) a refresh misses is loaded once, however many components use it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assembly/component_models.h"
#include "assembly/loaded_components.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "document/members.h"
#include "geometry/kernel_values.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// The models behind the tab's assembly (or behind `assembly`, a copy of it being edited) as the
// assembly module's questions take them; component_model_key is the cache's key.
LoadedComponents loaded_components(const DocumentSession& session);
LoadedComponents loaded_components(const DocumentSession& session, const AssemblyDoc& assembly);

// The next frame refreshes the assembly. An edit that must recheck the mates calls
// recheck_mates_after_edit instead.
void mark_assembly_changed(DocumentSession& session);

// The edit changed what the mates are solved over (components, mates, patterns, a step through
// the history): the last solve's report no longer describes the assembly, so it goes, and the
// next refresh checks the mates as they now stand. The panel's solve line then never names a
// deleted mate or counts the degrees of freedom of a component that is gone.
void recheck_mates_after_edit(DocumentSession& session);

// Once per frame; nothing unless `assembly_changed` is set. Loads the models the cache misses
// (parts first, then sub-assemblies, which may reuse them), evicts those no component uses,
// rebuilds the component meshes and the mate candidates, replaces `component_errors` with this
// refresh's load failures and, when asked for, runs the mate status check. After a tab switch in
// assembly mode it ends with cmd_refresh_assembly.
void refresh_assembly(AppState& app);

// The full refresh: appends to `component_errors` the feature failures of every loaded part of
// an unsuppressed component ("{feature}: {failure}" joined by "; "), then solves the mates and
// applies the solved placements or keeps them and says why (refresh_mates_and_placements).
void cmd_refresh_assembly(AssemblyContext context);

// Rebuild while an assembly is shown: refuses with "Finish or cancel the active assembly edit
// before rebuilding" while an assembly edit is active; else empties the cache (releasing every
// shape), refreshes at once, then runs the full refresh.
void cmd_rebuild_now(AppState& app);

// Installs a freshly opened or restored assembly: the cache is emptied (its shapes released
// before anything new is built), the derived state dropped, and the next frame refreshes.
void reset_assembly_caches(DocumentSession& session, AssemblyDoc assembly);

// When a tab becomes active: drops the models whose source changed meanwhile (an open tab's
// revision moved or the tab went; the file is now open in a tab; its size or modification time
// differs) and marks the assembly changed. A model whose file has disappeared is kept and the
// status line says "{} is no longer on disk — the assembly still shows the last version it
// built". True when a model was dropped.
bool check_part_cache_sources(AppState& app);

}  // namespace cad::ui
