#pragma once
// The section views of the live drawing: a new section placed on the active sheet from a
// plane, and an edited section cut again in place, kept as undo steps of drawing mode.
//
// UI thread.

#include <expected>
#include <string>

#include "drawing/section_view_cuts.h"
#include "ui/drawing/drawing_source_shapes.h"

namespace cad::ui {

struct DocumentSession;

// The frame's steps of a section view (the cuts are drawing/section_view_cuts.h): a new section
// placed on the active sheet, and an edited one put in place of its old cut, each one undo step.
// Refusals leave the drawing as it was.
std::expected<std::string, std::string> place_section_view(DocumentSession& session, const NewSectionRequest& request,
                                                           regenerated_view::Section cut);
std::expected<void, std::string> place_edited_section(DocumentSession& session, ViewId id, const std::string& name,
                                                      const SectionViewSpec& edited, regenerated_view::Section cut);

}  // namespace cad::ui
