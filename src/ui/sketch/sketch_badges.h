#pragma once
// The relation and fixed-geometry badges of the sketch being edited as the view shows them: where
// each badge stands on the screen, and what hovering and clicking one does. Which badges a sketch
// gives and their texts are the sketch's (`sketch/relation_badges.h`). The sketch frame runs `relation_badges_step`
// after the sketch is painted. Rebuilt every frame from the sketch; the only state kept is the selected relation. UI
// thread.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "geometry/profile.h"
#include "sketch/relation_badges.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/sketch/sketch_selection.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

class UiContext;

// The centre of a badge on the screen from its anchor `at`: with a screen direction of the
// anchor tangent it stands off the curve and its stack runs along it, centred on the anchor;
// otherwise the stack runs to the right of and above the anchor.
Pos2 badge_centre(Pos2 at, std::optional<Pos2> direction, std::size_t slot, std::size_t stack);

// A badge as this frame shows it.
struct PlacedBadge {
    Pos2 centre;
    std::optional<std::size_t> group;  // index into the layout's groups
    std::optional<std::size_t> fixed;  // index into the layout's fixed badges
    [[nodiscard]] Rect hit_rect() const { return Rect{{centre.x - 9, centre.y - 9}, {centre.x + 9, centre.y + 9}}; }
};
// The badges whose centre lies inside the view (edges count), groups first.
std::vector<PlacedBadge> place_badges(const BadgeLayout& layout, ConstSketchContext context, const Rect& view,
                                      const Plane& frame);

// A click on a relation badge: the relation becomes the selected one and the status line says
// what it is (and where it stands on a shared badge).
void select_badge_relation(SketchContext context, const sketch::Sketch& sketch, const BadgeGroup& group);
// The symbol atlas for glyphs painted `size` across, looked up once for any number of them;
// none while the atlas has no image.
std::optional<TextureId> relation_glyph_atlas(UiContext& ctx, const Painter& painter, float size, bool dark);

// Paints one glyph into the square of `size` around `centre`: its icon from `atlas` (what
// relation_glyph_atlas gave for that size), else a small vector drawing.
void paint_relation_glyph(Painter& painter, Pos2 centre, float size, Color32 colour, RelationGlyphKind glyph,
                          const std::optional<TextureId>& atlas);

// The vector drawing of a glyph in the square of half side `half` around `c`.
void paint_glyph_strokes(Painter& painter, Pos2 c, float half, Color32 colour, RelationGlyphKind glyph, float width);

// The frame's badge step; true when a badge lies under the pointer.
bool relation_badges_step(UiContext& ctx, Painter& painter, SketchContext context, const Rect& view, const Plane& frame,
                          const SketchId& sketch);

}  // namespace cad::ui
