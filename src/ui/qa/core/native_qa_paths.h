#pragma once
// The test mode's path rules: the process's temporary root in canonical form, the
// component-by-component "lies below" test that every write of the harness and every scratch
// document check makes against it, and the display text of a path in answers and error texts.
// Start-up, the command channel and the verbs call these on the user-interface thread; they
// resolve paths but never create or change anything.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace cad::ui {

// The process's temporary directory (TMPDIR, else /tmp) resolved to its canonical form, or
// "resolve process temporary root: {}" with the system's error text.
std::expected<std::filesystem::path, std::string> process_temp_root();

// True when `path` begins with every component of `base`, compared component by component as
// bytes ("/tmp/ab" does not start with "/tmp/a"; `base` itself qualifies). Both are taken as
// given: callers compare canonical forms.
bool path_starts_with(const std::filesystem::path& path, const std::filesystem::path& base);

// The folder, resolved to its canonical form, lies below the temporary root (the root itself
// counts). False when the folder or the root cannot be resolved.
bool folder_below_temp_root(const std::filesystem::path& folder);

// The canonical form of `folder` or, when it cannot be resolved, of the nearest folder above it
// that can; nothing when none can.
std::optional<std::filesystem::path> nearest_canonical_folder(const std::filesystem::path& folder);

// A path as answers and texts show it: bytes that are not UTF-8 become U+FFFD, and a verbatim
// drive prefix ("\\?\" before "C:") is dropped; every other text comes back unchanged.
std::string to_string_display(const std::filesystem::path& path);

}  // namespace cad::ui
