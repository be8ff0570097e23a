#pragma once
// What every source of a delete request speaks in: the deletion targets (document/delete_target.h),
// the targets the part's selection names, and
// the confirmation the tab keeps open across frames (`DocumentSession::pending_delete`).
// The delete routing of the commands wing names and deletes them (ui/commands/delete_routing.h).
// Plain values and pure reads; UI thread.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "document/delete_target.h"
#include "ui/state/context_refs.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

struct DeleteCandidate {
    std::string name;
    DeleteTarget target;
};

// The open confirmation.
struct PendingDelete {
    std::vector<DeleteCandidate> candidates;  // in request order
    std::vector<DeleteTarget> confirmed;      // answered Yes so far
    std::size_t index = 0;                    // the candidate being asked about
    bool delete_absorbed = false;
    bool delete_children = false;
    bool dont_ask_again = false;
};

// The part targets of the selection, in selection order, each once.
std::vector<DeleteTarget> part_delete_targets(const DocumentSession& session);

// A tree row's Delete: the whole part selection when it holds several targets including the
// clicked one, else the clicked one alone.
std::vector<DeleteTarget> tree_item_delete_targets(const DocumentSession& session, const DeleteTarget& clicked);

// How a wing's context asks for a delete without reaching the rest of the application: made from
// the application state with the context, it hands the targets to the commands wing's proposal
// (CommandServices::propose_delete), which names them and opens the confirmation or deletes.
class DeleteProposal {
public:
    explicit DeleteProposal(AppState& app) : state_(&app) {}
    // False when nothing was left to ask about, or a confirmation is already open.
    bool operator()(std::span<const DeleteTarget> targets) const;

private:
    AppState* state_;
};

// What a context holds for it: the proposal in a writer, none in a reader (context_refs.h).
inline DeleteProposal delete_proposal(AppState& app) { return DeleteProposal(app); }
inline ReaderHasNone delete_proposal(const AppState&) { return {}; }

}  // namespace cad::ui
