/*
 * Creates assembly documents, adds components to them and looks up their records by id. It also
 * clears redundant stored appearances, gathers the set of part files and configurations that the
 * components use, and supplies the copy that the undo steps take. The functions work on the
 * document passed in and keep no state between calls.
 */
#include "document/assembly_doc.h"

#include "document/relative_paths.h"
#include "document/undo.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace cad {

namespace {

// A const list yields a pointer to const. The pointer leads into the list's own storage, so adding
// or removing items can invalidate it.
template <class List, class Id>
auto* find_by_id(List& list, const Id& id) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& item) { return item.id == id; });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

AssemblyDoc::AssemblyDoc() = default;
AssemblyDoc::~AssemblyDoc() = default;
AssemblyDoc::AssemblyDoc(const AssemblyDoc&) = default;
AssemblyDoc::AssemblyDoc(AssemblyDoc&&) noexcept = default;
AssemblyDoc& AssemblyDoc::operator=(const AssemblyDoc&) = default;
AssemblyDoc& AssemblyDoc::operator=(AssemblyDoc&&) noexcept = default;

AssemblyDoc new_assembly_document(std::string_view name) {
    AssemblyDoc document;
    document.meta.name = std::string(name);
    return document;
}

// Appending may reallocate the component list, so pointers obtained earlier from find_component
// must be looked up again.
ComponentId new_component_instance(AssemblyDoc& document, std::string_view name, RelativePath part_path) {
    ComponentInstance component;
    component.id = ComponentId::new_id();
    component.name = std::string(name);
    component.part_path = std::move(part_path);
    document.components.push_back(std::move(component));
    return document.components.back().id;
}

const ComponentInstance* find_component(const AssemblyDoc& document, const ComponentId& id) {
    return find_by_id(document.components, id);
}
// The lookups of a document that may be changed are those of the same document read only.
ComponentInstance* find_component(AssemblyDoc& document, const ComponentId& id) {
    // Casting const away is valid because the document was passed in as non-const.
    return const_cast<ComponentInstance*>(find_component(std::as_const(document), id));
}
const MateDef* find_mate(const AssemblyDoc& document, const MateId& id) { return find_by_id(document.mates, id); }
MateDef* find_mate(AssemblyDoc& document, const MateId& id) {
    return const_cast<MateDef*>(find_mate(std::as_const(document), id));
}
const ComponentPattern* find_component_pattern(const AssemblyDoc& document, const PatternId& id) {
    return find_by_id(document.patterns, id);
}
ComponentPattern* find_component_pattern(AssemblyDoc& document, const PatternId& id) {
    return const_cast<ComponentPattern*>(find_component_pattern(std::as_const(document), id));
}

void normalize_component_appearance(AssemblyDoc& document) {
    for (ComponentInstance& component : document.components)
        if (component.appearance == kDefaultComponentAppearance) component.appearance.reset();
}

// Covers both fields that equality compares, so equal keys hash alike, as the set requires.
std::size_t ComponentPartKeyHash::operator()(const ComponentPartKey& key) const noexcept {
    const std::size_t path = std::filesystem::hash_value(key.path);
    const std::size_t configuration = std::hash<std::optional<std::string>>{}(key.configuration);
    // The shifts and the addition make the mix depend on which field a hash came from, where a
    // plain XOR would give the same result with the two swapped.
    return path ^ (configuration + 0x9e3779b97f4a7c15ULL + (path << 6) + (path >> 2));
}

// Adds to keys without clearing it, so one set can collect the parts of several assemblies. Three
// components using one file, two with no configuration and one with "A", add two keys.
void component_part_keys(const std::vector<ComponentInstance>& components,
                         const std::optional<std::filesystem::path>& assembly_path, ComponentPartKeys& keys) {
    // Without an assembly path the base is empty, so there is no folder to resolve against.
    const std::filesystem::path base = assembly_path ? assembly_path->parent_path() : std::filesystem::path{};
    for (const ComponentInstance& component : components)
        keys.insert(
            ComponentPartKey{resolve_relative_path(component.part_path.path.string(), base), component.configuration});
}

// Every record is a plain value: a copy shares nothing.
AssemblyDoc clone_assembly_document(const AssemblyDoc& document) { return document; }

// Later edits to the document leave a snapshot untouched, because the clone owns its own records.
AssemblyDoc UndoTraits<AssemblyDoc>::snapshot(const AssemblyDoc& document) { return clone_assembly_document(document); }

}  // namespace cad
