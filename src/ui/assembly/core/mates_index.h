#pragma once
// The mates index: the texts of every mate row and which mates each component takes part in, for
// the assembly as it stood when they were made (mates_list.h keeps it up to date). Plain values,
// UI thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cad_core/ids.h"

namespace cad::ui {

// The texts of one mate row: the title ("{name} — {kind}"), the two sides ("{A} ↔ {B}") and the
// whole ("{title}: {sides}").
struct MateRowText {
    MateId id;
    bool suppressed = false;
    std::string name;  // the mate's name with its state
    std::string kind;  // its kind with its limits and current value
    std::string title;
    std::string sides;
    std::string full;
    // The two components the mate joins (side A, side B).
    ComponentId a;
    ComponentId b;
    // Why Flip is refused; none when it can be flipped. Finding out resolves both sides, so it
    // is kept with the texts.
    std::optional<std::string> flip_refusal;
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

// A new empty row list (mates_index.cpp: made inline, every includer instantiates the shared
// list's control block).
std::shared_ptr<const std::vector<MateRowText>> no_mate_rows();

struct MatesIndex {
    bool built = false;
    MatesIndexKey key;
    // One per mate, in document order. Shared, so that a list drawn from it keeps the rows it
    // started with when a click in the middle of it changes the mates.
    std::shared_ptr<const std::vector<MateRowText>> rows = no_mate_rows();
    // For every component, the rows (indices into `rows`) whose side A or B it is, in order.
    std::unordered_map<ComponentId, std::vector<std::size_t>> by_component;
    std::unordered_map<MateId, std::size_t> by_mate;
    std::uint64_t builds = 0;  // how often it was rebuilt, for the tests of its reuse
    friend bool operator==(const MatesIndex&, const MatesIndex&) = default;
};

}  // namespace cad::ui
