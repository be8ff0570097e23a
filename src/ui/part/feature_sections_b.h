#pragma once
// The kind sections of the feature page for patterns and mirrors, body operations, surfaces and
// reference geometry, and the fallback for kinds without editable parameters. Each edits the
// page's working copy and says whether it changed it. UI thread.

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/feature_def.h"

namespace cad::ui {

struct AppState;
class UiContext;

// A pattern or mirror that follows a reference axis or plane the part no longer has drops that
// reference, falling back to its own direction or plane; true when it dropped one.
bool drop_missing_pattern_reference(const Document& part, FeatureDef& definition);

bool feature_page_sections_b(UiContext& ctx, AppState& state, const FeatureId& feature, FeatureDef& definition);

}  // namespace cad::ui
