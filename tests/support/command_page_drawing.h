#pragma once
// The Revolve and Sweep commands' rows drawn alone, as their page objects draw them, with the
// picks they choose handed straight to the open command: for the tests that drive one page
// without the panel around it.
#include <vector>

#include "ui/part/pm_command.h"
#include "ui/part/pm_sweep.h"
#include "ui/part/revolve_pages.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"

namespace cad::test {

inline void revolve_page(ui::UiContext& ctx, ui::AppState& app) {
    std::vector<ui::SelectionItem> queued;
    ui::revolve_rows(ctx, ui::PartContext{app}, queued);
    if (!queued.empty()) ui::apply_pm_command_picks(ui::PartContext{app}, queued);
}

inline void sweep_path_page(ui::UiContext& ctx, ui::AppState& app) {
    std::vector<ui::SelectionItem> picks;
    ui::sweep_path_rows(ctx, ui::PartContext{app}, picks);
    if (!picks.empty()) ui::apply_pm_command_picks(ui::PartContext{app}, picks);
}

}  // namespace cad::test
