#pragma once
// The codec of a described record (json/describe.h): its members in declaration order under
// their keys, read from the object or the array form with the exact texts for missing,
// duplicate and surplus members; and the field visitor over a record's description. The
// field helpers here also serve the struct alternatives of variants (codec_variants.h).

#include <array>
#include <cstddef>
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

template <class R, class F>
bool write_field(PrettyJsonWriter& w, PrettyJsonWriter::Container& c, const R& r, const F& f, const Owner& owner) {
    const auto& m = r.*(f.member);
    if (f.omitted(r)) return true;
    w.key(c, f.key);
    if (!FieldCodec<F>::write(w, m)) {
        w.name_member(owner.label(), f.key);
        return false;
    }
    return true;
}

template <class R, class Fields>
bool write_fields(PrettyJsonWriter& w, const R& r, const Fields& fields, const Owner& owner) {
    PrettyJsonWriter::Container c;
    if (!w.open_object(c)) return false;
    bool ok = std::apply([&](const auto&... f) { return (write_field(w, c, r, f, owner) && ...); }, fields);
    if (!ok) return false;
    w.close(c);
    return true;
}

template <class R, class Fields>
bool value_fields(const R& r, const Fields& fields, JsonValue& out, ValueContext& cx) {
    out = JsonValue::object();
    auto& obj = out.get_ref<JsonValue::object_t&>();
    return std::apply(
        [&](const auto&... f) {
            auto one = [&](const auto& field) {
                if (field.omitted(r)) return true;
                JsonValue x;
                if (!FieldCodec<std::remove_cvref_t<decltype(field)>>::value(r.*(field.member), x, cx)) return false;
                obj.insert_or_assign(std::string(field.key), std::move(x));
                return true;
            };
            return (one(f) && ...);
        },
        fields);
}

template <class Fields, std::size_t... I>
std::size_t find_key(const Fields& fields, std::string_view key, std::index_sequence<I...>) {
    std::size_t found = sizeof...(I);
    ((std::get<I>(fields).key.size() == key.size() && std::get<I>(fields).key == key ? (found = I, true) : false) ||
     ...);
    return found;
}

template <class R, class Fields, std::size_t... I>
bool read_field_at(JsonReader& r, R& out, const Fields& fields, std::size_t index, std::index_sequence<I...>) {
    bool ok = true;
    ((index == I ? (ok = FieldCodec<std::tuple_element_t<I, Fields>>::read(r, out.*(std::get<I>(fields).member)), true)
                 : false) ||
     ...);
    return ok;
}

template <class R, class Fields>
bool read_fields(JsonReader& r, R& out, const Fields& fields, const Owner& owner) {
    constexpr std::size_t N = std::tuple_size_v<Fields>;
    constexpr auto seq = std::make_index_sequence<N>{};
    int c = r.peek_skip_ws();
    if (c < 0) return r.fail_eof("EOF while parsing a value");
    if (c == '{') {
        if (!r.enter()) return false;
        r.bump();
        std::array<bool, N> seen{};
        bool first = true, has = false, ok = true;
        while ((ok = r.map_has_next_key(first, has)) && has) {
            std::string_view key;
            if (!(ok = r.read_string(key))) break;
            std::size_t i = find_key(fields, key, seq);
            if (i == N) {
                if (!(ok = r.expect_colon() && r.skip_value())) break;
                continue;
            }
            if (seen[i]) {
                ok = r.fail_data("duplicate field `" + std::string(key) + "`");
                break;
            }
            seen[i] = true;
            if (!(ok = r.expect_colon() && read_field_at(r, out, fields, i, seq))) break;
        }
        if (!leave_container(r, ok, '}')) return false;
        if (!r.end_map()) return false;
        // Absent members in declaration order: the first required one fails.
        bool complete = std::apply(
            [&](const auto&... f) {
                std::size_t i = 0;
                auto one = [&](const auto& field) {
                    bool given = seen[i++];
                    if (given) return true;
                    using FT = std::remove_cvref_t<decltype(field)>;
                    if constexpr (FT::presence == Presence::Required) {
                        return r.fail_data("missing field `" + std::string(field.key) + "`");
                    } else if constexpr (has_default(FT::presence)) {
                        field.apply_default(out);
                    }
                    return true;
                };
                return (one(f) && ...);
            },
            fields);
        if (!complete) {
            r.fix_position();
            return false;
        }
        return true;
    }
    if (c == '[') {
        if (!r.enter()) return false;
        r.bump();
        bool first = true, has = true, ok = true;
        ok = std::apply(
            [&](const auto&... f) {
                std::size_t i = 0;
                auto one = [&](const auto& field) {
                    std::size_t index = i++;
                    if (has && !r.seq_has_next(first, has)) return false;
                    using FT = std::remove_cvref_t<decltype(field)>;
                    if (has) return FieldCodec<FT>::read(r, out.*(field.member));
                    if constexpr (has_default(FT::presence)) {
                        field.apply_default(out);
                        return true;
                    } else {
                        return r.fail_data("invalid length " + std::to_string(index) + ", expected " +
                                           record_length_expecting(owner.name, owner.variant, N));
                    }
                };
                return (one(f) && ...);
            },
            fields);
        if (!leave_container(r, ok, ']')) return false;
        return r.end_seq();
    }
    return r.invalid_type(record_expecting(owner.name, owner.variant));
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
