// The lookups command execution makes in the accessibility records (the one node of a role and
// selector, the 3D viewport, a node in a described row) and in the open document tabs (the reopen
// guard, a tab by index or path), and a tab's summary as JSON.
#include <algorithm>

#include <fmt/format.h>

#include "json/text.h"
#include "platform/user_files.h"
#include "ui/kit/access_descriptions.h"
#include "ui/qa/native_qa_access.h"
#include "ui/qa/native_qa_args.h"
#include "ui/qa/qa_probes.h"
#include "ui/state/keyed_searches.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {

namespace {

bool selector_matches(const UiQaSelector& selector, const UiQaNode& node) {
    if (const auto* by = std::get_if<UiQaSelector::ByName>(&selector.by)) return node.name == by->name;
    return node.value == std::get<UiQaSelector::ByValue>(selector.by).value;
}

// The first tab, in tab order, whose document has this path.
std::optional<std::size_t> tab_with_path(std::span<const SessionSummary> sessions, const std::filesystem::path& path) {
    for (const SessionSummary& s : sessions)
        if (s.path && same_path_lexically(std::filesystem::path(*s.path), path)) return s.index;
    return std::nullopt;
}

}  // namespace

std::string qa_selector_text(const UiQaSelector& selector) {
    if (const auto* by = std::get_if<UiQaSelector::ByName>(&selector.by)) return fmt::format("'{}'", by->name);
    return fmt::format("valued '{}'", std::get<UiQaSelector::ByValue>(selector.by).value);
}

std::expected<UiQaNode, std::string> qa_find_accessible_target(std::span<const UiQaNode> nodes, std::string_view role,
                                                               const UiQaSelector& selector) {
    const UiQaNode* found = nullptr;
    std::size_t count = 0;
    for (const UiQaNode& n : nodes) {
        if (n.role != role || !selector_matches(selector, n)) continue;
        if (count++ == 0) found = &n;
    }
    if (count == 1) return *found;
    if (count == 0)
        return std::unexpected(
            fmt::format("accessible target {} {} was not rendered", role, qa_selector_text(selector)));
    return std::unexpected(fmt::format("accessible target {} {} is ambiguous ({} matching nodes)", role,
                                       qa_selector_text(selector), count));
}

std::expected<UiQaBounds, std::string> qa_viewport_bounds(std::span<const UiQaNode> nodes) {
    auto node = qa_find_accessible_target(nodes, "Image", UiQaSelector::named(std::string(kViewportImageName)));
    if (!node) return std::unexpected(std::move(node.error()));
    if (node->bounds && node->bounds->width > 1.0 && node->bounds->height > 1.0) return *node->bounds;
    return std::unexpected(std::string("semantic 3D viewport has no usable bounds"));
}

std::expected<UiQaNode, std::string> qa_node_in_described_row(std::span<const UiQaNode> nodes, std::string_view role,
                                                              const UiQaSelector& selector, std::string_view row) {
    const auto described =
        static_cast<std::size_t>(std::ranges::count_if(nodes, [&](const UiQaNode& n) { return n.description == row; }));
    if (described == 0) return std::unexpected(fmt::format("no accessible row is described {}", qa_quoted(row)));
    // A row may take more than one line: a title line the text describes over the line of its
    // controls, one of which the text names (a mate's row, whose suppress box carries its text).
    // The nodes the text describes or names, top down, each less than a line below the run before
    // it, make one run; the row is the run that holds a described node.
    std::vector<const UiQaNode*> marked;
    for (const UiQaNode& n : nodes)
        if ((n.description == row || n.name == row) && n.bounds) marked.push_back(&n);
    std::ranges::stable_sort(marked, {}, [](const UiQaNode* n) { return n->bounds->y; });
    struct Run {
        UiQaBounds band;
        double line;  // the height of its first node
        bool described;
    };
    std::vector<Run> runs;
    for (const UiQaNode* n : marked) {
        const UiQaBounds& b = *n->bounds;
        if (runs.empty() || b.y > runs.back().band.y + runs.back().band.height + runs.back().line) {
            runs.push_back(Run{b, b.height, false});
        } else {
            UiQaBounds& band = runs.back().band;
            band.height = std::max(band.y + band.height, b.y + b.height) - band.y;
        }
        runs.back().described = runs.back().described || n->description == row;
    }
    std::erase_if(runs, [](const Run& r) { return !r.described; });
    if (runs.size() > 1)
        return std::unexpected(fmt::format("row {} is ambiguous ({} described nodes)", qa_quoted(row), described));
    if (runs.empty()) return std::unexpected(fmt::format("row {} has no bounds", qa_quoted(row)));
    const UiQaBounds band = runs.front().band;
    std::vector<UiQaNode> in_row;
    for (const UiQaNode& n : nodes)
        if (node_in_band(n, band.y, band.height)) in_row.push_back(n);
    auto found = qa_find_accessible_target(in_row, role, selector);
    if (!found) return std::unexpected(fmt::format("{} in row {}", found.error(), qa_quoted(row)));
    return found;
}

std::optional<std::string> qa_reopen_guard(AppState& app, const std::filesystem::path& path, bool discard) {
    const std::vector<SessionSummary> sessions = collect_session_summaries(app);
    const std::optional<std::size_t> tab = tab_with_path(sessions, path);
    if (!tab) return std::nullopt;
    const SessionSummary& s = *std::ranges::find(sessions, *tab, &SessionSummary::index);
    if (!s.active || !s.dirty || discard) return std::nullopt;
    return fmt::format(
        "reopening {} would discard the unsaved changes in that tab; save first or pass \"discard\": true",
        lossy_path_text(path));
}

std::expected<std::size_t, std::string> qa_select_session(AppState& app, std::size_t index) {
    const std::vector<SessionSummary> sessions = collect_session_summaries(app);
    if (index < sessions.size()) return sessions[index].index;
    return std::unexpected(
        fmt::format("no session at index {}: {} open ({})", index, sessions.size(), qa_session_list_text(sessions)));
}

std::expected<std::size_t, std::string> qa_select_session(AppState& app, const std::filesystem::path& path) {
    const std::vector<SessionSummary> sessions = collect_session_summaries(app);
    if (auto tab = tab_with_path(sessions, path)) return *tab;
    return std::unexpected(fmt::format("no open session has the path {}: {} open ({})", lossy_path_text(path),
                                       sessions.size(), qa_session_list_text(sessions)));
}

std::expected<json::JsonValue, std::string> qa_session_json(const SessionSummary& s) {
    // Inserted in the table's order; the object lists its members by key whatever that order.
    json::JsonValue out = json::JsonValue::object();
    out["index"] = static_cast<std::uint64_t>(s.index);
    out["kind"] = s.kind;
    out["name"] = s.document_name;
    out["path"] = s.path ? json::JsonValue(*s.path) : json::JsonValue(nullptr);
    out["dirty"] = s.dirty;
    out["edit_counter"] = s.edit_counter;
    out["feature_count"] = static_cast<std::uint64_t>(s.feature_count);
    out["active"] = s.active;
    return out;
}

}  // namespace cad::ui
