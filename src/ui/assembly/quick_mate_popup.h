#pragma once
// The Quick Mate bar over the view of an assembly: when two picked entities on different
// components can be mated, one button per mate they allow, and one click adds that mate as the
// mate editor's own Apply would. UI thread.

#include <span>
#include <vector>

#include "document/assembly_doc.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// The kinds the two current picks allow, the default first: the mate editor's two sides picked in
// the view, or else the two picks the view collected before the editor opened. Empty unless
// both sides are set on two different components.
std::vector<MateKind> quick_mate_suggestions(const DocumentSession& session);

// "Quick mate:" and one button per suggestion labelled by its kind; the first one clicked in a
// frame opens the editor if it is closed, takes that kind with its parameters and applies it.
void quick_mate_popup(UiContext& ctx, AssemblyContext context, std::span<const MateKind> suggestions);

// Hands the bar to the view's floating bars: offered while there are suggestions.
void install_quick_mate_hooks(AppState& app);

}  // namespace cad::ui
