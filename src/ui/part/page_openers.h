#pragma once
// The one way a feature page opens. Every feature kind with a page belongs to a family (the base
// its page object is declared by, feature_kind_page.h; feature_kind_look.h says where each
// family's commands live), and the family's
// opener opens both the page of a new feature and the Edit Feature page of one in the part, so
// what a family prepares for its pages it prepares once: the folded extrude flags of the profile
// features, the sheet parameters and allowance text of sheet metal.
//
// Whatever opened it, the part mode holds one open page (`PartLiveTabState::open_page`, part_live_tab_state.h): the
// Command family's `ActivePmCommand` (of a new feature, with the draft it previews, or with
// `edited` the edit of an existing one), or the other families' `RecordPage`, one
// `FeaturePageRecord` marked new or edit. Readers ask it through `draft()`, `open_edit()`,
// `new_command()`, `command()` and `record_edit()` rather than by which alternative is open;
// opening a page replaces the one open, except that a new feature's page of the open command's
// name is the draft that command previews.
//
// Adding a feature page: write its object (a `KindPageOf<T, Family>`, declared by its
// `kind_page(KindTag<T>)` in feature_kind_page.h returning its family's base) with its look (tree
// icon, drag handles), its opening, its sections for both pages, the rules of its boxes, its value rules and its
// checks against the part, which every page, check and pick reaches through `feature_kind_page`;
// and write its command in its family's file ending in `open_feature_page`. The object of a
// Profile, Applied or Sheet Metal kind has a file of its own, `<kind>_kind_page.cpp`
// (`extrude_kind_page.cpp` is the pattern). A Command kind's object (on `CommandKindPage`) lives
// beside its page command (`PmCommand`, pm_*.cpp), which holds the new feature's picks and
// values and builds its definition; the object's sections draw the command's page on a new
// feature and the definition on the Edit Feature page. The kind's header declares the
// `edit_command_for` that holds the edit of an existing feature. UI thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "cad_core/ids.h"
#include "cad_core/variant.h"
#include "document/feature_def.h"
#include "ui/part/core/feature_kind_look.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/core/feature_page_state.h"
#include "ui/part/page_command.h"
#include "ui/state/pm_box_ids.h"

namespace cad::ui {

struct PartContext;

// The family of a kind and whether it has an edit page: the family its page object is declared
// by (feature_kind_page.h); every kind with a page has an edit page.
template <class T>
constexpr PageKind page_kind_of() {
    constexpr PageFamily family = page_family_of<T>();
    return {family, family != PageFamily::None};
}

// The family of a kind and whether it has an edit page.
PageKind page_kind(const FeatureDef& definition);

// The object of the definition's kind; none for a kind without a page (page_kind_of's None).
const FeatureKindPage* feature_kind_page(const FeatureDef& definition);
// The same for the kinds whose object opens their pages and takes their box picks: none for the
// Command family, whose page command does.
const FeatureKindPage* record_kind_page(const FeatureDef& definition);

// The empty definition of the kind a page command builds, which its page's frame carries.
FeatureDef command_kind_definition(PmCommandKind kind);

// The page command of the definition's kind opened on that definition (the kind's
// `edit_command_for`), which holds the edit of an existing feature; none for a kind without a
// page command (Sketch Pattern).
std::unique_ptr<PmCommand> edit_page_command(const FeatureDef& definition);

// Base Flange, Convert to Sheet Metal and Insert Bends: their pages set up the part's sheet
// parameters beside the definition.
bool sets_up_sheet_metal(const FeatureDef& definition);

// The page of a new feature on its starting definition, under `name`. `box`: the selection box
// later picks fill; `origin`: the part revision from before the command made the page's profile
// sketch, returned to on Cancel.
struct NewFeaturePage {
    FeatureDef definition;
    std::string name;
    std::optional<SelectionBox> box;
    std::optional<std::uint64_t> origin;
};
// The page command of a new feature; `origin` as above.
struct NewCommandPage {
    std::unique_ptr<PmCommand> command;
    std::optional<std::uint64_t> origin;
};
// The Edit Feature page of a feature of the part.
struct FeatureEditPage {
    FeatureId feature;
};
using PageOpening = std::variant<NewFeaturePage, NewCommandPage, FeatureEditPage>;

// Opens the page through its family's opener; true when it opened.
//
// A new feature's page replaces an open draft: a Sketch command waiting for its plane ends, the
// in-view handle drag and dimension box close and the preview is dropped. A page command is
// refused while another feature activity is open (begin_pm_command). An Edit Feature page is
// refused without a word while a new feature's page, a profile command or the page command of
// a new feature is open, for a missing feature or a kind without an edit page, and with "Edit
// Feature: finish or cancel the open {} edit before editing {}" while another feature's edit is
// open; otherwise the working copy is the feature's definition (held by the page command of its
// kind for the Command family), the feature becomes the selection and "Edit Feature: preview
// changes, then accept or cancel".
bool open_feature_page(PartContext context, PageOpening opening);

// Keeps `edit` as the open edit of its feature, in place of any open page: the Command family's
// kinds in the page command of their kind (opened on the feature's definition unless it is open
// on that feature already), the other kinds as the record page's edit. A new feature's command
// it replaces ends with the preview of its draft.
void keep_feature_edit(PartContext context, FeatureEdit edit);

}  // namespace cad::ui
