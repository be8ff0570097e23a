#pragma once
// The codec of a described record (json/describe.h): its members in declaration order under
// their keys, read from the object or the array form with the exact texts for missing,
// duplicate and surplus members; and the field visitor over a record's description. The
// field helpers here also serve the struct alternatives of variants (codec_variants.h).

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "json/codec_containers.h"
#include "json/codec_core.h"
#include "json/codec_scalars.h"

namespace cad::json {

// ============================ records ============================

namespace detail {

template <class F>
using FieldCodec = Codec<typename F::member_type, typename F::selector>;

// The owner's names for texts: a record "X", or a struct variant "E" and "V".
struct Owner {
    std::string_view name;
    std::string_view variant;  // empty for a record
    std::string label() const {
        return variant.empty() ? std::string(name) : std::string(name) + "::" + std::string(variant);
    }
};

// ---- the members of one record as the non-template core sees them ----
//
// The loops over a record's members, the key lookup, the presence rules and their error texts are
// compiled once (codec.cpp). A record's codec only lays out a small table of its members, each
// with its key, its address and the operation of its member type: one function per member type
// and selector, shared by every record that holds such a member, rather than the whole codec
// inlined once per record.

template <class M, class G>
bool write_member_of(PrettyJsonWriter& w, const void* m) {
    return Codec<M, G>::write(w, *static_cast<const M*>(m));
}
template <class M, class G>
bool value_member_of(const void* m, JsonValue& out, ValueContext& cx) {
    return Codec<M, G>::value(*static_cast<const M*>(m), out, cx);
}
template <class M, class G>
bool read_member_of(JsonReader& r, void* m) {
    return Codec<M, G>::read(r, *static_cast<M*>(m));
}
// Gives an absent member its stated default (see Field::apply_default).
template <class M, class Def>
void default_member_of(void* m, const void* def) {
    const Def& d = *static_cast<const Def*>(def);
    if constexpr (std::is_invocable_v<const Def&>) {
        *static_cast<M*>(m) = d();
    } else {
        *static_cast<M*>(m) = M(d);
    }
}

struct WriteMember {
    std::string_view key;
    const void* member;
    bool (*write)(PrettyJsonWriter&, const void*);
    bool omitted;  // left out by its rule
};
struct ValueMember {
    std::string_view key;
    const void* member;
    bool (*value)(const void*, JsonValue&, ValueContext&);
    bool omitted;
};
struct ReadMember {
    std::string_view key;
    void* member;
    bool (*read)(JsonReader&, void*);
    Presence presence;
    // The stated default of a defaulted member; none when the fresh record's value is the default.
    void (*set_default)(void*, const void*);
    const void* def;
    // A floating-point member: a null in its place reads as its default (JsonReader).
    bool number = false;
    // Read from the object form only; the array form skips and does not count it.
    bool object_only = false;
};

bool write_members(PrettyJsonWriter& w, std::span<const WriteMember> members, const Owner& owner);
bool value_members(std::span<const ValueMember> members, JsonValue& out, ValueContext& cx);
bool read_members(JsonReader& r, std::span<const ReadMember> members, const Owner& owner);

template <class R, class F>
WriteMember write_member(const R& r, const F& f) {
    return {f.key, std::addressof(r.*(f.member)), &write_member_of<typename F::member_type, typename F::selector>,
            f.omitted(r)};
}
template <class R, class F>
ValueMember value_member(const R& r, const F& f) {
    return {f.key, std::addressof(r.*(f.member)), &value_member_of<typename F::member_type, typename F::selector>,
            f.omitted(r)};
}
template <class R, class F>
ReadMember read_member(R& r, const F& f) {
    using Def = std::remove_cvref_t<decltype(f.def)>;
    void (*set_default)(void*, const void*) = nullptr;
    if constexpr (has_default(F::presence) && !std::is_same_v<Def, NoDefault>)
        set_default = &default_member_of<typename F::member_type, Def>;
    return {f.key,
            std::addressof(r.*(f.member)),
            &read_member_of<typename F::member_type, typename F::selector>,
            F::presence,
            set_default,
            std::addressof(f.def),
            std::is_floating_point_v<typename F::member_type>,
            f.object_only};
}

template <class R, class Fields>
bool write_fields(PrettyJsonWriter& w, const R& r, const Fields& fields, const Owner& owner) {
    return std::apply(
        [&](const auto&... f) {
            const std::array<WriteMember, sizeof...(f)> members{write_member(r, f)...};
            return write_members(w, members, owner);
        },
        fields);
}

template <class R, class Fields>
bool value_fields(const R& r, const Fields& fields, JsonValue& out, ValueContext& cx) {
    return std::apply(
        [&](const auto&... f) {
            const std::array<ValueMember, sizeof...(f)> members{value_member(r, f)...};
            return value_members(members, out, cx);
        },
        fields);
}

template <class R, class Fields>
bool read_fields(JsonReader& r, R& out, const Fields& fields, const Owner& owner) {
    return std::apply(
        [&](const auto&... f) {
            const std::array<ReadMember, sizeof...(f)> members{read_member(out, f)...};
            return read_members(r, members, owner);
        },
        fields);
}

}  // namespace detail

template <class R>
concept DescribedRecord = Described<R> &&(std::remove_cvref_t<decltype(description_of<R>)>::kind == DescKind::Record);
template <class V>
concept DescribedVariant = Described<V> &&(std::remove_cvref_t<decltype(description_of<V>)>::kind == DescKind::Variant);
template <class E>
concept DescribedEnum = Described<E> &&(std::remove_cvref_t<decltype(description_of<E>)>::kind == DescKind::Enum);

template <class R, class G>
requires DescribedRecord<R>
struct Codec<R, G> {
    static constexpr const auto& desc() { return description_of<R>; }
    static bool write(PrettyJsonWriter& w, const R& v) {
        return detail::write_fields(w, v, desc().fields, detail::Owner{desc().name, {}});
    }
    static bool value(const R& v, JsonValue& out, ValueContext& cx) {
        return nested_value(cx, [&] { return detail::value_fields(v, desc().fields, out, cx); });
    }
    static bool read(JsonReader& r, R& v) {
        return detail::read_fields(r, v, desc().fields, detail::Owner{desc().name, {}});
    }
};

// ============================ field visitor ============================

// Calls f(key, member) for every described field of a record, in declaration order.
template <class R, class F>
requires DescribedRecord<std::remove_const_t<R>>
void for_each_field(R& record, F&& f) {
    std::apply([&](const auto&... field) { (f(field.key, record.*(field.member)), ...); },
               description_of<std::remove_const_t<R>>.fields);
}

}  // namespace cad::json
