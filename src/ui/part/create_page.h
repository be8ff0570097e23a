#pragma once
// The page of the feature being created: the `FeatureDraft` of the application state. Each
// frame the page works on a copy of the draft's definition, lets the kind's sections edit it,
// writes it back, checks it and keeps the live preview in step; OK (the commit road) adds it to
// the part. Drawn by the left panel while its edit target is the draft; also the small texts and
// colours both feature page families share. UI thread only; keeps no state between frames.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "document/feature_def.h"
#include "document/members.h"

namespace cad {
struct Document;
}

namespace cad::ui {

struct AppState;
class UiContext;

// Draws the draft's page and applies its changes; does nothing without a draft. Kinds that have
// no page of this family take the page down.
void feature_pm_page_b(UiContext& ctx, AppState& app);

// ---- shared by both page families

// Where a new feature goes in the history: the rollback position, or the end.
std::size_t insertion_index(const Document& part);
// A line in the dimmed text style, wrapped to the panel.
void weak_text(UiContext& ctx, std::string_view text);
// A row of a label followed by a name in the dimmed style ("Profile sketch", "Path helix").
void name_row(UiContext& ctx, std::string_view label_text, std::string_view name);
// A line in the value-error colours (RGB 244, 160, 151 dark; 163, 38, 27 light).
void value_error_text(UiContext& ctx, std::string_view text);

}  // namespace cad::ui
