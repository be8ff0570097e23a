#pragma once
// The last section of the assembly panel: Check Interferences, Measure Clearance between two
// selected components, what the two checks reported, and one row per interference that selects
// its components when clicked. The checks themselves are interference_commands.h; this section
// reads what they left on the tab. The entry point `interference_section` is declared in
// assembly_panel_sections.h. UI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/units.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// The colour a report is shown in: green, amber or red of the theme (the kinds of
// sketch_status_color).
enum class ReportTone : std::uint8_t { Success = 1, Warning = 2, Error = 3 };

// A report line of the section.
struct ReportLine {
    std::string text;
    ReportTone tone = ReportTone::Warning;
    friend bool operator==(const ReportLine&, const ReportLine&) = default;
};

// One interference: "{a} ↔ {b}: {volume}{suffix}", the components a click selects, and whether
// all of them are selected now.
struct InterferenceRow {
    std::string text;
    std::vector<ComponentId> components;
    bool selected = false;
    friend bool operator==(const InterferenceRow&, const InterferenceRow&) = default;
};

struct InterferenceSectionView {
    bool can_measure = false;  // exactly two components are selected
    std::optional<ReportLine> clearance;
    std::optional<ReportLine> interference;
    bool show_result_hint = false;  // the results name components of the assembly as it is now
    std::vector<InterferenceRow> rows;
    friend bool operator==(const InterferenceSectionView&, const InterferenceSectionView&) = default;
};

// The overlap volume in the display unit, with exactly three decimals and the cubed suffix:
// 12345.6789 mm³ reads "12.346 cm³" in centimetres.
std::string interference_volume_text(double volume_mm3, UnitSystem units);

InterferenceSectionView interference_section_view(const DocumentSession& session);

}  // namespace cad::ui
