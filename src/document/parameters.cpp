#include "document/parameters.h"

#include <map>
#include <set>

#include "document/equations.h"
#include "document/history.h"

namespace cad {

void delete_global(Document& document, std::string_view name) {
    if (auto it = document.globals.find(std::string(name)); it != document.globals.end()) document.globals.erase(it);
    for (auto& [config_name, config] : document.configurations) {
        if (auto it = config.global_overrides.find(std::string(name)); it != config.global_overrides.end())
            config.global_overrides.erase(it);
    }
    invalidate_all_features(document);
}

void set_global(Document& document, std::string_view name, std::string text) {
    document.globals.insert_or_assign(std::string(name), std::move(text));
    invalidate_all_features(document);
}

bool has_dimension_equation(const Document& document, SketchId sketch, ConstraintId relation) {
    auto it = document.dimension_equations.find(sketch);
    return it != document.dimension_equations.end() && it->second.contains(relation);
}

void remove_dimension_equation(Document& document, SketchId sketch, ConstraintId relation) {
    auto it = document.dimension_equations.find(sketch);
    if (it == document.dimension_equations.end()) return;
    it->second.erase(relation);
    if (it->second.empty()) document.dimension_equations.erase(it);
}

std::vector<DimensionKey> dimensions_affected_by_global(const Document& document, std::string_view name) {
    // The globals that join the affected set, pass after pass, are exactly those that reach the
    // name through a chain of parsable globals; walking the users of each name once finds the
    // same set without repeating passes over all globals.
    std::map<std::string, std::vector<const std::string*>, std::less<>> users;
    for (const auto& [global, text] : document.globals) {
        auto expr = parse_equation(text);
        if (!expr) continue;
        for (const auto& var : expression_variables(*expr)) users[var].push_back(&global);
    }

    std::set<std::string, std::less<>> affected{std::string(name)};
    std::vector<std::string> pending{std::string(name)};
    while (!pending.empty()) {
        std::string current = std::move(pending.back());
        pending.pop_back();
        auto it = users.find(current);
        if (it == users.end()) continue;
        for (const std::string* user : it->second)
            if (affected.insert(*user).second) pending.push_back(*user);
    }

    std::vector<DimensionKey> out;
    for (const auto& [sketch, equations] : document.dimension_equations) {
        for (const auto& [relation, text] : equations) {
            auto expr = parse_equation(text);
            if (!expr) continue;
            for (const auto& var : expression_variables(*expr)) {
                if (affected.contains(var)) {
                    out.push_back({sketch, relation});
                    break;
                }
            }
        }
    }
    return out;
}

}  // namespace cad
