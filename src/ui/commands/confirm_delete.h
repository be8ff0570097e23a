#pragma once
// The "Confirm Delete" window: what it says about the open confirmation (the heading, each item
// with its note, the consequences of the item in question as the deletion plan works them out),
// how an answer moves the confirmation on, and the window itself. The texts and the answers are
// plain functions over the state; confirm_delete_dialog is the thin toolkit step the frame calls
// once per frame while a confirmation is open.
//
// UI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/rebuild_outcome.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {

class UiContext;
struct DrawingModeState;

enum class DeleteAnswer : std::uint8_t { None = 0, Yes = 1, YesToAll = 2, No = 3, Cancel = 4 };

// The label shown in brackets after an item's name: "Feature", "Sketch", "3D Sketch", ….
std::string_view delete_kind_label(DeleteTargetKind kind);

struct ConfirmDeleteRow {
    std::string text;
    bool current = false;      // the item in question, drawn emphasised
    bool consequence = false;  // indented under the item in question, in the weak colour
    friend bool operator==(const ConfirmDeleteRow&, const ConfirmDeleteRow&) = default;
};

struct ConfirmDeleteBody {
    std::string heading;  // empty once every item is answered
    std::vector<ConfirmDeleteRow> rows;
    bool dependant_options = false;  // a part item is among the candidates
    friend bool operator==(const ConfirmDeleteBody&, const ConfirmDeleteBody&) = default;
};

// What the window shows for the confirmation, with its current options. A sheet in question
// lists the views of `drawing` it takes with it, a view its dimensions and annotations, and a
// component the mates and component patterns of `assembly` that go with it.
// `outcomes` are the part's last rebuild results, from which the plan works out the references an
// earlier feature takes over.
ConfirmDeleteBody confirm_delete_body(const Document& part, const FeatureOutcomes& outcomes,
                                      const PendingDelete& pending, const DrawingModeState* drawing = nullptr,
                                      const AssemblyDoc* assembly = nullptr);

// The name of a 2D sketch, else of a 3D sketch, else "(deleted sketch)".
std::string sketch_name_for_delete(const Document& part, const SketchId& id);

// Moves the confirmation on by the answer: Yes and No ask about the next item (after the last
// one the confirmed items are deleted), Yes to All deletes this one and the rest, Cancel drops
// the confirmation and deletes nothing. "Don't ask again" turns confirmation off (saving the
// settings) only when the confirmation ends in a deletion.
void answer_confirm_delete(AppState& app, DeleteAnswer answer);

// The window, each frame while a confirmation is open. Escape counts as Cancel and Enter as Yes
// while no text field holds the keyboard; a button pressed this frame wins over Enter, Escape
// wins over Enter, and the title bar's close counts as Cancel.
void confirm_delete_dialog(UiContext& ctx, AppState& app);

// The Delete key runs the Delete command while no text field holds the keyboard, no
// confirmation is open and no panel's delete request waits for the frame's end.
void delete_key_handler(UiContext& ctx, AppState& app);

}  // namespace cad::ui
