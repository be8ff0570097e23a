#pragma once
// The body of the "Title block" section of the drawing properties panel: the eleven visible
// texts of the active sheet's title block (on a Legacy sheet, those it does not print marked so),
// edited in place in the working copy. When the sheet carries a snapshot of its source model's
// properties, each text either holds its own words (an override) or links to a source property
// ("$PRP:" and the property's name) and shows the snapshot's value read-only. Records no undo
// step of its own: the panel's frame does. UI thread.

#include <array>
#include <string>
#include <string_view>

#include "drawing/drawing_ir.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// One row of the editor: the property name a link writes, the text it edits, its captions in the
// Engineering and Legacy styles, its shape and its hover text.
struct TitleBlockFieldRow {
    std::string_view key;
    std::string TitleBlock::*field;
    std::string_view engineering_caption;
    std::string_view legacy_caption;
    bool multi_line = false;
    std::string_view hover;
};

// In display order; the scale text is not among them.
inline constexpr std::array<TitleBlockFieldRow, 11> kTitleBlockFieldRows{{
    {"Title", &TitleBlock::part, "Title", "Part / assembly", false, {}},
    {"PartNo", &TitleBlock::drawing_number, "Drawing number", "Drawing number", false, {}},
    {"Description", &TitleBlock::description, "Description", "Description", false, {}},
    {"Revision", &TitleBlock::revision, "Revision", "Revision", false, {}},
    {"Material", &TitleBlock::material, "Material", "Material", false, {}},
    {"Finish", &TitleBlock::finish, "Finish", "Finish", false, {}},
    {"Tolerances", &TitleBlock::tolerances, "Tolerances", "Tolerances", true, {}},
    {"GeneralNotes", &TitleBlock::general_notes, "General notes", "General notes", true,
     "Each line is a numbered note on the drawing."},
    {"Author", &TitleBlock::author, "Author", "Author", false, {}},
    {"Project", &TitleBlock::project, "Project / organization", "Project", false, {}},
    {"Date", &TitleBlock::date, "Date", "Date", false, {}},
}};

inline constexpr std::string_view kNotSetInModel = "(not set in the model)";
// Beside the caption of a row a Legacy sheet does not print; the note under the rows says the rest.
inline constexpr std::string_view kEngineeringOnlyMark = "(Engineering only)";
inline constexpr std::string_view kTitleBlockFooter = "Linked values come from the source snapshot.";
inline constexpr std::string_view kTitleBlockFooterHover =
    "Linked values use the snapshot taken from the source part or assembly. Refresh from the saved source to "
    "update them. Overrides stay drawing-specific.";

std::string_view title_block_caption(const TitleBlockFieldRow& row, bool engineering);

// Whether a Legacy sheet prints the row's text: its title block has the part, author, project
// and date (and the scale, which the editor does not show). The others print on the Engineering
// presentation alone; a Legacy sheet marks them.
bool legacy_sheet_prints(const TitleBlockFieldRow& row);

// The line under a Legacy sheet's rows: "Drawing number, Description, ... and General notes print
// only on the Engineering presentation (Sheet presentation below)."
std::string legacy_unprinted_fields_note();

// At least five bytes, the first five "$PRP:": the rest names a source property.
bool is_linked_title_text(std::string_view text);

// The eleven rows of the title block (on a Legacy sheet the unprinted ones marked, then the note): captions, and with
// a snapshot the link and override buttons and the footer; without one every text is a plain text box, "$PRP:" texts
// included.
void title_block_editor(UiContext& ctx, DocumentSession& session, bool engineering);

// A linked text's row: the resolved value (or "(not set in the model)" when it is empty), then
// "Linked" and "Override {caption}", which puts the resolved value into the field.
void title_block_link_toggle(UiContext& ctx, std::string& field, std::string resolved, std::string_view caption);

}  // namespace cad::ui
