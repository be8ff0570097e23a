#pragma once
// The "New Document" chooser: three kind tiles (Part, Assembly, Drawing), the part templates and
// the Create / Cancel row. The window creates nothing itself: its content leaves a creation
// request, a close flag and perhaps a new-from-template command in NewDocumentChoice, and the
// window chrome (windows_and_dialogs.h) turns them into commands. Everything here runs on the
// interface thread; the decisions are plain functions so that tests can drive them without a
// window.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ui/kit/context.h"
#include "ui/kit/theme_visuals.h"
#include "ui/state/app_command.h"
#include "ui/state/app_state.h"
#include "ui/state/new_document_choice.h"

namespace cad::ui {

inline constexpr std::uint8_t kNoCreationRequest = 255;

struct DocumentKindInfo {
    std::string_view title;
    std::string_view description;  // also the tile's hover text
    std::uint8_t icon;             // vector icon of the command icon painter
};
inline constexpr std::array<DocumentKindInfo, 3> kDocumentKinds = {{
    {"Part", "Create a parametric solid part.", 1},
    {"Assembly", "Combine parts into an assembly.", 88},
    {"Drawing", "Create a drawing from a part.", 55},
}};
inline constexpr std::string_view kDrawingUnavailableHover = "Open and rebuild a part before creating a drawing";

inline constexpr float kNewDocumentWindowWidth = 660.0f;
inline constexpr float kKindTileHeight = 164.0f;

// What the content may change in one frame.
struct NewDocumentChoice {
    NewDocumentKind chosen = kPartKind;         // the highlighted tile
    NewDocumentKind focus = kPartKind;          // the tile that last took a click
    std::uint8_t request = kNoCreationRequest;  // 1 Part, 2 Assembly, 3 Drawing, 255 none
    bool templates_expanded = false;
    bool close = false;
    PendingCommand pending{};  // a new-from-template command
};

// A drawing may be requested: part or assembly mode, nothing edited in context, no page or
// feature edit open, and a part ready to draw or an assembly with visible parts.
bool drawing_request_allowed(const AppState& app);

// The request for a kind: its number from 1, or none for a Drawing the gate refuses.
std::uint8_t creation_request(NewDocumentKind kind, bool drawing_allowed);
// The command of a request; none for 255.
std::optional<AppCommand> creation_command(std::uint8_t request);

// The window's keys, read once per frame before it is drawn.
struct NewDocumentKeys {
    bool escape = false;
    bool previous = false;  // Left or Up
    bool next = false;      // Right or Down
    bool enter = false;
};
NewDocumentKeys read_new_document_keys(const InputState& input);
// Escape closes; the arrows move both kinds cyclically, past an unavailable Drawing; Enter asks
// for the chosen kind and closes, except on a refused Drawing, when nothing happens.
void apply_new_document_keys(NewDocumentChoice& choice, const NewDocumentKeys& keys, bool drawing_allowed);

// The tile width: a third of the row after two item spacings, never below 150 points.
float kind_tile_width(float available_width, float item_spacing);
// The muted colour of a disabled tile's icon: every channel, alpha included, times 0.45.
Color32 disabled_icon_color(Color32 muted);

// The inside of one tile below its icon: the title, the wrapped description and, when the kind
// is not available, "Open a part first" in the note colour.
void new_document_card(UiContext& ctx, const Rect& card, NewDocumentKind kind, bool available, Color32 note);

// The window's content: the tiles, the templates and the Create / Cancel row.
void templates_section(UiContext& ctx, const AppState& app, NewDocumentChoice& choice, const TreePalette& palette);

}  // namespace cad::ui
