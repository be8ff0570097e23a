#include "ui/commands/recent_menu.h"

#include <imgui.h>

#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "cad_core/unicode.h"
#include "ui/kit/menu_items.h"
#include "ui/state/command_icon_ids.h"

namespace cad::ui {

bool recent_entry_present(const std::filesystem::path& path) {
    // The link is followed: a link to a document opens as that document, so it is not "missing";
    // a link to nothing or to a folder is absent like the folder itself.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) return false;
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::string format_recent_entry(std::string_view path_text) {
    constexpr std::string_view kUnc = "\\\\?\\UNC\\";
    constexpr std::string_view kLong = "\\\\?\\";
    if (path_text.starts_with(kUnc)) return "\\\\" + std::string(path_text.substr(kUnc.size()));
    if (path_text.starts_with(kLong)) return std::string(path_text.substr(kLong.size()));
    return std::string(path_text);
}

std::vector<RecentMenuRow> recent_menu_rows(std::span<const std::filesystem::path> recent_files) {
    std::vector<RecentMenuRow> rows;
    rows.reserve(recent_files.size());
    for (const std::filesystem::path& path : recent_files) {
        RecentMenuRow row{format_recent_entry(path.string()), recent_entry_present(path)};
        if (!row.present) row.label = fmt::format("{} (missing \u2014 click to remove)", row.label);
        rows.push_back(std::move(row));
    }
    return rows;
}

void open_recent_menu(UiContext& ctx, ThemeMode theme, std::span<const RecentMenuRow> rows, PendingCommand& pending) {
    if (rows.empty()) {
        weak_label(ctx, "No recent files", false);
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Two entries may read alike; their positions tell them apart.
        ImGui::PushID(static_cast<int>(i));
        const AppCommand command = command::open_recent(i);
        if (menu_row_with_icon(ctx, theme == ThemeMode::dark,
                               MenuRowLook{rows[i].label, std::nullopt, false, command_icon_id(command), true}))
            pending = command;
        ImGui::PopID();
    }
}

}  // namespace cad::ui
