/*
 * Keeps one record per document kind in the session's `files_on_disk()` map and answers from it
 * whether a save may replace a file. Opening and saving fill the record through the remember
 * functions, which the later questions depend on: without a record a file counts as unknown. A
 * save builds its check first, then passes it to `write_tab_file`, which hands it on to the atomic
 * write. When the save is held, `hold_save_over_changed_file` raises the prompt, and
 * `accept_file_on_disk` moves the record's stamp forward so that the next check passes.
 */
#include "ui/state/file_on_disk.h"

#include <memory>
#include <mutex>
#include <utility>

#include "cad_core/bounded_read.h"
#include "drawing/drawing_ir.h"
#include "file_io/assembly_file.h"
#include "file_io/drawing_file.h"
#include "file_io/fingerprint.h"
#include "file_io/part_file.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/session_services.h"

namespace cad::ui {

namespace {

// The file's document against the tab's own and the one the file held when the tab last read or
// wrote it, by fingerprint: a file holding either lost nothing of anyone's.
template <class Doc, class Load, class Fingerprint>
bool documents_differ(const std::filesystem::path& path, const Doc& mine, const Doc* known, Load load,
                      Fingerprint fingerprint) {
    auto theirs = load(path);
    if (!theirs) return true;  // unreadable here: not a document the tab holds
    auto on_disk = fingerprint(*theirs);
    // A document without a fingerprint can be matched with nothing, so it counts as different and
    // the save asks rather than overwrites.
    if (!on_disk) return true;
    // Either match is enough. Say the file held A when saved and the tab has since moved on to B:
    // a file merely touched still prints A, which misses `mine` but meets `known`, so nothing
    // differs. `known` is null when no document was kept, and then `mine` alone decides.
    for (const Doc* doc : {&mine, known}) {
        if (!doc) continue;
        auto print = fingerprint(*doc);
        if (print && *print == *on_disk) return false;
    }
    return true;
}

template <class Doc>
const Doc* known_document(const KnownFile& known) {
    // Null both for an empty variant and for one holding another kind's document. The pointer is
    // borrowed from the record, so it must not outlive it.
    const auto* held = std::get_if<std::shared_ptr<const Doc>>(&known.document);
    return held ? held->get() : nullptr;
}

// The file's document is neither the one the tab would write there nor the one it held when the
// tab last read or wrote it.
bool disk_document_differs(const DocumentSession& session, DocumentKind kind, const KnownFile& known) {
    const std::filesystem::path& path = known.path;
    switch (kind) {
        case DocumentKind::Part:
            return documents_differ(
                path, session.part, known_document<Document>(known),
                [](const std::filesystem::path& p) { return load_part_file(p); },
                [](const Document& d) { return fingerprint_part(d); });
        case DocumentKind::Assembly:
            return documents_differ(
                path, session.assembly(), known_document<AssemblyDoc>(known),
                [](const std::filesystem::path& p) { return load_assembly_file(p); },
                [](const AssemblyDoc& d) { return fingerprint_assembly(d); });
        case DocumentKind::Drawing: {
            const std::optional<DrawingDocument> drawing = session_services().drawing_document(session);
            if (!drawing) return true;
            auto bytes = read_file_bounded(path, kDocumentReadLimit);
            if (!bytes) return true;
            // Drawings are compared byte for byte with the text a save to this same path would
            // produce. A drawing that cannot be prepared matches nothing.
            const auto holds = [&](const DrawingDocument& drawing) {
                auto text = prepare_drawing_for_save(drawing, path);
                return text && *text == *bytes;
            };
            const DrawingDocument* read = known_document<DrawingDocument>(known);
            return !holds(*drawing) && !(read && holds(*read));
        }
    }
    // Reached for a kind outside the cases above; it answers as for an unreadable file, so that
    // the save asks.
    return true;
}

template <class Doc>
void remember(DocumentSession& session, DocumentKind kind, const std::filesystem::path& path,
              const std::optional<DiskStamp>& stamp, Doc as_on_disk, KnownBy by) {
    // A new record replaces the kind's earlier one, whatever path that had. Without a stamp the
    // old record must go too, or later checks would compare against a state the file no longer
    // has.
    if (stamp) {
        session.files_on_disk()[kind] =
            KnownFile{path, *stamp, by == KnownBy::Writing, std::make_shared<const Doc>(std::move(as_on_disk))};
    } else {
        session.files_on_disk().erase(kind);
    }
}

// The tab's record of `path` as its file of `kind`; none when it knows another file or none.
const KnownFile* known_file(const DocumentSession& session, DocumentKind kind, const std::filesystem::path& path) {
    const auto known = session.files_on_disk().find(kind);
    // A tab knows one file per kind, so after a save under another name the former path is unknown
    // here. The returned pointer leads into the session's map and lasts until that entry is
    // erased.
    if (known == session.files_on_disk().end() || !same_path_lexically(known->second.path, path)) return nullptr;
    return &known->second;
}

// Something replaced, wrote or touched the file since; a file that is gone loses nothing.
bool stamp_moved(const KnownFile& known) {
    const std::optional<DiskStamp> now = disk_stamp(known.path);
    return now && *now != known.stamp;
}

}  // namespace

void remember_part_file(DocumentSession& session, const std::filesystem::path& path,
                        const std::optional<DiskStamp>& stamp, Document as_on_disk, KnownBy by) {
    remember(session, DocumentKind::Part, path, stamp, std::move(as_on_disk), by);
}

void remember_assembly_file(DocumentSession& session, const std::filesystem::path& path,
                            const std::optional<DiskStamp>& stamp, AssemblyDoc as_on_disk, KnownBy by) {
    remember(session, DocumentKind::Assembly, path, stamp, std::move(as_on_disk), by);
}

void remember_drawing_file(DocumentSession& session, const std::filesystem::path& path,
                           const std::optional<DiskStamp>& stamp, DrawingDocument as_on_disk, KnownBy by) {
    remember(session, DocumentKind::Drawing, path, stamp, std::move(as_on_disk), by);
}

void accept_file_on_disk(DocumentSession& session, DocumentKind kind, const std::filesystem::path& path) {
    const auto known = session.files_on_disk().find(kind);
    if (known == session.files_on_disk().end() || !same_path_lexically(known->second.path, path)) return;
    // If the file has vanished the record stays as it was. The remembered document is kept as
    // well, so a further change after this moment moves the stamp again and is judged anew.
    if (const std::optional<DiskStamp> now = disk_stamp(path)) {
        known->second.stamp = *now;
        known->second.written = false;  // the file as it is now is someone else's
    }
}

bool file_changed_on_disk(const DocumentSession& session, DocumentKind kind, const std::filesystem::path& path) {
    const KnownFile* known = known_file(session, kind, path);
    // The order matters for cost: the document is loaded from disk last, once the record exists
    // and its stamp has moved.
    return known && stamp_moved(*known) && disk_document_differs(session, kind, *known);
}

namespace {

// A file the tab does not know: replaced only as the save found it when it began.
std::function<bool()> unchanged_since_now(const std::filesystem::path& target) {
    // `before` is taken when the check is made, not when it runs. Two empty stamps are equal, so a
    // name that was free and still is passes; a file that appeared or disappeared in between
    // fails.
    return [target, before = disk_stamp(target)] { return disk_stamp(target) == before; };
}

}  // namespace

std::function<bool()> replace_check(const DocumentSession& session, DocumentKind kind,
                                    const std::filesystem::path& target) {
    // The returned check holds the session by reference, so the session must outlive it. It looks
    // the record up again when run, using the tab's state at that time.
    if (!known_file(session, kind, target)) return unchanged_since_now(target);
    return [&session, kind, target] { return !file_changed_on_disk(session, kind, target); };
}

std::function<bool()> assembly_replace_check(const DocumentSession& session, const std::filesystem::path& target,
                                             std::shared_ptr<const AssemblyDoc> writing) {
    const KnownFile* found = known_file(session, DocumentKind::Assembly, target);
    if (!found) return unchanged_since_now(target);
    // The record is copied, sharing its document by `shared_ptr`, so changes to the session's map
    // after this point do not reach the check. `writing` must not be null, as it is dereferenced
    // once the stamp has moved.
    return [known = *found, writing = std::move(writing)] {
        if (!stamp_moved(known)) return true;
        return !documents_differ(
            known.path, *writing, known_document<AssemblyDoc>(known),
            [](const std::filesystem::path& p) { return load_assembly_file(p); },
            [](const AssemblyDoc& d) { return fingerprint_assembly(d); });
    };
}

std::expected<CheckedSave, CadError> write_tab_file(AutosaveGuard& guard, std::string_view text,
                                                    const std::filesystem::path& target,
                                                    const std::function<bool()>& may_replace) {
    // The lock spans both the write and the generation step, so no holder of this mutex can see
    // the new file with the old count. A failed or held save leaves the generation alone.
    std::lock_guard lock(guard.mutex);
    auto saved = write_file_atomically_checked(text, target, may_replace);
    if (saved && !saved->held) guard.generation.fetch_add(1);
    return saved;
}

std::optional<std::string> tab_that_wrote_file(const AppState& app, const DocumentSession& tab,
                                               const std::filesystem::path& path) {
    const std::optional<DiskStamp> now = disk_stamp(path);
    if (!now) return std::nullopt;
    for (std::size_t i = 0; i < tab_count(app); ++i) {
        const DocumentSession* other = session_of_tab(app, i);
        if (!other || other->id == tab.id) continue;
        // The stamp must match as well as the path: once anything else rewrites the file, the
        // tab's earlier write no longer explains what is there, and no tab is named. The first
        // match in tab order wins.
        for (const auto& [kind, known] : other->files_on_disk())
            if (known.written && known.stamp == *now && same_path_lexically(known.path, path))
                return session_tab_title(*other);
    }
    return std::nullopt;
}

std::string hold_save_over_changed_file(AppState& app, const DocumentSession& tab, DocumentKind kind,
                                        const std::filesystem::path& target) {
    std::optional<std::string> writer = tab_that_wrote_file(app, tab, target);
    // The prompt stores the tab's id rather than a reference to it, and replaces a prompt already
    // set. `writer` is copied in because the message below still needs it.
    app.file_changed_prompt = FileChangedPrompt{FileChangedPrompt::Purpose::Save, kind, target, tab.id, writer};
    if (writer)
        return "Not saved: " + target.string() + " was saved from the " + *writer +
               " tab after this tab read or wrote it";
    return "Not saved: " + target.string() + " was changed by another program";
}

}  // namespace cad::ui
