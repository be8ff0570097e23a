/*
 * Walks two trees in step and stops at the first difference. Integers are settled first, by value,
 * because their two kinds would otherwise fail the kind check that follows; other kinds must match
 * before contents are read. Containers compare sizes, then recurse, so stack use grows with
 * nesting depth.
 */
#include "json/value_equal.h"

#include <cstdint>

namespace cad::json {

namespace {

using Kind = JsonValue::value_t;

bool is_integer(Kind k) { return k == Kind::number_unsigned || k == Kind::number_integer; }

// Two integers of the tree, signed or unsigned, by their mathematical value.
bool same_integer(const JsonValue& a, const JsonValue& b) {
    // is_number_integer() also holds for unsigned values, so those are ruled out before the signed
    // read: 18446744073709551615 would come back as -1.
    const bool a_neg = a.is_number_integer() && !a.is_number_unsigned() && a.get<std::int64_t>() < 0;
    const bool b_neg = b.is_number_integer() && !b.is_number_unsigned() && b.get<std::int64_t>() < 0;
    if (a_neg != b_neg) return false;
    if (a_neg) return a.get<std::int64_t>() == b.get<std::int64_t>();
    // Neither is negative here, so the unsigned read loses nothing: a signed 5 matches an unsigned
    // 5.
    return a.get<std::uint64_t>() == b.get<std::uint64_t>();
}

}  // namespace

bool values_equal(const JsonValue& a, const JsonValue& b) {
    const Kind ka = a.type();
    const Kind kb = b.type();
    if (is_integer(ka) && is_integer(kb)) return same_integer(a, b);
    if (ka != kb) return false;
    switch (ka) {
        case Kind::null: return true;
        case Kind::boolean: return a.get<bool>() == b.get<bool>();
        // A NaN makes a tree unequal even to itself.
        case Kind::number_float: return a.get<double>() == b.get<double>();
        case Kind::string: return a.get_ref<const JsonValue::string_t&>() == b.get_ref<const JsonValue::string_t&>();
        case Kind::array: {
            const auto& x = a.get_ref<const JsonValue::array_t&>();
            const auto& y = b.get_ref<const JsonValue::array_t&>();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (!values_equal(x[i], y[i])) return false;
            }
            return true;
        }
        case Kind::object: {
            const auto& x = a.get_ref<const JsonValue::object_t&>();
            const auto& y = b.get_ref<const JsonValue::object_t&>();
            if (x.size() != y.size()) return false;
            // Only i is tested for the end; the equal sizes keep j in range. {"a":1,"b":2} against
            // {"a":1,"c":2} fails at the second key.
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
                if (i->first != j->first || !values_equal(i->second, j->second)) return false;
            }
            return true;
        }
        case Kind::binary: return a.get_binary() == b.get_binary();
        case Kind::discarded: return false;
        case Kind::number_integer:
        case Kind::number_unsigned: break;  // handled above
    }
    return false;
}

}  // namespace cad::json
