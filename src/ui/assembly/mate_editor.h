#pragma once
// The "Add Mate" / "Edit Mate" form drawn at the top of the mates list while a draft is open
// (`mate_editor`, assembly_panel_sections.h), and the pure pieces it is built from: the kind
// list, what choosing a kind or an along-slot position does to the draft, the side rows of each
// kind, the requirements checklist, the reason Apply or Flip is unavailable and the preview's
// refusal line. The form edits a copy of the draft and writes it back at the end of the frame;
// Apply and Cancel are the mate commands' own. UI thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/assembly_doc.h"
#include "ui/assembly/core/mate_editor_state.h"
#include "ui/assembly/mate_pickers.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// The 15 kinds in their fixed order, each carrying the draft's numbers and flags.
std::vector<MateKind> mate_kind_choices(const MateEditorState& draft);
// The kind list's choice: a different kind (or different parameters) drops the captured
// references; either way the kind is marked chosen. Each picked entity stays where the new kind
// takes it (the entity its pick in the view offers that kind, or the one chosen when its row
// still lists its kind); the others, a side B the new kind does not pair with side A, and a
// mirror plane outside Symmetric, are cleared. When something was picked, the prompt for the
// status line that may still ask for Apply: the rows to fill again ("Kind changed to Concentric
// — pick Entity A and Entity B again"), else those never filled, else "— click Apply".
std::optional<std::string> choose_mate_kind(MateEditorState& draft, const MateKind& chosen);

// "Free", "Center", "Distance (20.000 mm)", "Percent (50.0%)".
std::string slot_mode_text(const SlotMode& mode);
// The along-slot list's entries, in order.
inline constexpr std::string_view kSlotModeNames[] = {"Free", "Center", "Distance", "Percent"};
// Entry 0 to 3 of that list, made the slot kind's mode: "Distance" starts at half the slot
// length, "Percent" at 50, also when the mode was already chosen.
void choose_slot_mode(MateEditorState& draft, std::size_t entry);

// The entity rows of one side for a kind: their labels, filters and draft slots.
struct MateEntitySlotRow {
    std::string_view label;
    EntityFilter filter;
    int slot = kSlotA;
};
std::vector<MateEntitySlotRow> mate_side_rows(const MateKind& kind, bool side_a);

// One line of the requirements checklist.
struct MateRequirement {
    std::string text;
    bool done = false;
    friend bool operator==(const MateRequirement&, const MateRequirement&) = default;
};
std::vector<MateRequirement> mate_requirements(const MateEditorState& draft);

// The limits check of the draft as Apply makes it; none when it passes.
std::optional<std::string> mate_limits_message(const MateEditorState& draft);

// Whether Apply may run and, when not, why (the refusal of a typed field, "Choose {item}",
// "{slot} is unavailable — pick a replacement entity", the limits message, or why the draft
// cannot act as made (mate_draft_refusal), in that order of precedence).
struct MateApplyState {
    bool enabled = true;
    std::string reason;
};
MateApplyState mate_apply_state(const DocumentSession& session, const MateEditorState& draft);

// Why Flip is unavailable for the draft; none when a flip would succeed.
std::optional<std::string> mate_flip_block(const DocumentSession& session, const MateEditorState& draft);

// The red line for the live preview of exactly this draft; none when it has nothing to refuse.
std::optional<std::string> mate_preview_refusal_text(const DocumentSession& session);

}  // namespace cad::ui
