#pragma once
// The Combine / Split window of a part: the pane that lists the part's bodies and fills a combine
// request (a target body with tool bodies added, subtracted or intersected) or a split request (a
// body cut by an offset standard plane), and the window around it that turns a request into one
// new feature. The pane never edits the document; the window commits after the pane returns,
// the combine before the split. The chrome draws the window each frame while
// `combine_split_open` is set (the Insert menu's "Combine / Split…" sets it). UI thread only.

#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "document/feature_body.h"
#include "document/feature_refs.h"
#include "ui/part/combine_split_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// One body offered by the window, in the part's body order.
struct BodyChoice {
    BodyId id;
    std::string name;
    std::string made_by{};  // the feature whose body it is, empty when the history has none
    friend bool operator==(const BodyChoice&, const BodyChoice&) = default;
};

struct CombineRequest {
    CombineOp op = CombineOp::Add;
    BodyId target;
    std::vector<BodyId> tools;
    friend bool operator==(const CombineRequest&, const CombineRequest&) = default;
};

struct SplitRequest {
    BodyId body;
    PlaneRef plane;  // an offset of a standard plane
    friend bool operator==(const SplitRequest&, const SplitRequest&) = default;
};

// What the pane answers in one frame; every slot starts empty.
struct CombineSplitAnswers {
    std::optional<CombineRequest> combine;
    std::optional<SplitRequest> split;
    bool close = false;
};

// The line of the body list: "Body1  (Extrude1)", the feature the body comes from beside its
// name (an identifier would tell the user nothing); the name alone when no feature is known.
std::string combine_body_row_text(const BodyChoice& body);
// The explanation of an operation shown under the operation buttons.
std::string_view combine_op_hint(CombineOp op);

// Drops from the choices what names a body that is gone: a missing target is cleared and missing
// tools leave the list (the others keep their order). The target never stays among the tools: a
// body combined with itself has nothing to combine.
void prune_combine_state(CombinePaneState& state, const std::vector<BodyChoice>& bodies);
// A body becomes the target and leaves the tools.
void choose_combine_target(CombinePaneState& state, const BodyId& body);
// Ticking a tool appends it (the target cannot be ticked); unticking removes every occurrence.
void set_combine_tool(CombinePaneState& state, const BodyId& body, bool ticked);
// The combine the state asks for, when it has a target and at least one tool besides it.
std::optional<CombineRequest> combine_request_of(const CombinePaneState& state);
// The split the state asks for, when it has a body: the chosen standard plane offset by the offset.
std::optional<SplitRequest> split_request_of(const SplitPaneState& state);

// The part's bodies as the last rebuild left them, named as the rest of the program names them.
std::vector<BodyChoice> combine_body_choices(const DocumentSession& state);

// Draws the pane into the current window and fills `answers`.
void combine_split_pane(UiContext& ctx, const std::vector<BodyChoice>& bodies, UnitSystem units,
                        CombinePaneState& combine, SplitPaneState& split, CombineSplitAnswers& answers);

// Why the combine must not be added, or none: a body that is gone, a boolean the kernel refuses,
// or a result with no material left. The last rebuild's bodies are combined on the kernel first
// so that neither a failed nor an empty body reaches the history. The kernel without geometry
// cannot tell, so it refuses nothing.
std::optional<std::string> combine_result_problem(PartContext state, const CombineRequest& request);

// Acts on the pane's answers: a combine becomes "Combine{n}", a split "Split{n}", each one undo
// step "add feature" that closes the window; a refused combine says "Cannot combine: {}" and keeps
// the window open. The close answer closes it.
void apply_combine_split_answers(AppState& state, const CombineSplitAnswers& answers);

// The window: its title "Combine / Split", its close box, Escape (unless a text field holds the
// keyboard) and the pane.
void combine_split_window(UiContext& ctx, AppState& state);

}  // namespace cad::ui
