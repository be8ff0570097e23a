#pragma once
// The frame shared by the page commands (Revolve and Revolved Cut, Sweep, Loft, Mirror, Linear
// and Circular Pattern, Plane, Axis). Each command is one `PmCommand` implementation holding its
// own state (page_command.h); the frame opens it (refusing while another feature activity
// is open), has its kind's page object draw its page in place of the feature tree, routes picks
// to it, keeps the live preview in step with what it would build, and commits that with OK. The
// same command opened on an existing feature (`edit_page_command`, page_openers.h) holds that
// feature's edit, whose page the kind's object draws on the definition (feature_page.h); the
// frame functions here serve the page of a new feature only. UI thread only.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/units.h"
#include "document/feature_def.h"
#include "ui/part/core/feature_page_state.h"
#include "ui/part/page_command.h"
#include "ui/state/selection_item.h"

namespace cad::ui {

struct ConstPartContext;
struct PartContext;
struct DocumentSession;
struct PartRebuildResult;
class UiContext;

// ---- the frame

// Opens a command: refused while another feature activity is open ("{new}: finish or cancel the
// active {activity} before starting another feature"), the command then discarded. Otherwise it
// gets its default name (prefix and the next free number), becomes the open command, the preview
// follows it at once, and the status line shows its opening prompt. `origin`: the part revision
// to return to on Cancel, for a command opened on a profile sketch made for it.
bool begin_pm_command(PartContext context, std::unique_ptr<PmCommand> command,
                      std::optional<std::uint64_t> origin = std::nullopt);
// The label of the activity that keeps a command from opening now, in the fixed order: the open
// command, "profile command", "feature creation", "feature edit", "Edge Flange", "Miter Flange" or
// "Hem"; none when nothing stands in the way.
std::optional<std::string> pm_excluding_activity(ConstPartContext context);
// Why `command` cannot start a feature now: the activity that excludes it, in a sentence; none
// when nothing stands in the way.
std::optional<std::string> feature_start_refusal(ConstPartContext context, std::string_view command);
// Whether an activity that ends an open command is active: a profile command waiting for its
// plane or sketch, a feature edit, Edge Flange waiting for its pick, Miter Flange or Hem pending.
bool pm_command_displaced(ConstPartContext context);
// Draws the open command's page between two preview syncs (the second previews what the page
// changed in the same frame). Once per frame while a command is open.
void show_pm_command_page(UiContext& ctx, PartContext context);
// The open command's page alone, as its kind's object draws it (`KindPageFrame::command`).
void draw_pm_command_page(UiContext& ctx, PartContext context);
// Hands picks to the open command in order; the last message any of them returns becomes the
// status line. False when no command is open; true otherwise, also for no picks (the preview
// still syncs).
bool apply_pm_command_picks(PartContext context, const std::vector<SelectionItem>& items);
std::expected<FeatureDef, std::string> finish_pm_command(const PmCommand& command, const PmPickContext& context);
// Why OK cannot accept the open command now, or none (also with no command open): the command's
// own message, the draft check's, the conversion check's, or "The feature fails to build: {}"
// when the last preview of exactly this definition failed. The definition is not kept.
std::optional<std::string> pm_feature_draft(ConstPartContext context);
// The context every dispatch builds afresh.
PmPickContext pm_pick_context(DocumentSession& session);
// What the page's values and picks make now: its references to what no longer exists dropped,
// the selection taken in, the definition built, or the message of what it still lacks.
std::expected<FeatureDef, std::string> build_pm_definition(DocumentSession& session, PmCommand& command);

}  // namespace cad::ui
