#pragma once
// The mate editor of an assembly tab: whether it is open, the mate it drafts or edits (the plain
// draft of assembly/mate_draft.h) and what its form refused last. Kept in the assembly wing's
// slot of the tab (assembly_tab_state.h), beside the refusal of its last Apply; changed by
// mate_commands.h and mate_picks.h on the UI thread.

#include <optional>
#include <string>

#include "assembly/mate_draft.h"

namespace cad::ui {

struct MateEditorState : MateDraft {
    bool open = false;
    // What one of the form's typed fields refuses ("Distance (mm): 'abc' is not a number"), as
    // the form noted it in the last frame: Apply waits until the field reads again, since the
    // draft still holds the value from before the refused text.
    std::optional<std::string> field_refusal;
    friend bool operator==(const MateEditorState&, const MateEditorState&) = default;
};

}  // namespace cad::ui
