#pragma once
// A sheet's views projected again from the live model: what the interface takes from the tab
// (the shapes' handles stay the model's, the rest are values) and the kernel's work on it, which
// reads nothing else and so runs on any thread.

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/rebuild_outcome.h"
#include "drawing/drawing_ir.h"
#include "drawing/model_cylinders.h"
#include "drawing/placed_shapes.h"
#include "drawing/view_refresh.h"
#include "geometry/kernel.h"

namespace cad {

// What the active sheet is re-projected from, as taken from the model.
struct LiveReprojection {
    bool assembly = false;
    bool exploded = false;
    std::vector<PlacedShape> listed;
    bool sections = true;
    bool flat_pattern = false;  // the sheet has a flat-pattern view, unfolded again from the part
    std::vector<CosmeticThreadRing> decorations;
    // A part's document and its rebuild, for the flat pattern and the cylinder annotations.
    Document part;
    FeatureOutcomes outcomes;
    std::vector<BodyEntry> bodies;
    // An assembly's components, to hand the views' edges to.
    std::optional<std::vector<DrawingComponentShapes>> components;
    DrawingSheetPage page;  // the active sheet as it is
};

// What the kernel made for a live refresh: the views, and for a part the cylinders of its visible
// bodies.
struct LiveRefresh {
    ViewRefresh views;
    std::vector<ModelCylinder> cylinders;
};

// The views projected again. A part's bodies are projected where they are (a flat-pattern view
// unfolded again: "Flat Pattern update failed: {}"); an assembly's are copied into place, their
// views' edges handed to the components, and the copies given back whatever happens.
std::expected<LiveRefresh, std::string> reproject_live(GeometryKernel& kernel, const LiveReprojection& in);

}  // namespace cad
