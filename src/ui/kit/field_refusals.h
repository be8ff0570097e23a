#pragma once
// The fields that hold a typed text they refused: each such field notes itself here every frame
// it is drawn, with its name and the reason it shows beside itself, so that the page's Accept
// can stay unavailable with that reason while the text stands. A field that reads again, or is
// no longer drawn (its page closed), drops out. Owned by the UI context; UI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cad::ui {

using WidgetId = std::uint32_t;

struct FieldRefusal {
    WidgetId field = 0;
    std::string name;    // the field's label: "Radius"
    std::string reason;  // "'abc' is not a number"
    std::uint64_t frame = 0;
};

class FieldRefusals {
public:
    // The field refuses its text in frame `frame`.
    void note(WidgetId field, std::string name, std::string reason, std::uint64_t frame);
    // The field reads its text again (or holds none).
    void clear(WidgetId field);
    // The first refusal in drawing order of a field drawn in this frame or the one before: a
    // button drawn above its fields reads what they said at the end of the last frame.
    [[nodiscard]] const FieldRefusal* first(std::uint64_t frame) const;

private:
    std::vector<FieldRefusal> refusals_;
};

}  // namespace cad::ui
