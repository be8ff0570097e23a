#pragma once
// What the end-to-end runs through the test mode share: a verb that must succeed, the settled
// state report and what it says, the part as the program saves it and rebuilt outside it, and
// values in their file form for failure messages that can be read.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/rebuild.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "json/io.h"
#include "json/value.h"
#include "qa_run.h"

namespace cad::test {

// Runs a verb that must succeed.
Json ok(QaRun& qa, const std::string& verb, Json args = Json::object());

// The state report once the program has settled (rebuild and previews done): the state verb
// settles before it reports, and fails when the program does not settle in time.
inline Json settled_state(QaRun& qa) { return ok(qa, "state"); }

// The part's volume in the state report; NaN when it has none.
double volume(const Json& state);

// The history's feature names in order.
std::vector<std::string> feature_names(const Json& state);

// The status line an answer carries; empty when it carries none.
std::string status_of(const Json& answer);

// Saves the part, reads the file back and rebuilds it here, outside the program, on the real
// kernel: the total volume of its bodies.
double rebuilt_volume(QaRun& qa);

// Saves the part where the program keeps it and reads the file back.
Document saved_part(QaRun& qa);

template <class T>
std::string file_text(const T& value) {
    auto json = json::to_value(value);
    return json ? json::to_compact_text(*json) : std::string("(no file form)");
}

// The active tab's entry in an answer that carries the session report (sessions, open,
// close_session, switch_session); nullptr when none is marked active.
const Json* active_session(const Json& answer);

}  // namespace cad::test
