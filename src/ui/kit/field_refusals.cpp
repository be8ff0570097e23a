#include "ui/kit/field_refusals.h"

#include <algorithm>

#include <fmt/format.h>

namespace cad::ui {

void FieldRefusals::note(WidgetId field, std::string name, std::string reason, std::uint64_t frame) {
    // Fields no longer drawn go first, so the list holds the fields of the pages on screen.
    std::erase_if(refusals_, [&](const FieldRefusal& r) { return r.frame + 1 < frame; });
    for (FieldRefusal& r : refusals_) {
        if (r.field != field) continue;
        r.name = std::move(name);
        r.reason = std::move(reason);
        r.frame = frame;
        r.stamp = ++stamp_;
        return;
    }
    refusals_.push_back(FieldRefusal{field, std::move(name), std::move(reason), frame, ++stamp_});
}

void FieldRefusals::clear(WidgetId field) {
    std::erase_if(refusals_, [&](const FieldRefusal& r) { return r.field == field; });
}

void FieldRefusals::note_adjusted(WidgetId field, std::string name, std::string note, std::uint64_t frame) {
    // Only this frame's count: the note stands beside the field from now on.
    std::erase_if(adjusted_, [&](const FieldRefusal& r) { return r.frame != frame || r.field == field; });
    adjusted_.push_back(FieldRefusal{field, std::move(name), std::move(note), frame, ++stamp_});
}

const FieldRefusal* FieldRefusals::first_since(std::uint64_t mark) const {
    const FieldRefusal* first = nullptr;
    for (const FieldRefusal& r : refusals_)
        if (r.stamp > mark && (!first || r.stamp < first->stamp)) first = &r;
    return first;
}

std::optional<std::string> FieldRefusals::hold_since(std::uint64_t mark) const {
    const FieldRefusal* held = first_since(mark);
    // A note made since the mark was made in the frame the mark was taken in.
    if (!held)
        for (const FieldRefusal& r : adjusted_)
            if (r.stamp > mark && (!held || r.stamp < held->stamp)) held = &r;
    if (!held) return std::nullopt;
    return fmt::format("{}: {}", held->name, held->reason);
}

}  // namespace cad::ui
