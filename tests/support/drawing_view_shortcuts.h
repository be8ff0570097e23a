#pragma once
// View utilities that the tests call alone: an assembly's annotations drawn on a sheet of their
// own, the frame of a model view from its camera, and a standard view mirrored back into its
// orientation's frame.

#include "drawing/drawing_view_utilities.h"
#include "support/drawing_tables_assembly.h"

namespace cad {

struct ModelViewFrame {
    Vec3 right{};
    Vec3 sight{};
    friend bool operator==(const ModelViewFrame&, const ModelViewFrame&) = default;
};

// A fresh sheet with the assembly's BOM table and balloons; the rows themselves are dropped.
std::expected<DrawingSheet, CadError> assembly_drawing_sheet(const AssemblyDoc& assembly,
                                                             const std::filesystem::path& base_folder,
                                                             const std::vector<ComponentBalloon>& balloons,
                                                             const HlrView& view);

// Looking from `eye` at `target`, right as level as the up hint allows; none when the two points
// coincide or the numbers are not finite.
std::optional<ModelViewFrame> model_view_frame(const Vec3& eye, const Vec3& target, const Vec3& up);

// The standard view, projected in the eye frame of its orientation, as it looks in `frames`: a
// copy with its finite points mirrored about their box where an axis turns round; none when the
// line of sight itself changes (the view must be projected again) or it has no finite point.
std::optional<DrawingView> remirror_standard_view(const DrawingView& view, StandardViewOrientation orientation,
                                                  ViewFrames frames);

}  // namespace cad
