/*
 * Converts between the flat wizard state, which holds the sizes of every hole type at once, and a
 * stored hole: its kind plus an optional record of the standard size behind it. An existing hole
 * is read into a state, the type, end condition or size is changed there, and
 * apply_standard_values refills the table sizes. The state then becomes a kind again, and the size
 * record is kept only if rebuilding the kind from that record gives the same result. Type and
 * standard must be set before the table values are applied, because both decide which rows are
 * read. Labels and prompts are worded from the same state.
 */
#include "features/hole_sizes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "document/feature_deps.h"
#include "features/hole_tables.h"

namespace cad {

namespace {

int fit_index(ClearanceFit fit) { return static_cast<int>(fit); }

// A metric or pipe lookup that finds no row falls back to the first row of its table, so the
// result can belong to another size than the one asked for; select_thread_row and
// store_wizard_edit take this into account.
ThreadRow thread_of(const HoleWizardState& s) {
    switch (s.standard) {
        case HoleStandard::AnsiInch: return inch_thread_rows(s.inch_size, s.fine ? 1 : 0);
        case HoleStandard::AnsiNpt: return npt_thread_rows(s.pipe_size).value_or(*npt_thread_rows(0));
        case HoleStandard::IsoMetric: break;
    }
    return metric_thread_rows(s.metric_size, s.fine ? 1 : 0).value_or(*metric_thread_rows(0, 0));
}

// The diameter a standard size gives an untapped hole: the screw's clearance, or a pipe
// thread's tap drill.
double reference_diameter(const HoleWizardState& s) {
    if (const auto row = screw_hole_row(s.standard, current_size_index(s))) return clearance_diameter(*row, s.fit);
    return thread_of(s).tap_drill;
}

// The one diameter field serves as bore, tap drill or slot width, depending on the type. A blind
// hole reads plain_depth, while counterbore, countersink and slot read the optional depth, where
// none means through all.
HoleKind kind_without_flag(const HoleWizardState& s) {
    switch (hole_wizard_type(s)) {
        case HoleWizardType::Through: return hole_kind::Through{s.diameter};
        case HoleWizardType::Blind: return hole_kind::Blind{s.diameter, s.plain_depth};
        case HoleWizardType::Counterbore: return hole_kind::Counterbore{s.diameter, s.depth, s.cb_diameter, s.cb_depth};
        case HoleWizardType::Countersink: return hole_kind::Countersink{s.diameter, s.depth, s.cs_diameter, s.cs_angle};
        case HoleWizardType::Tapped: {
            // The thread is taken from the tables by the current size, not from the hole the state
            // was made from. That is why store_wizard_edit has to put back a stored thread that no
            // row names.
            const ThreadRow row = thread_of(s);
            return hole_kind::Tapped{
                .tap_drill = s.diameter,
                .thread = ThreadSpec{row.standard, row.form, row.designation, row.major_diameter, row.pitch},
                .thread_depth = s.thread_depth,
                .drill_depth = s.drill_depth,
                .cosmetic = s.cosmetic};
        }
        case HoleWizardType::Slot: return hole_kind::Slot{s.diameter, s.slot_length, s.slot_angle, s.depth, s.recess};
    }
    return hole_kind::Through{s.diameter};
}

// These numbers are stored in hole_type and cast back by hole_wizard_type, so they must follow the
// order of HoleWizardType. The last branch depends on K, so it stops the build only when a kind
// without a number is added.
std::uint8_t type_of_kind(const HoleKind& kind) {
    return std::visit(
        [](const auto& k) -> std::uint8_t {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, hole_kind::Blind>) return 1;
            else if constexpr (std::is_same_v<K, hole_kind::Counterbore>) return 2;
            else if constexpr (std::is_same_v<K, hole_kind::Countersink>) return 3;
            else if constexpr (std::is_same_v<K, hole_kind::Tapped>) return 4;
            else if constexpr (std::is_same_v<K, hole_kind::Slot>) return 5;
            else if constexpr (std::is_same_v<K, hole_kind::Through> || std::is_same_v<K, hole_kind::UpToNext>)
                return 0;
            else static_assert(sizeof(K) == 0, "every hole kind has a wizard type");
        },
        kind);
}

}  // namespace

// The position of a name in its list is the size index kept in the state, so each list must stay
// in step with the rows of its standard.
std::span<const std::string_view> hole_size_names(HoleStandard standard) {
    switch (standard) {
        case HoleStandard::AnsiInch: return kInchSizeNames;
        case HoleStandard::AnsiNpt: return kPipeSizeNames;
        case HoleStandard::IsoMetric: break;
    }
    return kMetricSizeNames;
}

std::string_view hole_standard_name(HoleStandard standard) {
    return kHoleStandardNames[std::min<std::size_t>(static_cast<std::size_t>(standard), 2)];
}

std::string_view fit_name(ClearanceFit fit) { return kFitNames[std::min<std::size_t>(fit_index(fit), 2)]; }

std::string_view thread_series_word(HoleStandard standard, bool fine) {
    switch (standard) {
        case HoleStandard::AnsiInch: return fine ? "UNF" : "UNC";
        case HoleStandard::AnsiNpt: return "NPT";
        case HoleStandard::IsoMetric: break;
    }
    return fine ? "Fine" : "Coarse";
}

std::uint8_t current_size_index(const HoleWizardState& state) {
    switch (state.standard) {
        case HoleStandard::AnsiInch: return state.inch_size;
        case HoleStandard::AnsiNpt: return state.pipe_size;
        case HoleStandard::IsoMetric: break;
    }
    return state.metric_size;
}

std::string_view current_size_name(const HoleWizardState& state) {
    const auto names = hole_size_names(state.standard);
    // An index past the end shows the last name. The list must not be empty, or the subtraction
    // would wrap around.
    return names[std::min<std::size_t>(current_size_index(state), names.size() - 1)];
}

bool metric_size_has_fine(std::uint8_t size) { return size != 0; }
bool inch_size_has_unc(std::uint8_t size) { return size != 0; }

// Overwrites the sizes the tables define and leaves the end condition and slot measures alone.
// Thread and drill depth are set for pipe threads only; the screw standards keep the depths
// already in the state.
void apply_standard_values(HoleWizardState& s) {
    const bool tapped = hole_wizard_type(s) == HoleWizardType::Tapped;
    switch (s.standard) {
        case HoleStandard::IsoMetric:
        case HoleStandard::AnsiInch: {
            // The flag is corrected in the state itself, before any thread lookup, so that the row
            // read below and the series recorded later by wizard_spec_from_ui agree.
            if (s.standard == HoleStandard::IsoMetric && !metric_size_has_fine(s.metric_size)) s.fine = false;
            if (s.standard == HoleStandard::AnsiInch && !inch_size_has_unc(s.inch_size)) s.fine = true;
            const ScrewHoleRow row = *screw_hole_row(s.standard, current_size_index(s));
            s.diameter = clearance_diameter(row, s.fit);
            s.cb_diameter = row.cbore_diameter;
            s.cb_depth = row.cbore_depth;
            s.cs_diameter = row.csink_diameter;
            s.cs_angle = row.csink_angle;
            // Must follow the clearance diameter set above, which it replaces: a tapped hole is
            // bored at its tap drill, not at the screw's clearance.
            if (tapped) s.diameter = thread_of(s).tap_drill;
            break;
        }
        case HoleStandard::AnsiNpt: {
            const ThreadRow row = thread_of(s);
            s.diameter = row.tap_drill;
            s.thread_depth = row.effective_thread_length;
            // Drills three pitches deeper than the thread: an effective length of 10 with a pitch
            // of 2 gives 10 + 3 * 2 = 16.
            s.drill_depth = row.effective_thread_length + 3 * row.pitch;
            break;
        }
    }
    // A slot's recess holds its own copy of the sizes, so it is rebuilt from the fields above;
    // otherwise it would keep those of the previous size. A slot without a recess stays without
    // one.
    if (std::holds_alternative<hole_recess::Counterbore>(s.recess))
        s.recess = hole_recess::Counterbore{s.cb_diameter, s.cb_depth};
    else if (std::holds_alternative<hole_recess::Countersink>(s.recess))
        s.recess = hole_recess::Countersink{s.cs_diameter, s.cs_angle};
}

std::string hole_size_label(const HoleWizardState& s) {
    if (hole_wizard_type(s) == HoleWizardType::Tapped) return thread_of(s).designation;
    // Only the diameter is compared, with a small tolerance for rounding. A diameter typed over
    // the table value therefore reads as custom, while a changed counterbore depth does not alter
    // the label.
    if (std::abs(s.diameter - reference_diameter(s)) < 1e-6)
        return fmt::format("{} {} fit", current_size_name(s), fit_name(s.fit));
    return "Custom size";
}

HoleKind hole_spec_from_ui(const HoleWizardState& s) {
    const HoleKind kind = kind_without_flag(s);
    return s.up_to_next ? hole_kind_from_ui(kind) : kind;
}

// The size is recorded by name, not by index. A tapped hole records its series and an untapped one
// its fit, while a pipe size records neither.
HoleWizardSpec wizard_spec_from_ui(const HoleWizardState& s) {
    HoleWizardSpec wizard;
    wizard.standard = s.standard;
    wizard.size = std::string(current_size_name(s));
    const bool pipe = s.standard == HoleStandard::AnsiNpt;
    if (hole_wizard_type(s) == HoleWizardType::Tapped) {
        if (!pipe) wizard.thread_series = s.fine ? ThreadSeries::Fine : ThreadSeries::Coarse;
    } else if (!pipe) {
        wizard.fit = s.fit;
    }
    return wizard;
}

std::optional<HoleWizardSpec> hole_wizard_spec_from_ui(const HoleWizardState& s) {
    const HoleKind kind = hole_spec_from_ui(s);
    HoleWizardSpec wizard = wizard_spec_from_ui(s);
    // The kind is rebuilt from the tables and must equal the edited one. If the table diameter is
    // 6.6 and the user typed 7, the rebuilt kind has 6.6, so no record is kept and the hole counts
    // as custom. Passing false keeps the user's own thread and drill depths from causing a
    // mismatch.
    const auto rebuilt = hole_kind_for_spec(kind, wizard, false);
    if (!rebuilt || !(*rebuilt == kind)) return std::nullopt;
    return wizard;
}

namespace {

// The size and series of the state's standard whose thread row is `thread`, so that a tapped
// hole stored without its size (an older file) shows its own thread and keeps it when edited.
void select_thread_row(HoleWizardState& s, const ThreadSpec& thread) {
    const std::size_t sizes = hole_size_names(s.standard).size();
    for (std::size_t i = 0; i < sizes; ++i) {
        // Coarse is tried first at every size. Where a metric size has no fine row, thread_of
        // returns the first coarse row, but that one was already compared at index 0, so the
        // fallback cannot select a wrong size.
        for (const bool fine : {false, true}) {
            HoleWizardState probe = s;
            const auto index = static_cast<std::uint8_t>(i);
            switch (s.standard) {
                case HoleStandard::IsoMetric: probe.metric_size = index; break;
                case HoleStandard::AnsiInch: probe.inch_size = index; break;
                case HoleStandard::AnsiNpt: probe.pipe_size = index; break;
            }
            probe.fine = fine;
            // Only the designation is compared. When no row matches, the loops end with the state
            // unchanged.
            if (thread_of(probe).designation != thread.designation) continue;
            s.metric_size = probe.metric_size;
            s.inch_size = probe.inch_size;
            s.pipe_size = probe.pipe_size;
            s.fine = fine;
            return;
        }
    }
}

}  // namespace

// Three layers, each overriding the one before: the defaults, the sizes of the stored kind, then
// the recorded standard size. Fields the hole says nothing about keep their defaults.
HoleWizardState hole_wizard_state_from_hole(const HoleKind& stored, const std::optional<HoleWizardSpec>& wizard) {
    HoleWizardState s = hole_wizard_state_default();
    // Read from the stored form, because the type and sizes below come from the normalized kind.
    s.up_to_next = std::holds_alternative<hole_kind::UpToNext>(stored);
    const HoleKind kind = normalize_hole_kind(stored);
    s.hole_type = type_of_kind(kind);
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, hole_kind::Through> || std::is_same_v<K, hole_kind::UpToNext>) {
                s.diameter = k.diameter;
            } else if constexpr (std::is_same_v<K, hole_kind::Blind>) {
                s.diameter = k.diameter;
                s.plain_depth = k.depth;
            } else if constexpr (std::is_same_v<K, hole_kind::Counterbore>) {
                s.depth = k.depth_or_through;
                s.diameter = k.diameter;
                s.cb_diameter = k.cb_diameter;
                s.cb_depth = k.cb_depth;
            } else if constexpr (std::is_same_v<K, hole_kind::Countersink>) {
                s.depth = k.depth_or_through;
                s.diameter = k.diameter;
                s.cs_diameter = k.cs_diameter;
                s.cs_angle = k.cs_angle;
            } else if constexpr (std::is_same_v<K, hole_kind::Tapped>) {
                s.diameter = k.tap_drill;
                // The standard must be set before the row search, which looks only through the
                // sizes of the state's current standard.
                s.standard = k.thread.standard;
                select_thread_row(s, k.thread);
                s.thread_depth = k.thread_depth;
                s.drill_depth = k.drill_depth;
                s.cosmetic = k.cosmetic;
            } else if constexpr (std::is_same_v<K, hole_kind::Slot>) {
                s.depth = k.depth_or_through;
                s.diameter = k.width;
                s.slot_length = k.length;
                s.slot_angle = k.angle;
                s.recess = k.recess;
                // The recess sizes are also copied into the shared fields, since
                // apply_standard_values rebuilds the recess from those and, for a pipe standard,
                // does not refill them first.
                if (const auto* cb = std::get_if<hole_recess::Counterbore>(&k.recess)) {
                    s.cb_diameter = cb->diameter;
                    s.cb_depth = cb->depth;
                } else if (const auto* cs = std::get_if<hole_recess::Countersink>(&k.recess)) {
                    s.cs_diameter = cs->diameter;
                    s.cs_angle = cs->angle;
                }
            } else {
                static_assert(sizeof(K) == 0, "every hole kind is copied");
            }
        },
        kind);
    if (wizard) {
        s.standard = wizard->standard;
        const auto names = hole_size_names(wizard->standard);
        // An unknown size name leaves the index as it was; hole_kind_for_spec checks the name
        // itself and refuses it.
        if (const auto found = std::ranges::find(names, wizard->size); found != names.end()) {
            const auto index = static_cast<std::uint8_t>(found - names.begin());
            switch (wizard->standard) {
                case HoleStandard::IsoMetric: s.metric_size = index; break;
                case HoleStandard::AnsiInch: s.inch_size = index; break;
                case HoleStandard::AnsiNpt: s.pipe_size = index; break;
            }
        }
        if (wizard->fit) s.fit = *wizard->fit;
        if (wizard->thread_series) s.fine = *wizard->thread_series == ThreadSeries::Fine;
    }
    return s;
}

// Gives the hole the table values of the recorded size while keeping its type, end condition and
// slot measures. The result is empty when the standard has no size of that name.
std::optional<HoleKind> hole_kind_for_spec(const HoleKind& kind, const HoleWizardSpec& wizard, bool reset_depths) {
    HoleWizardState s = hole_wizard_state_from_hole(kind, wizard);
    const auto names = hole_size_names(wizard.standard);
    // Without this check an unknown name would silently take the values of whatever index the
    // state holds.
    if (std::ranges::find(names, wizard.size) == names.end()) return std::nullopt;
    // Saved first because the pipe branch of apply_standard_values overwrites both depths; they
    // are put back unless the caller asked for the standard ones.
    const std::optional<double> thread_depth = s.thread_depth;
    const std::optional<double> drill_depth = s.drill_depth;
    apply_standard_values(s);
    if (!reset_depths) {
        s.thread_depth = thread_depth;
        s.drill_depth = drill_depth;
    }
    return hole_spec_from_ui(s);
}

std::string hole_spec_text(const std::optional<HoleWizardSpec>& wizard) {
    if (!wizard) return "Custom size";
    std::string text = fmt::format("{} {}", hole_standard_name(wizard->standard), wizard->size);
    if (wizard->fit) text += fmt::format(" {} fit", fit_name(*wizard->fit));
    if (wizard->thread_series)
        text += fmt::format(" {}", thread_series_word(wizard->standard, *wizard->thread_series == ThreadSeries::Fine));
    return text;
}

std::string hole_description(const HoleWizardState& s) {
    static constexpr std::array<std::string_view, 6> kWords{"hole",        "hole",        "counterbore",
                                                            "countersink", "tapped hole", "slot"};
    // Custom sizes are recognised by the label's text, so this string must match the one
    // hole_size_label returns.
    const std::string size =
        hole_size_label(s) == "Custom size" ? std::string("custom-size") : std::string(current_size_name(s));
    return fmt::format("{} {}", size, kWords[static_cast<std::size_t>(hole_wizard_type(s))]);
}

std::string hole_wizard_face_prompt(const HoleWizardState& s) {
    return fmt::format("Hole Wizard: select a planar face for the {}", hole_description(s));
}

namespace {

using T = HoleWizardType;

std::string_view end_word(const HoleWizardState& s) {
    if (hole_wizard_type(s) == T::Tapped) return "depth controlled";
    return kHoleEndChoiceNames[hole_end_choice(s)];
}

}  // namespace

// Values above 5 read as a slot, which keeps lookups by type, such as the six words in
// hole_description, within their arrays.
HoleWizardType hole_wizard_type(const HoleWizardState& s) {
    return static_cast<HoleWizardType>(std::min<std::uint8_t>(s.hole_type, 5));
}

// These types keep their end in the optional depth. Through and blind express it by the type
// itself, and a tapped hole by its drill depth.
bool hole_type_has_depth(HoleWizardType type) {
    return type == T::Counterbore || type == T::Countersink || type == T::Slot;
}

// ---- changing the hole type and the end condition

std::uint8_t hole_end_choice(const HoleWizardState& s) {
    // Choices are 0 for a given depth, 1 for through all and 2 for up to next. The flag is tested
    // first because it overrides what the type and depth say.
    if (s.up_to_next) return 2;
    switch (hole_wizard_type(s)) {
        case T::Through: return 1;
        case T::Blind: return 0;
        case T::Tapped: return s.drill_depth ? 0 : 1;
        case T::Counterbore:
        case T::Countersink:
        case T::Slot: break;
    }
    return s.depth ? 0 : 1;
}

std::uint8_t hole_end_class(const HoleWizardState& s) {
    switch (hole_wizard_type(s)) {
        case T::Through:
        case T::Blind: return 0;
        case T::Counterbore: return 1;
        case T::Countersink: return 2;
        case T::Tapped: return 3;
        case T::Slot: break;
    }
    return 4;
}

void apply_hole_end_condition(HoleWizardState& s, std::uint8_t choice) {
    const T type = hole_wizard_type(s);
    if (type == T::Tapped) return;
    // Read before anything is changed, so a depth survives a detour. A counterbore 12 deep set to
    // through all stores 12 in plain_depth and clears depth; choosing a given depth again finds
    // depth empty and takes the 12 back.
    const double carried = hole_type_has_depth(type) && s.depth ? *s.depth : s.plain_depth;
    s.up_to_next = choice == 2;
    s.plain_depth = carried;
    if (hole_type_has_depth(type)) {
        s.depth = choice == 0 ? std::optional(carried) : std::nullopt;
    } else {
        // An up-to-next hole is stored as type through with the flag set, so only a given depth
        // makes it blind.
        s.hole_type = choice == 0 ? 1 : 0;
    }
}

// Through and blind share row 0, since they differ only in their end condition; the later types
// move up by one, so a slot (5) is row 4.
std::uint8_t hole_type_row_index(const HoleWizardState& s) {
    const auto type = static_cast<std::uint8_t>(hole_wizard_type(s));
    return type <= 1 ? 0 : static_cast<std::uint8_t>(type - 1);
}

// Returns false, with the state untouched, for a row out of range or the row already shown.
// Otherwise the end condition and depth are carried over to the new type where it supports them.
bool change_hole_type(HoleWizardState& s, std::uint8_t row_index) {
    if (row_index > 4 || row_index == hole_type_row_index(s)) return false;
    const T old_type = hole_wizard_type(s);
    // The end condition and depth are read while the old type is still set, because where they are
    // found depends on that type.
    std::uint8_t end = hole_end_choice(s);
    double carried = s.plain_depth;
    if (hole_type_has_depth(old_type) && s.depth) carried = *s.depth;
    else if (old_type == T::Tapped && s.drill_depth) carried = *s.drill_depth;

    // The inverse of hole_type_row_index. Row 0 starts as through and becomes blind at the end if
    // a depth was carried.
    static constexpr std::array<std::uint8_t, 5> kTypeOfRow{0, 2, 3, 4, 5};
    const std::uint8_t new_type = kTypeOfRow[row_index];
    s.hole_type = new_type;
    // Pipe sizes are offered for tapped holes only, so any other type falls back to metric. This
    // has to happen before the standard values are applied.
    if (new_type != 4 && s.standard == HoleStandard::AnsiNpt) s.standard = HoleStandard::IsoMetric;
    apply_standard_values(s);

    if (new_type == 4) {
        s.up_to_next = false;
        // The old depth is parked here, as a tapped hole does not use it; its own thread and drill
        // depths are not derived from it.
        s.plain_depth = carried;
        return true;
    }
    // A slot reached by a type change does not take over up to next and goes through all instead.
    if (end == 2 && new_type == 5) end = 1;
    s.up_to_next = end == 2;
    s.plain_depth = carried;
    if (hole_type_has_depth(static_cast<T>(new_type))) {
        // A blind hole 12 deep turned into a countersink arrives with end 0 and carried 12, so its
        // depth becomes 12; a through hole arrives with end 1 and gets none.
        s.depth = end == 0 ? std::optional(carried) : std::nullopt;
    } else {
        s.hole_type = end == 0 ? 1 : 0;
    }
    return true;
}

std::string hole_summary(const HoleWizardState& s, UnitSystem units) {
    return fmt::format("{}  |  {:.2f}{}  |  {}", hole_size_label(s), mm_to_unit(s.diameter, units), unit_suffix(units),
                       end_word(s));
}

namespace {

// A hole of no standard size that changes type keeps its diameter, and the new type's own values
// start from M6 (a counterbore 11 x 6, a countersink 11 at 90 degrees, the M6 coarse tapping), not
// from the size the state made from the hole happens to fall back to.
void custom_hole_type_values(HoleWizardState& s, double diameter) {
    if (hole_wizard_type(s) == HoleWizardType::Tapped) {
        s.standard = HoleStandard::IsoMetric;
        // This is a position in the metric size list, not a diameter. The tap drill read for it
        // replaces the hole's own diameter, which is why this branch returns before the diameter
        // is restored.
        s.metric_size = 6;
        s.fine = false;
        apply_standard_values(s);
        return;
    }
    // Changing the type has already written table sizes into the state, so the original diameter
    // is put back over them.
    s.diameter = diameter;
    s.cb_diameter = 11;
    s.cb_depth = 6;
    s.cs_diameter = 11;
    s.cs_angle = std::numbers::pi / 2;
}

}  // namespace

// Here made is the state read from the hole before editing and edited the state afterwards, taken
// by value because it may be adjusted. Comparing the two shows what the user changed.
void store_wizard_edit(Hole& hole, const HoleWizardState& made, HoleWizardState edited) {
    if (!hole.wizard && hole_type_row_index(edited) != hole_type_row_index(made))
        custom_hole_type_values(edited, made.diameter);
    // Must be a copy: hole.kind is overwritten next, and the thread comparison below still points
    // into the old value.
    const HoleKind stored = hole.kind;
    hole.kind = hole_spec_from_ui(edited);
    hole.wizard = hole_wizard_spec_from_ui(edited);
    // A thread that no row of the tables names stays as stored until a size or standard is picked.
    const auto* before = std::get_if<hole_kind::Tapped>(&stored);
    auto* after = std::get_if<hole_kind::Tapped>(&hole.kind);
    const bool same_size = edited.standard == made.standard && edited.metric_size == made.metric_size &&
                           edited.inch_size == made.inch_size && edited.pipe_size == made.pipe_size &&
                           edited.fine == made.fine;
    // If the size was not touched but the thread changed, the tables supplied a different row from
    // the stored one. The stored thread is restored and the size record dropped, since it would
    // name the wrong thread; the edited drill size and depths stay.
    if (before && after && same_size && after->thread != before->thread) {
        after->thread = before->thread;
        hole.wizard.reset();
    }
}

// Both fields come from the same state, so the size record is present only when the tables
// reproduce the kind exactly.
Hole hole_from_wizard(const HoleWizardState& state, const SketchId& sketch) {
    return Hole{.sketch = sketch, .kind = hole_spec_from_ui(state), .wizard = hole_wizard_spec_from_ui(state)};
}

}  // namespace cad
