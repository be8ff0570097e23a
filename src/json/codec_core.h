#pragma once
// What every codec of the JSON layer shares: the codec template itself (one specialisation per
// member type, each with write, value and read), the error side of the value twin, and the
// non-template reader helpers the specialisations call (codec.cpp). The specialisations live in
// codec_scalars.h, codec_containers.h, codec_records.h and codec_variants.h; callers include
// json/codec.h, which brings them all.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "json/describe.h"
#include "json/pretty_writer.h"
#include "json/reader.h"
#include "json/value.h"

namespace cad::json {

// The error side of the value twin: paths that cannot be written, and nesting deeper than a
// reader accepts (which also keeps the recursion of a pathological value bounded).
struct ValueContext {
    std::optional<JsonWriteError> error;
    int depth = 0;
    bool fail(std::string message) {
        if (!error) error = JsonWriteError{std::move(message)};
        return false;
    }
    bool enter() {
        if (depth >= PrettyJsonWriter::kMaxOpen)
            return fail("value nested deeper than " + std::to_string(PrettyJsonWriter::kMaxOpen) + " levels");
        ++depth;
        return true;
    }
    void leave() { --depth; }
};

// Runs the body of a container's value twin inside one nesting level.
template <class F>
bool nested_value(ValueContext& cx, F&& body) {
    if (!cx.enter()) return false;
    bool ok = body();
    cx.leave();
    return ok;
}

template <class T, class G = Auto>
struct Codec {
    static_assert(sizeof(T) == 0,
                  "no JSON codec for this type: describe it with a json_description(json::Tag<T>) function "
                  "beside its declaration");
};

// ---- reader helpers shared by the codecs (codec.cpp) ----

// Leaves an array or object read element by element. After a failure inside it, its closing
// bracket is taken quietly and the error gets its position; true when every element was read.
inline bool leave_container(JsonReader& r, bool ok, char bracket) {
    r.leave();
    if (ok) return true;
    r.end_after_failure(bracket);
    r.fix_position();
    return false;
}

// Reads an unsigned integer no larger than `max`; `expected` is the type's short name.
bool read_unsigned(JsonReader& r, std::uint64_t max, std::string_view expected, std::uint64_t& out);
bool read_signed(JsonReader& r, std::int64_t min, std::int64_t max, std::string_view expected, std::int64_t& out);
bool read_f64(JsonReader& r, double& out);
bool read_f32(JsonReader& r, float& out);
bool read_bool(JsonReader& r, bool& out);
// A string value; `expected` names the reader in a wrong-kind error.
bool read_text(JsonReader& r, std::string_view expected, std::string_view& out);
bool read_uuid(JsonReader& r, UuidBytes& out);
// An identifier key of a map (reader on its opening quote); its failure has no position yet.
bool read_uuid_key(JsonReader& r, UuidBytes& out);
// A count written in quotes as a map key (reader on its opening quote).
bool read_count_key(JsonReader& r, std::uint64_t max, std::string_view expected, std::uint64_t& out);
// The null of a unit variant in the object form; anything else: "invalid type: ..., expected unit".
bool read_unit_null(JsonReader& r);
// After '{' of an enumeration object: the variant name as key, looked up, and the colon.
bool read_variant_tag(JsonReader& r, std::span<const std::string_view> spellings, std::size_t& index);
// Looks a spelling up (exact bytes); returns spellings.size() when it is not there.
std::size_t find_spelling(std::span<const std::string_view> spellings, std::string_view name);
// The unknown-variant error, positioned at the name's closing quote.
bool fail_unknown_variant(JsonReader& r, std::string_view name, std::span<const std::string_view> spellings);
// "struct X" / "struct variant E::V", with " with N element(s)" for the array-form length error.
std::string record_expecting(std::string_view owner, std::string_view variant);
std::string record_length_expecting(std::string_view owner, std::string_view variant, std::size_t count);
// Paths: the text of a path, refused when it is not UTF-8 or holds a NUL (that would name
// another file).
bool path_text(const std::filesystem::path& p, std::string& text, std::string& problem);

}  // namespace cad::json
