#include "cad_core/ids.h"

#include <pthread.h>
#include <sys/random.h>
#include <array>
#include <cerrno>
#include <cstring>

#include "cad_core/fatal.h"

namespace cad {

namespace {

// One getrandom call per identifier made the mate solve of every drag frame pay hundreds of
// system calls; the bytes are drawn a page at a time instead and handed out per thread.
void fill_random(std::uint8_t* out, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::getrandom(out + got, size - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            fatal(std::string("random source failed: ") + std::strerror(errno));
        }
        got += static_cast<std::size_t>(n);
    }
}

struct RandomPool {
    std::array<std::uint8_t, 4096> bytes{};
    std::size_t next = bytes.size();
};
thread_local RandomPool t_pool;

// A child process starts with a copy of the forking thread's pool; drawing from it would give the
// child the parent's next identifiers. The child empties it and draws fresh bytes.
void empty_pool_in_child() { t_pool.next = t_pool.bytes.size(); }
[[maybe_unused]] const int fork_guard = ::pthread_atfork(nullptr, nullptr, empty_pool_in_child);

}  // namespace

UuidBytes random_uuid_v4() {
    UuidBytes b{};
    if (t_pool.next + b.size() > t_pool.bytes.size()) {
        fill_random(t_pool.bytes.data(), t_pool.bytes.size());
        t_pool.next = 0;
    }
    std::memcpy(b.data(), t_pool.bytes.data() + t_pool.next, b.size());
    // Handed-out bytes are not kept where a later read of the pool could see them.
    std::memset(t_pool.bytes.data() + t_pool.next, 0, b.size());
    t_pool.next += b.size();
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    return b;
}

namespace {
thread_local UuidSource t_source;
}

UuidSource set_thread_uuid_source(UuidSource source) {
    UuidSource previous = std::move(t_source);
    t_source = std::move(source);
    return previous;
}

UuidBytes next_uuid() { return t_source ? t_source() : random_uuid_v4(); }

void format_uuid(const UuidBytes& bytes, char out[36]) {
    static constexpr char hex[] = "0123456789abcdef";
    std::size_t o = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out[o++] = '-';
        out[o++] = hex[bytes[i] >> 4];
        out[o++] = hex[bytes[i] & 0x0F];
    }
}

std::string uuid_to_string(const UuidBytes& bytes) {
    std::string out(36, '\0');
    format_uuid(bytes, out.data());
    return out;
}

std::size_t hash_uuid(const UuidBytes& bytes) noexcept {
    std::uint64_t a, b;
    std::memcpy(&a, bytes.data(), 8);
    std::memcpy(&b, bytes.data() + 8, 8);
    return static_cast<std::size_t>(a ^ (b * 0x9E3779B97F4A7C15ull));
}

}  // namespace cad
