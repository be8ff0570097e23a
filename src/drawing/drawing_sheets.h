#pragma once
// The operations on a drawing's records beyond their data: the page list (a new drawing,
// choosing and removing sheets), title-block texts with their "$PRP:" references, the one-row
// bill of materials of a part drawing, the bases and labels of view orientations, and the
// bookkeeping and validation of dimension records that every dimension operation runs first.
// Pure functions over plain values; the caller owns the document. Any thread.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "drawing/drawing_ir.h"

namespace cad {

// ---- pages ----

// Version 4, one page "Sheet1" with every default: A4 landscape, legacy style, PDF options with
// no format and scale 1, an empty sheet, a title block of twelve empty texts, third angle, and
// nothing else.
DrawingDocument new_drawing_document();

// Makes `index` the active sheet; "drawing sheet index out of range" (Other) and no change when
// there is no such sheet.
std::expected<void, CadError> select_sheet(DrawingDocument& drawing, std::uint64_t index);

// The removed page; nothing, and no change, for an index out of range or the only page. The
// active index keeps pointing at the same page, or at the last page when its page went.
std::optional<DrawingSheetPage> remove_sheet(DrawingDocument& drawing, std::uint64_t index);

// Whether a page other than `except` is named `name`, compared exactly.
bool sheet_name_taken(const DrawingDocument& drawing, std::string_view name,
                      std::optional<std::size_t> except = std::nullopt);

// A new empty page appended and made active: "Sheet{n}" with n the first from the page count + 1
// that no page is named, Engineering A4 landscape at 1:1 whatever `active` uses, with only what
// describes the drawing as a whole taken from `active` (title block, source and its properties,
// staleness, projection convention).
void add_blank_sheet(DrawingDocument& drawing, const DrawingSheetPage& active);

// The largest of the Engineering scales 1, 1:2, 1:2.5, 1:5, 1:10, 1:20, 1:50 and 1:100 at which
// the drawing's active page composes; none when it composes at none.
std::optional<double> engineering_fit_scale(DrawingDocument drawing);

// Fit Sheet Scale on the drawing's active page (which must exist): engineering_fit_scale's scale
// set on it and answered. "Fit sheet scale requires Engineering presentation"; "The drawing does
// not fit any supported Engineering sheet scale" with the scale left as it was.
std::expected<double, std::string> fit_active_sheet_scale(DrawingDocument& drawing);

// A page with a part BOM gets the one row made from its source properties and its source's path
// again, and no component items. Pages without a BOM or with an assembly BOM are unchanged.
void refresh_part_bom(DrawingSheetPage& page);

// ---- title blocks ----

// The title block of a new model drawing: every text a "$PRP:" reference to the model's
// property of that meaning, and the scale "1:1".
TitleBlock default_model_title_block();

// Every text through resolve_property_reference: "$PRP:Name" becomes that property's value or
// the empty text; other texts stay.
TitleBlock resolve_title_block(const TitleBlock& block, const std::map<std::string, std::string>& properties);

// The texts to print: resolved against the page's source properties when it has them, else the
// page's title block unchanged ("$PRP:" texts included).
TitleBlock title_block_texts(const DrawingSheetPage& page);

// The rows of the title block a legacy sheet prints, bottom up: its caption and the text it
// shows. The other seven texts print only on the engineering sheet.
struct LegacyTitleRow {
    std::string_view caption;
    std::string TitleBlock::*text;
};
inline constexpr std::array<LegacyTitleRow, 5> kLegacyTitleRows{{{"PROJECT", &TitleBlock::project},
                                                                 {"PART", &TitleBlock::part},
                                                                 {"AUTHOR", &TitleBlock::author},
                                                                 {"DATE", &TitleBlock::date},
                                                                 {"SCALE", &TitleBlock::scale}}};

// The title block a sheet prints, as entities of a layer "TITLE_BLOCK" in sheet units at paper
// scale `scale` (finite and positive): the 90 x 30 mm frame with its divider and row lines and
// the rows PROJECT, PART, AUTHOR, DATE and SCALE, in the strip under the drawing where the PDF
// draws it, right-aligned to the drawing (at least 90 mm of it). Text heights are sheet units.
Layer title_block_layer(const DrawingSheet& sheet, const TitleBlock& texts, double scale);

// ---- bill of materials of a part drawing ----

// The one row naming the part: file stem from PartNo, the path's stem or Title (else "Part"),
// component name from Title, the stem or that; item 1, quantity 1, the DESCRIPTION column.
// Properties are read by their exact names "Title", "PartNo" and "Description", trimmed.
BomRow part_bom_row(const std::map<std::string, std::string>& properties,
                    const std::optional<std::filesystem::path>& path);

// That row as a whole part BOM, placed at `origin` (none: no table is drawn).
DrawingBom part_drawing_bom(const std::map<std::string, std::string>& properties,
                            const std::optional<std::filesystem::path>& path, std::optional<Point2> origin);

// ---- view orientations ----

// "Front" ... "Trimetric", "Current"; a Named orientation's own name.
std::string orientation_label(const ModelViewOrientation& orientation);

struct ModelViewBasis {
    Vec3 right;  // maps to +x on the sheet
    Vec3 sight;  // from the eye into the model
    friend bool operator==(const ModelViewBasis&, const ModelViewBasis&) = default;
};

// The fixed basis of a named orientation (Z up: front looks along +Y, top down -Z); nothing for
// Current and Named, whose basis is stored in the view.
std::optional<ModelViewBasis> model_view_basis(const ModelViewOrientation& orientation);

struct StandardViewBasis {
    Vec3 right;
    Vec3 up;
    Vec3 sight;
    friend bool operator==(const StandardViewBasis&, const StandardViewBasis&) = default;
};

// The basis of a standard view: with Eye frames up = right x sight (a camera frame), with
// LegacyMirrored frames up = sight x right (a mirrored one).
StandardViewBasis standard_view_basis(ViewFrames frames, StandardViewOrientation orientation);

// A standard view saved under `frames`, re-expressed for eye frames: a model-view basis it holds
// becomes the eye basis of its orientation. Nothing when that basis no longer looks along the
// orientation's sight under `frames` (within 1e-9 per axis); the view looks elsewhere now.
std::optional<DrawingView> reorient_standard_view(const DrawingView& view, StandardViewOrientation orientation,
                                                  ViewFrames frames);

void push_view(std::vector<DrawingView>& views, DrawingView view);

// ---- dimension records ----

// The attachments in their fixed order (a, b; the edge; none for Overall; the origin then the
// targets). A position in this list is what `unresolved_endpoints` holds.
std::vector<EdgePoint> dimension_endpoints(const DimensionKind& kind);

// The stored unresolved endpoints that exist, in stored order; every endpoint when none does.
std::vector<std::uint64_t> unresolved_endpoint_indices(const Dimension& dimension);

void clear_unresolved(Dimension& dimension);

// A Fit tolerance's designation trimmed, or nothing (also for an empty one).
std::optional<std::string> fit_designation(const DimensionTolerance& tolerance);

void set_fit_designation(Dimension& dimension, std::string designation);

// The check every measuring and rendering operation runs first; the text to show when it fails
// ("Dimension: choose both endpoints in the same view", "Baseline dimension: spacing must be
// finite and positive", or "{kind} dimension: ..." for the origin and targets of a set).
std::expected<void, std::string> validate_dimension_kind(const DimensionKind& kind);

}  // namespace cad
