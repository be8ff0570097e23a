#pragma once
// The one writer of every output file: the new content goes into a temporary file beside the
// target, is forced to the device, and is renamed over the target, so the target always holds
// either its whole old content or the whole new content. Callable from any thread.
//
// A temporary is held under an advisory lock (flock) from its creation until it has been renamed
// or removed. Before its rename, a write removes the temporaries of the same target whose lock it
// can take: those were left by a saver that died mid-write, and a live one is never touched.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "cad_core/error.h"
#include "platform/user_files.h"

namespace cad {

// Errors are CadError::Io with the failing step's system error; the text names the target and
// the step: "cannot save {target}: {step} failed: {system message}". A target holding a NUL fails
// at the creation step with "the path holds a NUL character" and touches nothing. Creates no
// folders.
//
// A target that is a symbolic link is saved into the file its links lead to (the temporary
// beside that file, renamed over it), and the links stay. Refused before anything is made, with
// "cannot save {target}: " and the reason: a link to nothing ("it is a symbolic link to {to},
// which does not exist"), links in a loop ("it is a symbolic link in a loop of links, which
// leads to no file"), and a file name longer than its folder takes ("the file name is too long
// ({n} bytes; this folder takes names of at most {max} bytes)", the system's too-long code).
std::expected<void, CadError> write_file_atomically(std::string_view bytes, const std::filesystem::path& target);

// A save that replaces its target only while the target is as the caller last saw it, which
// `may_replace` tells: it runs once the new content is on the device, just before the rename.
// From before that check until the stamp of the renamed file is taken, the save holds an advisory
// lock (flock) on the target's folder that every checked save takes, in this process and in any
// other: two saves of one file can never both find it unchanged and both replace it, the second
// checks the file the first one wrote. A check that answers false abandons the save (the
// temporary goes, the target is left alone) and the result says it was held. A folder that takes
// no lock (a file system without flock) is saved into unlocked. The rest is write_file_atomically.
struct CheckedSave {
    bool held = false;
    // The file renamed into place as it was before any other checked save could replace it.
    std::optional<DiskStamp> stamp;
};
std::expected<CheckedSave, CadError> write_file_atomically_checked(std::string_view bytes,
                                                                   const std::filesystem::path& target,
                                                                   const std::function<bool()>& may_replace);

// The same save for a writer that only knows how to write to a named file: `writer` gets a name
// of the temporary's own descriptor (under /proc/self/fd, so no other file can be slipped in
// under that name while it writes) and answers whether it wrote the whole content. A writer that
// answers false fails the save with the write step, and the target is left alone. Meant for
// exports the document can make again: the content reaches the device before the rename, so a
// crash still leaves the whole old or the whole new file, but the rename itself is left to the
// system to record (a crash just after the save may find the old file). Needs
// atomic_write_by_name_available().
//
// `alongside` fits the caller's own work into the save: `prepare` runs on the calling thread
// before the temporary is made and `writer` runs (an export's transfer, which writes no byte
// yet); one that answers false abandons the save, which then fails with the step "preparing the
// content" and leaves the target alone. `while_flushing` runs once the whole content is on its
// way to the device and before the save waits for it (the place to free what the writing
// needed). Either may be empty. A save starts no thread unless the file it replaces is large.
struct AlongsideSave {
    std::function<bool()> prepare{};
    std::function<void()> while_flushing{};
};
std::expected<void, CadError> write_file_atomically_by(const std::filesystem::path& target,
                                                       const std::function<bool(const std::filesystem::path&)>& writer,
                                                       const AlongsideSave& alongside = {});
// Whether this system names open descriptors as files (/proc/self/fd).
bool atomic_write_by_name_available();

// For a writer that writes only by name into a folder it does not trust (files written beside a
// file the user chose): a new empty file of a unique name beside `target`, made with O_EXCL and
// O_NOFOLLOW so that nothing else stands under that name, for the writer to save into.
// place_staged_file then renames it over `target` and forces the folder to the device; a rename
// replaces whatever has the target's name (a link itself, never the file a link leads to). On a
// failure the staged file is removed. Errors as write_file_atomically's, naming `target`.
std::expected<std::filesystem::path, CadError> make_staging_file(const std::filesystem::path& target);
std::expected<void, CadError> place_staged_file(const std::filesystem::path& staged,
                                                const std::filesystem::path& target);

// folder / file_name when nothing exists there; otherwise the "already exists" refusal.
std::expected<std::filesystem::path, CadError> ensure_target_absent(const std::filesystem::path& folder,
                                                                    const std::filesystem::path& file_name);

// The longest file name most file systems take, used where a folder does not say its own.
inline constexpr std::size_t kDefaultNameMax = 255;

// The temporary path of a write for `target` in this process with the write's `counter` and a
// random `suffix`: ".{name}.tmp{pid}-{counter}-{suffix as 16 hex digits}" in the target's
// folder. The suffix keeps the name unguessable and apart from a dead process of the same pid.
// When that would be longer than `name_max`, the folder's longest name, the target's name is
// cut so that the temporary is exactly `name_max` bytes long.
std::filesystem::path atomic_temp_path(const std::filesystem::path& target, unsigned long long counter,
                                       std::uint64_t suffix, std::size_t name_max = kDefaultNameMax);

// Whether `file_name` is a temporary of a write to a target named `target_name`, as written by
// any process (also without the random suffix, as earlier builds named them, and cut to
// `name_max` bytes for a long target name).
bool is_atomic_temp_name(std::string_view file_name, std::string_view target_name,
                         std::size_t name_max = kDefaultNameMax);

// Removes from `folder` the temporaries of every write, whatever its target, whose lock can be
// taken: their writers died mid-write. A live write's temporary, and anything not named as a
// temporary, stays. Answers how many were removed.
std::size_t remove_dead_temporaries(const std::filesystem::path& folder);

// The same sweep for files that other writers make and hold locked the same way until they are
// renamed or removed: the regular files of `folder` whose names `is_temporary` accepts and whose
// lock can be taken go. Answers how many were removed.
std::size_t remove_unlocked_files(const std::filesystem::path& folder,
                                  const std::function<bool(std::string_view)>& is_temporary);

// The source of the random suffixes (the kernel's random source by default). Tests put a fixed
// sequence in its place to make names clash; returns the source it replaces.
using TempSuffixSource = std::uint64_t (*)();
TempSuffixSource set_temp_suffix_source(TempSuffixSource source);

}  // namespace cad
