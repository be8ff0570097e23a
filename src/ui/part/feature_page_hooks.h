#pragma once
// Puts the feature pages into the left panel: which page draws for which edit target, what its
// OK and Cancel do and why its OK may be disabled, and how a feature row opens its page. Called
// once when the application is put together. UI thread only.

namespace cad::ui {

struct AppState;

void install_feature_page_hooks(AppState& app);

}  // namespace cad::ui
