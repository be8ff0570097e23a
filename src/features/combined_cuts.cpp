/*
 * Applies several tools to one body in a few Booleans while keeping track of what became of its
 * faces and edges. The box and history tests tell whether tools or results qualify,
 * boolean_in_rounds runs the rounds, and RunningCut does the same bookkeeping for steps made by
 * its caller.
 */
#include "features/combined_cuts.h"

#include "geometry/reference_resolve.h"

namespace cad {

namespace {

bool boxes_apart(const ShapeBounds& a, const ShapeBounds& b) {
    for (int k = 0; k < 3; ++k) {
        // One separated axis is enough; boxes exactly kToolGap apart still count as meeting.
        if (a.max[k] + kToolGap < b.min[k] || b.max[k] + kToolGap < a.min[k]) return true;
    }
    return false;
}

}  // namespace

bool boxes_keep_apart(std::vector<ShapeBounds> boxes) {
    // The sweep runs along x, so the full box test is asked only of pairs that come close there.
    return items_keep_apart(
        std::move(boxes), [](const ShapeBounds& box) { return box.min[0]; },
        [](const ShapeBounds& box) { return box.max[0]; },
        [](const ShapeBounds& a, const ShapeBounds& b) { return !boxes_apart(a, b); });
}

bool keeps_every_element(const ShapeHistory& history) {
    const auto one_each = [](const auto& map) {
        return !map.empty() &&
               std::all_of(map.begin(), map.end(), [](const auto& entry) { return entry.second.size() == 1; });
    };
    return one_each(history.faces) && one_each(history.edges);
}

std::optional<CombinedCut> boolean_in_rounds(GeometryKernel& kernel, ShapeHandle body, BooleanOp op, std::size_t rounds,
                                             const RoundTools& tools, ElementRule rule) {
    RunningShape running(kernel, body);
    std::optional<ShapeHistory> history;
    for (std::size_t round = 0; round < rounds; ++round) {
        const std::optional<std::span<const ShapeHandle>> made = tools(round);
        if (!made || made->empty()) return std::nullopt;
        auto outcome = made->size() == 1 ? kernel.boolean_with_report(running.get(), made->front(), op)
                                         : kernel.boolean_many_with_report(
                                               running.get(), std::vector<ShapeHandle>(made->begin(), made->end()), op);
        if (!outcome) return std::nullopt;
        // The result is handed over before the rule is checked, so that a refused round's shape is
        // released as well.
        running.advance(outcome->result);
        if (rule == ElementRule::KeepEvery && !keeps_every_element(outcome->body)) return std::nullopt;
        // Composing keeps the history running from the original input body, not from the previous
        // round's.
        history = history ? compose_histories(*history, outcome->body) : std::move(outcome->body);
    }
    // A Boolean always answers a new shape, so after a round the running body is this path's own.
    if (!running.changed()) return std::nullopt;
    return CombinedCut{OwnedShape(kernel, running.take()), std::move(*history)};
}

void RunningCut::follow(ShapeHandle result, std::optional<ShapeHistory> step) {
    body_.advance(result);
    if (!step) return;
    // A step without a history returned above and leaves the composed history as it was.
    history_ = history_ ? compose_histories(*history_, *step) : std::move(step);
}

std::pair<ShapeHandle, std::optional<ShapeHistory>> RunningCut::take() {
    return {body_.take(), std::exchange(history_, std::nullopt)};
}

}  // namespace cad
