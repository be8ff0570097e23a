#pragma once
// The popup lists behind the Hole Wizard's combo boxes ("Hole standard", "Hole
// size", "Hole fit", "Thread series") and behind the reference combo boxes of the pattern,
// mirror, sketch pattern and sweep profile panes (feature_edit_panes.h). The page opens the combo box (its label, id
// and closed text are the page's); these draw its entries, each a selectable label that writes its value when clicked
// and shows the current one highlighted. Every list reports a pick through `changed`, so the
// page commits it like any other edit. UI thread only.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "document/feature_hole.h"

namespace cad::ui {

class UiContext;

// "ISO metric", "ANSI inch", and "ANSI inch pipe (NPT)" only for a tapped hole. `changed` when the
// standard changed.
void hole_standard_list(UiContext& ctx, HoleStandard& standard, bool tapped, bool& changed);
// The sizes of the standard; `changed` on every click, the current size too (a custom hole takes
// the standard values again).
void hole_size_list(UiContext& ctx, HoleStandard standard, std::uint8_t& size, bool& changed);
// "Close", "Normal", "Loose".
void hole_fit_list(UiContext& ctx, ClearanceFit& fit, bool& changed);
// ISO metric: "Coarse", then "Fine" when the size has a fine pitch; ANSI inch: "UNC" when the size
// has one, then "UNF"; nothing for the pipe standard.
void thread_series_list(UiContext& ctx, HoleStandard standard, bool has_fine, bool has_unc, bool& fine, bool& changed);

// A candidate of a reference list: its identifier and the name shown.
struct ChoiceCandidate {
    UuidBytes id{};
    std::string name;
};

// One entry per candidate; a click on another one writes it and sets `changed` when asked to
// (`report`: the pattern source and sweep profile lists do, the sweep path and helix lists
// leave it to their page).
void reference_list(UiContext& ctx, std::span<const ChoiceCandidate> candidates, UuidBytes& value, bool report,
                    bool& changed);
// The optional references (linear direction, circular axis, mirror plane): `none_entry` first
// ("World direction", "World axis", "Base plane") for none, then the candidates.
void optional_reference_list(UiContext& ctx, std::string_view none_entry, std::span<const ChoiceCandidate> candidates,
                             std::optional<UuidBytes>& value, bool& changed);

}  // namespace cad::ui
