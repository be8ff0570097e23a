#pragma once
// The fields that hold a typed text they refused: each such field notes itself here every frame
// it is drawn, with its name and the reason it shows beside itself, so that the page or pane
// around it can keep its Accept, Apply or OK unavailable with that reason while the text stands.
// A field that reads again drops out at once, one no longer drawn (its page closed) with the next
// note. A field that brought a typed value into its range notes that too, in the frame it did,
// so that a button drawn after it builds nothing in the frame the note first shows. Owned by the
// UI context; UI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cad::ui {

using WidgetId = std::uint32_t;

struct FieldRefusal {
    WidgetId field = 0;
    std::string name;    // the field's label: "Radius"
    std::string reason;  // "'abc' is not a number"; for a value brought into range, the note
    std::uint64_t frame = 0;
    std::uint64_t stamp = 0;  // when it was last noted, in the order of every note
};

class FieldRefusals {
public:
    // The field refuses its text in frame `frame`.
    void note(WidgetId field, std::string name, std::string reason, std::uint64_t frame);
    // The field reads its text again (or holds none).
    void clear(WidgetId field);
    // The field took a value other than the one typed, in frame `frame`, and says so: "400° is
    // outside 0° to 360°; 360° is used".
    void note_adjusted(WidgetId field, std::string name, std::string note, std::uint64_t frame);
    // Where the notes stand: a page takes the mark before it draws its fields and asks after them
    // for the first refusal of its own.
    [[nodiscard]] std::uint64_t mark() const { return stamp_; }
    [[nodiscard]] const FieldRefusal* first_since(std::uint64_t mark) const;
    // Why a button drawn after the fields noted since `mark` must not build this frame: "Offset
    // distance: 'abc' is not a number" while one refuses its text, or the note of one that brought
    // its value into range this frame; none when the fields read as typed.
    [[nodiscard]] std::optional<std::string> hold_since(std::uint64_t mark) const;

private:
    std::vector<FieldRefusal> refusals_;
    std::vector<FieldRefusal> adjusted_;  // the last frame's, at most
    std::uint64_t stamp_ = 0;
};

}  // namespace cad::ui
