#pragma once
// One object per feature kind that serves both the page of a new feature and the Edit Feature
// page of one in the part: what the kind prepares when either opens, the kind's sections (one
// function for both pages, branching on `KindPageFrame::edited` where the two differ), the rules
// of its own selection boxes and its checks against the part before OK (its values are checked
// below the interface, feature_value_refusal in features/evaluator.h, beside its build). The
// objects hold no state: the page's state stays in the open page's record (part_live_tab_state.h).
//
// Kinds reach their object through `feature_kind_page` (page_openers.h). A kind has a page when
// its `kind_page(KindTag<T>)` is declared below; the base that declaration returns is its page
// family (`page_family_of`), and the object names its tree icon and drag handles, so the object
// is the whole of the kind's look (feature_kind_look.h). The places that branch on the kind keep
// branches only for the kinds without a page (Rib, Helix, the bodies and surfaces).
// The family bases (`ProfileKindPage`, `AppliedKindPage`, `SheetMetalKindPage`,
// `CommandKindPage`) do what a family prepares once; `KindPageOf<T, Family>` hands each operation
// the kind's own alternative of the definition. A Command kind's new feature's page is drawn on
// the state of its page command (pm_command.h), which the frame hands over; its Edit Feature page
// on the definition, as every other kind's.
//
// No object prunes: an entry of a box that no longer names current geometry shows as stale and
// the next pick replaces it (box_item_is_stale, pm_boxes.h); the Command family's page commands
// prune their own picks.
//
// Light on purpose: the kinds, the document and the state are only declared here. UI thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "document/check_message.h"
#include "ui/part/core/feature_check_services.h"
#include "ui/part/core/feature_kind_look.h"
#include "ui/state/part_context.h"
#include "ui/state/pm_box_ids.h"
#include "ui/state/selection_item.h"

namespace cad {
struct Document;
struct FeatureDef;
struct GeometryRef;
struct SheetParams;
// The kinds with an object of their own.
struct ExtrudeBoss;
struct ExtrudeCut;
struct Hole;
struct Fillet;
struct FaceFillet;
struct FullRoundFillet;
struct Chamfer;
struct MoveFace;
struct Draft;
struct Shell;
struct SplitLine;
struct BaseFlange;
struct EdgeFlange;
struct MiterFlange;
struct Hem;
struct Jog;
struct SketchedJog;
struct SketchedBend;
struct ConvertToSheetMetal;
struct InsertBends;
struct Rip;
struct Revolve;
struct Sweep;
struct Loft;
struct LinearPattern;
struct CircularPattern;
struct Mirror;
struct SketchPattern;
struct ReferencePlane;
struct ReferenceAxis;
}  // namespace cad

namespace cad::ui {

struct AppState;
class PmCommand;
struct BoxItem;
struct BoxTarget;
struct DocumentSession;
struct FeaturePageRecord;
class UiContext;

// One frame of a kind's sections, on the new feature's page or on the Edit Feature page.
struct KindPageFrame {
    KindPageFrame(FeatureDef& working, std::optional<FeatureId> edited_feature, std::size_t history_position)
        : definition(working), edited(edited_feature), position(history_position) {}

    // The working definition the sections write into; on the page of a Command kind's command,
    // the kind's empty definition (the page draws the command's state).
    FeatureDef& definition;
    // The edited feature; none on a new feature's page.
    std::optional<FeatureId> edited;
    // The history position the feature is checked at (the insertion point of a new one).
    std::size_t position = 0;
    // The sheet parameters the page types (new page: set by the sections; edit page: the working
    // copy of the kinds that set up sheet metal), the page's relief switch (new: "auto relief",
    // edit: relief follows thickness) and the edit's allowance-override text (edit page only);
    // they point into the page's record, and a page that closes takes them along.
    std::optional<SheetParams>* sheet = nullptr;
    bool* relief = nullptr;
    std::optional<std::string>* allowance_text = nullptr;
    // A Command kind's new feature's page drawn for its open page command (pm_command.h): the
    // command, whose state the page draws and whose picks it makes. None on every other page,
    // also on a new feature's page of a Command kind opened without its command.
    PmCommand* command = nullptr;

    // The picks a command's page made with its own controls, handed to the command once the page
    // is drawn, as if made in the graphics area.
    std::vector<SelectionItem> queued_picks;

    // What the sections did this frame.
    bool changed = false;
    // The page should open this sketch ("Edit Sketch", "Edit Positions").
    std::optional<SketchId> edit_sketch;
    // The new Hole's page goes back to placing its centers on this sketch ("Edit Positions").
    std::optional<SketchId> hole_positions;
    // The Edit Feature page of a datum plane starts a sketch on it ("New Sketch on This Plane").
    std::optional<FeatureId> sketch_on_plane;
    // The new feature's page left the frame on its own (it closed, or went to a sketch): draw
    // nothing more.
    bool closed = false;

    [[nodiscard]] bool is_edit() const { return edited.has_value(); }
};

// Where a new feature's kind checks fall among the rules every kind shares.
enum class DraftCheckStep : std::uint8_t {
    BeforePickPrompt,  // after the values and duplicate references, before the pick still needed
    AfterPickPrompt,   // last
};

// Where a kind's refusal of a pick falls among the rules every box shares (resolve_box_pick).
enum class PickCheckStep : std::uint8_t {
    BeforeClass,  // first, before the box's class is asked of the pick
    Resolved,     // last, once the pick resolved to an entry that fits the box
};

// Keeps what a kind holds beside one of its box lists in step with the list.
enum class BoxListChange : std::uint8_t { Added, Removed, Cleared };

class FeatureKindPage {
public:
    virtual ~FeatureKindPage() = default;

    // ---- look: the kind's icon in the feature tree and the dimensions its drag handles edit
    [[nodiscard]] virtual TreeIcon tree_icon() const = 0;
    [[nodiscard]] virtual HandleSet drag_handles() const { return 0; }

    // ---- open: what the kind adds to the page before it opens
    virtual void open_new(const DocumentSession& /*session*/, FeaturePageRecord& /*draft*/) const {}
    virtual void open_edit(const DocumentSession& /*session*/, FeaturePageRecord& /*edit*/) const {}

    // ---- draw: the kind's sections of either page, under the name row and before the check line
    virtual void sections(UiContext& ctx, PartContext context, KindPageFrame& frame) const = 0;
    // The new feature's page's last lines, under the preview; false: the page's usual
    // "Cannot create: {failure}" and "{name}: preview only until accepted".
    virtual bool new_page_footer(UiContext& /*ctx*/, const FeatureDef& /*definition*/, bool /*show_failure*/) const {
        return false;
    }
    // Whether the Edit Feature page offers the pattern shortcuts under a passing definition.
    [[nodiscard]] virtual bool offers_pattern_shortcuts() const { return false; }

    // ---- the kind's selection boxes (pm_boxes.h); their titles, classes, prompts by class and
    // the toggle rules are the boxes' own and shared by the kinds
    // The boxes the kind's page has for the definition, in the page's order.
    [[nodiscard]] virtual std::vector<SelectionBox> boxes(const FeatureDef& /*definition*/) const { return {}; }
    // The list of references `box` holds; none when the kind's box holds no list.
    virtual std::vector<GeometryRef>* box_list(FeatureDef& /*definition*/, SelectionBox /*box*/) const {
        return nullptr;
    }
    // The one reference a single-entry box holds (an end face or vertex, a fixed face); none when
    // the kind's box holds none.
    virtual GeometryRef* box_reference(FeatureDef& /*definition*/, SelectionBox /*box*/) const { return nullptr; }
    // Whether the kind's single-entry box takes a vertex where such a box takes a planar face
    // (an Up To Vertex end).
    [[nodiscard]] virtual bool box_takes_vertex(const FeatureDef& /*definition*/, SelectionBox /*box*/) const {
        return false;
    }
    // Adds the entries of a box that holds neither a list nor a reference (a plane) to `entries`.
    virtual void add_other_box_entries(const FeatureDef& /*definition*/, SelectionBox /*box*/,
                                       std::vector<BoxItem>& /*entries*/) const {}
    // What the page still needs picked before it can pass, as the status line prompts it; none
    // when nothing is missing.
    [[nodiscard]] virtual CheckMessage missing_selection(const FeatureDef& /*definition*/) const {
        return std::nullopt;
    }
    // The first repeated entry of the kind's lists ("Edge 3 is the same as Edge 1; remove the
    // duplicate"), asked on both pages before the pick prompt.
    [[nodiscard]] virtual CheckMessage duplicate_references(const FeatureDef& /*definition*/) const {
        return std::nullopt;
    }
    // The kind's reason to refuse a pick into `box` at `step`, to follow the box's title; none
    // leaves the pick to the shared rules.
    [[nodiscard]] virtual CheckMessage refuse_pick(const DocumentSession& /*session*/, const BoxTarget& /*target*/,
                                                   SelectionBox /*box*/, const SelectionItem& /*item*/,
                                                   PickCheckStep /*step*/) const {
        return std::nullopt;
    }

    // ---- picks into the kind's selection boxes; the shared rules do the rest
    // Takes a pick into `box` by the kind's own rule: true when it removed or cleared an entry;
    // none leaves the pick to the shared rules.
    virtual std::optional<bool> take_pick(const DocumentSession& /*session*/, const BoxTarget& /*target*/,
                                          SelectionBox /*box*/, const BoxItem& /*item*/) const {
        return std::nullopt;
    }
    // After the shared rules added a pick (and its tangent chain) to one of the kind's box lists.
    virtual void after_list_pick(const DocumentSession& /*session*/, FeatureDef& /*definition*/) const {}
    // A list of the kind's box gained the entry at `index` (its end), lost the one at `index`, or
    // was cleared.
    virtual void box_list_changed(FeatureDef& /*definition*/, SelectionBox /*box*/, BoxListChange /*change*/,
                                  std::size_t /*index*/) const {}
    // Empties a box that holds neither a list, an end reference nor a fixed face; false when the
    // kind has no such box.
    virtual bool clear_own_box(FeatureDef& /*definition*/, SelectionBox /*box*/) const { return false; }

    // ---- the checks against the part before OK (feature_checks.h), once the values passed
    // A new feature's definition, in one pass over the kind: its duplicate references, its draft
    // checks before the pick prompt, the prompt, its draft checks after it; the first failure.
    [[nodiscard]] CheckMessage draft_refusal(const Document& document, const FeatureDef& definition,
                                             const std::optional<SheetParams>& typed,
                                             const FeatureCheckServices& services) const {
        if (auto m = duplicate_references(definition)) return m;
        if (auto m = draft_checks(document, definition, typed, services, DraftCheckStep::BeforePickPrompt)) return m;
        if (auto m = pick_prompt(definition, services)) return m;
        return draft_checks(document, definition, typed, services, DraftCheckStep::AfterPickPrompt);
    }
    // An existing feature's working definition, in one pass over the kind: its duplicate
    // references, the pick prompt, its edit checks.
    [[nodiscard]] CheckMessage edit_refusal(const Document& document, const FeatureDef& definition,
                                            const FeatureCheckServices& services) const {
        if (auto m = duplicate_references(definition)) return m;
        if (auto m = pick_prompt(definition, services)) return m;
        return edit_checks(document, definition, services);
    }
    // The prompt of the pick the page still needs, by the services' rule; none without one.
    [[nodiscard]] CheckMessage pick_prompt(const FeatureDef& definition, const FeatureCheckServices& services) const {
        return services.end_condition_prompt ? services.end_condition_prompt(*this, definition) : std::nullopt;
    }

    // The steps the passes above are made of.
    // A new feature's definition, after its value rules and duplicate references; `step` says
    // which side of the pick prompt the rules asked for run on.
    [[nodiscard]] virtual CheckMessage draft_checks(const Document& /*document*/, const FeatureDef& /*definition*/,
                                                    const std::optional<SheetParams>& /*typed*/,
                                                    const FeatureCheckServices& /*services*/,
                                                    DraftCheckStep /*step*/) const {
        return std::nullopt;
    }
    // An edited feature's working definition, after its value rules, duplicate references and
    // the pick prompt.
    [[nodiscard]] virtual CheckMessage edit_checks(const Document& /*document*/, const FeatureDef& /*definition*/,
                                                   const FeatureCheckServices& /*services*/) const {
        return std::nullopt;
    }
    // The open edit as a whole, after edit_checks and before the allowance-override text.
    [[nodiscard]] virtual CheckMessage edit_state_checks(const Document& /*document*/,
                                                         const FeaturePageRecord& /*edit*/,
                                                         const std::optional<SheetParams>& /*typed*/) const {
        return std::nullopt;
    }

protected:
    // What a family's kinds draw when the kind draws nothing of its own (`KindPageOf`); a family
    // base with sections of its own hides it with its own.
    static void family_sections(UiContext& /*ctx*/, PartContext /*state*/, KindPageFrame& /*frame*/) {}
};

// ---- the family bases

// Extruded Boss/Base, Extruded Cut, Hole: an old file's extrude flags read as the end
// conditions they meant, on both pages.
class ProfileKindPage : public FeatureKindPage {
public:
    void open_new(const DocumentSession& session, FeaturePageRecord& draft) const override;
    void open_edit(const DocumentSession& session, FeaturePageRecord& edit) const override;
    [[nodiscard]] bool offers_pattern_shortcuts() const override { return true; }
};

// Fillet, Face and Full Round Fillet, Chamfer, Move Face, Draft, Shell, Split Line.
class AppliedKindPage : public FeatureKindPage {};

// The flanges, Hem, Jog, Sketched Jog and Bend, Convert to Sheet Metal, Insert Bends, Rip: the
// pages that set up sheet metal start from the part's sheet parameters, and every edit but
// Rip's carries the allowance-override text (sheet_metal_kind_page.cpp).
class SheetMetalKindPage : public FeatureKindPage {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::SheetMetal; }
    void open_new(const DocumentSession& session, FeaturePageRecord& draft) const override;
    void open_edit(const DocumentSession& session, FeaturePageRecord& edit) const override;

protected:
    // Whether the kind's edit carries the bend-allowance override text.
    [[nodiscard]] virtual bool edits_allowance() const { return true; }
    // The override text the kind's edit of `feature` starts from; blank unless the kind shows the
    // override its bend has stored.
    [[nodiscard]] virtual std::string starting_allowance(const Document& /*part*/, const FeatureId& /*feature*/) const {
        return {};
    }

    // The sheet parameters a page that sets up sheet metal types: on a new feature's page those
    // the draft started from (the part's, or the defaults) until the sections change them, on the
    // Edit Feature page its working copy; none where the page has no copy.
    static SheetParams* typed_sheet(ConstPartContext context, KindPageFrame& frame);
    // The rules of the sheet parameters such a page sets up: the stricter page rules, with the
    // minimum radius once the definition or an active feature other than `edited` makes bends.
    static CheckMessage sheet_setup_rules(const Document& document, const FeatureDef& definition,
                                          const SheetParams& sheet, const std::optional<FeatureId>& edited);
    // The same rules of the sheet the page typed (`typed`, else the part's, else the defaults),
    // as the new feature's page runs them after its pick prompt and the Edit Feature page on its
    // edit state.
    static CheckMessage typed_sheet_setup_rules(const Document& document, const FeatureDef& definition,
                                                const std::optional<SheetParams>& typed,
                                                const std::optional<FeatureId>& edited);
    // The refusal of a topology pick on the edit of a kind that receives the model as it stands
    // before it, when the pick is on what the edited feature or a later one built.
    static CheckMessage rolled_back_refusal(const DocumentSession& session, const BoxTarget& target,
                                            const SelectionItem& item);
    // The refusal of a pick into a box that grows from the fixed face `fixed` when it is not on
    // the fixed face's body.
    static CheckMessage fixed_face_body_refusal(const DocumentSession& session, const GeometryRef& fixed,
                                                SelectionBox box, const SelectionItem& item);
    // The wall a flange's length leaves on the part's sheet.
    static CheckMessage flange_wall_rule(const Document& document, const EdgeFlange& flange);
    static CheckMessage flange_wall_rule(const Document& document, const MiterFlange& flange);
};

// Revolve, Sweep, Loft, the patterns, Mirror, Sketch Pattern, Plane, Axis: a new feature's page
// is a page command, which opens, takes the picks and builds the definition (so `record_kind_page`
// gives none for them), and the kind's sections draw its page from the command the frame holds;
// on the Edit Feature page they draw the definition. A new feature's page opened outside its
// command has nothing to show and closes, unless the kind draws one of its own.
class CommandKindPage : public FeatureKindPage {
protected:
    static void family_sections(UiContext& ctx, PartContext context, KindPageFrame& frame);  // page_openers.cpp
};

// The kind's own alternative of the definition for each operation. `Family` is the kind's
// family base; the kind overrides the `kind_` operations it has.
template <class T, class Family>
class KindPageOf : public Family {
public:
    void sections(UiContext& ctx, PartContext context, KindPageFrame& frame) const override {
        kind_sections(ctx, context, frame, std::get<T>(frame.definition));
    }
    [[nodiscard]] CheckMessage draft_checks(const Document& document, const FeatureDef& definition,
                                            const std::optional<SheetParams>& typed,
                                            const FeatureCheckServices& services, DraftCheckStep step) const override {
        return kind_draft_checks(document, std::get<T>(definition), typed, services, step);
    }
    [[nodiscard]] CheckMessage edit_checks(const Document& document, const FeatureDef& definition,
                                           const FeatureCheckServices& services) const override {
        return kind_edit_checks(document, std::get<T>(definition), services);
    }

protected:
    // The kind's alternative of a definition handed to an operation of the kind's object.
    static T& of(FeatureDef& definition) { return std::get<T>(definition); }
    static const T& of(const FeatureDef& definition) { return std::get<T>(definition); }

    virtual void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, T& /*kind*/) const {
        Family::family_sections(ctx, context, frame);
    }
    [[nodiscard]] virtual CheckMessage kind_draft_checks(const Document& /*document*/, const T& /*kind*/,
                                                         const std::optional<SheetParams>& /*typed*/,
                                                         const FeatureCheckServices& /*services*/,
                                                         DraftCheckStep /*step*/) const {
        return std::nullopt;
    }
    [[nodiscard]] virtual CheckMessage kind_edit_checks(const Document& /*document*/, const T& /*kind*/,
                                                        const FeatureCheckServices& /*services*/) const {
        return std::nullopt;
    }
};

// A kind whose page has one selection box, `Box`, holding the kind's list `List`.
template <class T, class Family, SelectionBox Box, std::vector<GeometryRef> T::*List>
class OneListBoxKindPage : public KindPageOf<T, Family> {
public:
    [[nodiscard]] std::vector<SelectionBox> boxes(const FeatureDef& /*definition*/) const override { return {Box}; }
    std::vector<GeometryRef>* box_list(FeatureDef& definition, SelectionBox box) const override {
        return box == Box ? &(KindPageOf<T, Family>::of(definition).*List) : nullptr;
    }
};

// Edge and Miter Flange: the wall their length leaves on the part's sheet is checked before the
// pick prompt on a new feature's page and on every edit. `Page` is the kind's page base.
template <class T, class Page>
class FlangeWallKindPage : public Page {
protected:
    [[nodiscard]] CheckMessage kind_draft_checks(const Document& document, const T& flange,
                                                 const std::optional<SheetParams>& /*typed*/,
                                                 const FeatureCheckServices& /*services*/,
                                                 DraftCheckStep step) const override {
        if (step != DraftCheckStep::BeforePickPrompt) return std::nullopt;
        return SheetMetalKindPage::flange_wall_rule(document, flange);
    }
    [[nodiscard]] CheckMessage kind_edit_checks(const Document& document, const T& flange,
                                                const FeatureCheckServices& /*services*/) const override {
        return SheetMetalKindPage::flange_wall_rule(document, flange);
    }
};

// ---- each kind's object, defined in the kind's own file and declared here by the base of its
// family; a kind without a declaration has no page

// Names a kind for the accessors below.
template <class T>
struct KindTag {};

const ProfileKindPage& kind_page(KindTag<ExtrudeBoss>);  // extrude_kind_page.cpp
const ProfileKindPage& kind_page(KindTag<ExtrudeCut>);   // extrude_kind_page.cpp
const ProfileKindPage& kind_page(KindTag<Hole>);         // hole_kind_page.cpp
const AppliedKindPage& kind_page(KindTag<Fillet>);
const AppliedKindPage& kind_page(KindTag<FaceFillet>);
const AppliedKindPage& kind_page(KindTag<FullRoundFillet>);
const AppliedKindPage& kind_page(KindTag<Chamfer>);
const AppliedKindPage& kind_page(KindTag<MoveFace>);
const AppliedKindPage& kind_page(KindTag<Draft>);
const AppliedKindPage& kind_page(KindTag<Shell>);
const AppliedKindPage& kind_page(KindTag<SplitLine>);
const SheetMetalKindPage& kind_page(KindTag<BaseFlange>);
const SheetMetalKindPage& kind_page(KindTag<EdgeFlange>);
const SheetMetalKindPage& kind_page(KindTag<MiterFlange>);
const SheetMetalKindPage& kind_page(KindTag<Hem>);
const SheetMetalKindPage& kind_page(KindTag<Jog>);
const SheetMetalKindPage& kind_page(KindTag<SketchedJog>);
const SheetMetalKindPage& kind_page(KindTag<SketchedBend>);
const SheetMetalKindPage& kind_page(KindTag<ConvertToSheetMetal>);
const SheetMetalKindPage& kind_page(KindTag<InsertBends>);
const SheetMetalKindPage& kind_page(KindTag<Rip>);
const CommandKindPage& kind_page(KindTag<Revolve>);          // revolve_pages.cpp
const CommandKindPage& kind_page(KindTag<Sweep>);            // pm_sweep.cpp
const CommandKindPage& kind_page(KindTag<Loft>);             // pm_loft.cpp
const CommandKindPage& kind_page(KindTag<LinearPattern>);    // pm_linear_pattern.cpp
const CommandKindPage& kind_page(KindTag<CircularPattern>);  // pm_circular_pattern.cpp
const CommandKindPage& kind_page(KindTag<Mirror>);           // pm_mirror.cpp
const CommandKindPage& kind_page(KindTag<SketchPattern>);    // sketch_pattern_kind_page.cpp
const CommandKindPage& kind_page(KindTag<ReferencePlane>);   // pm_reference_plane.cpp
const CommandKindPage& kind_page(KindTag<ReferenceAxis>);    // pm_reference_axis.cpp

// The family of a kind's page: the base its object is declared by above; None without one.
template <class T>
constexpr PageFamily page_family_of() {
    if constexpr (!requires { kind_page(KindTag<T>{}); }) {
        return PageFamily::None;
    } else {
        using Page = std::remove_cvref_t<decltype(kind_page(KindTag<T>{}))>;
        static_assert(!std::is_same_v<Page, FeatureKindPage>, "declare the kind's page object by its family's base");
        if constexpr (std::is_base_of_v<ProfileKindPage, Page>) return PageFamily::Profile;
        else if constexpr (std::is_base_of_v<AppliedKindPage, Page>) return PageFamily::Applied;
        else if constexpr (std::is_base_of_v<SheetMetalKindPage, Page>) return PageFamily::SheetMetal;
        else return PageFamily::Command;
    }
}

}  // namespace cad::ui
