#include "ui/assembly_cache_queries.h"

#include <system_error>

#include "document/properties.h"
#include "ui/app_state.h"

namespace cad::ui {

std::map<std::filesystem::path, std::map<std::string, std::string>> collect_assembly_part_properties(
    const AppState& state) {
    std::map<std::filesystem::path, std::map<std::string, std::string>> out;
    for (const auto& [key, model] : state.component_model_cache) {
        if (model.is_assembly || out.contains(key.path)) continue;
        out.emplace(key.path, part_properties(model.document));
    }
    return out;
}

std::optional<std::filesystem::file_time_type> file_modified_time(const std::filesystem::path& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    return time;
}

}  // namespace cad::ui
