#pragma once
// Where a drawing's models live and whether they changed since its views were made. The drawing
// file keeps model paths relative to its own folder on disk and absolute in memory; the helpers
// here turn one form into the other, lexically, without touching the file system. A sheet's
// source records the model's fingerprint (and for an assembly, the fingerprints of the part and
// sub-assembly files it used, found through a lookup its caller chooses); `check_sheet_source`
// compares them with the files as they are now.
//
// The paths checked come from a drawing file that may have been made on another machine: every
// read goes through the bounded reader, which refuses a folder, a FIFO or a device at once, so a
// check never blocks, and `mark_stale_drawing_sheets` counts whatever it cannot read as stale.
// Pure functions apart from the reads; any thread.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad_core/error.h"
#include "document/assembly_doc.h"
#include "document/document.h"
#include "drawing/drawing_ir.h"

namespace cad {

// `path` joined onto the current directory when relative, then "." and ".." resolved lexically.
// An empty path is the Io error "cannot make an empty path absolute"; a current directory that
// cannot be found is an Io error with the system's text.
std::expected<std::filesystem::path, CadError> absolute_path_lexically(const std::filesystem::path& path);

// The folder of a file's path, or "." when the path has none.
std::filesystem::path base_folder_of(const std::filesystem::path& file);

// The rest of `path` below `base` when `base` is a leading part of it, compared component by
// component after both are cleaned lexically; nothing for a path outside `base`, for a relative
// path and for `base` itself.
std::optional<std::filesystem::path> path_relative_inside(const std::filesystem::path& path,
                                                          const std::filesystem::path& base);

// A stored path on its base folder: the stored path alone when absolute, else joined onto
// `base`; cleaned lexically either way, so the same file always gives the same path.
std::filesystem::path stored_path_on(const std::filesystem::path& base, const std::filesystem::path& stored);

// The model file and the fingerprint a sheet's source record holds, whichever its kind.
const std::filesystem::path& source_record_path(const DrawingSource& source);
const std::string& source_record_fingerprint(const DrawingSource& source);

// Where a recorded model path lies on disk: a relative one on the folder of the drawing's own
// file when the drawing has one, otherwise the path as recorded; cleaned lexically either way.
std::filesystem::path source_path_on_disk(const std::filesystem::path& recorded,
                                          const std::optional<std::filesystem::path>& drawing_file);

// The recorded source lies at `model_file` (source_path_on_disk against the drawing's own file),
// compared as absolute paths by same_component_path. A path that cannot be made absolute only
// matches another that cannot either. Only an absolute path's own text is read, never the disk.
bool source_is_model_file(const DrawingSource& source, const std::optional<std::filesystem::path>& drawing_file,
                          const std::filesystem::path& model_file);

// The part file of every unsuppressed component, resolved against the assembly's folder, in
// component order. Suppressed ones are left out: the source record of an assembly leaves them out
// too, and counting them here would keep such a sheet stale for ever.
std::vector<std::filesystem::path> resolved_component_part_paths(const std::vector<ComponentInstance>& components,
                                                                 const std::filesystem::path& assembly_folder);

// Every recorded dependency's path on the drawing's folder, in list order. Cleaned lexically as
// component paths are, so a recorded "../parts/p.cadpart" matches the component that uses it.
std::vector<std::filesystem::path> recorded_part_paths(const std::vector<DrawingPartDependency>& parts,
                                                       const std::filesystem::path& drawing_folder);

// The Part source of a view made from `document` saved at `path`: the path made absolute as
// absolute_path_lexically does (its errors), and the part's fingerprint (its errors).
std::expected<DrawingSource, CadError> make_drawing_source(const Document& document, const std::filesystem::path& path);

// Two component paths name the same file when their components are equal: repeated separators,
// a trailing separator and "." after the first component do not matter, letter case and ".." do.
bool same_component_path(const std::filesystem::path& a, const std::filesystem::path& b);

// Hashing and equality of paths by same_component_path, for tables keyed by model file.
struct ComponentPathHash {
    std::size_t operator()(const std::filesystem::path& path) const;
};
struct ComponentPathEqual {
    bool operator()(const std::filesystem::path& a, const std::filesystem::path& b) const {
        return same_component_path(a, b);
    }
};

// Drawing sources already built for other model files, keyed by model file path.
using KnownDrawingSources =
    std::unordered_map<std::filesystem::path, DrawingSource, ComponentPathHash, ComponentPathEqual>;

// How an assembly's drawing source finds the source of one component file, given the component
// path resolved on the assembly's folder: nothing when it is not known, an error when building
// it failed. An empty `find` looks nothing up, for callers to whom only the assembly's own
// fingerprint matters.
struct ComponentSourceLookup {
    std::function<std::optional<std::expected<DrawingSource, CadError>>(const std::filesystem::path& component)> find;
};

// Finds nothing.
ComponentSourceLookup no_component_lookup();

// Finds a copy of the table's entry for the component path. The table is borrowed: it must
// outlive the lookup.
ComponentSourceLookup known_sources_lookup(const KnownDrawingSources& sources);

// The Assembly source of a drawing made from `assembly` saved at `path`: the path made absolute
// as absolute_path_lexically does (its errors), the assembly's fingerprint (its errors), and one
// dependency per distinct file its unsuppressed components use, at any depth, in ascending path
// order compared component by component. Each distinct component file is looked up once. The
// record is `complete` only when every such component was found, has the extension of its kind
// ("cadpart" or "cadasm", any case), sits at the path its source records, a sub-assembly's own
// record is complete and no file was recorded with two fingerprints (the later one is kept). A
// component that is not found, or whose source failed, only clears `complete` and is not listed.
std::expected<DrawingSource, CadError> make_assembly_drawing_source(const AssemblyDoc& assembly,
                                                                    const std::filesystem::path& path,
                                                                    const ComponentSourceLookup& lookup);

// True when the source is current, false when stale; a model file that cannot be loaded gives
// its loader's error. Stored paths are taken on the folder of `drawing_path`. An assembly
// source is current only when it was recorded complete, its fingerprint and every recorded
// dependency's fingerprint still match, and the part files its components use (through any
// recorded sub-assembly) are exactly the recorded ones.
std::expected<bool, CadError> check_sheet_source(const DrawingSource& source,
                                                 const std::filesystem::path& drawing_path);

// Sets `source_stale` on every sheet whose source is stale or cannot be checked (the error is
// dropped) and returns how many it flagged. Sheets without a source, and sheets found current,
// keep their flag.
std::size_t mark_stale_drawing_sheets(DrawingDocument& drawing, const std::filesystem::path& drawing_path);

}  // namespace cad
