/*
 * Solves the mates and, on success, applies the placements to a copy of the assembly, which
 * becomes an undo step only if a transform changed.
 */
#include "support/solve_mates.h"

#include "assembly/assembly_undo.h"
#include "document/undo.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/state/document_session.h"

namespace cad::ui {

void solve_mates_command(DocumentSession& session) {
    AssemblySolveReport report = solve_assembly_mates(session, session.assembly());
    if (mate_solve_succeeded(report)) {
        AssemblyDoc copy = session.assembly();
        if (update_component_transforms(copy, report)) {
            undo_assembly_edit(session.assembly_history(), session.assembly(), kSolveMatesLabel, std::move(copy));
            mark_assembly_changed(session);
        }
    }
    // Moved last because the update above still reads the report; a failed solve is stored too.
    assembly_tab_state(session).mate_solve_report = std::move(report);
}

}  // namespace cad::ui
