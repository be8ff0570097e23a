#include "support/feature_dependency_walk.h"

namespace cad::test {

bool feature_depends_on(const FeatureId& x, const FeatureId& t,
                        const std::unordered_map<FeatureId, std::vector<FeatureId>>& dependencies,
                        std::unordered_set<FeatureId>& visited) {
    // Depth first with an explicit stack, so a long chain of features cannot exhaust the
    // thread's stack.
    if (dependencies.empty()) return false;
    std::vector<FeatureId> stack{x};
    while (!stack.empty()) {
        const FeatureId current = stack.back();
        stack.pop_back();
        if (!visited.insert(current).second) continue;
        auto it = dependencies.find(current);
        if (it == dependencies.end()) continue;
        for (const auto& d : it->second) {
            if (d == t) return true;
        }
        for (auto d = it->second.rbegin(); d != it->second.rend(); ++d) {
            if (!visited.contains(*d)) stack.push_back(*d);
        }
    }
    return false;
}

}  // namespace cad::test
