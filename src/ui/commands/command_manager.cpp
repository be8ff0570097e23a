// The command manager's decisions: tabs, groups, widths, folding, pressed buttons and texts.
#include "ui/commands/command_manager.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/commands/command_availability.h"
#include "ui/commands/core/command_tabs.h"
#include "ui/commands/shortcut_bars.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/context_services.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/state/command_icon_ids.h"
#include "ui/view3d/core/plane_visibility.h"

namespace cad::ui {

namespace {

using K = CommandKind;

// A row brought into a further tab, optionally into a group of its own name there.
struct PlacementOverride {
    // Matched against the registry row's title by exact text: renaming the row without changing
    // this entry silently ends the placement.
    std::string_view title;
    CommandTab tab;
    // Without a value the row keeps its registry category as the group name in the further tab.
    std::optional<std::string_view> group;
};
// An entry adds a place and takes none away: the row still appears in the tab its registry record
// names. Each title stands here once, which command_tab_of_title relies on when it stops at the
// first entry with the title.
constexpr std::array<PlacementOverride, 6> kOverrides{{
    {"Smart Dimension", CommandTab::Evaluate, std::nullopt},
    {"Flat Pattern", CommandTab::SheetMetal, std::nullopt},
    {"Save", CommandTab::Drawing, "Output"},
    {"Select", CommandTab::Annotate, "Dimensions"},
    {"Centerline", CommandTab::Annotate, "Centers"},
    {"Section View", CommandTab::Drawing, "Views"},
}};

const PlacementOverride* override_for(std::string_view title, CommandTab tab) {
    for (const auto& o : kOverrides) {
        if (o.title == title && o.tab == tab) return &o;
    }
    return nullptr;
}

bool in_any_sketch_mode(const DocumentSession& session) {
    return session.editor_mode == EditorMode::Sketch || session.editor_mode == EditorMode::Sketch3d;
}

bool is_sketch_creation(const AppCommand& c) {
    return c.kind == K::NewSketchXY || c.kind == K::NewSketch3d || c.kind == K::NewSketchOnSelectedFace ||
           c.kind == K::NewSketchOnOffsetPlane;
}

}  // namespace

// True only for a group of exactly two plain cells that both start a sketch; toolbar_label_width
// then measures two wide buttons with text instead of columns of small ones. A flyout or any other
// command in the group turns this off.
bool is_sketch_pair_group(const CommandGroup& group) {
    if (group.title != "Sketch" || group.entries.size() != 2) return false;
    for (const auto& e : group.entries) {
        if (e.flyout || !e.first()) return false;
        const K kind = e.first()->command.kind;
        if (kind != K::NewSketchXY && kind != K::NewSketch3d) return false;
    }
    return true;
}

namespace {

constexpr float kGroupGap = 16.0f;
// Width held back for what follows the shown groups once some are folded away: 64 plus one group
// gap, 80 in total.
constexpr float kMoreReserve = 64.0f + 16.0f;

}  // namespace

std::vector<CommandTab> visible_command_tabs(const DocumentSession& session) {
    const auto tabs = context_tabs(command_manager_context(session.editor_mode, session.part));
    // Copied into a vector of its own because the Assembly tab may be appended below.
    std::vector<CommandTab> shown(tabs.begin(), tabs.end());
    // A part edited inside its assembly keeps the Assembly tab, whose Edit Part leads back.
    if (assembly_tab_state(session).in_context_edit && std::ranges::find(shown, CommandTab::Assembly) == shown.end())
        shown.push_back(CommandTab::Assembly);
    return shown;
}

std::vector<CommandGroup> command_manager_groups(const DocumentSession& session, CommandTab tab) {
    struct Gathered {
        std::string_view group;
        std::vector<const CommandSpec*> rows;
    };
    // A list searched linearly rather than a map, so the groups keep the order in which their
    // first rows stand in the registry. The rows are pointers into the registry and stay valid
    // only as long as its storage does.
    std::vector<Gathered> gathered;
    // Compared with is_sketch_creation in the Sketch tab, where equal values skip the row: while
    // sketching the creation commands drop out, otherwise everything but them does.
    const bool sketching = in_any_sketch_mode(session);
    for (const CommandSpec& row : command_registry()) {
        const PlacementOverride* placed = override_for(row.title, tab);
        if (row.tab != tab && !placed) continue;
        // The Sketch tab offers the ways to start a sketch outside a sketch and the tools inside.
        if (tab == CommandTab::Sketch && is_sketch_creation(row.command) == sketching) continue;
        const std::string_view group = placed && placed->group ? *placed->group : row.category;
        auto it = std::find_if(gathered.begin(), gathered.end(), [&](const Gathered& g) { return g.group == group; });
        // insert returns an iterator into the vector after any reallocation, so the push_back
        // below is valid for a new group as well as for one already found.
        if (it == gathered.end()) it = gathered.insert(gathered.end(), Gathered{group, {}});
        it->rows.push_back(&row);
    }
    std::vector<CommandGroup> groups;
    groups.reserve(gathered.size());
    // Flyouts are formed inside one group at a time, so rows with the same flyout name in two
    // groups become two separate cells.
    for (const auto& g : gathered) groups.push_back({g.group, group_command_entries(g.rows)});
    return groups;
}

float toolbar_label_width(UiContext& ctx, const CommandGroup& group) {
    auto wide_button = [&](const CommandBarEntry& e) {
        return std::max(ctx_text_width(ctx, e.first() ? e.first()->title : "", 10.0f) + 12.0f, 62.0f);
    };
    if (is_sketch_pair_group(group)) return wide_button(group.entries[0]) + wide_button(group.entries[1]) + 2.0f;
    if (group.entries.size() == 1) return wide_button(group.entries[0]);
    const auto n = static_cast<float>(group.entries.size());
    // Half the entries, rounded up, since two share a column. Five entries give 5 - 2 = 3 columns
    // and a width of 28 * 3 + 2 * 2 = 88.
    const float columns = n - std::floor(n / 2.0f);
    return 28.0f * columns + 2.0f * std::max(columns - 1.0f, 0.0f);
}

float command_group_width(UiContext& ctx, CommandTab tab, const CommandGroup& group) {
    if (tab == CommandTab::Sketch) return toolbar_label_width(ctx, group);
    const float buttons = bar_row_width(bar_button_widths(ctx, group.entries));
    // A caption wider than its buttons sets the group's width, so a group with one short button
    // still has room for its title.
    return std::max(buttons, ctx_text_width(ctx, group.title, 11.0f) + 8.0f);
}

GroupFold fold_command_groups(std::span<const float> widths, float available) {
    if (widths.empty()) return {};
    float total = widths[0];
    for (std::size_t i = 1; i < widths.size(); ++i) total += kGroupGap + widths[i];
    // The full row is tested without the reserve, because nothing needs the extra room when every
    // group fits. Three groups of 200 need 632 with their gaps and are all shown at exactly that
    // width.
    if (total <= available) return {widths.size(), false};
    // With three groups of 200 and 600 available, the limit is 520: the running width goes 200,
    // 416, 632, so two groups are shown. When less than the reserve is available the limit is 0,
    // and no group of positive width is shown.
    const float limit = std::max(available - kMoreReserve, 0.0f);
    GroupFold fold{0, true};
    float running = 0.0f;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        running += widths[i] + (i > 0 ? kGroupGap : 0.0f);
        // Stops at the first group that does not fit, even if a narrower one follows, so the shown
        // groups are always an unbroken run from the left and `shown` alone describes them.
        if (running > limit) break;
        fold.shown = i + 1;
    }
    return fold;
}

std::optional<CommandTab> command_tab_of_title(const DocumentSession& session, std::string_view title) {
    const auto rows = command_registry();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const CommandSpec& r) { return r.title == title; });
    if (row == rows.end()) return std::nullopt;
    const std::vector<CommandTab> tabs = visible_command_tabs(session);
    auto visible = [&](CommandTab t) { return std::find(tabs.begin(), tabs.end(), t) != tabs.end(); };
    // The row's own tab wins over a further placement, which is tried only when that tab is not
    // visible now. A title with neither visible gives no tab, as does a title the registry lacks.
    if (row->tab && visible(*row->tab)) return row->tab;
    for (const auto& o : kOverrides) {
        if (o.title == title) return visible(o.tab) ? std::optional(o.tab) : std::nullopt;
    }
    return std::nullopt;
}

bool command_is_active(const AppState& app, const AppCommand& command) {
    const CommandRecord* record = command_record(command.kind);
    // A command kind without a record, or whose record has no is_on rule, counts as not active.
    return record && record->is_on && record->is_on(app, command);
}

// The views point at string literals, so a caller may keep them. Commands without a text of their
// own give nullopt, including the drawing tools not listed in the switch.
std::optional<std::string_view> command_bar_description(const DocumentSession& session, const AppCommand& command) {
    if (command.kind == K::DrawingTool) {
        switch (command.drawing_tool()) {
            case DrawingTool::Projected:
                return "Project a new aligned view from a standard or projected parent view, from this drawing's "
                       "live source model. Move near a side of the parent, or a corner for isometric, then click "
                       "to place.";
            case DrawingTool::Auxiliary:
                return "Project a new view perpendicular to a picked straight edge of an existing view, from this "
                       "drawing's live source model. Click a straight edge, then click where to place the view.";
            case DrawingTool::Break:
                return "Remove a gap along one axis of a view, closing it to a small break; scale and every "
                       "attachment reference stay put.";
            case DrawingTool::ModelView:
                return "Place one view of this drawing's live model in a chosen orientation (Front, Back, Left, "
                       "Right, Top, Bottom, Isometric, Dimetric, Trimetric, the current or a named view) at the "
                       "sheet scale or a custom scale. Click to place; Projected View continues from it.";
            default: return std::nullopt;
        }
    }
    if (command.kind == K::DrawingLoadSourceModel) {
        return "Load this sheet's saved source part or assembly as the live model, if it is unchanged since the "
               "sheet was made, so Section View and Projected View work again.";
    }
    // The same command kind also exists outside drawings, where these words about cutting lines on
    // a sheet would not apply; the session's mode decides.
    if (command.kind == K::ToggleSectionView && session.editor_mode == EditorMode::Drawing) {
        return "Draw a cutting line on a view (two clicks, snapping to centres, ends and midpoints) and click where "
               "the section goes; or cut on an XY/YZ/ZX plane. From this drawing's live source model.";
    }
    return std::nullopt;
}

MenuCommandEntry menu_command_entry(const AppState& app, std::string_view label, const AppCommand& command) {
    MenuCommandEntry entry;
    entry.enabled = is_command_available(app, command);
    entry.icon = command_icon_id(command);
    entry.shortcut = shortcut_text(command);
    entry.label = std::string(label);
    // Filled only for a disabled entry: for an available command unavailable_hover_text still
    // returns its generic sentence, which would wrongly explain a refusal.
    if (!entry.enabled) entry.disabled_hover = unavailable_hover_text(app, command);
    return entry;
}

}  // namespace cad::ui
