#pragma once
// Where the per-user files live (templates, recent files, autosave backups) and how backups are
// named, listed and compared. Path builders only build paths (the backup beside a document
// follows the document's links); nothing here creates a folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cad {

// Document kinds as the autosave names use them: 0 part, 1 assembly, 2 drawing.
enum class DocumentKind : std::uint8_t { Part = 0, Assembly = 1, Drawing = 2 };
std::string_view document_extension(DocumentKind kind);  // "cadpart", "cadasm", "caddraw"

// The data folder for a value of APPDATA (absolute values are used as given; otherwise the
// per-user data root), joined with "cad".
std::filesystem::path user_data_dir(const std::optional<std::string>& appdata);
std::filesystem::path templates_dir(const std::optional<std::string>& appdata);
std::filesystem::path recent_files_path(const std::optional<std::string>& appdata);
std::filesystem::path autosave_dir(const std::optional<std::string>& appdata);

// The template file for a name the user chose: always inside the templates folder.
std::filesystem::path template_display_name(const std::filesystem::path& templates_folder,
                                            const std::filesystem::path& chosen);
// The .cadpart files of a folder (extension compared without ASCII case), sorted by path bytes.
std::vector<std::filesystem::path> list_directory_sorted(const std::filesystem::path& folder);

// "bracket.cadpart" -> "bracket.cadpart.autosave" beside it; for a document that is a symbolic
// link, beside the file the link leads to. A name that ".autosave" would take past the 255 bytes
// a folder allows is shortened: its start, "~", a hash of the whole name, its extension and
// ".autosave".
std::filesystem::path autosave_path_for(const std::filesystem::path& document);
// folder / "unsaved-{id}.{ext}".
std::filesystem::path unsaved_autosave_path(const std::filesystem::path& folder, unsigned __int128 id,
                                            DocumentKind kind);
// Milliseconds since 1970, strictly increasing within the process.
std::uint64_t next_autosave_id();
std::string autosave_id_text(unsigned __int128 id);
// The unsaved-{id}.{ext} backups of a folder, highest id first.
std::vector<std::filesystem::path> list_unsaved_autosaves(const std::filesystem::path& folder);

struct RecoveryCandidate {
    std::filesystem::path autosave_path;
    std::optional<std::filesystem::path> document_path;  // none for an untitled backup
    friend bool operator==(const RecoveryCandidate&, const RecoveryCandidate&) = default;
};
// Untitled backups, then backups of the given documents and of the documents in the backup
// index, each when it is not older than its document; one per backup path; newest backup first.
std::vector<RecoveryCandidate> recovery_candidates(const std::filesystem::path& autosave_folder,
                                                   const std::vector<std::filesystem::path>& documents);

// The index of the documents whose backups this program wrote beside them, so that recovery
// finds those backups whatever the recent-files list still holds: one small file per document in
// the folder "documents" of the autosave folder, named by a hash of the document's path and
// holding that path. One file per document keeps two running instances from overwriting each
// other's entries.
std::filesystem::path autosave_index_dir(const std::filesystem::path& autosave_folder);
std::filesystem::path autosave_index_entry(const std::filesystem::path& autosave_folder,
                                           const std::filesystem::path& document);
// The documents of the index whose backup still exists, in the order of their entries' names.
std::vector<std::filesystem::path> indexed_autosave_documents(const std::filesystem::path& autosave_folder);

// Which file a name leads to and how it looks from outside: its device and inode, its size, and
// when its content and its status last changed (nanoseconds). Any write, replacement, touch or
// change of mode by any program gives the name another stamp; reading it reads no content.
struct DiskStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    friend bool operator==(const DiskStamp&, const DiskStamp&) = default;
};
// The stamp of the file `path` names now (links followed); none when it cannot be read.
std::optional<DiskStamp> disk_stamp(const std::filesystem::path& path);

// Equal component by component, else equal after resolving both to canonical paths.
bool paths_equal(const std::filesystem::path& a, const std::filesystem::path& b);
// The component comparison alone.
bool same_path_lexically(const std::filesystem::path& a, const std::filesystem::path& b);
// The path as text, each byte that is not part of UTF-8 shown as U+FFFD (listings, labels).
std::string lossy_path_text(const std::filesystem::path& path);
// The last component of the path as text (lossy_path_text), or the whole path when it has none.
std::string path_display_name(const std::filesystem::path& path);
// Equal texts when ASCII letters are compared without case (extensions, path texts).
bool ascii_equal_ignore_case(std::string_view a, std::string_view b);

}  // namespace cad
