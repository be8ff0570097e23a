#pragma once
// The road from an open page to the document: opening the draft of a new feature, keeping it and
// its live preview in step with the open page command frame by frame, accepting it (checks in a
// fixed order, then one undo step) and taking it down without a trace. The status line carries
// every outcome ("{} created", "{} cancelled", "Cannot create: {}"); refusals never change the
// document. Also the one undo step a page records when it applies a change at once.
//
// Called by the page command frame (pm_command.h), the profile commands, the left panel's OK and
// Cancel, and Escape. UI thread only; the preview is built by the tab's worker and never waited for.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "document/configurations.h"
#include "document/feature_def.h"
#include "ui/part/core/edit_target_actions.h"
#include "ui/part/core/feature_page_state.h"
#include "ui/state/part_context.h"

namespace cad {
struct Document;
}

namespace cad::ui {

struct DocumentSession;

// Commits a new feature: the page and any preview close, the sketches it consumes are hidden
// and the feature is inserted at the rollback position with the equations that drive its values
// (its page's), all in one undo step "add feature".
void add_feature(PartContext context, FeatureDef def, std::string_view name,
                 std::map<std::string, std::string> equations = {});

// An old file's extrude flags read as the end conditions they meant: a boss's `symmetric` turns a
// Blind end into Mid Plane, a cut's `through_all` turns a Blind end (and a Blind second end while
// the second direction is on) into Through All; the flag is then cleared. Other kinds, and other
// end conditions, stay as they are.
void fold_legacy_extrude_flags(FeatureDef& def);

// Opens the draft of a new feature under `name` through its family's opener (`open_feature_page`
// in ui/part/page_openers.h, which a command that made a profile sketch for the page calls itself
// with the revision to return to), replacing an open one: a Sketch command waiting for its plane
// ends, the in-view handle drag and dimension box close, the preview is dropped, the sheet-metal
// kinds take the part's sheet parameters (or the defaults), and the legacy extrude flags are
// folded. Its Cancel leaves the document as it is.
void open_property_manager(PartContext context, FeatureDef def, std::string name);
// Takes the draft down without committing: the preview, the handle drag, the dimension box and the
// sheet-metal picks waiting go; a "Preview unavailable" status becomes "Ready". A draft opened on a
// profile sketch made for it returns the part to the revision from before that sketch (nothing
// happens when that state has left the history), whatever was drawn in that sketch.
void close_property_manager(PartContext context);
// The OK of the draft. Checks first (the draft check with its sheet parameters, the conversion
// check, and whether the last preview of exactly this definition failed with a real kernel): a
// failure writes "Cannot create: {}" ("Cannot create: the feature fails to build: {}") and keeps
// everything open. Then one undo step: "add feature", or "convert to sheet metal" / "add base
// flange" with sheet parameters. True when the feature was added.
bool commit_active_pm(PartContext context);

// Why OK cannot accept a new feature's definition, or none: the draft check with `sheet` (a value
// error), the conversion check, then a failed preview of exactly this definition (`failure_lead`
// and its error), in that order, each run once on `def`. Every OK of a new feature and the reason
// shown under it ask this.
std::optional<AcceptRefusal> new_feature_refusal(ConstPartContext context, const FeatureDef& def,
                                                 const std::optional<SheetParams>& sheet,
                                                 std::string_view failure_lead = "The feature fails to build: ");

// The error of the last preview built for exactly this new-feature definition, when it failed;
// none with the kernel without geometry, whose previews say nothing about a definition.
std::optional<std::string> new_feature_preview_failure(ConstPartContext context, const FeatureDef& def);
// The same for the edit of an existing feature: the error of the last preview of exactly this
// definition in place of `feature`.
std::optional<std::string> feature_edit_preview_failure(ConstPartContext context, const FeatureId& feature,
                                                        const FeatureDef& def);

// Brings the draft and its preview in line with the open page command; nothing without one. The
// command ends (its draft and preview with it) when another activity took over. An incomplete page
// has no draft; a draft that fails its check has no preview. A preview is requested only when the
// definition changed.
void sync_pm_draft(PartContext context);
// The OK of the open page command; true when the feature was created ("{} created"). A refusal
// says "Cannot create: {}" and keeps the command, its page and its draft. A Linear or Circular
// Pattern leaves its values as the start values of the next one.
bool accept_property_manager(PartContext context);
// The Cancel of the open page command: the draft and preview go, a command opened on a profile
// sketch made for it returns the part to the revision from before that sketch, "{} cancelled".
void cancel_property_manager(PartContext context);

// The pattern start values a committed pattern leaves (the total angle of a Circular Pattern is
// the page angle times the gaps between instances unless Equal spacing is on).
struct PmPatternValues;
void remember_pattern_values(DocumentSession& session, PmCommandKind kind, const PmPatternValues& values);

// Returns the part to the state of `revision` (a checkpoint taken before a command made its
// profile sketch), as a step of the history does: selection and hover emptied, the tree's current
// row and scroll request cleared, the rebuild in flight superseded and a new one requested. False,
// changing nothing, when that state is no longer in the history.
bool return_part_to_revision(PartContext context, std::uint64_t revision);

// What of the part an open command has made itself and would take away on Cancel: the profile
// sketch a command drew for its feature (the Hole Wizard's positions among them), with the new
// feature's page opened on it. `revision` is where Cancel returns the part to; `command` names
// the command for a message.
struct UncommittedCommand {
    std::uint64_t revision = 0;
    std::string command;
};
std::optional<UncommittedCommand> uncommitted_command(ConstPartContext context);
// The same of any tab, the live one or one in the background: what it keeps travels with its session.
std::optional<UncommittedCommand> uncommitted_command(const DocumentSession& session);
// The part as that command's Cancel would leave it: a copy of the history's snapshot of the state
// it started from; none once that step has left the history (a command that outlived the
// history's length).
std::optional<Document> part_before_command(const DocumentSession& session, const UncommittedCommand& open);

// The undo step of a page whose kind applies its changes at once: recorded when the page commits a
// change (Enter, focus leaving the field, release of a drag), never per keystroke. One step "edit
// feature" renaming the feature and, with `definition`, replacing its definition (then a rebuild is
// requested). The definition is the one the active configuration shows, stored as `scope` says.
// Nothing is recorded when neither differs; false then, or when the feature is gone.
bool record_feature_page_change(DocumentSession& session, const FeatureId& feature, const std::string& name,
                                const std::optional<FeatureDef>& definition, ConfigurationScope scope);

}  // namespace cad::ui
