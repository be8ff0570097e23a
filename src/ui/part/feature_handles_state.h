#pragma once
// What the part wing keeps of the in-view feature handles between frames: the handles of the
// shown definition, computed once per rebuild and definition instead of every frame, and the
// handle under the pointer (part_tab_state.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cad_core/vec.h"

namespace cad::ui {

// One arrow handle of a feature's dimension: where it starts, the way it is dragged, the value it
// drives (millimetres; the first extrude depth is signed, negative for a reversed extrusion) and
// that value's bounds. `parameter` is the dimension index (kFeatureDimensionNames); `secondary`
// marks the second value of the same kind; `display` marks the hole depth, drawn apart.
struct FeatureHandle {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};
    double value = 0.0;
    double min = 0.001;
    double max = 1'000'000.0;
    bool secondary = false;
    std::uint8_t parameter = 0;
    bool display = false;
    friend bool operator==(const FeatureHandle&, const FeatureHandle&) = default;
};

// The handles of the definition with this key as of that rebuild generation.
struct FeatureHandleCache {
    bool valid = false;
    std::uint64_t generation = 0;
    std::string key;
    std::vector<FeatureHandle> handles;
};

// The handle under the pointer this frame.
struct HoveredHandle {
    bool hit = false;
    std::size_t index = 0;
    friend bool operator==(const HoveredHandle&, const HoveredHandle&) = default;
};

}  // namespace cad::ui
