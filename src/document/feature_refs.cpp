/*
 * Gives plane references their copying, assignment and comparison, and measures how deeply they
 * nest. The assignments all end in one helper that takes an already built value. The nesting check
 * compares the measured depth with the file limit.
 */
#include "document/feature_refs.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace cad {

PlaneRef::PlaneRef(const PlaneRef&) = default;
PlaneRef::PlaneRef(PlaneRef&&) noexcept = default;
PlaneRef::~PlaneRef() = default;

PlaneRef& PlaneRef::operator=(const PlaneRef& other) { return assign(Variant(other.as_variant())); }
PlaneRef& PlaneRef::operator=(PlaneRef&& other) noexcept { return assign(Variant(std::move(other.as_variant()))); }

// Names the base operator explicitly, since a plain assignment to `*this` would come back here
// through PlaneRef's own operators.
PlaneRef& PlaneRef::assign(Variant&& value) noexcept {
    Variant::operator=(std::move(value));
    return *this;
}

bool operator==(const PlaneRef& a, const PlaneRef& b) { return a.as_variant() == b.as_variant(); }

std::size_t plane_ref_depth(const PlaneRef& plane) {
    // An explicit stack: a tree read from elsewhere may be deep enough to overflow the call stack.
    std::vector<std::pair<const PlaneRef*, std::size_t>> pending{{&plane, 0}};
    std::size_t deepest = 0;
    while (!pending.empty()) {
        auto [current, level] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, level);
        std::visit(
            [&, level = level](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // A kind that holds planes must be listed here or its depth goes uncounted. An
                // Offset of a MidPlane of two Datums visits levels 0, 1, 2 and 2, and gives 2.
                if constexpr (std::is_same_v<V, plane_ref::Offset> || std::is_same_v<V, plane_ref::AtAngle> ||
                              std::is_same_v<V, plane_ref::ParallelAtPoint>) {
                    pending.emplace_back(&*v.base, level + 1);
                } else if constexpr (std::is_same_v<V, plane_ref::MidPlane>) {
                    pending.emplace_back(&*v.first, level + 1);
                    pending.emplace_back(&*v.second, level + 1);
                }
            },
            current->as_variant());
    }
    return deepest;
}

std::expected<void, CadError> plane_ref_nesting_check(const PlaneRef& plane) {
    // Level 56 still passes; 57 is the first refused.
    if (plane_ref_depth(plane) > kPlaneRefFileLevel) {
        return std::unexpected(
            CadError::other(fmt::format("plane reference is nested deeper than {} levels", kPlaneRefFileLevel)));
    }
    return {};
}

}  // namespace cad
