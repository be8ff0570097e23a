#pragma once
// FNV-1a over the bytes of a panel's inputs: a panel recomputes its report only when the hash of
// what it reads changes. Not for anything stored or compared across runs.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cad::ui {

class InputHash {
public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ ^= p[i];
            value_ *= 0x100000001b3ull;
        }
    }
    // The text and a separator, so that "ab","c" and "a","bc" differ.
    void text(std::string_view s) {
        bytes(s.data(), s.size());
        separator();
    }
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    void separator() { value(std::uint8_t{0xFF}); }
    [[nodiscard]] std::uint64_t result() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ull;
};

}  // namespace cad::ui
