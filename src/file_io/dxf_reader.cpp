/*
 * Parses ASCII and binary DXF into the entities of the ENTITIES section. parse_dxf picks
 * walk_ascii or walk_binary, and either one cuts the bytes into typed groups and feeds them to an
 * EntityBuilder, a state machine over sections and entities. The same walk runs twice, first to
 * count and check, then to keep the entities in lists sized from those counts. Faults come back as
 * text, with the line or byte added by the walker.
 */
#include "file_io/dxf_reader.h"

#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <type_traits>

#include <fmt/format.h>

namespace cad {

namespace {

// The length is given because the sentinel ends in a NUL, which a plain literal conversion would
// cut off.
constexpr std::string_view kBinarySentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

// What a group code's value is, by the code's range.
enum class ValueType : std::uint8_t { Text, Real, Int16, Int32, Int64, Bool, Chunk, Invalid };

// In a binary file the type also says how many bytes the value takes, so a wrong range here would
// misplace every group that follows. Codes in the gaps, such as 80 or 150, are Invalid and end the
// read, even in sections that are otherwise passed over.
ValueType value_type(int code) {
    if (code >= 0 && code <= 9) return ValueType::Text;
    if (code >= 10 && code <= 59) return ValueType::Real;
    if (code >= 60 && code <= 79) return ValueType::Int16;
    if (code >= 90 && code <= 99) return ValueType::Int32;
    if (code == 100 || code == 102 || code == 105) return ValueType::Text;
    if (code >= 110 && code <= 149) return ValueType::Real;
    if (code >= 160 && code <= 169) return ValueType::Int64;
    if (code >= 170 && code <= 179) return ValueType::Int16;
    if (code >= 210 && code <= 239) return ValueType::Real;
    if (code >= 270 && code <= 289) return ValueType::Int16;
    if (code >= 290 && code <= 299) return ValueType::Bool;
    if (code >= 300 && code <= 309) return ValueType::Text;
    if (code >= 310 && code <= 319) return ValueType::Chunk;
    if (code >= 320 && code <= 369) return ValueType::Text;
    if (code >= 370 && code <= 389) return ValueType::Int16;
    if (code >= 390 && code <= 399) return ValueType::Text;
    if (code >= 400 && code <= 409) return ValueType::Int16;
    if (code >= 410 && code <= 419) return ValueType::Text;
    if (code >= 420 && code <= 429) return ValueType::Int32;
    if (code >= 430 && code <= 439) return ValueType::Text;
    if (code >= 440 && code <= 459) return ValueType::Int32;
    if (code >= 460 && code <= 469) return ValueType::Real;
    if (code >= 470 && code <= 481) return ValueType::Text;
    if (code == 999) return ValueType::Text;
    // Must come before the range below, which would otherwise claim 1004 as text.
    if (code == 1004) return ValueType::Chunk;
    if (code >= 1000 && code <= 1009) return ValueType::Text;
    if (code >= 1010 && code <= 1059) return ValueType::Real;
    if (code >= 1060 && code <= 1070) return ValueType::Int16;
    if (code == 1071) return ValueType::Int32;
    return ValueType::Invalid;
}

// One code with its value; only the member that fits the code's type is filled. The text is a view
// into the input bytes, so a group must not outlive them.
struct Group {
    int code = 0;
    std::string_view text;  // Text values (raw bytes)
    double real = 0.0;
    std::int64_t integer = 0;
};

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_ascii_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_ascii_space(s.back())) s.remove_suffix(1);
    return s;
}

template <class T>
bool parse_whole(std::string_view s, T& out) {
    // std::from_chars takes a minus sign but no plus, so a plus is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used and the value must fit: "12x" and an overflowing number both
    // fail. For a double, "inf" and "nan" are accepted, so finiteness is left to whoever uses the
    // value.
    return ec == std::errc{} && end == s.data() + s.size();
}

// What a first walk over the groups found: the entities, and the vertices of each polyline.
struct DxfCounts {
    std::size_t entities = 0;
    std::vector<std::size_t> polyline_vertices;  // one per LWPOLYLINE, in file order
};

// Turns groups into entities: only the ENTITIES section is kept, every other section is passed
// over; the file must not end inside a section. A builder without `counts` keeps nothing and
// only counts, stopping at the first limit passed, so that a file is refused before anything is
// spent on it; a builder given the counts of that walk keeps the entities, each list allocated
// once at its size. Both walks see the same groups and end the same way.
class EntityBuilder {
public:
    // The counts are held by pointer and must outlive the builder. The presence of counts is what
    // makes this the keeping walk.
    EntityBuilder(const DxfReadLimits& limits, const DxfCounts* counts) : limits_(limits), counts_(counts) {
        if (counts_) drawing_.entities.reserve(counts_->entities);
    }

    std::optional<std::string> take(const Group& g) {
        // Every group with code 0 is a record, in any section, including SECTION, ENDSEC and EOF.
        if (g.code == 0 && ++records_ > limits_.records)
            return refuse(fmt::format("the file holds more than {} records", limits_.records));
        // A returned text is a structural fault, to which the walker adds the position. A passed
        // limit instead goes through refuse, returns nothing here and surfaces in end_fault.
        switch (state_) {
            case State::Top:
                // Code 999 is a DXF comment, the one group allowed between sections.
                if (g.code == 999) return std::nullopt;
                if (g.code != 0) return fmt::format("group code {} outside a section", g.code);
                if (g.text == "EOF") {
                    state_ = State::Done;
                    return std::nullopt;
                }
                if (g.text != "SECTION") return std::string("expected a SECTION");
                state_ = State::SectionName;
                return std::nullopt;
            case State::SectionName:
                if (g.code != 2) return std::string("a SECTION without a name");
                // Kept only for the message about an unfinished section, hence the cut at 64
                // bytes; the comparison below uses the full name.
                section_ = windows_1252_to_utf8(g.text.substr(0, 64));
                state_ = g.text == "ENTITIES" ? State::Entities : State::OtherSection;
                return std::nullopt;
            case State::OtherSection:
                // Nothing but ENDSEC is recognised here, so the content of other sections needs no
                // structure beyond valid groups.
                if (g.code == 0 && g.text == "ENDSEC") state_ = State::Top;
                return std::nullopt;
            case State::Entities:
                if (g.code == 0) {
                    if (g.text == "ENDSEC") {
                        state_ = State::Top;
                        // Cleared so that a further ENTITIES section must again start with an
                        // entity; otherwise its stray groups would be added to the last entity of
                        // this one.
                        in_entity_ = false;
                        current_ = nullptr;
                        return std::nullopt;
                    }
                    if (counted_.entities >= limits_.entities)
                        return refuse(fmt::format("the file holds more than {} entities", limits_.entities));
                    // Counted in both walks. The first walk's total becomes the reserve of the
                    // second.
                    counted_.entities += 1;
                    in_entity_ = true;
                    // The kind is ASCII whenever it is this one, so the bytes compare as its text.
                    polyline_ = g.text == "LWPOLYLINE";
                    if (polyline_) counted_.polyline_vertices.push_back(0);
                    // The index below is that of the polyline just pushed. As both walks see the
                    // same groups, the third polyline here finds the count the first walk made for
                    // its third one.
                    if (counts_) {
                        DxfEntity& e = drawing_.entities.emplace_back();
                        e.kind = windows_1252_to_utf8(g.text);
                        if (polyline_)
                            e.vertices.reserve(counts_->polyline_vertices[counted_.polyline_vertices.size() - 1]);
                        current_ = &e;
                    }
                    return std::nullopt;
                }
                if (!in_entity_) return fmt::format("group code {} before the first entity", g.code);
                // Each code 10 of a polyline starts a vertex, the same rule by which apply appends
                // one, so the reserved size fits. The limit covers the vertices of all polylines
                // together.
                if (g.code == 10 && polyline_) {
                    if (++vertices_ > limits_.vertices)
                        return refuse(fmt::format("the file holds more than {} polyline vertices", limits_.vertices));
                    counted_.polyline_vertices.back() += 1;
                }
                // Null during the counting walk, where values are checked by the walker and then
                // dropped.
                if (current_) apply(*current_, g);
                return std::nullopt;
            case State::Done: return std::nullopt;
        }
        return std::nullopt;
    }
    bool done() const { return state_ == State::Done; }
    // The refusal or the damage at the end of the walk, if any.
    std::optional<std::string> end_fault() {
        // Checked first because refuse sets Done, which would otherwise look like a normal end.
        // The text is moved out, so this is to be called once.
        if (refusal_) return std::move(*refusal_);
        if (state_ == State::SectionName) return std::string("the file ends after SECTION");
        // Ending between sections is accepted, so a file whose last section is closed may lack its
        // EOF marker.
        if (state_ == State::Entities || state_ == State::OtherSection)
            return fmt::format("the file ends inside the {} section", section_);
        return std::nullopt;
    }
    DxfCounts&& counts() && { return std::move(counted_); }
    DxfDrawing&& drawing() && { return std::move(drawing_); }

private:
    enum class State : std::uint8_t { Top, SectionName, OtherSection, Entities, Done };

    static void apply(DxfEntity& e, const Group& g) {
        // The kind must be set before the first group arrives, because codes 10, 20 and 42 mean
        // something else in a polyline. For the plain fields a repeated code overwrites the
        // earlier value.
        const bool polyline = e.kind == "LWPOLYLINE";
        switch (g.code) {
            case 8: e.layer = windows_1252_to_utf8(g.text); return;
            case 10:
                // A vertex starts with y and bulge at zero, and later groups fill in the newest
                // one. The codes 10=1, 20=2, 42=0.5, 10=3, 20=4 give (1, 2) with bulge 0.5 and (3,
                // 4) with bulge 0.
                if (polyline) e.vertices.push_back(DxfLwVertex{g.real, 0.0, 0.0});
                else e.first.x = g.real;
                return;
            case 20:
                if (polyline) {
                    // A y or a bulge that arrives before any code 10 has no vertex to go to and is
                    // ignored.
                    if (!e.vertices.empty()) e.vertices.back().y = g.real;
                } else {
                    e.first.y = g.real;
                }
                return;
            case 30: e.first.z = g.real; return;
            case 11: e.second.x = g.real; return;
            case 21: e.second.y = g.real; return;
            case 31: e.second.z = g.real; return;
            case 40: e.radius = g.real; return;
            case 42:
                if (polyline && !e.vertices.empty()) e.vertices.back().bulge = g.real;
                return;
            case 50: e.start_angle = g.real; return;
            case 51: e.end_angle = g.real; return;
            case 70: e.flags = g.integer; return;
            case 210: e.extrusion.x = g.real; return;
            case 220: e.extrusion.y = g.real; return;
            case 230: e.extrusion.z = g.real; return;
            default: return;
        }
    }

    // A limit passed: the read ends here, and finish gives the text without a position.
    std::optional<std::string> refuse(std::string text) {
        // Setting Done stops the walker's loop, so nothing after the passed limit is read.
        refusal_ = std::move(text);
        state_ = State::Done;
        return std::nullopt;
    }

    DxfReadLimits limits_;
    const DxfCounts* counts_;  // none while counting
    std::size_t records_ = 0;
    std::size_t vertices_ = 0;
    DxfCounts counted_;
    bool in_entity_ = false;
    bool polyline_ = false;  // the entity being read is an LWPOLYLINE
    std::optional<std::string> refusal_;
    State state_ = State::Top;
    std::string section_;
    DxfDrawing drawing_;
    DxfEntity* current_ = nullptr;  // the entity being kept; its list is reserved, so it stays put
};

// A walk over the groups, the fault that ended it early, or none.
using Walk = std::optional<std::string>;

Walk walk_ascii(std::string_view bytes, EntityBuilder& builder) {
    std::size_t pos = 0;
    std::size_t line = 0;  // number of the code line, from 1
    // Gives the last line even without a line feed; a line feed at the very end does not produce
    // an extra empty line.
    const auto next_line = [&](std::string_view& out) {
        if (pos >= bytes.size()) return false;
        const std::size_t lf = bytes.find('\n', pos);
        const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
        out = bytes.substr(pos, end - pos);
        pos = lf == std::string_view::npos ? bytes.size() : lf + 1;
        return true;
    };
    std::string_view code_line;
    // Stops at EOF or a refusal, so bytes after the EOF marker are not examined.
    while (!builder.done() && next_line(code_line)) {
        line += 1;
        std::string_view value_line;
        if (!next_line(value_line)) return Walk(fmt::format("line {}: a group code without a value", line));
        int code = 0;
        if (!parse_whole(trim(code_line), code)) return Walk(fmt::format("line {}: not a group code", line));
        // The type comes from the code alone and is settled before the value is looked at.
        const ValueType type = value_type(code);
        if (type == ValueType::Invalid) return Walk(fmt::format("line {}: unknown group code {}", line, code));
        Group g{code, {}, 0.0, 0};
        // Only the carriage return of a CR LF break goes; spaces stay, since they may be part of a
        // text such as a layer name. Numbers use the trimmed copy.
        if (!value_line.empty() && value_line.back() == '\r') value_line.remove_suffix(1);
        const std::string_view number = trim(value_line);
        switch (type) {
            case ValueType::Text:
            case ValueType::Chunk: g.text = value_line; break;
            case ValueType::Real:
                if (!parse_whole(number, g.real))
                    return Walk(fmt::format("line {}: group code {} needs a number", line + 1, code));
                break;
            // All integer types, Bool included, are read as 64-bit numbers.
            default:
                if (!parse_whole(number, g.integer))
                    return Walk(fmt::format("line {}: group code {} needs an integer", line + 1, code));
                break;
        }
        // Structure markers are compared without their padding.
        if (code == 0 || code == 2) g.text = trim(value_line);
        if (auto error = builder.take(g)) return Walk(fmt::format("line {}: {}", line, *error));
        line += 1;
    }
    return builder.end_fault();
}

template <class T>
T read_le(std::string_view bytes, std::size_t at) {
    using U = std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                 std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;
    U v = 0;
    // Works from the highest byte down, so the result does not depend on the machine's byte order:
    // the bytes 34 12 give 0x12, then 0x1234. The caller must have checked that sizeof(T) bytes
    // are there.
    for (std::size_t i = sizeof(T); i-- > 0;) v = static_cast<U>((v << 8) | static_cast<unsigned char>(bytes[at + i]));
    T out;
    // Copies the bit pattern, which is how a double gets its value from the integer.
    std::memcpy(&out, &v, sizeof(T));
    return out;
}

Walk walk_binary(std::string_view bytes, EntityBuilder& builder) {
    // dxf_is_binary looks only at the opening words, so damage in the rest of the sentinel is
    // found here.
    if (bytes.substr(0, kBinarySentinel.size()) != kBinarySentinel)
        return std::string("the binary DXF sentinel is damaged");
    std::size_t pos = kBinarySentinel.size();
    // Since pos never passes the end, the subtraction cannot wrap, as pos + n compared with the
    // size might.
    const auto need = [&](std::size_t n) { return bytes.size() - pos >= n; };
    while (!builder.done() && pos < bytes.size()) {
        const std::size_t at = pos;
        if (!need(2)) return Walk(fmt::format("byte {}: truncated group code", at));
        // The code is signed, so 0x8000 and above become negative and fall to Invalid.
        const int code = read_le<std::int16_t>(bytes, pos);
        pos += 2;
        Group g{code, {}, 0.0, 0};
        const auto truncated = [&] { return Walk(fmt::format("byte {}: truncated value of group code {}", at, code)); };
        switch (value_type(code)) {
            case ValueType::Invalid: return Walk(fmt::format("byte {}: unknown group code {}", at, code));
            case ValueType::Text: {
                // Text ends at a NUL, which is stepped over and not included. An empty text is
                // just the NUL.
                const std::size_t nul = bytes.find('\0', pos);
                if (nul == std::string_view::npos) return truncated();
                g.text = bytes.substr(pos, nul - pos);
                pos = nul + 1;
                break;
            }
            case ValueType::Chunk: {
                if (!need(1)) return truncated();
                // A chunk has a length byte, 0 to 255, ahead of its data. The data is skipped, so
                // the group's text stays empty.
                const std::size_t n = static_cast<unsigned char>(bytes[pos]);
                pos += 1;
                if (!need(n)) return truncated();
                pos += n;
                break;
            }
            case ValueType::Real:
                if (!need(8)) return truncated();
                g.real = read_le<double>(bytes, pos);
                pos += 8;
                break;
            case ValueType::Int16:
                if (!need(2)) return truncated();
                g.integer = read_le<std::int16_t>(bytes, pos);
                pos += 2;
                break;
            case ValueType::Int32:
                if (!need(4)) return truncated();
                g.integer = read_le<std::int32_t>(bytes, pos);
                pos += 4;
                break;
            case ValueType::Int64:
                if (!need(8)) return truncated();
                g.integer = read_le<std::int64_t>(bytes, pos);
                pos += 8;
                break;
            case ValueType::Bool:
                if (!need(1)) return truncated();
                g.integer = static_cast<unsigned char>(bytes[pos]);
                pos += 1;
                break;
        }
        if (auto error = builder.take(g)) return Walk(fmt::format("byte {}: {}", at, *error));
    }
    return builder.end_fault();
}

// Windows-1252 code points of 0x80..0x9F; 0 where the code page leaves the byte undefined.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// Only the first line is examined. DXB also counts as binary here, which keeps it away from the
// line-based reader until parse_dxf refuses it.
bool dxf_is_binary(std::string_view bytes) {
    const std::size_t lf = bytes.find('\n');
    const std::string_view first = lf == std::string_view::npos ? bytes : bytes.substr(0, lf);
    return (first.size() >= 18 && first.starts_with("AutoCAD Binary DXF")) ||
           (first.size() >= 11 && first.starts_with("AutoCAD DXB"));
}

std::expected<DxfDrawing, std::string> parse_dxf(std::string_view bytes, const DxfReadLimits& limits) {
    if (bytes.empty()) return std::unexpected(std::string("the file is empty"));
    const bool binary = dxf_is_binary(bytes);
    // Refused by name before a walk, which would only report a damaged sentinel.
    if (binary && bytes.starts_with("AutoCAD DXB")) return std::unexpected(std::string("DXB files are not supported"));
    const auto walk = [&](EntityBuilder& builder) {
        return binary ? walk_binary(bytes, builder) : walk_ascii(bytes, builder);
    };
    // First counted, keeping nothing: a file past a limit, or damaged, costs no more than its bytes.
    EntityBuilder counter(limits, nullptr);
    if (auto fault = walk(counter)) return std::unexpected(std::move(*fault));
    // Declared before the builder that points to it, so that it lives longer.
    const DxfCounts counts = std::move(counter).counts();
    EntityBuilder builder(limits, &counts);
    // The same bytes passed the first walk, so the limits and structure checks give the same
    // outcome here.
    if (auto fault = walk(builder)) return std::unexpected(std::move(*fault));
    return std::move(builder).drawing();
}

std::string windows_1252_to_utf8(std::string_view bytes) {
    std::string out;
    // A lower bound only: a byte of 0x80 or above takes two or three bytes in UTF-8, and the
    // string grows as needed.
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        char32_t cp = b;
        // Bytes 0xA0 to 0xFF already equal their code points, so only this range needs the table.
        // An undefined byte becomes U+FFFD instead of an error.
        if (b >= 0x80 && b <= 0x9F) cp = kHighControls[b - 0x80] != 0 ? kHighControls[b - 0x80] : 0xFFFD;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            // Two bytes: 0xE9 becomes C3 A9. The three-byte form below is the longest needed,
            // because every code point here is under 0x10000; table value 0x20AC becomes E2 82 AC.
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace cad
