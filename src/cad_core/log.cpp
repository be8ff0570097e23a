/*
 * Hands out one logger per target and sets each logger's level from a process-wide filter. The
 * filter text is parsed into a fallback level and a list of target prefixes, and both are kept
 * with the loggers in one registry behind a mutex. A logger takes its level when it is made, and
 * installing a filter sets the levels of the existing ones again, so the two public calls may come
 * in either order.
 */
#include "cad_core/log.h"

#include <spdlog/sinks/stdout_sinks.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace cad {

namespace {

struct Filter {
    spdlog::level::level_enum fallback = spdlog::level::info;
    // Target prefixes with their levels; the longest matching prefix wins.
    std::vector<std::pair<std::string, spdlog::level::level_enum>> targets;
};

// Names match exactly, in lower case; "INFO" is not a level, and as a bare filter item it would be
// read as a target.
std::optional<spdlog::level::level_enum> parse_level(std::string_view s) {
    static const std::pair<std::string_view, spdlog::level::level_enum> table[] = {
        {"trace", spdlog::level::trace}, {"debug", spdlog::level::debug}, {"info", spdlog::level::info},
        {"warn", spdlog::level::warn},   {"error", spdlog::level::err},   {"off", spdlog::level::off}};
    for (auto& [name, level] : table)
        if (s == name) return level;
    return std::nullopt;
}

std::optional<Filter> parse_filter(std::string_view text) {
    Filter f;
    bool any = false;
    while (!text.empty()) {
        auto comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (item.empty()) continue;
        auto eq = item.find('=');
        if (eq == std::string_view::npos) {
            if (auto level = parse_level(item)) {
                // The last bare level wins: "info,debug" leaves the fallback at debug.
                f.fallback = *level;
            } else {
                // A bare target name turns everything on for that target.
                f.targets.emplace_back(std::string(item), spdlog::level::trace);
            }
        } else {
            auto level = parse_level(item.substr(eq + 1));
            // One bad item, such as "file_io=loud" or "=debug", rejects the whole text, including
            // the items already read.
            if (!level || eq == 0) return std::nullopt;
            f.targets.emplace_back(std::string(item.substr(0, eq)), *level);
        }
        any = true;
    }
    // A text of nothing but commas counts as invalid, like an empty one; init_logging tells the
    // two apart.
    if (!any) return std::nullopt;
    return f;
}

struct Registry {
    std::mutex mutex;
    Filter filter;
    std::shared_ptr<spdlog::sinks::sink> sink = std::make_shared<spdlog::sinks::stdout_sink_mt>();
    std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;

    spdlog::level::level_enum level_for(std::string_view target) const {
        std::size_t best = 0;
        auto level = filter.fallback;
        for (auto& [prefix, lvl] : filter.targets) {
            // A prefix ends at a "::" boundary: "document" covers "document::rebuild" but not
            // "documents".
            bool match =
                target == prefix || (target.size() > prefix.size() && target.substr(0, prefix.size()) == prefix &&
                                     target.substr(prefix.size(), 2) == "::");
            // Matching prefixes of equal length are the same text, so >= lets the later entry win:
            // "ui=info,ui=debug" gives debug.
            if (match && prefix.size() >= best) {
                best = prefix.size();
                level = lvl;
            }
        }
        return level;
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

bool init_logging(std::string_view filter_text) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto parsed = parse_filter(filter_text);
    r.filter = parsed.value_or(Filter{});
    // Loggers already handed out keep their own level, so a new filter reaches their holders only
    // through this loop.
    for (auto& [name, logger] : r.loggers) logger->set_level(r.level_for(name));
    return parsed.has_value() || filter_text.empty();
}

std::shared_ptr<spdlog::logger> log_target(std::string_view target) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (auto it = r.loggers.find(target); it != r.loggers.end()) return it->second;
    auto logger = std::make_shared<spdlog::logger>(std::string(target), r.sink);
    // The pattern writes a literal Z after the time, which is right only with the UTC time type.
    logger->set_pattern("%Y-%m-%dT%H:%M:%S.%fZ %^%5l%$ %n: %v", spdlog::pattern_time_type::utc);
    logger->set_level(r.level_for(target));
    r.loggers.emplace(std::string(target), logger);
    return logger;
}

}  // namespace cad
