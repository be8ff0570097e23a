#include "ui/state/saved_file_record.h"

#include "ui/state/app_state.h"

namespace cad::ui {

void record_saved_path(AppState& state, const std::filesystem::path& path, std::chrono::steady_clock::time_point time) {
    state.last_save = LastSave{path, time};
    state.save_failure.reset();
}

}  // namespace cad::ui
