/*
 * Reads and writes the plain parts of JSON (numbers, booleans, texts, UUIDs, paths, single
 * characters), then whole records through tables of members. The scalar readers peek at the next
 * character to tell a wrong type from a bad value, let the reader take the token, and check its
 * range or form. A false return means the reader holds the error, so callers stop there and pass
 * the false on. Records are read either from an object, matched by key, or from an array, matched
 * by position. Both forms go through read_one, which uses the reader's count of null numbers to
 * decide when a member takes its default.
 */
#include "json/codec.h"

#include <algorithm>

#include <array>
#include <memory>

namespace cad::json {

namespace {

// Takes an int so that the negative value peeked at the end of input simply answers false. A
// leading `+` or `.` is refused here, before the reader tries to parse a number.
bool starts_number(int c) { return c == '-' || (c >= '0' && c <= '9'); }

}  // namespace

// The kind the reader gives the number decides the error: too large or negative is a wrong value,
// a float is a wrong type even if it is whole. With max 255, the text 256 arrives as Unsigned and
// fails the comparison, and -1 fails as Negative. `out` is written on success alone.
bool read_unsigned(JsonReader& r, std::uint64_t max, std::string_view expected, std::uint64_t& out) {
    int c = r.peek_skip_ws();
    if (c < 0) return r.fail_eof("EOF while parsing a value");
    if (!starts_number(c)) return r.invalid_type(expected);
    Number n;
    if (!r.read_number(n)) return false;
    switch (n.kind) {
        case Number::Kind::Unsigned:
            if (n.u > max) return r.invalid_value_found("integer `" + std::to_string(n.u) + "`", expected);
            out = n.u;
            return true;
        case Number::Kind::Negative: return r.invalid_value_found("integer `" + std::to_string(n.i) + "`", expected);
        case Number::Kind::Float:
            return r.invalid_type_found("floating point `" + found_float_text(n.f) + "`", expected);
    }
    return false;
}

// Each bound is checked on one side: max against non-negative numbers, min against negative ones.
// For -128 to 127, the text 128 arrives as Unsigned and fails against max, while -129 arrives as
// Negative and fails against min. max must not be negative, because it is cast to unsigned.
bool read_signed(JsonReader& r, std::int64_t min, std::int64_t max, std::string_view expected, std::int64_t& out) {
    int c = r.peek_skip_ws();
    if (c < 0) return r.fail_eof("EOF while parsing a value");
    if (!starts_number(c)) return r.invalid_type(expected);
    Number n;
    if (!r.read_number(n)) return false;
    switch (n.kind) {
        case Number::Kind::Unsigned:
            // Compared as unsigned, since a value above the signed 64-bit range would turn
            // negative if n.u were cast first. Once this test has passed, the cast below loses
            // nothing.
            if (n.u > static_cast<std::uint64_t>(max))
                return r.invalid_value_found("integer `" + std::to_string(n.u) + "`", expected);
            out = static_cast<std::int64_t>(n.u);
            return true;
        case Number::Kind::Negative:
            if (n.i < min) return r.invalid_value_found("integer `" + std::to_string(n.i) + "`", expected);
            out = n.i;
            return true;
        case Number::Kind::Float:
            return r.invalid_type_found("floating point `" + found_float_text(n.f) + "`", expected);
    }
    return false;
}

// A null that a document reader takes for a number's default: `out` keeps the value it has.
bool null_number(const JsonReader& r, int c) { return c == 'n' && r.null_numbers_as_defaults(); }

// Call it with the `n` peeked but not yet taken. The caller's number is left alone; the count is
// what tells read_one that a null stood there, and it goes up only after the whole word has
// matched.
bool read_null_number(JsonReader& r) {
    r.bump();
    if (!r.expect_ident("ull")) return false;
    r.count_null_number();
    return true;
}

// The null test must come before starts_number, which would refuse `n` as a wrong type. Whole
// numbers arrive as integers and are converted, so beyond 2^53 they may round: 9007199254740993
// becomes 9007199254740992.
bool read_f64(JsonReader& r, double& out) {
    int c = r.peek_skip_ws();
    if (c < 0) return r.fail_eof("EOF while parsing a value");
    if (null_number(r, c)) return read_null_number(r);
    if (!starts_number(c)) return r.invalid_type("f64");
    Number n;
    if (!r.read_number(n)) return false;
    switch (n.kind) {
        case Number::Kind::Unsigned: out = static_cast<double>(n.u); break;
        case Number::Kind::Negative: out = static_cast<double>(n.i); break;
        case Number::Kind::Float: out = n.f; break;
    }
    return true;
}

bool read_f32(JsonReader& r, float& out) {
    int c = r.peek_skip_ws();
    if (c < 0) return r.fail_eof("EOF while parsing a value");
    if (null_number(r, c)) return read_null_number(r);
    if (!starts_number(c)) return r.invalid_type("f32");
    Number n;
    // Beyond the 32-bit range is "number out of range", as for a 64-bit number, rather than an
    // unchecked conversion: an infinite colour or roughness would only come back as null on save.
    if (!r.read_number(n, true)) return false;
    out = n.f32;
    return true;
}

// `out` is set before the rest of the word is checked, so `tru` returns false but leaves `out`
// true. Rely on `out` only after a true return.
bool read_bool(JsonReader& r, bool& out) {
    int c = r.peek_skip_ws();
    if (c < 0) return r.fail_eof("EOF while parsing a value");
    if (c == 't') {
        r.bump();
        out = true;
        return r.expect_ident("rue");
    }
    if (c == 'f') {
        r.bump();
        out = false;
        return r.expect_ident("alse");
    }
    return r.invalid_type("a boolean");
}

// Gives a view, not a copy; the callers here parse or copy the text before they read anything
// further.
bool read_text(JsonReader& r, std::string_view expected, std::string_view& out) {
    int c = r.peek_skip_ws();
    if (c < 0) return r.fail_eof("EOF while parsing a value");
    if (c != '"') return r.invalid_type(expected);
    return r.read_string(out);
}

// Every identifier reads as its UUID text, so a value of the wrong kind is named "a formatted UUID
// string" for all of them, not "tuple struct FeatureId" and the like: one text for one form.
bool read_uuid(JsonReader& r, UuidBytes& out) {
    // The string is taken from the input before its form is checked, so a malformed UUID is a data
    // error and not a syntax error. `out` keeps its old value unless the text parses.
    std::string_view s;
    if (!read_text(r, "a formatted UUID string", s)) return false;
    auto parsed = parse_uuid_text(s);
    if (!parsed) {
        r.fail_data("UUID parsing failed: " + parsed.error());
        r.fix_position();
        return false;
    }
    out = *parsed;
    return true;
}

// Expects the reader to stand at the key's opening quote, as it does after map_has_next_key, so
// there is no peek and no wrong-type error.
bool read_uuid_key(JsonReader& r, UuidBytes& out) {
    std::string_view s;
    if (!r.read_string(s)) return false;
    auto parsed = parse_uuid_text(s);
    if (!parsed) return r.fail_data("UUID parsing failed: " + parsed.error());
    out = *parsed;
    return true;
}

// The digits are parsed straight from the input between the quotes, not from a string token. For
// `"12"` the opening quote is passed, 12 is read as a number and the closing quote is checked.
// Spaces are not skipped after the opening quote, so `" 12"` fails.
bool read_count_key(JsonReader& r, std::uint64_t max, std::string_view expected, std::uint64_t& out) {
    r.bump();  // the opening quote
    int c = r.peek();
    if (!starts_number(c)) return r.fail_here("invalid value: expected key to be a number in quotes");
    Number n;
    if (!r.read_number(n)) return false;
    switch (n.kind) {
        case Number::Kind::Unsigned:
            if (n.u > max) return r.invalid_value_found("integer `" + std::to_string(n.u) + "`", expected);
            out = n.u;
            break;
        case Number::Kind::Negative: return r.invalid_value_found("integer `" + std::to_string(n.i) + "`", expected);
        case Number::Kind::Float:
            return r.invalid_type_found("floating point `" + found_float_text(n.f) + "`", expected);
    }
    // The key must end right after the number. `out` has already been set by now, so a missing
    // quote leaves it changed although the call fails.
    if (r.peek() != '"') return r.fail_at_next("expected `\"`");
    r.bump();
    return true;
}

// Takes the word null whatever the reader's setting for null numbers, and does not add to their
// count.
bool read_unit_null(JsonReader& r) {
    int c = r.peek_skip_ws();
    if (c < 0) return r.fail_eof("EOF while parsing a value");
    if (c == 'n') {
        r.bump();
        return r.expect_ident("ull");
    }
    return r.invalid_type("unit");
}

// Returns the list's size when nothing matches, so callers must compare before using the index.
// The match is exact, including case, and the first of two equal spellings wins.
std::size_t find_spelling(std::span<const std::string_view> spellings, std::string_view name) {
    for (std::size_t i = 0; i < spellings.size(); ++i) {
        if (spellings[i].size() == name.size() && spellings[i] == name) return i;
    }
    return spellings.size();
}

// The result is false in all cases, so a caller can return this call directly.
bool fail_unknown_variant(JsonReader& r, std::string_view name, std::span<const std::string_view> spellings) {
    r.fail_data(unknown_variant_message(name, spellings));
    r.fix_position();
    return false;
}

// Starts inside an object whose `{` has been taken, and ends after the colon, ready for the
// variant's value. The closing brace is left to the caller. For an unknown name `index` equals the
// number of spellings, so it must not be used after a failure.
bool read_variant_tag(JsonReader& r, std::span<const std::string_view> spellings, std::size_t& index) {
    int c = r.peek_skip_ws();
    if (c < 0) return r.fail_eof("EOF while parsing an object");
    if (c == '}') return r.fail_at_next("expected value");
    if (c != '"') return r.fail_at_next("key must be a string");
    std::string_view name;
    if (!r.read_string(name)) return false;
    index = find_spelling(spellings, name);
    if (index == spellings.size()) return fail_unknown_variant(r, name, spellings);
    return r.expect_colon();
}

// An empty variant means a plain record: owner "Shape" gives `struct Shape`, and with variant
// "Circle" it gives `struct variant Shape::Circle`.
std::string record_expecting(std::string_view owner, std::string_view variant) {
    std::string s = variant.empty() ? "struct " : "struct variant ";
    s.append(owner);
    if (!variant.empty()) {
        s.append("::");
        s.append(variant);
    }
    return s;
}

std::string record_length_expecting(std::string_view owner, std::string_view variant, std::size_t count) {
    return record_expecting(owner, variant) + " with " + std::to_string(count) +
           (count == 1 ? " element" : " elements");
}

// Assigning native() to a std::string needs a platform with narrow path names, such as POSIX. A
// NUL is refused here because read_path would refuse it when the file is read back. `text` is
// filled even on failure; `problem` is set on failure alone.
bool path_text(const std::filesystem::path& p, std::string& text, std::string& problem) {
    text = p.native();
    if (!is_valid_utf8(text)) {
        problem = "path contains invalid UTF-8 characters";
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        problem = "path contains a NUL character";
        return false;
    }
    return true;
}

bool read_path(JsonReader& r, std::filesystem::path& p) {
    std::string_view s;
    if (!read_text(r, "path string", s)) return false;
    // A NUL would cut the name short at the operating system and name another file.
    if (s.find('\0') != std::string_view::npos) return r.invalid_value_found(found_string_text(s), "path string");
    p = std::filesystem::path(std::string(s));
    return true;
}

// Encodes one code point as UTF-8; the shifts bind tighter than `&` and `|`. U+20AC takes the
// three-byte branch: 0xE0|2, 0x80|0x02 and 0x80|0x2C give E2 82 AC. The value is not checked, so
// the caller must pass a valid code point.
std::string char_text(char32_t c) {
    std::string s;
    std::uint32_t cp = c;
    if (cp < 0x80) {
        s.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        s.push_back(static_cast<char>(0xC0 | cp >> 6));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | cp >> 12));
        s.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | cp >> 18));
        s.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return s;
}

// Accepts exactly one code point: the length announced by the lead byte must equal the length of
// the whole text. "ab" fails because 1 is not 2, and a letter followed by a combining accent fails
// in the same way. This relies on the text being well-formed UTF-8.
bool read_char(JsonReader& r, char32_t& out) {
    std::string_view s;
    if (!read_text(r, "a character", s)) return false;
    std::size_t len = 0;
    if (!s.empty()) {
        unsigned char lead = static_cast<unsigned char>(s[0]);
        len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    }
    // The empty text needs its own test: its `len` of 0 equals its size, and the next line reads
    // s[0].
    if (s.empty() || len != s.size()) return r.invalid_value_found(found_string_text(s), "a character");
    std::uint32_t cp = static_cast<unsigned char>(s[0]);
    if (len > 1) {
        // Drops the length bits of the lead byte. For C3 A9 the mask is 0xFF >> 3 = 0x1F, leaving
        // 3; then 3 << 6 | 0x29 gives U+00E9.
        cp &= 0xFFu >> (len + 1);
        for (std::size_t k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[k]) & 0x3F);
    }
    out = static_cast<char32_t>(cp);
    return true;
}

}  // namespace cad::json

namespace cad::json::detail {

// Writing names no owner: a member's value fails only with a text of its own (a path, the nesting).
bool write_members(PrettyJsonWriter& w, std::span<const WriteMember> members, const Owner&) {
    PrettyJsonWriter::Container c;
    if (!w.open_object(c)) return false;
    for (const WriteMember& m : members) {
        // An omitted member loses its key as well; it does not appear as null.
        if (m.omitted) continue;
        w.key(c, m.key);
        // A failure leaves the object unclosed, so the text written so far is not complete JSON.
        if (!m.write(w, m.member)) return false;
    }
    w.close(c);
    return true;
}

// `obj` refers into `out`, so `out` must not be assigned again while the loop runs. A failing
// member leaves `out` with the members before it.
bool value_members(std::span<const ValueMember> members, JsonValue& out, ValueContext& cx) {
    out = JsonValue::object();
    auto& obj = out.get_ref<JsonValue::object_t&>();
    for (const ValueMember& m : members) {
        if (m.omitted) continue;
        JsonValue x;
        if (!m.value(m.member, x, cx)) return false;
        obj.insert_or_assign(std::string(m.key), std::move(x));
    }
    return true;
}

namespace {

// The members given so far in an object form; records rarely hold more than a few dozen.
class SeenMembers {
public:
    // Up to 64 flags live in the object itself and a longer record gets a heap array. Both start
    // out all false, as make_unique clears the array it makes.
    explicit SeenMembers(std::size_t n) {
        if (n > local_.size()) heap_ = std::make_unique<bool[]>(n);
    }
    bool& operator[](std::size_t i) { return heap_ ? heap_[i] : local_[i]; }

private:
    std::array<bool, 64> local_{};
    std::unique_ptr<bool[]> heap_;
};

}  // namespace

namespace {

// One member's value. A number the file holds as null (where its writer met one that was not
// finite) takes the member's stated default, as an absent member does.
bool read_one(JsonReader& r, const ReadMember& m) {
    // The count runs on over the whole read, so it is compared with its value before this member.
    // A null taken by an optional's own codec is not counted and stays "none".
    const std::size_t before = r.null_numbers_read();
    if (!m.read(r, m.member)) return false;
    if (m.number && m.set_default && r.null_numbers_read() != before) m.set_default(m.member, m.def);
    return true;
}

}  // namespace

// In an object, members may come in any order, unknown ones are skipped and a repeated known one
// is an error. In an array the position decides, and a short array is filled up with defaults
// where members have them.
bool read_members(JsonReader& r, std::span<const ReadMember> members, const Owner& owner) {
    const std::size_t n = members.size();
    int c = r.peek_skip_ws();
    if (c < 0) return r.fail_eof("EOF while parsing a value");
    if (c == '{') {
        if (!r.enter()) return false;
        r.bump();
        SeenMembers seen(n);
        bool first = true, has = false, ok = true;
        while ((ok = r.map_has_next_key(first, has)) && has) {
            std::string_view key;
            // Failures leave the loop by break, not by return, so that the enter() above is still
            // matched by leave_container.
            if (!(ok = r.read_string(key))) break;
            std::size_t i = 0;
            while (i < n && members[i].key != key) ++i;
            if (i == n) {
                if (!(ok = r.expect_colon() && r.skip_value())) break;
                continue;
            }
            // Checked before the colon, so the second value is never read into the member.
            if (seen[i]) {
                ok = r.fail_data("duplicate field `" + std::string(key) + "`");
                break;
            }
            seen[i] = true;
            if (!(ok = r.expect_colon() && read_one(r, members[i]))) break;
        }
        if (!leave_container(r, ok, '}')) return false;
        if (!r.end_map()) return false;
        // Absent members in declaration order: the first required one fails.
        for (std::size_t i = 0; i < n; ++i) {
            const ReadMember& m = members[i];
            if (seen[i]) continue;
            // Reached only once the object has closed properly, so a syntax error is reported
            // ahead of a missing field. A member that is neither required nor has a default keeps
            // the value it had.
            if (m.presence == Presence::Required) {
                r.fail_data("missing field `" + std::string(m.key) + "`");
                r.fix_position();
                return false;
            }
            if (has_default(m.presence) && m.set_default) m.set_default(m.member, m.def);
        }
        return true;
    }
    if (c == '[') {
        if (!r.enter()) return false;
        r.bump();
        // Counts the members that have a place in the array, for the error text alone. With four
        // members, one of them object_only, `[1, 2]` fails at a required third place with "invalid
        // length 2" and "with 3 elements".
        const auto elements = static_cast<std::size_t>(
            std::count_if(members.begin(), members.end(), [](const ReadMember& m) { return !m.object_only; }));
        // `has` starts true, unlike in the object form, because it is tested before the first call
        // of seq_has_next. Once it turns false the reader is not asked again, and the remaining
        // members take their defaults or fail.
        bool first = true, has = true, ok = true;
        for (std::size_t i = 0, at = 0; ok && i < n; ++i) {
            const ReadMember& m = members[i];
            // An object_only member takes no element, so `at` does not advance and later members
            // keep their positions.
            if (m.object_only) {
                if (m.set_default) m.set_default(m.member, m.def);
                continue;
            }
            const std::size_t position = at++;
            if (has && !r.seq_has_next(first, has)) {
                ok = false;
            } else if (has) {
                ok = read_one(r, m);
            } else if (has_default(m.presence)) {
                if (m.set_default) m.set_default(m.member, m.def);
            } else {
                ok = r.fail_data("invalid length " + std::to_string(position) + ", expected " +
                                 record_length_expecting(owner.name, owner.variant, elements));
            }
        }
        // The loop does not look past the last member; whatever follows it is left to this call
        // and end_seq.
        if (!leave_container(r, ok, ']')) return false;
        return r.end_seq();
    }
    return r.invalid_type(record_expecting(owner.name, owner.variant));
}

}  // namespace cad::json::detail
