#pragma once
// How part mode's functions end the panel's profile step (the plane or face pick a profile command
// waits for) without reaching the rest of the application: made from the application state with
// the part context, it hands the state to the sketch wing's end of the step, which gives back the
// pick filter the step put aside and cancels a live sketch drag that the change of filter ends.
// The part wing installs that end at start-up, before the first frame; reached before then it is
// a missing service (missing_service.h), and where that goes on the step stays open.
// User-interface thread.

namespace cad::ui {

struct AppState;

class ProfileStepEnd {
public:
    explicit ProfileStepEnd(AppState& state) : state_(&state) {}
    // Nothing happens without a profile step.
    void operator()() const;

private:
    AppState* state_;
};

// Installs the end of the step, replacing an earlier one.
void install_profile_step_end(void (*end)(AppState& state));

}  // namespace cad::ui
