#pragma once
// Selecting a placed GD&T symbol (feature control frame, datum feature, surface finish, weld
// symbol) or a centre annotation (centre mark, centerline) loads its values into the edit fields
// of the drawing-mode state, where the annotation editor and the centre-marks panel show them;
// applying an edit rebuilds the symbol from those fields. The typed surface-finish and weld
// fields are read here for the placing tools too.
//
// UI thread; operations on the state passed in. Selecting and applying record no undo step: the
// canvas and the panels wrap their frame in one.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>

#include "document/annotations.h"
#include "ui/drawing/core/sheet_edit_state.h"

namespace cad {

// How near, in sheet millimetres, a click must come to where a symbol is drawn to pick it.
inline constexpr double kSymbolPickRadius = 4.0;

// Whether the annotation is one of the four GD&T symbols.
bool is_gdt_annotation(const DrawingAnnotation& annotation);

// The GD&T symbol whose position lies nearest (x, y) within kSymbolPickRadius, the earlier
// one when two are equally near (within 0.01), passed to select_gdt_annotation (none when nothing
// is in reach), and answered.
std::optional<std::size_t> pick_gdt_annotation_at(SheetEditState& state, double x, double y);

// Makes `index` the GD&T selection (or clears it) and loads the symbol's fields: the frame cells
// joined with "|", the datum letter, the surface-finish texts or the weld fields (numbers in
// shortest form, absent values as empty texts); the active tool becomes the symbol's own tool.
// The frame cells and the datum letter are emptied first whatever is selected.
void select_gdt_annotation(SheetEditState& state, std::optional<std::size_t> index);

// Rebuilds the selected symbol from the edit fields, keeping its position and anchor; answers
// whether it did. A selection past the list is cleared; a field that does not read leaves
// everything as it was. A surface finish becomes a Basic one, a weld symbol a fillet weld.
bool apply_gdt_annotation_edit(SheetEditState& state);

// The surface-finish fields as a requirement: the roughness as an optional number ("roughness
// must be a finite number"), the machining and lay texts trimmed (absent when empty), the Basic
// symbol.
std::expected<SurfaceFinishRequirement, std::string> surface_finish_from_fields(const SheetEditState& state);

// The weld fields as a fillet weld: size, length and pitch as optional numbers, read in this order
// ("weld size must be a finite number", "weld length ...", "weld pitch ..."), the tail trimmed
// (absent when empty), the all-around and field-weld flags.
std::expected<WeldSymbolData, std::string> weld_symbol_from_fields(const SheetEditState& state);

// Makes `index` the centre edit target (or clears it) and loads its edit buffers: a centre mark
// its size in shortest form and its suppressed flag, a centerline its flag. An index that names
// no centre annotation leaves no target.
void select_center_annotation(SheetEditState& state, std::optional<std::size_t> index);

}  // namespace cad
