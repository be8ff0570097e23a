#pragma once
// What the state floor asks of the wings above it about a session's documents: what the tab's
// drawing is (its file, names, prompt and sheet, whether it holds work, the document it would
// write, making it a snapshot, dropping its jobs with the tab; the drawing wing, which keeps it);
// what the assembly wing does when its tab comes back and when a new configuration is begun, and
// the part it has edited in context with the components drawn around it (tab_in_context.h); what
// a wing drops when the selection is cleared (the view wing); and whether the explorer's body is
// open over the view (the shell, which keeps it). The shell installs the one implementation at
// start-up, before the first frame; reached before then it is a missing service
// (ui/state/missing_service.h), and where that goes on a tab holds a new drawing, no part is edited
// in context and the explorer is closed. User-interface thread, except drop_drawing_jobs, which a
// session dropped on a job's thread calls there.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace cad {
struct DrawingDocument;  // drawing/drawing_ir.h
}  // namespace cad

namespace cad::ui {

struct AppState;
struct DocumentSession;
struct InContextPart;    // tab_in_context.h
struct InContextScene;   // tab_in_context.h
struct TabDrawingFacts;  // tab_drawing.h
struct WingSlots;        // wing_slot.h

class SessionServices {
public:
    virtual ~SessionServices() = default;
    // The tab's drawing as the floors below the drawing wing read it (tab_drawing.h).
    [[nodiscard]] virtual TabDrawingFacts drawing_facts(const DocumentSession& session) const;
    // The tab's drawing differs from what was opened or last saved (an untitled drawing: it holds
    // views or annotations).
    [[nodiscard]] virtual bool drawing_has_content(const DocumentSession& /*session*/) const { return false; }
    // The drawing the tab would write to its file; none when there is nothing to write.
    [[nodiscard]] virtual std::optional<DrawingDocument> drawing_document(const DocumentSession& session) const;
    // Takes down the tab's "Save drawing changes?": another prompt takes the input.
    virtual void close_drawing_prompt(DocumentSession& /*session*/) {}
    // A configuration of the model changed: the tab's drawing keeps its views as a snapshot
    // (mark_drawing_stale_on_configuration_change, tab_drawing.h).
    virtual void mark_drawing_stale(DocumentSession& /*session*/, std::string& /*status_text*/) {}
    // The tab with this session number goes: the drawing work it has under way is dropped.
    virtual void drop_drawing_jobs(std::uint64_t /*session*/) {}
    // A tab became the active one: its assembly's next refresh looks at every part again, and the
    // models whose part was edited or saved while it was away are dropped.
    virtual void tab_activated(AppState& /*state*/) {}
    // The New Configuration row was opened over an assembly: the task panel's name field empties.
    virtual void new_configuration_opened(DocumentSession& /*session*/) {}
    // The part edited in the tab's assembly, the components drawn around it, and keeping its
    // other occurrences in step with the live part (tab_in_context.h).
    [[nodiscard]] virtual bool editing_in_context(const DocumentSession& /*session*/) const { return false; }
    [[nodiscard]] virtual std::optional<InContextPart> in_context_part(const DocumentSession& session) const;
    [[nodiscard]] virtual InContextScene in_context_scene(const DocumentSession& session) const;
    virtual void sync_in_context_bodies(DocumentSession& /*session*/) {}
    // The live tab's selection was cleared: what a wing kept for the selection goes with it (the
    // view's selection toolbar, which would come back over the next pick of the same face).
    virtual void selection_cleared(WingSlots& /*tab_wings*/) {}
    // The explorer's body is open: the view makes room for it at its right edge.
    [[nodiscard]] virtual bool explorer_open(const AppState& /*state*/) const { return false; }
};

// Installs the implementation, replacing an earlier one.
void install_session_services(std::unique_ptr<SessionServices> services);
// The installed implementation; none installed: a missing service, then the default above.
SessionServices& session_services();

}  // namespace cad::ui
