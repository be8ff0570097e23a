#pragma once
// What the end-to-end runs through the test mode share: a verb that must succeed, the settled
// state report and what it says, the part as the program saves it and rebuilt outside it,
// values in their file form for failure messages that can be read, and the window's pictures
// at the points where world points lie.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/rebuild.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "json/io.h"
#include "json/value.h"
#include "qa_run.h"
#include "support/png_image.h"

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

// Each feature of the history with what its tree row says: its state, or its failure's text.
std::vector<std::pair<std::string, std::string>> feature_rows(const Json& state);

// A feature's state and error as the tree shows them: "ok" and an empty text, "error" and its
// text, or "missing" when the report has no feature of that name.
std::pair<std::string, std::string> feature_shown(const Json& state, const std::string& name);

// The status line an answer carries; empty when it carries none.
std::string status_of(const Json& answer);

// Opens a file the program must refuse: the open's answer and then the status line read `status`,
// and the tab shown stays the one `before` reports (its file, mode and the count of tabs). The
// settled state after the refusal.
Json refused_open(QaRun& qa, const std::filesystem::path& path, const std::string& status, const Json& before);

// A world point as the verbs take one: {"x", "y", "z"}.
Json world_point(double x, double y, double z);
// The component of that instance label in the state report's assembly (a failure and an empty
// object when there is none), and one coordinate of its translation.
Json assembly_component(const Json& state, const std::string& name);
double component_at(const Json& state, const std::string& name, int axis);

// Whether the state report lists the window or prompt of that flag ("equations", "combine", ...)
// among its open ones.
bool modal_open(const Json& state, const char* flag);

// Rounds the corner of `feature`'s sketch at the world point `corner` with a Sketch Fillet of
// `radius` (as typed), through the tree's Edit Sketch and back through Exit Sketch.
void sketch_fillet_corner(QaRun& qa, const std::string& feature, const std::array<double, 3>& corner,
                          const std::string& radius);

// Saves the part, reads the file back and rebuilds it here, outside the program, on the real
// kernel: the total volume of its bodies.
double rebuilt_volume(QaRun& qa);

// Saves the part where the program keeps it and reads the file back.
Document saved_part(QaRun& qa);

// The sketch of the part named `name`; a failure of the test, and an empty sketch, when there is
// none.
const sketch::Sketch& sketch_named(const Document& part, std::string_view name);

// The sketch's lines, in entity order.
std::vector<sketch::Line> sketch_lines(const sketch::Sketch& sketch);

template <class T>
std::string file_text(const T& value) {
    auto json = json::to_value(value);
    return json ? json::to_compact_text(*json) : std::string("(no file form)");
}

// The active tab's entry in an answer that carries the session report (sessions, open,
// close_session, switch_session); nullptr when none is marked active.
const Json* active_session(const Json& answer);

// The assembly file opened in the 1024 x 720 window of a run that is ready, seen from the standard
// view named and zoomed to fit; false (with the failure) when the run did not start or the file
// did not open as an assembly.
bool show_assembly(QaRun& qa, const std::filesystem::path& assembly, const std::string& view);

// Where a world point lies in the window, as the hover the test mode injects there finds it.
std::array<double, 2> window_point(QaRun& qa, double x, double y, double z);
// A screenshot labelled `label` once the program has settled, read back; empty when none came.
PngImage screenshot_image(QaRun& qa, const std::string& label);
// The colour of a window point of the image; one no pixel has when the image is empty.
std::array<int, 3> pixel_at(const PngImage& image, const std::array<double, 2>& point);
// The sum of the three channels' differences.
int colour_difference(const std::array<int, 3>& a, const std::array<int, 3>& b);

}  // namespace cad::test

namespace cad {

// The checks the tests of the program use unqualified.
using test::feature_names;
using test::ok;
using test::saved_part;
using test::settled_state;
using test::status_of;
using test::volume;

}  // namespace cad
