#include "ui/kit/field_refusals.h"

#include <algorithm>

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

const FieldRefusal* FieldRefusals::first_since(std::uint64_t mark) const {
    const FieldRefusal* first = nullptr;
    for (const FieldRefusal& r : refusals_)
        if (r.stamp > mark && (!first || r.stamp < first->stamp)) first = &r;
    return first;
}

}  // namespace cad::ui
