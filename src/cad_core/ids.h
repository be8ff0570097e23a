#pragma once
// The identifier types: 16-byte version-4 UUIDs, one distinct type per kind so that an
// identifier of one kind cannot be used where another is expected.

#include <array>
#include <bit>
#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cad {

using UuidBytes = std::array<std::uint8_t, 16>;

// Sixteen bytes from the operating system's random source with the version and variant bits
// set. Stops the process when the random source fails: nothing can continue without ids.
UuidBytes random_uuid_v4();
// The next identifier: from the thread's installed source when there is one, else random.
UuidBytes next_uuid();

// Tests make identifiers deterministic by installing a source for the current thread; product
// code never does. Returns the previous source (empty: the operating system's random source).
using UuidSource = std::function<UuidBytes()>;
UuidSource set_thread_uuid_source(UuidSource source);

// Lower-case hyphenated 8-4-4-4-12 form.
// The hyphenated lower-case text form, 36 characters, written without allocating.
void format_uuid(const UuidBytes& bytes, char out[36]);
std::string uuid_to_string(const UuidBytes& bytes);

template <class Tag>
class Id {
public:
    constexpr Id() = default;
    constexpr explicit Id(const UuidBytes& bytes) : bytes_(bytes) {}

    static Id new_id() { return Id(next_uuid()); }

    // The UUID text, also the serialised form.
    std::string to_string() const { return uuid_to_string(bytes_); }
    // "FeatureId(3f2a9c1e)": the type name and the first group of the UUID text.
    std::string debug() const { return std::string(Tag::name) + "(" + to_string().substr(0, 8) + ")"; }

    constexpr const UuidBytes& bytes() const { return bytes_; }
    static constexpr std::string_view type_name() { return Tag::name; }

    // Byte order equals the order of the 128-bit big-endian number and of the texts. Compared as
    // two 64-bit halves: every ordered map and set of ids compares this way on each step, and
    // the byte-wise default calls memcmp for each comparison.
    friend constexpr std::strong_ordering operator<=>(const Id& a, const Id& b) {
        const auto x = big_endian_halves(a.bytes_), y = big_endian_halves(b.bytes_);
        if (x[0] != y[0]) return x[0] <=> y[0];
        return x[1] <=> y[1];
    }
    friend constexpr bool operator==(const Id&, const Id&) = default;

private:
    static constexpr std::array<std::uint64_t, 2> big_endian_halves(const UuidBytes& bytes) {
        auto halves = std::bit_cast<std::array<std::uint64_t, 2>>(bytes);
        if constexpr (std::endian::native == std::endian::little) {
            for (std::uint64_t& h : halves) h = std::byteswap(h);
        }
        return halves;
    }

    UuidBytes bytes_{};
};

#define CAD_DEFINE_ID(Name)                             \
    struct Name##Tag {                                  \
        static constexpr std::string_view name = #Name; \
    };                                                  \
    using Name = Id<Name##Tag>;

CAD_DEFINE_ID(FeatureId)
CAD_DEFINE_ID(SketchId)
CAD_DEFINE_ID(BodyId)
CAD_DEFINE_ID(SketchEntityId)
CAD_DEFINE_ID(ConstraintId)
CAD_DEFINE_ID(ParameterId)
CAD_DEFINE_ID(MeshRefId)
CAD_DEFINE_ID(ComponentId)
// The assembly's own identifiers: a mate and a component pattern of an assembly document.
CAD_DEFINE_ID(MateId)
CAD_DEFINE_ID(PatternId)

inline MateId new_mate_id() { return MateId::new_id(); }
inline PatternId new_pattern_id() { return PatternId::new_id(); }

// One generated instance of a component pattern: index 1 .. n-1 of the pattern's occurrences
// (0 is the seed itself). Ordered by pattern, then index.
struct PatternInstanceId {
    PatternId pattern;
    std::uint32_t index = 0;
    // "PatternInstanceId { pattern: PatternId(3f2a9c1e), index: 2 }"
    std::string debug() const {
        return "PatternInstanceId { pattern: " + pattern.debug() + ", index: " + std::to_string(index) + " }";
    }
    friend constexpr auto operator<=>(const PatternInstanceId&, const PatternInstanceId&) = default;
    friend constexpr bool operator==(const PatternInstanceId&, const PatternInstanceId&) = default;
};

std::size_t hash_uuid(const UuidBytes& bytes) noexcept;

}  // namespace cad

template <class Tag>
struct std::hash<cad::Id<Tag>> {
    std::size_t operator()(const cad::Id<Tag>& id) const noexcept { return cad::hash_uuid(id.bytes()); }
};
