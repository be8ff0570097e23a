#pragma once
// Whether another program changed a tab's document file since the tab last read or wrote it. A
// save over such a file asks first, and opening it again offers to reload it (the "File Changed
// on Disk" prompt, close_prompts.h); open and save record what the file looked like afterwards.
// UI thread, on the live tab.
//
// While nothing happened the test costs one look at the file's stamp (identity, size and times;
// no content is read). Only a changed stamp makes it read the file, and the file counts as
// changed only when its document is neither the one the tab holds nor the one the file held
// when the tab last read or wrote it (kept with the stamp, so that an undo past the save, a
// later edit or what the tab changed in a document as it came in does not count): parts and
// assemblies compared by their fingerprints, whatever the formatting, drawings by the file text
// a save would write. A file that was touched, or written again with the same document, is no
// reason to ask.

#include <filesystem>
#include <optional>
#include <string>

#include "document/assembly_doc.h"
#include "document/document.h"
#include "platform/user_files.h"

namespace cad {
struct DrawingDocument;
}

namespace cad::ui {

struct AppState;
struct DocumentSession;

// After the tab read `path` (the stamp taken before reading), or wrote it (the stamp taken after
// writing); the document is the one the file held then, before the tab changed anything in it.
// No stamp leaves nothing to compare with.
void remember_part_file(DocumentSession& session, const std::filesystem::path& path,
                        const std::optional<DiskStamp>& stamp, Document as_on_disk);
void remember_assembly_file(DocumentSession& session, const std::filesystem::path& path,
                            const std::optional<DiskStamp>& stamp, AssemblyDoc as_on_disk);
void remember_drawing_file(DocumentSession& session, const std::filesystem::path& path,
                           const std::optional<DiskStamp>& stamp, DrawingDocument as_on_disk);

// The user saw that the file changed and chose to write over it: the file's stamp as it is now
// counts as known, so that the save goes through.
void accept_file_on_disk(DocumentSession& session, DocumentKind kind, const std::filesystem::path& path);

// Whether `path`, the tab's own file of `kind`, holds another document than the tab's since the
// tab last read or wrote it. False for a file the tab never read or wrote, for one that is gone
// (writing it loses nothing), and for one whose stamp is unchanged.
bool file_changed_on_disk(const DocumentSession& state, DocumentKind kind, const std::filesystem::path& path);

// Before a save over `target`, the tab's own file of `kind`: when another program changed it,
// nothing is to be written and the prompt asks whether to overwrite the other program's version;
// the answer is what the status line says of the held save ("Not saved: {path} was changed by
// another program").
std::optional<std::string> hold_save_over_changed_file(AppState& state, DocumentKind kind,
                                                       const std::filesystem::path& target);

}  // namespace cad::ui
