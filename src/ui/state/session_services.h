#pragma once
// What the state floor asks of the wings above it about a session's documents: whether a drawing
// holds work (the drawing wing compares it with what was opened or saved), and whether the models
// behind an assembly's components still match the documents they were made from (the assembly
// wing). The shell installs the one implementation at start-up, before the first frame; reached
// before then it is a missing service (ui/state/missing_service.h), and where that goes on a
// drawing holds nothing and no model is stale. User-interface thread.

#include <memory>

namespace cad::ui {

struct AppState;
struct DrawingModeState;

class SessionServices {
public:
    virtual ~SessionServices() = default;
    // The drawing differs from what was opened or last saved (an untitled drawing: it holds views
    // or annotations).
    [[nodiscard]] virtual bool drawing_has_content(const DrawingModeState& /*drawing*/) const { return false; }
    // A tab became the active one: drops the models of its assembly whose part was edited or saved
    // while it was away; true when one was dropped.
    virtual bool check_part_cache_sources(AppState& /*state*/) { return false; }
};

// Installs the implementation, replacing an earlier one.
void install_session_services(std::unique_ptr<SessionServices> services);
// The installed implementation; none installed: a missing service, then the default above.
SessionServices& session_services();

}  // namespace cad::ui
