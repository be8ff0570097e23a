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
        return;
    }
    refusals_.push_back(FieldRefusal{field, std::move(name), std::move(reason), frame});
}

void FieldRefusals::clear(WidgetId field) {
    std::erase_if(refusals_, [&](const FieldRefusal& r) { return r.field == field; });
}

const FieldRefusal* FieldRefusals::first(std::uint64_t frame) const {
    for (const FieldRefusal& r : refusals_)
        if (r.frame + 1 >= frame) return &r;
    return nullptr;
}

}  // namespace cad::ui
