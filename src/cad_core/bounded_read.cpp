/*
 * Reads a whole regular file into one string under a byte limit, and checks bytes for UTF-8. The
 * two open functions differ in how they reach the descriptor, by a path or by a name inside an
 * open folder; both hand it to read_open_file, which checks type and size on that descriptor, so
 * the file checked is the file read. read_text_file_bounded then passes the bytes through the
 * UTF-8 check. Failures come back as CadError values, with the errno code for system calls.
 */
#include "cad_core/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace cad {

namespace {

// Closes the descriptor on every return path. A copy would close it twice, so it is passed by
// reference.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::string display(const std::filesystem::path& path) { return path.string(); }

CadError too_large(const std::filesystem::path& path, std::uint64_t size, std::uint64_t limit) {
    return CadError::other(display(path) + " is " + std::to_string(size) + " bytes, larger than the " +
                           std::to_string(limit) + "-byte limit for input files");
}

// The whole content of a file opened for reading, named `path` in the texts.
std::expected<std::string, CadError> read_open_file(const Fd& f, const std::filesystem::path& path,
                                                    std::uint64_t limit) {
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return std::unexpected(CadError::io_errno(errno));
    if (!S_ISREG(st.st_mode)) return std::unexpected(CadError::other(display(path) + " is not a regular file"));
    // Only O_NONBLOCK is removed and the other flags are kept; if either call fails, the read goes
    // on.
    if (int flags = ::fcntl(f.fd, F_GETFL); flags >= 0) (void)::fcntl(f.fd, F_SETFL, flags & ~O_NONBLOCK);

    auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > limit) return std::unexpected(too_large(path, size, limit));

    // Read at most limit + 1 bytes so that growth past the limit is seen without reading on.
    const std::uint64_t cap = limit == std::numeric_limits<std::uint64_t>::max() ? limit : limit + 1;
    // read_into returns a byte count, so it reports failure here; check this after each call
    // before trusting the bytes.
    int read_errno = 0;
    // One read may deliver less than asked, hence the loop. A count below `room` means end of file
    // or an error.
    auto read_into = [&](char* at, std::uint64_t room) -> std::uint64_t {
        std::uint64_t got = 0;
        while (got < room) {
            ssize_t n = ::read(f.fd, at + got, static_cast<std::size_t>(room - got));
            if (n < 0) {
                if (errno == EINTR) continue;
                read_errno = errno;
                break;
            }
            if (n == 0) break;
            got += static_cast<std::uint64_t>(n);
        }
        return got;
    };

    // One byte past the reported size, so the end of an unchanged file is seen in this buffer
    // and the whole file is held exactly once, without zero-filling it first.
    const std::uint64_t first = std::min(size + 1, cap);
    std::string buf;
    // The string shrinks to the count returned. With size 10 and limit 100, 11 bytes are asked for
    // and 10 arrive, so the read-on below is skipped.
    buf.resize_and_overwrite(static_cast<std::size_t>(first), [&](char* data, std::size_t room) {
        return static_cast<std::size_t>(read_into(data, room));
    });
    if (read_errno != 0) return std::unexpected(CadError::io_errno(read_errno));

    // The buffer filled up: the file grew after its size was taken. Read on through a small
    // buffer of its own, up to the cap.
    if (buf.size() == first) {
        char chunk[64 * 1024];
        // The request never goes past the cap. If that 10-byte file grew to 500, 11 bytes are
        // held, 90 more are asked for, and the resulting 101 exceed the limit of 100.
        while (buf.size() < cap) {
            std::uint64_t n = read_into(chunk, std::min<std::uint64_t>(sizeof chunk, cap - buf.size()));
            if (read_errno != 0) return std::unexpected(CadError::io_errno(read_errno));
            if (n == 0) break;
            buf.append(chunk, static_cast<std::size_t>(n));
        }
    }
    if (buf.size() > limit) return std::unexpected(too_large(path, buf.size(), limit));
    return buf;
}

// O_NONBLOCK: opening a FIFO (or a device that waits for a peer) must not hang before the
// descriptor can be checked; it is cleared again for the regular file that is read.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

}  // namespace

std::expected<std::string, CadError> read_file_bounded(const std::filesystem::path& path, std::uint64_t limit) {
    Fd f;
    do {
        f.fd = ::open(path.c_str(), kReadFlags);
    } while (f.fd < 0 && errno == EINTR);
    if (f.fd < 0) return std::unexpected(CadError::io_errno(errno));
    return read_open_file(f, path, limit);
}

std::expected<std::string, CadError> read_file_bounded_at(int folder, std::string_view name,
                                                          const std::filesystem::path& shown, std::uint64_t limit,
                                                          bool follow_last_link) {
    Fd f;
    // openat needs a terminated string, which a string_view does not promise.
    const std::string name_text(name);
    const int flags = follow_last_link ? kReadFlags : kReadFlags | O_NOFOLLOW;
    do {
        f.fd = ::openat(folder, name_text.c_str(), flags);
    } while (f.fd < 0 && errno == EINTR);
    if (f.fd < 0) return std::unexpected(CadError::io_errno(errno));
    return read_open_file(f, shown, limit);
}

std::string_view strip_utf8_bom(std::string_view bytes) {
    // The casts matter where char is signed: a negative value would never equal 0xEF.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        return bytes.substr(3);
    return bytes;
}

// Returns the index of the lead byte of the first bad sequence, not of the byte that broke it. A
// sequence cut off by the end counts as bad: "ab" followed by E2 82 gives 2.
std::size_t valid_utf8_prefix(std::string_view s) {
    std::size_t i = 0, n = s.size();
    auto cont = [&](std::size_t k) { return k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    while (i < n) {
        // Documents are mostly ASCII: skip eight such bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, 8);
            // The mask tests the top bit of each byte, so byte order does not matter. A word with
            // a non-ASCII byte is left to the single steps below.
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= n) break;
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 are left out because they could only encode ASCII in two bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            if (!cont(i + 1)) return i;
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (i + 1 >= n) return i;
            auto c1 = static_cast<unsigned char>(s[i + 1]);
            // After E0 a lower second byte would be an overlong form; after ED a higher one would
            // be a surrogate, such as ED A0 80 for U+D800.
            bool ok = (c == 0xE0)   ? (c1 >= 0xA0 && c1 <= 0xBF)
                      : (c == 0xED) ? (c1 >= 0x80 && c1 <= 0x9F)
                                    : (c1 >= 0x80 && c1 <= 0xBF);
            if (!ok || !cont(i + 2)) return i;
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (i + 1 >= n) return i;
            auto c1 = static_cast<unsigned char>(s[i + 1]);
            // The same for four bytes: F0 must not encode below U+10000, nor F4 above U+10FFFF.
            bool ok = (c == 0xF0)   ? (c1 >= 0x90 && c1 <= 0xBF)
                      : (c == 0xF4) ? (c1 >= 0x80 && c1 <= 0x8F)
                                    : (c1 >= 0x80 && c1 <= 0xBF);
            if (!ok || !cont(i + 2) || !cont(i + 3)) return i;
            i += 4;
        } else {
            return i;
        }
    }
    return n;
}

// The result points into the caller's bytes, which must outlive it. The offset in the error counts
// from after the byte-order mark.
std::expected<std::string_view, CadError> utf8_check_text(std::string_view source, std::string_view bytes) {
    bytes = strip_utf8_bom(bytes);
    std::size_t k = valid_utf8_prefix(bytes);
    if (k != bytes.size())
        return std::unexpected(CadError::other(std::string(source) + " is not UTF-8 text (invalid byte at offset " +
                                               std::to_string(k) +
                                               "); it may be a binary file or use a different text encoding"));
    return bytes;
}

std::expected<std::string, CadError> utf8_check_input(const std::filesystem::path& path, std::string bytes) {
    auto text = utf8_check_text(display(path), bytes);
    if (!text) return std::unexpected(std::move(text.error()));
    // `text` views `bytes`, so only its size is used, before the erase moves the content. Ten
    // bytes with a mark leave seven, so three go; without a mark none do.
    bytes.erase(0, bytes.size() - text->size());
    return bytes;
}

std::expected<std::string, CadError> read_text_file_bounded(const std::filesystem::path& path, std::uint64_t limit) {
    auto bytes = read_file_bounded(path, limit);
    if (!bytes) return std::unexpected(bytes.error());
    return utf8_check_input(path, std::move(*bytes));
}

}  // namespace cad
