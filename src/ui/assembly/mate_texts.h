#pragma once
// The texts the interface names mates by: a kind with its parameters, a mate's kind with its
// limits and current value, a component's name, one side of a mate, a mate's name with its state
// and the refusal of a mate the solver would not accept. The mate editor, the mates list, the
// component tree and the apply command all use them, so they live apart from any one panel.
// UI thread; nothing here changes the state. The texts themselves are the assembly module's
// (assembly/mate_texts.h); the index here is made from a tab.

#include "assembly/mate_texts.h"
#include "cad_core/ids.h"

namespace cad::ui {

struct DocumentSession;

std::string component_display_name(const DocumentSession& session, const ComponentId& id);

// The index of the tab's assembly, its loaded models, its mate candidates and its last solve.
class MateTextIndex : public cad::MateTextIndex {
public:
    explicit MateTextIndex(const DocumentSession& session);
    [[nodiscard]] const DocumentSession& state() const { return state_; }

private:
    const DocumentSession& state_;
};

}  // namespace cad::ui
