#include "support/global_dimension_reach.h"

#include <map>
#include <set>
#include <string>
#include <utility>

#include "document/equations.h"

namespace cad::test {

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

}  // namespace cad::test
