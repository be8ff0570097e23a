#pragma once
// Which untitled backups in an autosave folder the running instances of the program still need.
//
// Each instance that writes into a folder holds an advisory lock (flock) on its own file
// "instance-{pid}-{random}.lock" there for the rest of its life, and publishes the names of the
// backups it protects in "instance-{pid}-{random}.keep" beside it. A lock that can be taken
// belongs to an instance that died: its two files are removed. The lock is taken under the hidden
// name ".instance-{pid}-{random}.lock-new" first; an instance that died before renaming it leaves
// that name behind, which the sweep of dead temporaries removes. Called on writer threads; the
// functions are safe to call from several threads at once.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cad {

// Publishes the file names of the protected paths that lie directly in `folder` as this
// instance's list; a list published by a later call of this process is never replaced by an
// earlier one (`sequence` orders the calls).
void publish_instance_keep_list(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& protect,
                                std::uint64_t sequence);

// The file names that the other running instances protect in `folder`; clears away the files of
// dead instances.
std::set<std::string> names_kept_by_other_instances(const std::filesystem::path& folder);

// Whether `file_name` is the hidden name an instance takes its lock under before renaming it into
// place: ".instance-{decimal pid}-{16 hex digits}.lock-new".
bool is_instance_lock_temporary(std::string_view file_name);

// Removes the hidden locks of instances that died before renaming theirs into place (their lock
// can be taken); answers how many went.
std::size_t remove_dead_instance_lock_temporaries(const std::filesystem::path& folder);

}  // namespace cad
