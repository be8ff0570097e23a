#pragma once
// Many tools against one body in few Booleans, where that gives what applying them one at a
// time gives: the same body, the same numbering of its faces and edges, the same history. The
// hole cuts (hole_eval.cpp) and the patterns (pattern_instances.cpp) take this path, and both
// fall back to their own one-at-a-time order whenever it gives up, so results and error texts
// are always that order's.
//
// Why it can hold. Tools that keep apart meet no element of the body together, so one Boolean
// over all of them leaves the material the chain of single Booleans leaves, whatever their
// order. What can differ is the numbering: a Boolean lists the faces its tool leaves in the
// order of its fresh cut, and the faces it carries from its body in the order it walks the
// body's shells, whatever order they came in. The callers keep to what makes the numbering
// agree: a pattern puts all tools but the last in one round and the last alone after it (the
// last walk and the last fresh faces are then those of the chain) and requires every face and
// edge of each round's body to come out as exactly one (a split element's pieces are numbered
// in the order of the cuts); holes go round by round, the first pieces of all holes, then the
// second pieces, never two overlapping pieces of one hole in one Boolean; a round piece's one
// side face comes out the same either way, and a round of pieces with several side faces (a
// slot's) is cut as a pattern is, all holes but the last and then the last alone.
//
// Tools that meet cannot share a round. A pattern of many of them unites its tools first
// (boolean_with_united_tools): that gives the faces, edges and surfaces of the one-at-a-time
// order, though not always in its order; a reference names an element by where it lies, so it
// follows, and only a tie between two elements that lie alike goes by the index.
//
// What the path checks itself: that each round's tools can be made, that its Boolean succeeds
// and, where asked, that it kept every element. Anything else gives up with nothing left in the
// store: every intermediate body is released, and the tools stay with whoever made them. One
// caller's thread at a time; the kernel is borrowed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "geometry/kernel.h"
#include "geometry/kernel_values.h"
#include "geometry/owned_shape.h"

namespace cad {

// Tools whose bounds come closer than this may meet.
inline constexpr double kToolGap = 1e-6;

// True when no two items meet. A sweep along one direction: `low` and `high` bound an item along
// it, and only pairs whose bounds come within kToolGap there are asked `meet`.
template <class Item, class Low, class High, class Meet>
bool items_keep_apart(std::vector<Item> items, Low low, High high, Meet meet) {
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return low(a) < low(b); });
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            if (low(items[j]) > high(items[i]) + kToolGap) break;
            if (meet(items[i], items[j])) return false;
        }
    }
    return true;
}

// True when every pair of boxes keeps more than kToolGap apart along at least one axis.
bool boxes_keep_apart(std::vector<ShapeBounds> boxes);

// True when the Boolean carried every face and edge of its body into exactly one face and edge
// of the result: no tool split or removed one. Empty maps (no history) prove nothing.
bool keeps_every_element(const ShapeHistory& history);

enum class ElementRule : std::uint8_t {
    // A round may split or remove elements of its body.
    Any,
    // A round that splits or removes a face or edge of its body gives the path up.
    KeepEvery,
};

// The body the combined path made, and how its rounds renumbered the input body's elements.
struct CombinedCut {
    OwnedShape body;
    ShapeHistory history;
};

// The tools of one round, asked for when the round comes; the caller keeps them alive until it
// is asked for the next round or the path ends. None gives the path up.
using RoundTools = std::function<std::optional<std::span<const ShapeHandle>>(std::size_t round)>;

// `rounds` Booleans of `op`, each of one round's tools on the result of the round before, the
// first on `body`: one tool is that tool's own Boolean, several are one Boolean over all. None,
// with nothing left in the store, when there are no rounds, a round has no tools, a Boolean
// fails or the rule refuses a round. `body` stays with the caller.
std::optional<CombinedCut> boolean_in_rounds(GeometryKernel& kernel, ShapeHandle body, BooleanOp op, std::size_t rounds,
                                             const RoundTools& tools, ElementRule rule);

// A body changed one step at a time, the way the fallbacks apply tools: the running body and
// how the steps so far renumbered the elements of the body it started from (none before a step
// with a history).
class RunningCut {
public:
    RunningCut(GeometryKernel& kernel, ShapeHandle start) : body_(kernel, start) {}

    [[nodiscard]] ShapeHandle get() const { return body_.get(); }
    // The step's result becomes the running body (the body before is released unless it is the
    // start); its history, when it has one, is composed onto the steps before.
    void follow(ShapeHandle result, std::optional<ShapeHistory> step);
    // Gives the running body up (the start when no step changed it; otherwise the caller owns
    // it) with the composed history.
    [[nodiscard]] std::pair<ShapeHandle, std::optional<ShapeHistory>> take();

private:
    RunningShape body_;
    std::optional<ShapeHistory> history_;
};

}  // namespace cad
