#pragma once
// What every source of a delete request speaks in: the deletion targets (document/delete_target.h),
// the targets the part's selection names, the requests a tab's panels make while they draw
// (`DocumentSession::delete_requests`) and the confirmation the tab keeps open across frames
// (`DocumentSession::pending_delete`). The delete routing of the commands wing takes the requests
// once the panels are drawn, names the targets and asks about them or deletes them
// (run_delete_requests, ui/commands/delete_routing.h). Plain values and pure reads; UI thread.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "document/delete_target.h"
#include "ui/state/context_refs.h"

namespace cad::ui {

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

// A delete a panel asked for, waiting until the frame's panels are drawn.
struct DeleteRequest {
    std::vector<DeleteTarget> targets;
};

// The part targets of the selection, in selection order, each once.
std::vector<DeleteTarget> part_delete_targets(const DocumentSession& session);

// A tree row's Delete: the whole part selection when it holds several targets including the
// clicked one, else the clicked one alone.
std::vector<DeleteTarget> tree_item_delete_targets(const DocumentSession& session, const DeleteTarget& clicked);

// Records a delete request in the tab's session for the commands wing, which takes it once the
// frame's panels are drawn: a panel still drawing keeps reading what it asked to delete. Refused
// at once (nothing recorded) with no targets or while the tab's confirmation is open.
void request_delete(DocumentSession& session, std::span<const DeleteTarget> targets);

// How a wing's context asks for a delete without reaching the rest of the application: it holds
// the live tab's session and records the request there (request_delete).
class DeleteProposal {
public:
    explicit DeleteProposal(DocumentSession& session) : session_(&session) {}
    void operator()(std::span<const DeleteTarget> targets) const { request_delete(*session_, targets); }

private:
    DocumentSession* session_;
};

// What a context holds for it: the proposal in a writer, none in a reader (context_refs.h).
inline DeleteProposal delete_proposal(DocumentSession& session) { return DeleteProposal(session); }
inline ReaderHasNone delete_proposal(const DocumentSession&) { return {}; }

}  // namespace cad::ui
