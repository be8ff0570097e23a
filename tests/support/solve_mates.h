#pragma once
// A plain re-solve of every mate of an assembly tab, for the tests that put components where the
// mates do not hold them and then want the solved placements: one undo step "solve mates" when a
// placement changed, none otherwise, and the report kept for the mates list either way. The
// program re-solves through its own edits (a move with "Solve after edit", a flip, a suppression,
// the assembly's refresh). UI thread.

namespace cad::ui {

struct DocumentSession;

void solve_mates_command(DocumentSession& session);

}  // namespace cad::ui
