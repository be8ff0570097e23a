#pragma once
// The plainest facts of the application state that every wing asks: which editor mode is active,
// whether the part shows as its flat pattern, whether the Sheet Metal Tables window may open. Pure
// reads; UI thread.

#include <optional>
#include <string>
#include <string_view>

namespace cad::ui {

struct AppState;
struct DocumentSession;

// The part is shown as its flat pattern (the user turned Flat Pattern on).
bool flat_pattern_shown(const DocumentSession& session);
bool in_sketch_mode(const AppState& app);
bool in_assembly_mode(const AppState& app);
// Part mode on a sheet-metal part.
bool can_open_sheet_metal_tables(const AppState& app);
// "{title}: available while editing a part" in an assembly or a drawing, whose tab shows no part
// to build on; none in the part and sketch modes (editing a component in context is part mode).
std::optional<std::string> part_editing_refusal(const DocumentSession& session, std::string_view title);

}  // namespace cad::ui
