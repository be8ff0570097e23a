#pragma once
// The codecs of the leaf values: booleans, integers, floating point numbers, strings, single
// characters, paths, identifiers, whole JSON values, and members that only count by their
// presence. Each writes pretty file text, builds its value twin and reads with the exact error
// texts of the pull reader.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "cad_core/ids.h"
#include "json/codec_core.h"
#include "json/text.h"

namespace cad::json {

// ============================ scalars ============================

template <class G>
struct Codec<bool, G> {
    static bool write(PrettyJsonWriter& w, bool v) {
        w.boolean(v);
        return true;
    }
    static bool value(bool v, JsonValue& out, ValueContext&) {
        out = v;
        return true;
    }
    static bool read(JsonReader& r, bool& v) { return read_bool(r, v); }
};

template <class U>
constexpr std::string_view unsigned_name() {
    if constexpr (sizeof(U) == 1) return "u8";
    else if constexpr (sizeof(U) == 2) return "u16";
    else if constexpr (sizeof(U) == 4) return "u32";
    else return "usize";
}

template <class U, class G>
requires(std::is_integral_v<U>&& std::is_unsigned_v<U> && !std::is_same_v<U, bool> &&
         !std::is_same_v<U, char32_t>) struct Codec<U, G> {
    static constexpr std::string_view name() {
        if constexpr (std::is_same_v<G, AsU64> && sizeof(U) == 8) return "u64";
        else return unsigned_name<U>();
    }
    static bool write(PrettyJsonWriter& w, U v) {
        w.u64(v);
        return true;
    }
    static bool value(U v, JsonValue& out, ValueContext&) {
        out = static_cast<std::uint64_t>(v);
        return true;
    }
    static bool read(JsonReader& r, U& v) {
        std::uint64_t x;
        if (!read_unsigned(r, std::numeric_limits<U>::max(), name(), x)) return false;
        v = static_cast<U>(x);
        return true;
    }
};

template <class S, class G>
requires(std::is_integral_v<S>&& std::is_signed_v<S> && !std::is_same_v<S, char>) struct Codec<S, G> {
    static constexpr std::string_view name() {
        if constexpr (sizeof(S) == 1) return "i8";
        else if constexpr (sizeof(S) == 2) return "i16";
        else if constexpr (sizeof(S) == 4) return "i32";
        else return "i64";
    }
    static bool write(PrettyJsonWriter& w, S v) {
        w.i64(v);
        return true;
    }
    // Negative values are negative integers in the tree, the others unsigned.
    static bool value(S v, JsonValue& out, ValueContext&) {
        if (v < 0) out = static_cast<std::int64_t>(v);
        else out = static_cast<std::uint64_t>(v);
        return true;
    }
    static bool read(JsonReader& r, S& v) {
        std::int64_t x;
        if (!read_signed(r, std::numeric_limits<S>::min(), std::numeric_limits<S>::max(), name(), x)) return false;
        v = static_cast<S>(x);
        return true;
    }
};

template <class G>
struct Codec<double, G> {
    static bool write(PrettyJsonWriter& w, double v) { return w.f64(v); }
    static bool value(double v, JsonValue& out, ValueContext&) {
        out = float_value(v);
        return true;
    }
    static bool read(JsonReader& r, double& v) { return read_f64(r, v); }
};

// 32-bit floats: their own shortest form in files, widened exactly in the tree, and read
// straight from the decimal text to 32 bits.
template <class G>
struct Codec<float, G> {
    static bool write(PrettyJsonWriter& w, float v) { return w.f32(v); }
    static bool value(float v, JsonValue& out, ValueContext&) {
        out = float_value(static_cast<double>(v));
        return true;
    }
    static bool read(JsonReader& r, float& v) { return read_f32(r, v); }
};

template <class G>
struct Codec<std::string, G> {
    static bool write(PrettyJsonWriter& w, const std::string& v) {
        w.string(v);
        return true;
    }
    static bool value(const std::string& v, JsonValue& out, ValueContext&) {
        out = v;
        return true;
    }
    static bool read(JsonReader& r, std::string& v) {
        std::string_view s;
        if (!read_text(r, "a string", s)) return false;
        v.assign(s);
        return true;
    }
};

// A single character: a string of exactly one character.
std::string char_text(char32_t c);
bool read_char(JsonReader& r, char32_t& out);

template <class G>
struct Codec<char32_t, G> {
    static bool write(PrettyJsonWriter& w, char32_t v) {
        w.string(char_text(v));
        return true;
    }
    static bool value(char32_t v, JsonValue& out, ValueContext&) {
        out = char_text(v);
        return true;
    }
    static bool read(JsonReader& r, char32_t& v) { return read_char(r, v); }
};

bool read_path(JsonReader& r, std::filesystem::path& p);

template <class G>
struct Codec<std::filesystem::path, G> {
    static bool write(PrettyJsonWriter& w, const std::filesystem::path& p) {
        std::string text, problem;
        if (!path_text(p, text, problem)) return w.fail(problem);
        w.string(text);
        return true;
    }
    static bool value(const std::filesystem::path& p, JsonValue& out, ValueContext& cx) {
        std::string text, problem;
        if (!path_text(p, text, problem)) return cx.fail(problem);
        out = std::move(text);
        return true;
    }
    static bool read(JsonReader& r, std::filesystem::path& p) { return read_path(r, p); }
};

template <class IdTag, class G>
struct Codec<Id<IdTag>, G> {
    static bool write(PrettyJsonWriter& w, const Id<IdTag>& v) {
        w.uuid(v.bytes());
        return true;
    }
    static bool value(const Id<IdTag>& v, JsonValue& out, ValueContext&) {
        char buf[36];
        format_uuid(v.bytes(), buf);
        out = std::string(buf, 36);
        return true;
    }
    static bool read(JsonReader& r, Id<IdTag>& v) {
        UuidBytes b;
        if (!read_uuid(r, b)) return false;
        v = Id<IdTag>(b);
        return true;
    }
};

// Any JSON value, kept as a tree.
template <class G>
struct Codec<JsonValue, G> {
    static bool write(PrettyJsonWriter& w, const JsonValue& v) { return write_pretty_value(w, v); }
    static bool value(const JsonValue& v, JsonValue& out, ValueContext&) {
        out = v;
        return true;
    }
    static bool read(JsonReader& r, JsonValue& v) { return r.read_value(v); }
};

// ============================ skipped members ============================

// A member whose content only counts by its presence (a version probe that must not build the
// document): any value is skipped with its syntax checked; whether it was given, and given as
// null, is kept. Written as null.
struct SkippedValue {
    bool present = false;
    bool null = false;
    friend bool operator==(const SkippedValue&, const SkippedValue&) = default;
};

template <class G>
struct Codec<SkippedValue, G> {
    static bool write(PrettyJsonWriter& w, const SkippedValue&) {
        w.null();
        return true;
    }
    static bool value(const SkippedValue&, JsonValue& out, ValueContext&) {
        out = nullptr;
        return true;
    }
    static bool read(JsonReader& r, SkippedValue& v) {
        v.present = true;
        v.null = r.peek_skip_ws() == 'n';
        return r.skip_value();
    }
};

}  // namespace cad::json
