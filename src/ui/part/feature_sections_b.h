#pragma once
// The kind sections of the feature page for the kinds without a page object (body operations,
// surfaces, the other reference geometry, the fallback for kinds without editable parameters),
// those of the Command family through their page objects; and the rows the patterns' and
// Mirror's sections share. Each edits the page's working copy and says whether it changed it.
// UI thread.

#include <cstdint>
#include <optional>
#include <string_view>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/feature_def.h"

namespace cad::ui {

struct AppState;
class UiContext;
// "{label}" and a whole-number drag field within lo to hi, settable from the accessibility layer.
bool whole_number_row(UiContext& ctx, std::string_view label_text, std::string_view id, std::uint32_t& value, int lo,
                      int hi);
// "Instances " from 2 to 200.
bool instances_row(UiContext& ctx, std::uint32_t& count);
// The note under a pattern or mirror that names its body.
void body_target_note(UiContext& ctx, const std::optional<BodyId>& target);

bool feature_page_sections_b(UiContext& ctx, AppState& app, const FeatureId& feature, FeatureDef& definition);

}  // namespace cad::ui
