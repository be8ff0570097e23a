#pragma once
// The dimensions a feature's drag handles edit and one handle as the view draws and drags it,
// kept apart from the functions that place them (feature_handles.h) so that the interface's kept
// state and the kinds' page objects name them without the feature records.

#include <cstdint>
#include <initializer_list>

#include "cad_core/vec.h"

namespace cad {

// The dimensions of a kind the drag handles edit, one bit per handle parameter: 0 and 1 the
// extrude depths, 2 a flange length, 3 and 4 a hole's depths, 5 a fillet radius, 6 a chamfer
// distance, 7 a shell thickness.
using HandleSet = std::uint8_t;
constexpr HandleSet handle_set(std::initializer_list<std::uint8_t> parameters) {
    HandleSet set = 0;
    for (const std::uint8_t p : parameters) set = static_cast<HandleSet>(set | (1u << p));
    return set;
}
constexpr bool has_handle(HandleSet set, std::uint8_t parameter) { return parameter < 8 && ((set >> parameter) & 1u); }

// Every handle value stays within these bounds; the first extrude depth may also go negative
// (a reversed extrusion) down to -kHandleMax.
inline constexpr double kHandleMin = 0.001;
inline constexpr double kHandleMax = 1'000'000.0;

// One arrow handle of a feature's dimension: where it starts, the way it is dragged, the value it
// drives (millimetres; the first extrude depth is signed, negative for a reversed extrusion) and
// that value's bounds. `parameter` is the dimension index (a HandleSet bit); `secondary` marks
// the second value of the same kind; `display` marks the hole depth, drawn apart.
struct FeatureHandle {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};
    double value = 0.0;
    double min = kHandleMin;
    double max = kHandleMax;
    bool secondary = false;
    std::uint8_t parameter = 0;
    bool display = false;
    friend bool operator==(const FeatureHandle&, const FeatureHandle&) = default;
};

}  // namespace cad
