/*
 * Fills the assembly module's text functions from a tab: a component's name is looked up in the
 * session's assembly, and the index hands its base class the loaded models, mate candidates and
 * last solve report.
 */
#include "ui/assembly/mate_texts.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <algorithm>
#include <cmath>
#include <span>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_lists.h"
#include "assembly/mate_entities.h"
#include "assembly/mate_rules.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/assembly/mate_pickers.h"
#include "ui/assembly/subassembly_face_picks.h"
#include "ui/state/app_state.h"

namespace cad::ui {

std::string component_display_name(const DocumentSession& session, const ComponentId& id) {
    return component_display_name(session.assembly(), id);
}

// The session is held by reference, so it must outlive the index.
MateTextIndex::MateTextIndex(const DocumentSession& session)
    : cad::MateTextIndex(loaded_components(session), assembly_tab_state(session).mate_candidates,
                         assembly_tab_state(session).mate_solve_report),
      state_(session) {}

}  // namespace cad::ui
