#pragma once
// Which feature of the part built a body of the last rebuild, asked by the operations that treat
// some kinds of geometry apart (the section clip of the view, section drawings). UI thread.

#include "document/rebuild_outcome.h"

namespace cad::ui {

struct AppState;

// Whether the feature whose result holds `body` is a Sweep; false when no feature is known for it.
bool body_built_by_sweep(const DocumentSession& session, const BodyEntry& body);

}  // namespace cad::ui
