#pragma once
// A folder of the test mode held by its descriptor from the moment it was checked. Every file the
// test mode reads or writes in its directory (commands, answers, the log, "ready.json",
// "failure.txt", screenshots and camera records) is reached through the descriptor (openat and its
// kin), so a rename of the folder or of a folder above it after the check cannot lead them into
// another folder; the path is kept for texts only. Files are made new, never through a link at
// their name. UI thread; the command watcher's thread only lists the folder.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cad::ui {

class QaFolder {
public:
    QaFolder() = default;
    ~QaFolder();
    QaFolder(QaFolder&& other) noexcept;
    QaFolder& operator=(QaFolder&& other) noexcept;
    QaFolder(const QaFolder&) = delete;
    QaFolder& operator=(const QaFolder&) = delete;

    // The folder at `path` as it is now, without checks; "open {path}: {error}".
    static std::expected<QaFolder, std::string> open(const std::filesystem::path& path);

    // `folder` (canonical, below the canonical temporary `root`) reached from the root one folder
    // at a time, each opened through the one above it without following links, and every folder
    // below the root checked on the way as it was opened: this user's, and closed to writes by
    // other users (a group may write only when it is this user's own). The root itself is checked
    // when `folder` is the root. The first folder that fails, or that cannot be opened, is the
    // error.
    static std::expected<QaFolder, std::filesystem::path> open_private(const std::filesystem::path& folder,
                                                                       const std::filesystem::path& root);

    // The folder `name` inside this one, made (mode 0700) when missing; a link there is refused.
    // "create {path}: {error}".
    std::expected<QaFolder, std::string> open_child(std::string_view name) const;

    const std::filesystem::path& path() const { return path_; }
    int descriptor() const { return fd_; }
    // The same folder under the name the system gives the held descriptor (/proc/self/fd/N), for
    // the calls that take only a path.
    std::filesystem::path descriptor_path() const;

    // This user's, with no permission for anyone else (mode 0700).
    bool is_private_to_user() const;

    // `name` is a regular file here (links followed, as the driver may link a command file).
    bool holds_regular_file(std::string_view name) const;
    // The names in the folder, or none when it cannot be listed.
    std::optional<std::vector<std::string>> names() const;

    // `name` opened as a new file for writing (mode 0600); a leftover of that name is removed
    // first, a link as a link. The descriptor, or -1 with errno set.
    int open_new(std::string_view name) const;
    // `text` written to a new file "{name}.tmp" and renamed over `name`. "write {tmp path}: {}",
    // "rename to {path}: {}".
    std::expected<void, std::string> write_replacing(std::string_view name, std::string_view text) const;
    // Renames `from` over `to` (errno on failure); removes `name` (failures ignored).
    bool rename(std::string_view from, std::string_view to) const;
    void remove(std::string_view name) const;
    // Appends `bytes` to `name`, made (mode 0600) when missing; never fails.
    void append(std::string_view name, std::string_view bytes) const;
    // The whole of `name` as UTF-8 text, at most `limit` bytes; the error is the reader's text.
    std::expected<std::string, std::string> read_text(std::string_view name, std::uint64_t limit) const;

private:
    QaFolder(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    std::filesystem::path path_;
};

}  // namespace cad::ui
