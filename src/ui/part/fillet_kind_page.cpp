// The page object of Fillet: its section of both pages (the items box with the count of edges it
// covers, tangent propagation, per-edge and variable radii), the per-edge radii that follow the
// items list, and the value rules of the items and radii.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>

#include "document/feature_def.h"
#include "document/feature_value_checks.h"
#include "geometry/reference_resolve.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_options.h"
#include "ui/part/feature_rows.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/pm_boxes_support.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// One shared const instance serves all fillets, so what the user enters lives in the definition
// handed in, not here. When per_edge_radii is set it runs parallel to edges: entry i is the radius
// of item i, and both the list callback and the page keep the two lengths equal.
class FilletKindPage final
    : public OneListBoxKindPage<Fillet, AppliedKindPage, SelectionBox::ItemsToFillet, &Fillet::edges> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Fillet; }
    [[nodiscard]] HandleSet drag_handles() const override { return handle_set({5}); }
    [[nodiscard]] CheckMessage duplicate_references(const FeatureDef& definition) const override {
        return duplicate_reference_in(of(definition).edges, "Edge");
    }

    // Each item keeps its own radius while the radii are given per item.
    void box_list_changed(FeatureDef& definition, SelectionBox box, BoxListChange change,
                          std::size_t index) const override {
        // std::get throws for a definition of another kind, so the caller must pass a fillet.
        Fillet& fillet = std::get<Fillet>(definition);
        if (box != SelectionBox::ItemsToFillet || !fillet.per_edge_radii) return;
        std::vector<double>& radii = *fillet.per_edge_radii;
        switch (change) {
            // The index is not used here: the radius goes to the end, which pairs it with an item
            // appended at the end of edges. It starts from the shared radius.
            case BoxListChange::Added: radii.push_back(fillet.radius); break;
            case BoxListChange::Removed:
                // Erasing at the item's own index keeps the later radii with their items: {1, 2,
                // 3} without index 1 becomes {1, 3}. The bounds test covers a radii list that is
                // still shorter than the items.
                if (index < radii.size()) radii.erase(radii.begin() + static_cast<std::ptrdiff_t>(index));
                break;
            // The list is emptied but stays set, so per-item mode remains on and items added later
            // get their own radius again.
            case BoxListChange::Cleared: radii.clear(); break;
        }
    }

protected:
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, Fillet& /*kind*/) const override {
        const UnitSystem units = context.session.part.units;
        FeatureDef& def = frame.definition;
        const BoxTarget target{&def, frame.edited};
        bool changed = false;
        label(ctx, "Fillet Type: Constant Size", kHeadingStyle);
        // The |= form evaluates its right side each time, so the row is drawn even when an earlier
        // one already reported a change. A short-circuiting || would make rows vanish for that
        // frame.
        changed |= selection_box_section(ctx, context, target, SelectionBox::ItemsToFillet);
        // Nothing is shown while the count is unknown or zero.
        if (const auto n = fillet_edge_count(context.session, std::get<Fillet>(def)); n && *n > 0)
            label(ctx, fmt::format("Fillets {} edge{}", *n, *n == 1 ? "" : "s"));
        changed |= tangent_propagation_option(ctx, context, def, 2);
        ImGui::Dummy(ImVec2(0, 6));
        // The labels are read after the selection box has run, so they follow an edit made to the
        // items in this frame.
        std::vector<std::string> names;
        for (BoxRow& row : selection_box_rows(context.session, target, SelectionBox::ItemsToFillet))
            names.push_back(std::move(row.label));

        Fillet& f = std::get<Fillet>(def);
        bool per_edge = f.per_edge_radii.has_value();
        Response r = checkbox(ctx, "Per-edge radii", per_edge);
        widget_hover_text(ctx, r, "Give each item its own radius instead of one shared value.");
        if (per_edge != f.per_edge_radii.has_value()) {
            // Switching on gives each item the shared radius: three items at 2 mm become {2, 2,
            // 2}. Switching off discards the individual values, and the shared radius, which was
            // left untouched, applies again.
            if (per_edge) f.per_edge_radii = std::vector<double>(f.edges.size(), f.radius);
            else f.per_edge_radii.reset();
            changed = true;
        }
        if (!f.per_edge_radii) {
            changed |= pm_length_row(ctx, "Radius", f.radius, units);
        } else {
            std::vector<double>& radii = *f.per_edge_radii;
            // A definition may arrive with lengths that differ, and the rows below need one radius
            // per item. Growing pads with the shared radius, so {1, 2} with four items and a
            // radius of 5 becomes {1, 2, 5, 5}; shrinking cuts from the end. Either counts as an
            // edit.
            if (radii.size() != f.edges.size()) {
                radii.resize(f.edges.size(), f.radius);
                changed = true;
            }
            for (std::size_t i = 0; i < radii.size(); ++i) {
                const std::string item =
                    i < names.size() && !names[i].empty() ? names[i] : fmt::format("Item {}", i + 1);
                // Two items can carry the same label, so the index keeps the ImGui ids of their
                // rows apart.
                ImGui::PushID(static_cast<int>(i));
                changed |= pm_length_row(ctx, fmt::format("{} radius", item), radii[i], units);
                ImGui::PopID();
            }
        }
        bool variable = f.end_radius.has_value();
        r = checkbox(ctx, "Variable radius", variable);
        widget_hover_text(ctx, r, "Taper each edge linearly from its start radius to a shared end radius.");
        if (variable != f.end_radius.has_value()) {
            // The end radius starts at the shared radius, so a fillet with one radius has no taper
            // until this value is edited.
            if (variable) f.end_radius = f.radius;
            else f.end_radius.reset();
            changed = true;
        }
        if (f.end_radius) changed |= pm_length_row(ctx, "End radius", *f.end_radius, units);
        // Merged rather than assigned, so a change already recorded in the frame is not lost.
        frame.changed |= changed;
    }
};

}  // namespace

// Counts distinct edges: a four-sided face picked together with one of its own edges gives 4, not
// 5. The key includes the owning feature because an index only has meaning within that feature's
// topology. One item that cannot be resolved makes the whole count unknown instead of too low.
std::optional<std::size_t> fillet_edge_count(const DocumentSession& session, const Fillet& fillet) {
    if (session.rebuild_result().feature_results.empty()) return std::nullopt;
    std::set<std::pair<FeatureId, std::uint32_t>> edges;
    for (const GeometryRef& item : fillet.edges) {
        const TopologyDescription* topology = cached_topology(session, item.owning_feature);
        if (!topology) return std::nullopt;
        const auto index = resolve_geometry_ref(item, *topology);
        if (!index) return std::nullopt;
        if (item.kind == TopoKind::Edge) {
            // The resolved index is checked against the list before use, here and for faces below,
            // so one out of range yields no count.
            if (*index >= topology->edges.size()) return std::nullopt;
            edges.insert({item.owning_feature, *index});
        } else if (item.kind == TopoKind::Face) {
            if (*index >= topology->faces.size()) return std::nullopt;
            for (std::uint32_t e : topology->faces[*index].edges) edges.insert({item.owning_feature, e});
        } else {
            return std::nullopt;
        }
    }
    return edges.size();
}

// The page is built on the first call and lives until the program exits, so callers may keep the
// reference.
const AppliedKindPage& kind_page(KindTag<Fillet>) {
    static const FilletKindPage page;
    return page;
}

}  // namespace cad::ui
