#pragma once
// What the assembly panel and its mates list keep between frames for one tab.
// Plain values, held by the tab's session and changed on the UI thread.
//
// The panel is drawn every frame, and naming a mate (its kind and limits, both sides, its state
// in the last solve) is far too slow to repeat for every mate of a large assembly sixty times a
// second. The mates index holds those texts, and which mates each component takes part in, for
// the assembly as it stood when they were made; it is rebuilt only when something they are made
// from has changed (mates_list.h tells what).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad_core/ids.h"

namespace cad::ui {

// The texts of one mate row: the title ("{name} — {kind}"), the two sides ("{A} ↔ {B}") and the
// whole ("{title}: {sides}").
struct MateRowText {
    MateId id;
    bool suppressed = false;
    std::string title;
    std::string sides;
    std::string full;
    // The two components the mate joins (side A, side B).
    ComponentId a;
    ComponentId b;
    friend bool operator==(const MateRowText&, const MateRowText&) = default;
};

// What the index was built from; a different key means the texts may have changed.
struct MatesIndexKey {
    std::uint64_t session = 0;
    std::uint64_t revision = 0;
    std::uint64_t change_counter = 0;
    std::size_t components = 0;
    std::size_t candidates = 0;
    std::vector<std::pair<MateId, bool>> mates;  // id and suppressed flag, in document order
    std::vector<MateId> skipped;                 // skipped by the last solve
    std::vector<std::string> at_limit;
    friend bool operator==(const MatesIndexKey&, const MatesIndexKey&) = default;
};

struct MatesIndex {
    bool built = false;
    MatesIndexKey key;
    // One per mate, in document order. Shared, so that a list drawn from it keeps the rows it
    // started with when a click in the middle of it changes the mates.
    std::shared_ptr<const std::vector<MateRowText>> rows = std::make_shared<const std::vector<MateRowText>>();
    // For every component, the rows (indices into `rows`) whose side A or B it is, in order.
    std::unordered_map<ComponentId, std::vector<std::size_t>> by_component;
    std::uint64_t builds = 0;  // how often it was rebuilt, for the tests of its reuse
    friend bool operator==(const MatesIndex&, const MatesIndex&) = default;
};

struct AssemblyPanelState {
    MatesIndex mates_index;
    // The panel's pin: after placing a component, stay armed for another one. It outlives one
    // placement, so the next Insert starts with the choice the user made.
    bool keep_placing = false;
    friend bool operator==(const AssemblyPanelState&, const AssemblyPanelState&) = default;
};

}  // namespace cad::ui
