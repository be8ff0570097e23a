#pragma once
// The sheet-metal sections of the feature pages: the "Sheet Metal Setup" block that edits a
// part's sheet parameters, the flange options of Edge Flange and Miter Flange, the Sketched Bend
// and Sketched Jog pages and their small rows, and the block that Convert to Sheet Metal, Insert
// Bends and Rip share. Drawn once per frame on the UI thread; each writes into the working
// definition or pending parameters it is handed and reports whether it changed them. None
// records an undo step: the page commits.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "document/feature_def.h"
#include "document/members.h"
#include "document/sheet_params.h"
#include "ui/part/feature_checks.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// "K-factor": a drag field from 0 to 1, 0.01 per point, shown with 2 to 4 decimals; text typed
// after a double click or Ctrl+click (or set by assistive tools) may end in "%".
bool k_factor_row(UiContext& ctx, double& k_factor);
// "Relief" and the three selectable labels "Rect", "Obround", "Tear".
bool relief_kind_row(UiContext& ctx, Relief& relief);

// "Sheet Metal Setup": thickness (read-only where the page measures it), bend radius, K-factor,
// the automatic-relief switch and the relief rows. A changed thickness carries the radius and
// relief sizes that followed it.
bool sheet_metal_setup_section(UiContext& ctx, SheetParams& params, bool& relief_flag, UnitSystem units,
                               bool thickness_editable = true);

// "Flange Position" and one selectable button per offered position, in the offered order.
bool flange_position_row(UiContext& ctx, EdgeFlangePosition& position, std::span<const EdgeFlangePosition> offered);

// "Use default radius": cleared, the flange bends with its own radius, starting from the sheet's.
bool default_radius_toggle(UiContext& ctx, std::optional<double>& radius_mm, double default_bend_radius_mm,
                           UnitSystem units);

// The Edge Flange's options; a definition of another kind draws nothing.
bool flange_relief_section(UiContext& ctx, FeatureDef& definition, double bend_radius_mm, Relief relief,
                           UnitSystem units = UnitSystem::Millimeters);
bool miter_flange_options(UiContext& ctx, MiterFlange& definition, double bend_radius_mm,
                          UnitSystem units = UnitSystem::Millimeters);
bool sketched_bend_section(UiContext& ctx, SketchedBend& definition, std::string_view sketch_name,
                           double bend_radius_mm = 1.0, UnitSystem units = UnitSystem::Millimeters);
bool sketched_jog_section(UiContext& ctx, SketchedJog& definition, std::string_view sketch_name,
                          UnitSystem units = UnitSystem::Millimeters);

// The answers of the edge check of a Convert to Sheet Metal, Insert Bends or Rip and of the wall
// measurement of an Insert Bends, each kept until the definition, the parameters, the history
// position or the part's rebuild generations change: the check runs a whole conversion or rip,
// the measurement searches the rebuilt solid, and neither may run on every frame.
class SheetEdgeCache {
public:
    // Without services the process-wide ones answer.
    explicit SheetEdgeCache(std::optional<FeatureCheckServices> services = std::nullopt)
        : services_(std::move(services)) {}
    const SheetEdgeAnswer& answer(const DocumentSession& session, const FeatureDef& definition,
                                  const SheetParams& params, std::size_t position);
    // The wall thickness behind the fixed face, or none when it cannot be measured.
    std::optional<double> wall_thickness(const DocumentSession& session, const FeatureDef& definition,
                                         const SheetParams& params, std::size_t position);

private:
    struct Key {
        FeatureDef definition;
        SheetParams params;
        std::size_t position = 0;
        const void* document = nullptr;
        std::size_t feature_count = 0;
        std::uint64_t rebuild_requested = 0;
        std::uint64_t rebuild_applied = 0;
        bool operator==(const Key&) const = default;
    };
    static Key key_of(const DocumentSession& session, const FeatureDef& definition, const SheetParams& params,
                      std::size_t position);
    const FeatureCheckServices& services() const;

    std::optional<FeatureCheckServices> services_;
    std::optional<Key> key_;
    SheetEdgeAnswer answer_;
    std::optional<Key> wall_key_;
    std::optional<double> wall_;
};
// The one the pages share (UI thread).
SheetEdgeCache& sheet_edge_cache();

// "{kind label}: {complaint}" when sheet_edge_candidates fails, through the cache: the page's
// check line and the edge line ask the same question on the same frame.
CheckMessage cached_sheet_conversion_message(const DocumentSession& session, const FeatureDef& definition,
                                             const SheetParams& params, std::size_t position,
                                             SheetEdgeCache& cache = sheet_edge_cache());

// The edge line under the Convert to Sheet Metal, Insert Bends and Rip boxes: "3 bends, 1 rip
// edge found" (modes "convert" and "insert") or "Rips 2 edges" (mode "rip"); nothing for a
// failure or silence, which the page's check line shows instead.
std::optional<std::string> bend_rip_text(const SheetEdgeAnswer& answer, std::string_view mode);
void bend_rip_labels(UiContext& ctx, const SheetEdgeAnswer& answer, std::string_view mode);

// The Convert to Sheet Metal, Insert Bends and Rip block; false for every other kind, and for a
// conversion without parameters. An Insert Bends with its fixed face set takes the thickness of
// the walls behind it into `params` (with the sizes that follow the thickness) and reports it.
bool convert_to_sheet_metal_section(UiContext& ctx, PartContext context, FeatureDef& definition, SheetParams* params,
                                    bool& relief_flag, std::size_t history_index,
                                    SheetEdgeCache& cache = sheet_edge_cache());

}  // namespace cad::ui
