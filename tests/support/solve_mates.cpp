#include "support/solve_mates.h"

#include "assembly/assembly_undo.h"
#include "document/undo.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/state/document_session.h"

namespace cad::ui {

void solve_mates_command(DocumentSession& state) {
    AssemblySolveReport report = solve_assembly_mates(state, state.assembly());
    if (mate_solve_succeeded(report)) {
        AssemblyDoc copy = state.assembly();
        if (update_component_transforms(copy, report)) {
            undo_assembly_edit(state.assembly_history(), state.assembly(), kSolveMatesLabel, std::move(copy));
            mark_assembly_changed(state);
        }
    }
    assembly_tab_state(state).mate_solve_report = std::move(report);
}

}  // namespace cad::ui
