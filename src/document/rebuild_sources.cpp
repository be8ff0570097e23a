/*
 * Detects source files that changed on disk between rebuilds by comparing file system metadata,
 * without reading their contents. One shared walk resolves and stamps the file of each active
 * source-reading feature; mark_changed_sources uses it to invalidate features and replace the
 * stamps, sources_changed only to answer yes or no.
 */
#include "document/rebuild_sources.h"

#include <sys/stat.h>

#include <variant>

#include "document/history.h"
#include "document/rebuild_bookkeeping.h"

namespace cad {

namespace {

// Widened before multiplying and kept in integers, so no nanosecond is rounded away: 2 s and 5 ns
// give 2000000005.
std::int64_t nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + static_cast<std::int64_t>(t.tv_nsec);
}

}  // namespace

std::optional<SourceFileStamp> stamp_source_file(const std::filesystem::path& path) {
    // stat follows symbolic links, so the stamp describes the file a link leads to.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return SourceFileStamp{.device = static_cast<std::uint64_t>(st.st_dev),
                           .inode = static_cast<std::uint64_t>(st.st_ino),
                           .modified_ns = nanoseconds(st.st_mtim),
                           .changed_ns = nanoseconds(st.st_ctim),
                           .size = static_cast<std::uint64_t>(st.st_size)};
}

std::optional<std::filesystem::path> feature_source_path(const FeatureNode& node) {
    if (const auto* imported = std::get_if<ImportedBody>(&node.def)) return imported->path;
    if (const auto* derived = std::get_if<DerivedBody>(&node.def)) return derived->path;
    return std::nullopt;
}

bool keeps_last_body_on_failure(const FeatureNode& node, const std::optional<BodyId>& previous_body,
                                const std::optional<BodyId>& target) {
    // With previous body B, no target or target B keeps it; target C does not.
    return feature_source_path(node) && previous_body && (!target || previous_body == target);
}

namespace {

// Calls `visit(position, written path, stamp now)` for each active source-reading feature.
template <class Visit>
void stamp_sources(const Document& document, const std::filesystem::path& part_folder, Visit visit) {
    for (std::size_t i = 0; i < document.features.size(); ++i) {
        const FeatureNode& node = document.features[i];
        if (feature_excluded(node, i, document.rollback_index)) continue;
        auto written = feature_source_path(node);
        if (!written) continue;
        std::filesystem::path full = *written;
        // With an empty part folder, a relative path is resolved against the process's working
        // directory.
        if (full.is_relative() && !part_folder.empty()) full = part_folder / full;
        visit(i, *written, stamp_source_file(full));
    }
}

}  // namespace

std::vector<SourceReadAgain> mark_changed_sources(Document& document, const std::filesystem::path& part_folder,
                                                  SourceStamps& stamps) {
    std::vector<SourceReadAgain> out;
    std::vector<std::size_t> changed;
    SourceStamps now;
    stamp_sources(document, part_folder, [&](std::size_t i, const std::filesystem::path& written, auto stamp) {
        const FeatureId& id = document.features[i].id;
        auto before = stamps.find(id);
        // Missing files compare too: absent both times is unchanged, while vanishing or appearing
        // counts as a change.
        if (before != stamps.end() && before->second != stamp) {
            out.push_back(SourceReadAgain{id, written});
            changed.push_back(i);
        }
        now.emplace(id, stamp);
    });
    // Waits until the walk is over, because the walk holds references into document.features.
    for (const std::size_t i : changed) invalidate_features_from_position(document, i);
    // Replacing the whole map drops the stamps of deleted and excluded features, so one that
    // becomes active again counts as seen for the first time.
    stamps = std::move(now);
    return out;
}

bool sources_changed(const Document& document, const std::filesystem::path& part_folder, const SourceStamps& stamps) {
    bool changed = false;
    stamp_sources(document, part_folder, [&](std::size_t i, const std::filesystem::path&, auto stamp) {
        const auto before = stamps.find(document.features[i].id);
        // Unlike in mark_changed_sources, a feature without an earlier stamp counts as changed.
        changed = changed || before == stamps.end() || before->second != stamp;
    });
    return changed;
}

}  // namespace cad
