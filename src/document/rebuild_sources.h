#pragma once
// The files a part reads while it rebuilds (imported STEP files, the source parts of derived
// bodies), stamped at each rebuild so that the next one builds again the features whose file
// changed on disk since. Called by the rebuild's front door on the thread that rebuilds; the
// stamps live in the rebuild state, never in the file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"

namespace cad {

// What the file system says about a source file. A file that cannot be described (missing, a
// folder on the way that cannot be read) has no stamp; two stamps differ whenever the file was
// written, replaced, renamed over or had its permissions changed.
struct SourceFileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    std::uint64_t size = 0;
    friend bool operator==(const SourceFileStamp&, const SourceFileStamp&) = default;
};

std::optional<SourceFileStamp> stamp_source_file(const std::filesystem::path& path);

// The file a feature reads at rebuild, as the feature writes it, or none for every other kind.
std::optional<std::filesystem::path> feature_source_path(const FeatureNode& node);

// Whether a failed build of the feature keeps the body its outcome held before: a source file
// that can no longer be read leaves the last body it gave in place (under the feature's error)
// rather than a part that silently lost it. Only for a source-reading feature whose earlier body
// is the body it builds on now, or that builds on none.
bool keeps_last_body_on_failure(const FeatureNode& node, const std::optional<BodyId>& previous_body,
                                const std::optional<BodyId>& target);

// A feature built again because its file changed since the rebuild before.
struct SourceReadAgain {
    FeatureId feature;
    std::filesystem::path path;  // as the feature writes it
    friend bool operator==(const SourceReadAgain&, const SourceReadAgain&) = default;
};

// The stamp of each active source-reading feature of the last rebuild, keyed by feature.
using SourceStamps = std::unordered_map<FeatureId, std::optional<SourceFileStamp>>;

// Stamps every active source-reading feature's file (relative paths against `part_folder`);
// a feature whose stamp differs from the one in `stamps` is marked for rebuild and listed.
// A feature seen for the first time is stamped only. `stamps` ends holding the new stamps.
std::vector<SourceReadAgain> mark_changed_sources(Document& document, const std::filesystem::path& part_folder,
                                                  SourceStamps& stamps);

// Whether a file a source-reading feature reads differs from its stamp in `stamps`, or has none
// there: a result built from those stamps no longer shows what the files hold.
bool sources_changed(const Document& document, const std::filesystem::path& part_folder, const SourceStamps& stamps);

}  // namespace cad
