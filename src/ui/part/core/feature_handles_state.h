#pragma once
// What the part wing keeps of the in-view feature handles between frames: the handles of the
// shown definition, computed once per rebuild and definition instead of every frame, and the
// handle under the pointer (part_tab_state.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "features/handle_dimensions.h"

namespace cad::ui {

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
