/*
 * Turns a fatal condition into a line in the panic log and a report on standard error, then
 * aborts. fatal and the terminate handler share report_panic, which returns, so each calls
 * std::abort itself. The log path is shared without a lock, so it must be installed before other
 * threads can panic.
 */
#include "cad_core/fatal.h"

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "cad_core/build_info.h"
#include "cad_core/private_dirs.h"

namespace cad {

namespace {

// Set once at start-up before any other thread exists; read by whichever thread panics.
std::filesystem::path& panic_log_path() {
    static std::filesystem::path path;
    return path;
}

long long unix_now() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    return secs < 0 ? 0 : static_cast<long long>(secs);
}

// A failed open or write is dropped silently; report_panic still writes to standard error
// afterwards.
void append_panic_line(const std::string& line) {
    const auto& path = panic_log_path();
    if (path.empty()) return;
    if (path.has_parent_path()) (void)create_private_directories(path.parent_path());
    // O_APPEND places each write at the current end of the file; the mode applies only when the
    // file is created.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::string with_newline = line + "\n";
    // One write per line, so simultaneous panics do not interleave within a line.
    [[maybe_unused]] auto n = ::write(fd, with_newline.data(), with_newline.size());
    ::close(fd);
}

[[noreturn]] void terminate_handler() {
    std::string message = "non-string panic";
    // There is no current exception when std::terminate was called directly. The default message
    // then stays, as it does for a thrown type not derived from std::exception.
    if (auto ex = std::current_exception()) {
        try {
            std::rethrow_exception(ex);
        } catch (const std::exception& e) {
            message = e.what();
        } catch (...) {}
    }
    report_panic(message, "std::terminate:0:0");
    std::abort();
}

}  // namespace

std::string panic_log_line(long long unix_seconds, std::string_view location, std::string_view message) {
    // Works on a copy, because report_panic prints the original message with its line breaks to
    // standard error.
    std::string sanitised(message);
    for (char& c : sanitised)
        if (c == '\n' || c == '\r') c = ' ';
    std::string line = "unix=" + std::to_string(unix_seconds) + " version=" + std::string(kProgramVersion) +
                       " sha=" + std::string(source_revision()) + " panic at " + std::string(location) + ": " +
                       sanitised;
    return line;
}

void report_panic(std::string_view message, std::string_view location) {
    append_panic_line(panic_log_line(unix_now(), location, message));
    std::string report = "panicked at " + std::string(location) + ":\n" + std::string(message) + "\n";
    [[maybe_unused]] auto n = ::write(STDERR_FILENO, report.data(), report.size());
}

void fatal(std::string_view message, std::source_location where) {
    std::string location =
        std::string(where.file_name()) + ":" + std::to_string(where.line()) + ":" + std::to_string(where.column());
    report_panic(message, location);
    std::abort();
}

void install_panic_log(std::filesystem::path log_path) { panic_log_path() = std::move(log_path); }

void install_terminate_handler() { std::set_terminate(terminate_handler); }

}  // namespace cad
