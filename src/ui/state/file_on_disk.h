#pragma once
// Whether another program changed a tab's document file since the tab last read or wrote it. A
// save over such a file asks first, and opening it again offers to reload it (the "File Changed
// on Disk" prompt, close_prompts.h); open and save record what the file looked like afterwards.
// UI thread, on the live tab (the check of an assembly written off the frame excepted).
//
// A save asks just before its rename, while it holds the save lock of the file's folder that
// every instance of the program takes (write_file_atomically_checked): another instance saving
// the same file at the same moment either finished before, and then this save finds its file and
// is held, or waits and finds this one's.
//
// While nothing happened the test costs one look at the file's stamp (identity, size and times;
// no content is read). Only a changed stamp makes it read the file, and the file counts as
// changed only when its document is neither the one the tab holds nor the one the file held
// when the tab last read or wrote it (kept with the stamp, so that an undo past the save, a
// later edit or what the tab changed in a document as it came in does not count): parts and
// assemblies compared by their fingerprints, whatever the formatting, drawings by the file text
// a save would write. A file that was touched, or written again with the same document, is no
// reason to ask.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "document/assembly_doc.h"
#include "document/document.h"
#include "platform/atomic_file.h"
#include "platform/user_files.h"

namespace cad {
struct AutosaveGuard;
struct DrawingDocument;
}  // namespace cad

namespace cad::ui {

struct AppState;
struct DocumentSession;

// A document file as the tab last read or wrote it: its stamp, and the document it held then
// (of the file's kind; none when it was not kept), which a file only touched since still holds
// whatever the tab did after.
struct KnownFile {
    std::filesystem::path path;
    DiskStamp stamp;
    bool written = false;  // the tab wrote the file, rather than read it
    std::variant<std::monostate, std::shared_ptr<const Document>, std::shared_ptr<const AssemblyDoc>,
                 std::shared_ptr<const DrawingDocument>>
        document;
};

// After the tab read `path` (the stamp taken before reading), or wrote it (the stamp of the file
// it renamed into place); the document is the one the file held then, before the tab changed
// anything in it. No stamp leaves nothing to compare with.
enum class KnownBy : std::uint8_t { Reading = 0, Writing = 1 };
void remember_part_file(DocumentSession& session, const std::filesystem::path& path,
                        const std::optional<DiskStamp>& stamp, Document as_on_disk, KnownBy by);
void remember_assembly_file(DocumentSession& session, const std::filesystem::path& path,
                            const std::optional<DiskStamp>& stamp, AssemblyDoc as_on_disk, KnownBy by);
void remember_drawing_file(DocumentSession& session, const std::filesystem::path& path,
                           const std::optional<DiskStamp>& stamp, DrawingDocument as_on_disk, KnownBy by);

// The user saw that the file changed and chose to write over it: the file's stamp as it is now
// counts as known, so that the save goes through.
void accept_file_on_disk(DocumentSession& session, DocumentKind kind, const std::filesystem::path& path);

// Whether `path`, the tab's own file of `kind`, holds another document than the tab's since the
// tab last read or wrote it. False for a file the tab never read or wrote, for one that is gone
// (writing it loses nothing), and for one whose stamp is unchanged.
bool file_changed_on_disk(const DocumentSession& session, DocumentKind kind, const std::filesystem::path& path);

// What a save of the tab's document of `kind` over `target` asks just before it replaces the file,
// under the save lock every instance of the program takes (write_file_atomically_checked), made
// when the save begins. Over the tab's own file: true unless the file holds another document than
// the tab's since the tab last read or wrote it. Over a file the tab never read or wrote (a Save
// As): true while the file is as the save found it when it began, there or not, so that two saves
// onto one new name at once do not both take it. The first reads the tab (a save on the UI
// thread, used at once); the second is for an assembly written off the frame and compares with
// the copy being written, holding nothing of the tab.
std::function<bool()> replace_check(const DocumentSession& session, DocumentKind kind,
                                    const std::filesystem::path& target);
std::function<bool()> assembly_replace_check(const DocumentSession& session, const std::filesystem::path& target,
                                             std::shared_ptr<const AssemblyDoc> writing);

// `text` written over `target` while holding the tab's autosave guard, replacing the file only
// when `may_replace` agrees; a save that wrote counts in the guard's generation, so that a backup
// serialised before it is never written after it. Held: nothing written.
std::expected<CheckedSave, CadError> write_tab_file(AutosaveGuard& guard, std::string_view text,
                                                    const std::filesystem::path& target,
                                                    const std::function<bool()>& may_replace);

// A save of `tab` over `target` held because the file changed: the prompt asks whether to
// overwrite the other version, and the answer is what the status line says of the held save:
// "Not saved: {path} was changed by another program", or, when another tab of this program wrote
// the file as it is now, "Not saved: {path} was saved from the {tab} tab after this tab read or
// wrote it".
std::string hold_save_over_changed_file(AppState& app, const DocumentSession& tab, DocumentKind kind,
                                        const std::filesystem::path& target);

// The title of a tab other than `tab` that wrote `path` as it is on disk now; none when no tab did.
std::optional<std::string> tab_that_wrote_file(const AppState& app, const DocumentSession& tab,
                                               const std::filesystem::path& path);

}  // namespace cad::ui
