#pragma once
// The neutral plane a Draft starts from before the user chooses one. Without a chosen plane a
// draft pulls along the normal it stores (the Top plane's, +Z, as it is made); a face lying in
// that plane or leaning off its pull cannot be drafted about it, so a plane the faces do not run
// along is not offered: the first standard plane they all run along is, or none, and the Neutral
// Plane box then asks for one. Used by the Draft command, the quick Draft row and the Draft page
// as its faces change. UI thread.

#include <string>

#include "document/feature_face.h"

namespace cad::ui {

struct DocumentSession;

// For a draft whose neutral plane was never chosen: keeps the implied plane while every planar
// face to draft runs along its pull, else takes the first of Front, Top and Right that they all
// run along (origin, normal and pull with it, still not chosen), else empties the Neutral Plane
// box. True when the draft changed. A chosen or cleared plane is the user's and stays.
bool fit_default_neutral_plane(const DocumentSession& session, Draft& draft);

// "Top Plane (pull +Z)" for the plane a draft without a chosen one pulls along; "none" when the
// Neutral Plane box is empty; "the chosen plane" once one is chosen.
std::string default_neutral_plane_text(const Draft& draft);

}  // namespace cad::ui
