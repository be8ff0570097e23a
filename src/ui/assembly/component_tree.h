#pragma once
// The component tree of the assembly panel: one expandable node per placed component in the
// document's order, its header row (constraint mark, name field, instance suffix, state, the
// sub-assembly, unsaved-edits and load-error signs) and, opened, the mates that use it.
//
// Three layers: the facts and mate rows are built from the application state as plain values
// (tested without a frame); the drawing functions show them through the widget wrappers; a
// rename, a selection click and the context menu act through the component commands. Everything
// is rebuilt each frame on the user-interface thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// A short text and the hover text that explains it.
struct HoverText {
    std::string text;
    std::string hover;
    friend bool operator==(const HoverText&, const HoverText&) = default;
};

// What the tree shows of one component this frame.
struct ComponentRowFacts {
    ComponentId id;
    std::string name;
    std::optional<std::string> suffix;  // "<2>" when the instance label adds a number to the name
    std::string path_text;
    bool fixed = false;
    bool suppressed = false;
    bool flexible = false;
    bool visible = true;  // as the active display state shows it
    bool is_subassembly = false;
    bool selected = false;                   // primary or further selected component
    std::optional<HoverText> mark;           // "(f)" or "(-)"
    std::optional<std::string> state_label;  // "(suppressed)", "(hidden)", "(isolated out)"
    std::optional<HoverText> unsaved_badge;
    std::optional<std::string> load_error;
    std::string label;  // the component's display name
    friend bool operator==(const ComponentRowFacts&, const ComponentRowFacts&) = default;
};

// The facts of one component; none when the assembly does not have it.
std::optional<ComponentRowFacts> component_row_facts(const AppState& app, const ComponentId& id);
// The facts of every component in the document's order.
std::vector<ComponentRowFacts> component_tree_facts(const AppState& app);

// The dimmed line under a component whose part did not load or rebuilt with errors: "⚠ " and the
// sentence that names the component, its file and what went wrong.
std::string component_load_error_line(const ComponentRowFacts& facts);

// One mate that uses a component, with its three texts: title "{name} — {kind}", sides
// "↔ {other component}", full "{title} {sides}".
struct ComponentMateRow {
    MateId mate;
    bool suppressed = false;
    std::string title;
    std::string sides;
    std::string full;
    friend bool operator==(const ComponentMateRow&, const ComponentMateRow&) = default;
};
// Every mate whose side A or side B is the component, in document order.
std::vector<ComponentMateRow> component_mate_rows(DocumentSession& session, const ComponentId& id);

// ---- drawing (the tree itself is declared with the other panel sections)

// One header row, left to right.
void component_row(UiContext& ctx, AppState& app, const ComponentRowFacts& facts);
// The body of an open node: "Mates ({n})" with one mate row each, or "No mates".
void component_mates_section(UiContext& ctx, AssemblyContext context, const ComponentId& id);

}  // namespace cad::ui
