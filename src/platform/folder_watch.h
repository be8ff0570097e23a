#pragma once
// The system's reports of changes in one folder (files made, written, renamed in or out, removed),
// for a thread that waits for a file to change instead of looking at it every frame. Where the
// system gives no reports, waiting is a plain sleep of the time given, after which the waiter
// looks for itself.
//
// One thread waits on a watch at a time; made and dropped on that thread.

#include <chrono>
#include <filesystem>

namespace cad::platform {

class FolderWatch {
public:
    explicit FolderWatch(const std::filesystem::path& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Waits until the folder reports a change or `limit` passes; true when it reported one.
    bool wait(std::chrono::milliseconds limit);
    [[nodiscard]] bool reports() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace cad::platform
