#include "ui/state/file_on_disk.h"

#include "cad_core/bounded_read.h"
#include "document/undo.h"
#include "file_io/assembly_file.h"
#include "file_io/drawing_file.h"
#include "file_io/fingerprint.h"
#include "file_io/part_file.h"
#include "ui/state/app_state.h"
#include "ui/state/drawing_mode_state.h"
#include "ui/state/drawing_tab_files.h"

namespace cad::ui {

namespace {

// The file's document against the tab's own and the one it last read or wrote (as far as its
// history still holds it), by fingerprint: a file holding either lost nothing of anyone's.
template <class Doc, class Load, class Fingerprint>
bool documents_differ(const std::filesystem::path& path, const Doc& mine, const Doc* known, Load load,
                      Fingerprint fingerprint) {
    auto theirs = load(path);
    if (!theirs) return true;  // unreadable here: not a document the tab holds
    auto on_disk = fingerprint(*theirs);
    if (!on_disk) return true;
    for (const Doc* doc : {&mine, known}) {
        if (!doc) continue;
        auto print = fingerprint(*doc);
        if (print && *print == *on_disk) return false;
    }
    return true;
}

// The file's document is neither the one the tab would write there nor the one it last read or
// wrote there.
bool disk_document_differs(const AppState& state, DocumentKind kind, const std::filesystem::path& path) {
    switch (kind) {
        case DocumentKind::Part:
            return documents_differ(
                path, state.part, document_at_revision(state.part_history, state.part, state.part_saved_revision),
                [](const std::filesystem::path& p) { return load_part_file(p); },
                [](const Document& d) { return fingerprint_part(d); });
        case DocumentKind::Assembly:
            return documents_differ(
                path, state.assembly,
                document_at_revision(state.assembly_history, state.assembly, state.assembly_saved_revision),
                [](const std::filesystem::path& p) { return load_assembly_file(p); },
                [](const AssemblyDoc& d) { return fingerprint_assembly(d); });
        case DocumentKind::Drawing: {
            if (!state.drawing_mode) return true;
            auto bytes = read_file_bounded(path, kDocumentReadLimit);
            if (!bytes) return true;
            const DrawingModeState& mode = *state.drawing_mode;
            const auto holds = [&](const DrawingDocument& drawing) {
                auto text = prepare_drawing_for_save(drawing, path);
                return text && *text == *bytes;
            };
            return !holds(collect_drawing_sheets(mode)) && !(mode.baseline && holds(*mode.baseline));
        }
    }
    return true;
}

}  // namespace

void remember_file_on_disk(DocumentSession& session, DocumentKind kind, const std::filesystem::path& path,
                           const std::optional<DiskStamp>& stamp) {
    if (stamp) {
        session.files_on_disk[kind] = KnownFile{path, *stamp};
    } else {
        session.files_on_disk.erase(kind);
    }
}

bool file_changed_on_disk(const AppState& state, DocumentKind kind, const std::filesystem::path& path) {
    const auto known = state.files_on_disk.find(kind);
    if (known == state.files_on_disk.end() || !same_path_lexically(known->second.path, path)) return false;
    const std::optional<DiskStamp> now = disk_stamp(path);
    if (!now || *now == known->second.stamp) return false;
    return disk_document_differs(state, kind, path);
}

}  // namespace cad::ui
