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
#include "features/combine_split_choices.h"
#include "ui/part/core/combine_split_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// What the pane answers in one frame; every slot starts empty.
struct CombineSplitAnswers {
    std::optional<CombineRequest> combine;
    std::optional<SplitRequest> split;
    bool close = false;
};

// The explanation of an operation shown under the operation buttons.
std::string_view combine_op_hint(CombineOp op);

// Why the combine must not be added, or none (combine_result_problem on the session's kernel and
// last rebuild).
std::optional<std::string> combine_result_problem(PartContext context, const CombineRequest& request);

// The part's bodies as the last rebuild left them.
std::vector<BodyChoice> combine_body_choices(const DocumentSession& session);

// Draws the pane into the current window and fills `answers`.
// `split_refused`: why the split as chosen was refused, shown under its button, which it keeps
// unavailable.
void combine_split_pane(UiContext& ctx, const std::vector<BodyChoice>& bodies, UnitSystem units,
                        CombinePaneState& combine, SplitPaneState& split, CombineSplitAnswers& answers,
                        const std::string* split_refused = nullptr);

// Acts on the pane's answers: a combine becomes "Combine{n}", a split "Split{n}", each one undo
// step "add feature" that closes the window; a refused combine says "Cannot combine: {}", a split
// whose plane misses its body "Cannot split: {}" (the window then shows it under Split), and
// each keeps the window open, adding nothing. The close answer closes it.
void apply_combine_split_answers(AppState& app, const CombineSplitAnswers& answers);

// The window: its title "Combine / Split", its close box, Escape (unless a text field holds the
// keyboard) and the pane.
void combine_split_window(UiContext& ctx, AppState& app);

}  // namespace cad::ui
