#pragma once
// How part mode's functions end the panel's profile step (the plane or face pick a profile command
// waits for) without reaching the rest of the application: made with the part context, it holds
// the sketch context that the sketch wing's end of the step takes, which gives back the pick
// filter the step put aside and cancels a live sketch drag that the change of filter ends.
// The part wing installs that end at start-up, before the first frame; reached before then it is
// a missing service (missing_service.h), and where that goes on the step stays open.
// User-interface thread.

#include "ui/state/sketch_context.h"

namespace cad::ui {

class ProfileStepEnd {
public:
    explicit ProfileStepEnd(SketchContext sketch) : sketch_(sketch) {}
    // Nothing happens without a profile step.
    void operator()() const;

private:
    SketchContext sketch_;
};

// Installs the end of the step, replacing an earlier one.
void install_profile_step_end(void (*end)(SketchContext sketch));

}  // namespace cad::ui
