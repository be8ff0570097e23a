// The page object of Sweep: its one path source, the profile an edit checks against the part,
// and the block of a new one's page when it opens outside its command. The page command
// (pm_sweep.cpp) draws its pages and takes its picks.

#include <optional>
#include <variant>

#include <fmt/format.h>

#include "document/document.h"
#include "document/feature_def.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_kind_page.h"
#include "ui/part/feature_value_checks.h"
#include "ui/state/app_state.h"
#include "ui/state/status_texts.h"

namespace cad::ui {

namespace {

// The profile rule is a public static member so that `check_sweep_feature`, which has only a
// definition and no page object, can share it with the edit check.
class SweepKindPage final : public KindPageOf<Sweep, CommandKindPage> {
protected:
    void kind_sections(UiContext& ctx, AppState& state, KindPageFrame& frame, Sweep& s) const override {
        // An edit is drawn entirely by the family's sections; the rows below are for a new sweep.
        if (frame.is_edit()) {
            family_sections(ctx, state, frame);
            return;
        }
        const Document& part = state.part;
        label(ctx, "Sweep", kHeadingStyle);
        checkbox(ctx, "Merge into existing body", s.merge_result);
        name_row(ctx, "Profile sketch", sketch_name_or_placeholder(part, s.profile_sketch));
        // If both sources were set, the sketch would be the one shown; `kind_rules` refuses that
        // state.
        if (s.path_sketch) {
            name_row(ctx, "Path sketch", sketch_name_or_placeholder(part, *s.path_sketch));
        } else if (s.helix_path) {
            name_row(ctx, "Path helix", feature_name_or(part, *s.helix_path, "(missing helix)"));
        } else {
            value_error_text(ctx, "No path: a sweep needs a path sketch or a helix");
        }
    }

    [[nodiscard]] CheckMessage kind_rules(const Sweep& s) const override {
        // The two flags are equal when both sources are set or neither is, so one comparison
        // covers both mistakes.
        if (s.path_sketch.has_value() == s.helix_path.has_value()) return "Sweep needs exactly one path source";
        return std::nullopt;
    }

    [[nodiscard]] CheckMessage kind_edit_checks(const Document& document, const Sweep& s,
                                                const FeatureCheckServices& /*services*/) const override {
        return sweep_profile_rule(document, s);
    }

public:
    static CheckMessage sweep_profile_rule(const Document& document, const Sweep& s) {
        // The empty id passed for a helix path is a filler: the check reads the path id only when
        // the flag before it says the path is a sketch.
        return check_sweep_profile(document, s.profile_sketch, s.path_sketch.has_value(),
                                   s.path_sketch.value_or(SketchId{}));
    }
};

}  // namespace

const FeatureKindPage& kind_page(KindTag<Sweep>) {
    static const SweepKindPage page;
    return page;
}

// Returns the first objection, from the sketch's existence to its contour count. The existence
// test must come first, because the later messages quote the sketch's name.
CheckMessage check_sweep_profile(const Document& document, const SketchId& profile, bool path_is_sketch,
                                 const SketchId& path) {
    const auto it = document.sketches.find(profile);
    if (it == document.sketches.end()) return "Sweep profile sketch no longer exists";
    const std::string& name = it->second.name;
    // Compared before the contours are counted, so a sketch used for both roles is reported as
    // that, whatever its shape.
    if (path_is_sketch && path == profile) {
        return fmt::format("Sweep profile '{}' is the path sketch; choose a different profile", name);
    }
    const auto count = closed_contour_count(document, profile);
    // A failed count and a count of zero give the same message; testing `count` first is what
    // allows the dereferences here and below.
    if (!count || *count == 0) return fmt::format("Sweep profile '{}' is not a closed contour", name);
    // One contour passes; with two, the message names the sketch and the number 2.
    if (*count > 1) {
        return fmt::format("Sweep profile '{}' has {} closed contours; a sweep profile needs exactly one", name,
                           *count);
    }
    return std::nullopt;
}

// Accepts a definition of any kind and has no objection to one that is not a sweep, so callers
// need not sort them first.
CheckMessage check_sweep_feature(const Document& document, const FeatureDef& def) {
    const auto* sweep = std::get_if<Sweep>(&def);
    if (!sweep) return std::nullopt;
    return SweepKindPage::sweep_profile_rule(document, *sweep);
}

}  // namespace cad::ui
