#pragma once
// Whether another program changed a tab's document file since the tab last read or wrote it. A
// save over such a file asks first, and opening it again offers to reload it (the "File Changed
// on Disk" prompt, close_prompts.h); open and save record what the file looked like afterwards.
// UI thread, on the live tab.
//
// While nothing happened the test costs one look at the file's stamp (identity, size and times;
// no content is read). Only a changed stamp makes it read the file, and the file counts as
// changed only when its document is neither the one the tab holds nor the one it last read or
// wrote there (its saved state, as the undo history still holds it): parts and assemblies
// compared by their fingerprints, whatever the formatting, drawings by the file text a save
// would write. A file that was touched, or written again with the same document, is no reason
// to ask.

#include <filesystem>
#include <optional>

#include "platform/user_files.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// After the tab read `path` as its document of `kind` (the stamp taken before reading), or wrote
// that document there (the stamp taken after writing). No stamp leaves nothing to compare with.
void remember_file_on_disk(DocumentSession& session, DocumentKind kind, const std::filesystem::path& path,
                           const std::optional<DiskStamp>& stamp);

// Whether `path`, the tab's own file of `kind`, holds another document than the tab's since the
// tab last read or wrote it. False for a file the tab never read or wrote, for one that is gone
// (writing it loses nothing), and for one whose stamp is unchanged.
bool file_changed_on_disk(const AppState& state, DocumentKind kind, const std::filesystem::path& path);

}  // namespace cad::ui
