#pragma once
// What a function of assembly mode that speaks to the user reaches: the tab's documents (its
// assembly and assembly mode's kept state among them) and the status line, and nothing else of the
// application. Made like PartContext (part_context.h): a few references passed by value, which an
// `AppState&` converts to at the call, so that callers holding the whole pass it unchanged. A
// function that does not speak takes `DocumentSession&`.

#include <string>

namespace cad::ui {

struct AppState;         // app_state.h
struct DocumentSession;  // document_session.h

struct AssemblyContext {
    DocumentSession& session;  // the active tab
    std::string& status_text;  // the status line, AppState::status_text

    AssemblyContext(AppState& state);  // NOLINT: the whole state converts at every call
};

}  // namespace cad::ui
