/*
 * Makes the record that ties a drawing sheet to its model file, and later tells whether that
 * record still matches the disk. Making one fingerprints the document in memory; for an assembly
 * it also asks a lookup for the source of each component file and merges the answers into one
 * sorted list. Checking loads the recorded files again, compares their fingerprints, then compares
 * the files the assembly reaches now with those recorded. Both directions rest on the path helpers
 * here, which work on the text of a path so that one file reached from two folders compares equal.
 */
#include "file_io/drawing_sources.h"

#include <variant>

#include <map>
#include <set>
#include <string>
#include <system_error>

#include "cad_core/variant.h"
#include "document/relative_paths.h"
#include "file_io/assembly_file.h"
#include "file_io/file_kind.h"
#include "file_io/fingerprint.h"
#include "file_io/part_file.h"

namespace cad {

// A relative path is joined to the process's current folder, so its result depends on where the
// program runs; an absolute one is only normalised. An empty path names no file and is refused
// before anything is joined.
std::expected<std::filesystem::path, CadError> absolute_path_lexically(const std::filesystem::path& path) {
    if (path.empty()) {
        return std::unexpected(CadError::io(
            IoError{std::make_error_code(std::errc::invalid_argument), "cannot make an empty path absolute"}));
    }
    if (path.is_absolute()) return normalize_path_lexically(path.native());
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec) return std::unexpected(CadError::io(IoError::from_code(ec)));
    return resolve_relative_path(path.native(), cwd);
}

// A bare name such as "a.caddraw" has an empty parent, which becomes "." so that callers get a
// folder they can join to.
std::filesystem::path base_folder_of(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Compares component by component, not by characters: "/w/parts/a.cadpart" on "/w" gives
// "parts/a.cadpart", while "/w2/a.cadpart" is not inside "/w". No ".." is ever made; a file beside
// or above the folder gives nothing, as does a relative path on either side.
std::optional<std::filesystem::path> path_relative_inside(const std::filesystem::path& path,
                                                          const std::filesystem::path& base) {
    if (!path.is_absolute() || !base.is_absolute()) return std::nullopt;
    const std::filesystem::path clean = normalize_path_lexically(path.native());
    const std::filesystem::path folder = normalize_path_lexically(base.native());
    auto p = clean.begin();
    for (auto b = folder.begin(); b != folder.end(); ++b, ++p) {
        if (p == clean.end() || *p != *b) return std::nullopt;
    }
    if (p == clean.end()) return std::nullopt;  // the folder itself is no file inside it
    std::filesystem::path rest;
    for (; p != clean.end(); ++p) rest /= *p;
    return rest;
}

std::filesystem::path stored_path_on(const std::filesystem::path& base, const std::filesystem::path& stored) {
    return resolve_relative_path(stored.native(), base);
}

const std::filesystem::path& source_record_path(const DrawingSource& source) {
    // The written return type matters: without it the lambda would return a copy and the function
    // a dangling reference. The result lives as long as `source`.
    return std::visit([](const auto& record) -> const std::filesystem::path& { return record.path; }, source);
}

const std::string& source_record_fingerprint(const DrawingSource& source) {
    return std::visit([](const auto& record) -> const std::string& { return record.fingerprint; }, source);
}

// With no drawing file there is no folder to start from, so a relative record is only tidied and
// stays relative.
std::filesystem::path source_path_on_disk(const std::filesystem::path& recorded,
                                          const std::optional<std::filesystem::path>& drawing_file) {
    if (recorded.is_absolute() || !drawing_file) return recorded.lexically_normal();
    return stored_path_on(base_folder_of(*drawing_file), recorded);
}

bool source_is_model_file(const DrawingSource& source, const std::optional<std::filesystem::path>& drawing_file,
                          const std::filesystem::path& model_file) {
    const auto recorded = absolute_path_lexically(source_path_on_disk(source_record_path(source), drawing_file));
    const auto loaded = absolute_path_lexically(model_file);
    // Both fail, for instance, when both paths are empty and there is no drawing file; that counts
    // as a match. When only one fails, the two differ.
    if (!recorded && !loaded) return true;
    if (!recorded || !loaded) return false;
    return same_component_path(*recorded, *loaded);
}

// Suppressed components are left out, so positions here do not match those in `components`. A part
// used twice appears twice.
std::vector<std::filesystem::path> resolved_component_part_paths(const std::vector<ComponentInstance>& components,
                                                                 const std::filesystem::path& assembly_folder) {
    std::vector<std::filesystem::path> out;
    out.reserve(components.size());
    for (const ComponentInstance& component : components) {
        if (!component.suppressed)
            out.push_back(resolve_relative_path(component.part_path.path.native(), assembly_folder));
    }
    return out;
}

// Gives one path for each part in the same order, duplicates included: assembly_current walks this
// list and the parts by one index.
std::vector<std::filesystem::path> recorded_part_paths(const std::vector<DrawingPartDependency>& parts,
                                                       const std::filesystem::path& drawing_folder) {
    std::vector<std::filesystem::path> out;
    out.reserve(parts.size());
    // Normalised like the component paths, not only joined: "../parts/a" must compare equal to the
    // same file reached from the assembly's folder.
    for (const DrawingPartDependency& part : parts) out.push_back(stored_path_on(drawing_folder, part.path));
    return out;
}

// The fingerprint comes from the document in memory; the file at `path` is not read, its absolute
// path is only recorded.
std::expected<DrawingSource, CadError> make_drawing_source(const Document& document,
                                                           const std::filesystem::path& path) {
    auto absolute = absolute_path_lexically(path);
    if (!absolute) return std::unexpected(std::move(absolute.error()));
    auto fingerprint = fingerprint_part(document);
    if (!fingerprint) return std::unexpected(std::move(fingerprint.error()));
    return DrawingSource{drawing_source::Part{std::move(*absolute), std::move(*fingerprint)}};
}

namespace {

// The path with empty components and every "." but a leading one left out.
std::filesystem::path comparable_path(const std::filesystem::path& path) {
    std::filesystem::path out;
    bool first = true;
    for (const std::filesystem::path& component : path) {
        const auto& name = component.native();
        // "/a/./b/" becomes "/a/b", the trailing slash being an empty component. "./a" keeps its
        // dot and so differs from "a", and ".." is left as it stands.
        const bool skip = name.empty() || (name == "." && !first);
        first = false;
        if (!skip) out /= component;
    }
    return out;
}

}  // namespace

// Compares text only and asks nothing of the disk: a link differs from its target, and "A" from
// "a".
bool same_component_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    return comparable_path(a) == comparable_path(b);
}

// Must hash the same reduced form that same_component_path compares, or two equal paths could land
// in different buckets of a hash table.
std::size_t ComponentPathHash::operator()(const std::filesystem::path& path) const {
    return std::filesystem::hash_value(comparable_path(path));
}

// Holds no function, which make_assembly_drawing_source tests for before calling; each component
// file then counts as not found.
ComponentSourceLookup no_component_lookup() { return {}; }

// The map is captured by reference, so it must outlive the lookup. An entry that holds an error is
// handed on as that error, not as a missing one.
ComponentSourceLookup known_sources_lookup(const KnownDrawingSources& sources) {
    return {
        [&sources](const std::filesystem::path& component) -> std::optional<std::expected<DrawingSource, CadError>> {
            const auto it = sources.find(component);
            if (it == sources.end()) return std::nullopt;
            return it->second;
        }};
}

// A component whose source is missing or doubtful does not fail the call, it only clears
// `complete`. Errors come from making the path absolute or from fingerprinting the assembly
// itself.
std::expected<DrawingSource, CadError> make_assembly_drawing_source(const AssemblyDoc& assembly,
                                                                    const std::filesystem::path& path,
                                                                    const ComponentSourceLookup& lookup) {
    auto absolute = absolute_path_lexically(path);
    if (!absolute) return std::unexpected(std::move(absolute.error()));
    const std::filesystem::path base = base_folder_of(*absolute);

    // A part placed ten times is looked up once.
    std::set<std::filesystem::path> seen;
    // std::filesystem::path orders component by component, which is the order the record keeps.
    std::map<std::filesystem::path, std::string> dependencies;
    // Goes from true to false and never back; assembly_current reports a record without it as not
    // current.
    bool complete = true;
    // Merges one file into the record. A bolt met directly and again through a sub-assembly is one
    // entry if both fingerprints agree; if they differ, the later one is kept and the record is
    // incomplete, as the two uses saw different contents.
    const auto record = [&](const std::filesystem::path& file, const std::string& fingerprint) {
        const auto [it, added] = dependencies.try_emplace(comparable_path(file), fingerprint);
        if (added) return;
        if (it->second != fingerprint) complete = false;
        it->second = fingerprint;
    };

    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed) continue;
        const std::filesystem::path file = resolve_relative_path(component.part_path.path.native(), base);
        if (!seen.insert(comparable_path(file)).second) continue;

        // Two layers: an empty optional means the lookup does not know the file, an error inside
        // means it knows the file but has no source for it.
        std::optional<std::expected<DrawingSource, CadError>> found;
        if (lookup.find) found = lookup.find(file);
        // Why a component could not be found is not the drawing's business: it is only incomplete.
        if (!found || !*found) {
            complete = false;
            continue;
        }
        std::visit(Overloaded{
                       [&](const drawing_source::Part& part) {
                           // The kind of source must fit the extension and its path must be the
                           // file asked for. A mismatch is still recorded, under the source's own
                           // path, but the record is no longer complete.
                           if (!has_extension_ignore_case(file, "cadpart")) complete = false;
                           if (!same_component_path(part.path, file)) complete = false;
                           record(part.path, part.fingerprint);
                       },
                       [&](const drawing_source::Assembly& sub) {
                           if (!has_extension_ignore_case(file, "cadasm") || !sub.complete) complete = false;
                           if (!same_component_path(sub.path, file)) complete = false;
                           record(sub.path, sub.fingerprint);
                           // The sub-assembly's list is already flat, with the files of its own
                           // sub-assemblies merged in when it was made, so no recursion is needed
                           // here.
                           for (const DrawingPartDependency& part : sub.parts) record(part.path, part.fingerprint);
                       },
                   },
                   **found);
    }

    auto fingerprint = fingerprint_assembly(assembly);
    if (!fingerprint) return std::unexpected(std::move(fingerprint.error()));

    std::vector<DrawingPartDependency> parts;
    parts.reserve(dependencies.size());
    for (auto& [file, part_fingerprint] : dependencies) parts.push_back({file, std::move(part_fingerprint)});
    return DrawingSource{
        drawing_source::Assembly{std::move(*absolute), std::move(*fingerprint), std::move(parts), complete}};
}

namespace {

// False means the part was read and has changed; an error means it could not be read or
// fingerprinted.
std::expected<bool, CadError> part_current(const std::filesystem::path& path, const std::string& recorded) {
    auto part = load_part_file(path);
    if (!part) return std::unexpected(std::move(part.error()));
    auto now = fingerprint_part(*part);
    if (!now) return std::unexpected(std::move(now.error()));
    return *now == recorded;
}

// Runs in three stages, each ending the check early: the assembly's own fingerprint, then that of
// each recorded file, then the set of files reached. `base` is the drawing's folder, from which
// relative recorded paths start.
std::expected<bool, CadError> assembly_current(const drawing_source::Assembly& source,
                                               const std::filesystem::path& base) {
    // Nothing is read for an incomplete record: it can never be proved current.
    if (!source.complete) return false;

    const std::filesystem::path assembly_path = stored_path_on(base, source.path);
    auto assembly = load_assembly_file(assembly_path);
    if (!assembly) return std::unexpected(std::move(assembly.error()));
    auto now = fingerprint_assembly(*assembly);
    if (!now) return std::unexpected(std::move(now.error()));
    if (*now != source.fingerprint) return false;

    const std::vector<std::filesystem::path> component_paths =
        resolved_component_part_paths(assembly->components, base_folder_of(assembly_path));
    // Starts with the direct components only and grows below; as a set it drops repeated uses of
    // one file.
    std::set<std::filesystem::path> current(component_paths.begin(), component_paths.end());
    const std::vector<std::filesystem::path> recorded_list = recorded_part_paths(source.parts, base);
    const std::set<std::filesystem::path> recorded(recorded_list.begin(), recorded_list.end());

    // Each recorded file must still hold what it held; a recorded sub-assembly also says which
    // part files it brings in.
    std::map<std::filesystem::path, std::vector<std::filesystem::path>> sub_assembly_parts;
    for (std::size_t i = 0; i < source.parts.size(); ++i) {
        const std::filesystem::path& path = recorded_list[i];
        const std::string& fingerprint = source.parts[i].fingerprint;
        if (has_extension_ignore_case(path, "cadpart")) {
            auto same = part_current(path, fingerprint);
            if (!same) return std::unexpected(std::move(same.error()));
            if (!*same) return false;
        } else if (has_extension_ignore_case(path, "cadasm")) {
            auto sub = load_assembly_file(path);
            if (!sub) return std::unexpected(std::move(sub.error()));
            auto sub_now = fingerprint_assembly(*sub);
            if (!sub_now) return std::unexpected(std::move(sub_now.error()));
            if (*sub_now != fingerprint) return false;
            sub_assembly_parts[path] = resolved_component_part_paths(sub->components, base_folder_of(path));
        } else {
            // A file of another kind cannot be fingerprinted here, so a record that lists one is
            // never current.
            return false;
        }
    }

    // The files reached through sub-assemblies, to a fixed point (a sub-assembly may bring in
    // another one).
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [sub, parts] : sub_assembly_parts) {
            // A recorded sub-assembly that the top does not reach must not bring in its parts, or
            // a leftover entry would vouch for others.
            if (!current.contains(sub)) continue;
            for (const std::filesystem::path& part : parts) grew |= current.insert(part).second;
        }
    }
    // Fails both ways: for a file reached but not recorded, and for one recorded but no longer
    // reached.
    return current == recorded;
}

}  // namespace

// Loads model files on every call: one for a part, and for an assembly up to its own file and each
// recorded one.
std::expected<bool, CadError> check_sheet_source(const DrawingSource& source,
                                                 const std::filesystem::path& drawing_path) {
    const std::filesystem::path base = base_folder_of(drawing_path);
    return std::visit(Overloaded{
                          [&](const drawing_source::Part& part) {
                              return part_current(stored_path_on(base, part.path), part.fingerprint);
                          },
                          [&](const drawing_source::Assembly& assembly) { return assembly_current(assembly, base); },
                      },
                      source);
}

// A source that cannot be checked counts as stale, just like one that changed. The flag is only
// set here, never cleared, and a sheet without a source is passed over. The count covers the
// sheets that failed this check, including those already flagged.
std::size_t mark_stale_drawing_sheets(DrawingDocument& drawing, const std::filesystem::path& drawing_path) {
    std::size_t flagged = 0;
    for (DrawingSheetPage& sheet : drawing.sheets) {
        if (!sheet.source) continue;
        auto current = check_sheet_source(*sheet.source, drawing_path);
        if (current && *current) continue;
        sheet.source_stale = true;
        ++flagged;
    }
    return flagged;
}

}  // namespace cad
