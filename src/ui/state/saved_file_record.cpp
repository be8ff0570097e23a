/*
 * Replaces the whole last-save record and clears the failure text together, so no older failure
 * stays beside a newer save.
 */
#include "ui/state/saved_file_record.h"

#include "ui/state/app_state.h"

namespace cad::ui {

void record_saved_path(std::optional<LastSave>& last_save, std::optional<std::string>& save_failure,
                       const std::filesystem::path& path, std::chrono::steady_clock::time_point time) {
    last_save = LastSave{path, time};
    save_failure.reset();
}

}  // namespace cad::ui
