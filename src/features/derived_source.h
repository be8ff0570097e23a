#pragma once
// The source part of a derived body: where its file is, whether it is already being built
// further up the chain of derived sources on this thread, and its rebuilt body.
//
// A derived body loads another part file and rebuilds it on the spot; that part may derive from
// further parts. Each thread keeps the stack of the source parts it is building at the moment,
// outermost first, so that a part deriving from itself (directly or through others) and chains
// deeper than kDerivedSourceDepthLimit are refused instead of recursing without end. Sources
// count as the same part when they are the same file (device and inode), so a link or another
// spelling of the path cannot slip past; the texts name the paths as the features wrote them.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "cad_core/error.h"
#include "document/document.h"
#include "document/rebuild_records.h"
#include "geometry/kernel_values.h"

namespace cad {

inline constexpr std::size_t kDerivedSourceDepthLimit = 16;

// Which file a path names, as the file system tells it.
struct SourceFileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const SourceFileIdentity&, const SourceFileIdentity&) = default;
};

// A source file named by a feature.
struct SourceFile {
    std::filesystem::path written;   // as the feature gives it: the texts show this
    std::filesystem::path resolved;  // absolute and lexically normal
    // Absent when the path names nothing the file system can describe.
    std::optional<SourceFileIdentity> identity;
    bool regular = false;          // a regular file (links followed)
    std::int64_t modified_ns = 0;  // modification time, for the rebuild's memo
    std::uint64_t size = 0;
};

// `written` made absolute against `folder` (the current folder when `folder` is empty or
// relative itself) and lexically normal; the file system is not asked.
std::filesystem::path resolve_source_path(const std::filesystem::path& written, const std::filesystem::path& folder);

// `written` resolved against `folder`, with what the file system says about it.
SourceFile describe_source_file(const std::filesystem::path& written, const std::filesystem::path& folder);

// Whether two source paths are the same path by their components: identical texts are; else
// both are split at separators (runs count as one, a trailing one is ignored, a "." component
// is dropped except at the start of a relative path, ".." stays a name) and compared component
// by component, exactly. The file system is not asked.
bool same_source_path(const std::filesystem::path& a, const std::filesystem::path& b);

// The stacked paths, outermost first, then the repeated one, joined by " -> ".
std::string derived_source_chain_text(std::span<const std::filesystem::path> stack,
                                      const std::filesystem::path& repeated);

// Stands for the stack entry pushed for an accepted source; pops the top entry when it goes.
class DerivedSourceGuard {
public:
    DerivedSourceGuard(DerivedSourceGuard&& other) noexcept : active_(std::exchange(other.active_, false)) {}
    DerivedSourceGuard& operator=(DerivedSourceGuard&&) = delete;
    DerivedSourceGuard(const DerivedSourceGuard&) = delete;
    ~DerivedSourceGuard();

private:
    friend std::expected<DerivedSourceGuard, CadError> derived_source_guard(const SourceFile&, const FeatureNode&);
    DerivedSourceGuard() : active_(true) {}
    bool active_ = false;
};

// Pushes the source on this thread's stack, or refuses it as the node's error: "derived source
// chain is deeper than 16 parts at {path}" when 16 are stacked already, "derived source cycle
// detected: {chain}" when the same file (or, for paths naming no file, the same path) is on the
// stack. Nothing is pushed on a refusal.
std::expected<DerivedSourceGuard, CadError> derived_source_guard(const SourceFile& source, const FeatureNode& node);

// How many sources this thread is building now.
std::size_t derived_source_depth();

// The matrix a derived body is copied under: the mirror across the plane, or the identity.
Matrix4 derived_mirror_matrix(std::optional<RefPlane> mirror);

// A source part's text as a document ready to rebuild: the version pass, the range check (1 to
// the newest version), the document pass, the migrations of its version and its stored rollback
// applied afresh. Errors name the source as `shown`: "derived source {} is invalid: {}" with the
// reader's error, "derived source {} has unsupported format_version {}".
std::expected<Document, std::string> source_part_document(std::string_view text, std::string_view shown);

// The derived body of the node (its own shape, owned by the caller): the source part read,
// migrated and rebuilt on this thread with the context's kernel and builder, its last body
// copied under the mirror. Every failure is the node's error and leaves the kernel's store as it
// was. Within one rebuild a source file is read and rebuilt once, whatever the number of
// features naming it.
std::expected<ShapeHandle, CadError> derived_source_body(const FeatureBuildContext& context, const FeatureNode& node,
                                                         const DerivedBody& def);

}  // namespace cad
