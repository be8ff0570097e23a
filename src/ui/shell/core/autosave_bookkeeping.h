#pragma once
// The bookkeeping that keeps a tab's autosave backups consistent with what has been saved or
// thrown away: which backup files a save makes obsolete, which a discard deletes, and the stamp
// that names a new untitled backup.
//
// Called on the user-interface thread by the save operations, the close prompts and crash
// recovery. Each function works on one session (the live one is AppState itself); deleting a
// file never fails visibly: the outcome is logged under "ui::app_state". A discard raises the
// session's autosave generation under its guard, so a writer thread holding bytes serialised
// before the discard writes nothing.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/user_files.h"
#include "ui/state/document_session.h"

namespace cad::ui {

// After a document of `kind` was saved to `saved_path`: forgets the untitled backup recorded for
// that kind and deletes its file, unless that file is the saved file itself.
void forget_autosave_after_save(DocumentSession& session, DocumentKind kind, const std::filesystem::path& saved_path);

// Throws the session's backups of the given kinds away (closing without saving, recovering into
// the tab): raises the autosave generation, forgets the recorded backups and deletes their files,
// except the file the document was restored from.
void discard_autosave_backup(DocumentSession& session, const std::vector<DocumentKind>& kinds);

// Removes a backup file. A backup that is already gone is silent; another failure logs a warning
// "failed to delete autosave backup"; a removal logs "deleted autosave backup".
void delete_autosave_backup(const std::filesystem::path& backup);

// Deletes the backup that lies beside a document: the document's path with ".autosave" appended.
void delete_document_autosave(const std::filesystem::path& document);

// After the live document was saved: its revision becomes the saved one and a backup it was
// restored from is deleted, unless that backup is the saved file itself; the autosave timer
// restarts. In assembly mode the assembly counts, in drawing mode the drawing, else the part.
void remove_recovered_autosave(DocumentSession& session);

}  // namespace cad::ui
