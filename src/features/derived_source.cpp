/*
 * Turns the part file a derived body names into a shape the caller owns. The path is resolved and
 * described by the file system, pushed on a per-thread stack that refuses cycles and overlong
 * chains, and then the part is read, migrated and rebuilt with the caller's kernel and builder.
 * The stack entry lives as long as the guard in derived_source_body, so a derived body met during
 * that rebuild on this thread finds its ancestors on the stack. The rebuilt body goes to the shape
 * memo when it can be keyed, and the answer is a copy made under the mirror matrix.
 */
#include "features/derived_source.h"

#include <sys/stat.h>

#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "cad_core/bounded_read.h"
#include "document/format_version.h"
#include "document/part_migrations.h"
#include "document/rebuild.h"
#include "document/rebuild_release.h"
#include "features/eval_utils.h"
#include "features/evaluator.h"
#include "features/part_reading.h"

namespace cad {

namespace {

struct StackEntry {
    std::filesystem::path written;
    std::filesystem::path resolved;
    std::optional<SourceFileIdentity> identity;
};

// Thread-local, so rebuilds on different threads neither see each other's sources nor need a lock;
// a nested rebuild has to stay on the thread of its parent for the cycle check to work.
std::vector<StackEntry>& source_stack() {
    thread_local std::vector<StackEntry> stack;
    return stack;
}

bool same_source(const StackEntry& entry, const SourceFile& source) {
    // One file is one part, whatever the spelling; paths decide only where there is no file.
    if (entry.identity && source.identity) return *entry.identity == *source.identity;
    // Also reached when just one side has an identity, for example when the file appeared or
    // vanished between the two descriptions.
    return same_source_path(entry.resolved, source.resolved);
}

// The components of a path by the rule of same_source_path, on '/' separators.
std::vector<std::string_view> path_components(std::string_view text) {
    // The views point into `text`, so the string behind it must outlive the result.
    std::vector<std::string_view> out;
    const bool rooted = !text.empty() && text.front() == '/';
    if (rooted) out.emplace_back("/");
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == '/') ++i;
        if (i == text.size()) break;
        std::size_t end = text.find('/', i);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view name = text.substr(i, end - i);
        // "/a//b/./c/" gives "/", "a", "b", "c". A leading "." of a relative path is kept, so
        // "./x" has two components and differs from "x".
        if (name != "." || (!rooted && out.empty())) out.push_back(name);
        i = end;
    }
    return out;
}

// The source part's last body, owned by the caller: the file read through the evaluator's part
// reader, migrated and rebuilt here, on this thread.
std::expected<ShapeHandle, CadError> rebuild_source_body(const FeatureBuildContext& context, const FeatureNode& node,
                                                         const SourceFile& source) {
    const std::string shown = source.written.string();
    // A path without an identity passes this test on purpose of the message: the read below then
    // reports why the file cannot be opened.
    if (source.identity && !source.regular)
        return fail(node, fmt::format("derived source {}: not a regular file", shown));
    auto text = read_text_file_bounded(source.resolved, kDocumentReadLimit);
    if (!text) return fail(node, fmt::format("derived source {}: {}", shown, text.error().to_string()));

    auto read = source_part_document(*text, shown);
    if (!read) return fail(node, std::move(read.error()));
    // The text is freed before the rebuild, which may descend into further sources; otherwise each
    // level of the chain would hold its file's text until the levels below it were done.
    text->clear();
    text->shrink_to_fit();
    Document document = std::move(*read);

    RebuildState state = new_rebuild_state();
    // Relative paths inside the source part count from that part's own folder, not from the folder
    // of the part deriving from it.
    state.part_folder = source.resolved.parent_path();
    const FeatureBuilder& builder = context.builder ? *context.builder : feature_evaluator();
    const RebuildReport report = rebuild_part_sequential(document, context.kernel, builder, state);
    if (!report.errors.empty()) {
        // Bodies built before the error are still in the state, so it is released before
        // returning; the report is separate and still holds the message.
        release_rebuild_state(context.kernel, state);
        return fail(node, fmt::format("derived source {} failed to rebuild: {}", shown, report.errors.front().message));
    }
    if (state.body_shapes.empty()) {
        release_rebuild_state(context.kernel, state);
        return fail(node, fmt::format("derived source {} has no solid body", shown));
    }
    const ShapeHandle body = state.body_shapes.back();
    // Passing `body` exempts it from the release: everything else in the state goes, and this one
    // handle passes to the caller.
    release_rebuild_state(context.kernel, state, body);
    return body;
}

}  // namespace

std::expected<Document, std::string> source_part_document(std::string_view text, std::string_view shown) {
    // The version is read and checked before the whole document is parsed, so a file of an
    // unsupported version is refused by its number instead of by some parse error further in.
    auto envelope = parse_version_envelope_fx(text);
    if (!envelope)
        return std::unexpected(fmt::format("derived source {} is invalid: {}", shown, envelope.error().to_string()));
    const std::uint32_t version = envelope->format_version;
    // Up to the newest version this build writes: a source part holding a weldment is version 13.
    if (version < 1 || version > kLatestPartFormatVersion)
        return std::unexpected(fmt::format("derived source {} has unsupported format_version {}", shown, version));
    auto file = parse_native_part_file_fx(text);
    if (!file) return std::unexpected(fmt::format("derived source {} is invalid: {}", shown, file.error().to_string()));
    Document document = std::move(file->document);
    ready_loaded_part(document, version);
    return document;
}

std::filesystem::path resolve_source_path(const std::filesystem::path& written, const std::filesystem::path& folder) {
    std::filesystem::path full = written;
    // "../lib/a" against "/work/parts" becomes "/work/lib/a"; an absolute `written` ignores the
    // folder.
    if (full.is_relative() && !folder.empty()) full = folder / full;
    // Still relative when the folder is empty or itself relative: the current folder completes it.
    // If that cannot be determined, the path stays relative.
    if (full.is_relative()) {
        std::error_code ec;
        std::filesystem::path absolute = std::filesystem::absolute(full, ec);
        if (!ec) full = std::move(absolute);
    }
    return full.lexically_normal();
}

SourceFile describe_source_file(const std::filesystem::path& written, const std::filesystem::path& folder) {
    SourceFile out;
    out.written = written;
    out.resolved = resolve_source_path(written, folder);
    struct stat st {};
    // stat follows links, so a link gets the identity of its target. On failure the identity stays
    // absent and the other fields keep their defaults.
    if (::stat(out.resolved.c_str(), &st) == 0) {
        out.identity = SourceFileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
        out.regular = S_ISREG(st.st_mode);
        out.modified_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        out.size = static_cast<std::uint64_t>(st.st_size);
    }
    return out;
}

bool same_source_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (a.native() == b.native()) return true;
    const auto ca = path_components(a.native());
    const auto cb = path_components(b.native());
    if (ca.size() != cb.size()) return false;
    // Paths of one folder share their beginnings: the end differs first.
    for (std::size_t i = ca.size(); i-- > 0;)
        if (ca[i] != cb[i]) return false;
    return true;
}

// A stack of a, b with a repeated gives "a -> b -> a".
std::string derived_source_chain_text(std::span<const std::filesystem::path> stack,
                                      const std::filesystem::path& repeated) {
    std::string out;
    for (const auto& path : stack) {
        out += path.string();
        out += " -> ";
    }
    out += repeated.string();
    return out;
}

DerivedSourceGuard::~DerivedSourceGuard() {
    // A moved-from guard is inactive, so moving one through std::expected still pops the entry
    // once. The pop takes the top entry, whichever it is, so guards must end in the reverse order
    // of their creation.
    if (!active_) return;
    auto& stack = source_stack();
    if (!stack.empty()) stack.pop_back();
}

std::expected<DerivedSourceGuard, CadError> derived_source_guard(const SourceFile& source, const FeatureNode& node) {
    auto& stack = source_stack();
    // Tested before the cycle search: with 16 entries stacked, a repeated source is reported as a
    // chain too deep, not as a cycle.
    if (stack.size() >= kDerivedSourceDepthLimit) {
        return std::unexpected(
            CadError::feature(node.id, fmt::format("derived source chain is deeper than {} parts at {}",
                                                   kDerivedSourceDepthLimit, source.written.string())));
    }
    for (const StackEntry& entry : stack) {
        if (!same_source(entry, source)) continue;
        std::vector<std::filesystem::path> written;
        written.reserve(stack.size());
        for (const StackEntry& e : stack) written.push_back(e.written);
        return std::unexpected(CadError::feature(
            node.id, "derived source cycle detected: " + derived_source_chain_text(written, source.written)));
    }
    // The guard is made only after the push has succeeded, so a guard never pops an entry that was
    // not added.
    stack.push_back(StackEntry{source.written, source.resolved, source.identity});
    return DerivedSourceGuard{};
}

std::size_t derived_source_depth() { return source_stack().size(); }

// Mirroring negates the axis normal to the plane; 0, 5 and 10 are the x, y and z places on the
// diagonal. Across XY, (1, 2, 3) becomes (1, 2, -3).
Matrix4 derived_mirror_matrix(std::optional<RefPlane> mirror) {
    Matrix4 m = Matrix4::identity();
    if (!mirror) return m;
    switch (*mirror) {
        case RefPlane::XY: m.m[10] = -1; break;
        case RefPlane::YZ: m.m[0] = -1; break;
        case RefPlane::XZ: m.m[5] = -1; break;
    }
    return m;
}

std::expected<ShapeHandle, CadError> derived_source_body(const FeatureBuildContext& context, const FeatureNode& node,
                                                         const DerivedBody& def) {
    const SourceFile source =
        describe_source_file(def.path, context.part_folder ? *context.part_folder : std::filesystem::path());
    // Must stay alive until the rebuild below has returned, since that is when nested sources are
    // compared with this entry.
    auto guard = derived_source_guard(source, node);
    if (!guard) return std::unexpected(std::move(guard.error()));

    // Keyed by the file and its modification time: an edited source is read again.
    std::string key;
    // Without a memo or an identity the key stays empty, which below means: build, copy and
    // release, keep nothing.
    if (context.shape_memo && source.identity) {
        key = fmt::format("derived source {}:{}:{}:{}", source.identity->device, source.identity->inode,
                          source.modified_ns, source.size);
    }
    std::optional<ShapeHandle> kept = key.empty() ? std::nullopt : context.shape_memo->find(key);
    // At most one of the two handles is set: `kept` belongs to the memo and must not be released
    // here, `owned` belongs to this call.
    std::optional<ShapeHandle> owned;
    if (!kept) {
        auto body = rebuild_source_body(context, node, source);
        if (!body) return std::unexpected(std::move(body.error()));
        if (key.empty()) owned = *body;
        else kept = context.shape_memo->keep(context.kernel, std::move(key), *body);
    }

    // Copied even without a mirror, because the caller will own the answer and must not be given
    // the memo's shape.
    auto copy = context.kernel.transform_shape(owned ? *owned : *kept, derived_mirror_matrix(def.mirror));
    // Released before the copy is checked, so a failed transform leaves no body behind.
    if (owned) context.kernel.release_shape(*owned);
    if (!copy) return kernel_failure(node, std::move(copy.error()));
    return *copy;
}

}  // namespace cad
