#pragma once
// What the assembly panel and its mates list keep between frames for one tab.
// Plain values, held by the tab's session and changed on the UI thread.
//
// The panel is drawn every frame, and naming a mate (its kind and limits, both sides, its state
// in the last solve) is far too slow to repeat for every mate of a large assembly sixty times a
// second. The mates index holds those texts, and which mates each component takes part in, for
// the assembly as it stood when they were made; it is rebuilt only when something they are made
// from has changed (mates_list.h tells what).

#include <memory>

namespace cad::ui {

struct MatesIndex;  // mates_index.h

struct AssemblyPanelState {
    std::shared_ptr<MatesIndex> mates_index;  // made on first use
    // The panel's pin: after placing a component, stay armed for another one. It outlives one
    // placement, so the next Insert starts with the choice the user made.
    bool keep_placing = false;
    friend bool operator==(const AssemblyPanelState&, const AssemblyPanelState&) = default;
};

}  // namespace cad::ui
