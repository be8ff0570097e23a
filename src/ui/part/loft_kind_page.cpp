// The page object of Loft: at least two profiles, each one closed contour on a plane of its own,
// and the block of a new one's page when it opens outside its command. The page command
// (pm_loft.cpp) draws its pages and takes its picks.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cad_core/vec.h"
#include "document/document.h"
#include "document/feature_def.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_kind_page.h"
#include "ui/part/feature_value_checks.h"
#include "ui/part/model_lookups.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// Some header of this module declares its own vector operators, which hide the core ones.
using cad::operator-;

namespace {

// The pointer aims into the document's own sketch map, so it holds only while that entry stays
// there. An unknown id gives null.
const SketchNode* loft_profile_node(const Document& document, const SketchId& id) {
    const auto it = document.sketches.find(id);
    return it == document.sketches.end() ? nullptr : &it->second;
}

// Splits the checks by what they read: kind_rules looks at the definition alone, while the draft
// and edit checks both resolve its sketches in the document through check_loft_profiles.
class LoftKindPage final : public KindPageOf<Loft, CommandKindPage> {
protected:
    void kind_sections(UiContext& ctx, AppState& state, KindPageFrame& frame, Loft& l) const override {
        // An edit page takes its sections from the family, so the block below is drawn for a new
        // loft only.
        if (frame.is_edit()) {
            family_sections(ctx, state, frame);
            return;
        }
        label(ctx, "Loft", kHeadingStyle);
        checkbox(ctx, "Ruled", l.ruled);
        label(ctx, fmt::format("{} profile sketches", l.sketches.size()));
        for (const SketchId& s : l.sketches) weak_text(ctx, sketch_name_or_placeholder(state.part, s));
    }

    // The count is checked here because check_loft_profiles accepts an empty or one-entry list
    // without a message.
    [[nodiscard]] CheckMessage kind_rules(const Loft& l) const override {
        if (l.sketches.size() < 2) return "Loft needs at least two profile sketches";
        return std::nullopt;
    }

    [[nodiscard]] CheckMessage kind_draft_checks(const Document& document, const Loft& l,
                                                 const std::optional<SheetParams>& /*typed*/,
                                                 const FeatureCheckServices& /*services*/,
                                                 DraftCheckStep step) const override {
        // Every other step passes without a message, so the profiles are judged only once this
        // step is reached.
        if (step != DraftCheckStep::AfterPickPrompt) return std::nullopt;
        return check_loft_profiles(document, l.sketches);
    }

    [[nodiscard]] CheckMessage kind_edit_checks(const Document& document, const Loft& l,
                                                const FeatureCheckServices& /*services*/) const override {
        return check_loft_profiles(document, l.sketches);
    }
};

}  // namespace

// The page object is built on the first call and shared by every later one, so the returned
// reference stays good.
const FeatureKindPage& kind_page(KindTag<Loft>) {
    static const LoftKindPage page;
    return page;
}

// Runs three passes, each relying on the one before, and returns the first problem found: ids that
// resolve and differ, then one closed contour per sketch, then distinct planes.
CheckMessage check_loft_profiles(const Document& document, const std::vector<SketchId>& profiles) {
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const SketchNode* node = loft_profile_node(document, profiles[i]);
        if (!node) return fmt::format("Loft profile {} references a sketch that no longer exists", i + 1);
        // Compares with earlier entries only, so for A, B, A the repeat is reported at the third
        // entry, when i is 2 and j is 0.
        for (std::size_t j = 0; j < i; ++j) {
            if (profiles[j] == profiles[i])
                return fmt::format("Loft profile '{}' is listed more than once", node->name);
        }
    }
    for (const SketchId& id : profiles) {
        // Dereferenced without a null check because the first pass has already returned for any id
        // that is not in the document.
        const std::string& name = loft_profile_node(document, id)->name;
        const auto count = closed_contour_count(document, id);
        // No count at all and a count of zero give the same message.
        if (!count || *count == 0) return fmt::format("Loft profile '{}' is not a closed contour", name);
        if (*count > 1) {
            return fmt::format("Loft profile '{}' has {} closed contours; each profile needs exactly one", name,
                               *count);
        }
    }
    // The name is a pointer into the document's node, which is enough because the list does not
    // outlive this call.
    struct Placed {
        const std::string* name;
        Vec3 origin;
        Vec3 normal;
    };
    std::vector<Placed> placed;
    for (const SketchId& id : profiles) {
        const SketchNode* node = loft_profile_node(document, id);
        // A sketch whose plane gives no valid frame is left out, so it takes no part in the
        // comparison below.
        if (const PlaneFrame frame = sketch_plane_frame(node->plane); frame.valid)
            placed.push_back({&node->name, frame.origin, cross(frame.x_direction, frame.y_direction)});
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            // Measures how far the second origin lies from the first plane along its normal. With
            // origins (0, 0, 0) and (3, 0, 5) and normal (0, 0, 1) the result is 5, so the levels
            // differ; at (3, 0, 0) it is 0 and they match.
            const bool same_level = std::abs(dot(placed[j].origin - placed[i].origin, placed[i].normal)) <= 1e-6;
            // The cross product also vanishes for opposite normals, so a plane facing the other
            // way still counts as parallel. Tilted planes that pass through the same origin are
            // allowed.
            const bool parallel = norm(cross(placed[i].normal, placed[j].normal)) < 1e-9;
            if (same_level && parallel) {
                return fmt::format("Loft profiles '{}' and '{}' lie on the same plane", *placed[i].name,
                                   *placed[j].name);
            }
        }
    }
    return std::nullopt;
}

}  // namespace cad::ui
