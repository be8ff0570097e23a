#pragma once
// Entry points over whole texts and values: the pretty file text of a value, its value twin
// and compact text, and the reading of one root value from a text (nothing but whitespace may
// follow it). Savers that compose an envelope use PrettyJsonWriter with write_member.

#include <expected>
#include <string>
#include <string_view>

#include "json/codec.h"

namespace cad::json {

// Writes one member (key and value) into an open object.
template <class G = Auto, class T>
bool write_member(PrettyJsonWriter& w, PrettyJsonWriter::Container& c, std::string_view key, const T& value, G = {}) {
    w.key(c, key);
    return Codec<T, G>::write(w, value);
}

// The file text of a value (two-space indentation, no line break at the end).
template <class G = Auto, class T>
std::expected<std::string, JsonWriteError> to_pretty_text(const T& value, G = {}) {
    std::string out;
    PrettyJsonWriter w(out);
    if (!Codec<T, G>::write(w, value)) return std::unexpected(w.take_error());
    return out;
}

// The value twin: objects ordered by key, numbers of each kind kept apart, 32-bit floats
// widened exactly, non-finite floats as null.
template <class G = Auto, class T>
std::expected<JsonValue, JsonWriteError> to_value(const T& value, G = {}) {
    ValueContext cx;
    JsonValue out;
    if (!Codec<T, G>::value(value, out, cx)) return std::unexpected(std::move(*cx.error));
    return out;
}

// Reads a whole text holding one value of type T.
template <class T, class G = Auto>
std::expected<T, JsonReadError> parse_text(std::string_view text) {
    JsonReader r(text);
    T value{};
    bool ok = Codec<T, G>::read(r, value) && expect_end(r);
    if (!ok) {
        r.fix_position();
        return std::unexpected(r.take_error());
    }
    return value;
}

// Reads a whole document file text holding one value of type T: as parse_text, but a null where
// a number is required reads as the member's default (the writer puts null where a number was
// not finite). `defaulted`, when given, receives how many did.
template <class T, class G = Auto>
std::expected<T, JsonReadError> parse_file_text(std::string_view text, std::size_t* defaulted = nullptr) {
    JsonReader r(text);
    r.read_null_numbers_as_defaults();
    T value{};
    bool ok = Codec<T, G>::read(r, value) && expect_end(r);
    if (!ok) {
        r.fix_position();
        return std::unexpected(r.take_error());
    }
    if (defaulted) *defaulted = r.null_numbers_read();
    return value;
}

}  // namespace cad::json
