#include "document/parameters.h"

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

}  // namespace cad
