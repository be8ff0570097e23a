/*
 * Draws the chooser for a new document and turns clicks, double-clicks and keys into a request
 * that the caller carries out. templates_section lays out the tiles, the template list and the
 * button row, and writes what the user did into NewDocumentChoice. The keys go through
 * apply_new_document_keys into that same struct, so mouse and keyboard share one chosen kind.
 * Creation passes through creation_request, which refuses a Drawing while its gate is closed, and
 * creation_command maps the resulting number to a command.
 */
#include "ui/shell/new_document_window.h"
#include "ui/state/new_document_choice.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ui/commands/command_availability.h"
#include "ui/kit/access_descriptions.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

// A kind's numeric value doubles as its index into kDocumentKinds, so valid codes run from 0 to
// kKindCount - 1, here 0 to 2.
constexpr std::uint8_t kKindCount = static_cast<std::uint8_t>(kDocumentKinds.size());

// The tile colours, from the theme's palette.
struct TileColors {
    // tile_colors fills these by position, so reordering them means reordering its list as well.
    Color32 selected_fill, selected_stroke, enabled_fill, disabled_fill, stroke, icon, icon_accent, muted, note;
};

TileColors tile_colors(const TreePalette& p) {
    return {p[12], p[8], p[2], p[3], p[4], p[6], p[kTreeAccent], p[7], p[15]};
}

// One tile; a click or double-click changes the choice.
void kind_tile(UiContext& ctx, NewDocumentKind kind, bool enabled, float width, const TileColors& colors,
               NewDocumentChoice& choice, bool drawing_allowed) {
    // The index is not checked here; templates_section only passes codes below kKindCount.
    const DocumentKindInfo& info = kDocumentKinds[static_cast<std::size_t>(kind)];
    // The group makes the whole tile a single layout item, which lets the caller put the next tile
    // beside it with SameLine.
    ImGui::BeginGroup();
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    const Rect tile = Rect::from_min_size({top_left.x, top_left.y}, {width, kKindTileHeight});
    // The tiles share the name "kind_tile", so the kind on the id stack is what keeps their ids
    // apart.
    ImGui::PushID(static_cast<int>(kind));
    Response r;
    if (enabled) {
        ImGui::InvisibleButton("kind_tile", ImVec2(width, kKindTileHeight));
        r = last_item_response(ctx, true);
        // A click requested through the access layer counts as a mouse click and takes the same
        // path below. It is only looked for on an enabled tile.
        if (ctx.access().take_request(r.id, AccessAction::Click)) r.clicked = true;
    } else {
        // A disabled tile senses hover only.
        ImGui::Dummy(ImVec2(width, kKindTileHeight));
        // Dummy has no id of its own. Asking for the same name under the same pushed id gives the
        // id the button would have, so the tile keeps its identity when it switches between
        // enabled and disabled.
        r.id = ImGui::GetID("kind_tile");
        r.rect = tile;
        r.enabled = false;
        r.hovered = ImGui::IsMouseHoveringRect(top_left, ImVec2(tile.max.x, tile.max.y));
    }
    ImGui::PopID();
    // Taken before the click is applied, so the description gives the state the frame began with,
    // while the painting further down already shows the new choice.
    const bool chosen = choice.chosen == kind;
    describe_widget(ctx, r, [&] { return *describe_document_kind_tile(static_cast<int>(kind), enabled, chosen); });
    if (r.hovered) {
        // Only a disabled Drawing tile explains why it is unavailable. The copy into a string
        // supplies the terminating null that "%s" needs and a string_view does not promise.
        const std::string hover(enabled || kind != kDrawingKind ? info.description : kDrawingUnavailableHover);
        ImGui::SetTooltip("%s", hover.c_str());
    }
    if (r.clicked || r.double_clicked) choice.chosen = choice.focus = kind;
    if (r.double_clicked) {
        // A double-click chooses and creates in one go. If the request is refused, the window
        // stays open with the tile chosen.
        choice.request = creation_request(kind, drawing_allowed);
        if (choice.request != kNoCreationRequest) choice.close = true;
    }

    DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
    // Painting comes after the input handling, so a click highlights its tile in the same frame,
    // and before the card text, which would otherwise be covered by the fill.
    if (choice.chosen == kind) {
        painter.rect_filled(tile, 4.0f, kCornerAll, colors.selected_fill);
        painter.rect_stroke(tile, 4.0f, kCornerAll, Stroke{2.0f, colors.selected_stroke});
    } else {
        painter.rect_filled(tile, 4.0f, kCornerAll, enabled ? colors.enabled_fill : colors.disabled_fill);
        painter.rect_stroke(tile, 4.0f, kCornerAll, Stroke{1.0f, colors.stroke});
    }
    // The icon is 40 points square around a centre 45 below the tile's top, so it spans 25 to 65.
    // The card text starts at 10 + 58 = 68, just clear of it.
    const Pos2 icon_center{tile.center().x, tile.min.y + 45.0f};
    const Rect icon = Rect::from_min_size({icon_center.x - 20.0f, icon_center.y - 20.0f}, {40.0f, 40.0f});
    const Color32 muted = disabled_icon_color(colors.muted);
    paint_vector_icon(ctx, painter, icon, info.icon,
                      IconStyle{.color = enabled ? colors.icon : muted,
                                .accent = enabled ? colors.icon_accent : muted,
                                .stroke_width = 2.0f,
                                .tile = std::nullopt});

    const Rect text_area{{tile.min.x + 12.0f, tile.min.y + 10.0f}, {tile.max.x - 12.0f, tile.max.y - 10.0f}};
    new_document_card(ctx, text_area, kind, enabled, colors.note);
    // The card text moved the cursor. Going back and submitting a tile-sized item makes the group
    // cover at least the full tile, so short text does not shrink it and the row stays even.
    ImGui::SetCursorScreenPos(top_left);
    ImGui::Dummy(ImVec2(width, kKindTileHeight));
    ImGui::EndGroup();
}

// Leaves the picked template as a pending command and does not touch the creation request. The
// command names the template by its index in app.template_files, so it is meaningful only against
// that same list.
void template_list(UiContext& ctx, const AppState& app, NewDocumentChoice& choice) {
    label(ctx, "Part templates", kHeadingStyle);
    if (app.template_files.empty()) {
        weak_label(ctx, "No part templates");
        return;
    }
    for (std::size_t i = 0; i < app.template_files.size(); ++i) {
        const AppCommand command = command::new_from_template(i);
        // The index on the id stack keeps two templates with equal labels from sharing an id.
        ImGui::PushID(static_cast<int>(i));
        if (button(ctx, template_label(app.template_files[i]), is_command_available(app, command)).clicked) {
            choice.pending = command;
            choice.close = true;
        }
        ImGui::PopID();
    }
}

}  // namespace

// The chooser has no drawing rule of its own; it asks whether the NewDrawing command is available.
bool drawing_request_allowed(const AppState& app) {
    return is_command_available(app, AppCommand(CommandKind::NewDrawing));
}

std::uint8_t creation_request(NewDocumentKind kind, bool drawing_allowed) {
    const auto code = static_cast<std::uint8_t>(kind);
    // The range test covers values cast from plain integers. Accepted codes give 1 to 3, which
    // cannot collide with 255: Part is 0 and gives 1, an allowed Drawing is 2 and gives 3.
    if (code >= kKindCount || (kind == kDrawingKind && !drawing_allowed)) return kNoCreationRequest;
    return static_cast<std::uint8_t>(code + 1);
}

// The inverse of creation_request; the case numbers must stay in step with the order of
// kDocumentKinds. A number outside 1 to 3, such as 0, gives no command.
std::optional<AppCommand> creation_command(std::uint8_t request) {
    switch (request) {
        case 1: return AppCommand(CommandKind::NewPart);
        case 2: return AppCommand(CommandKind::NewAssembly);
        case 3: return AppCommand(CommandKind::NewDrawing);
        default: return std::nullopt;
    }
}

NewDocumentKeys read_new_document_keys(const InputState& input) {
    return {.escape = input.key_pressed(Key::Escape),
            .previous = input.key_pressed(Key::ArrowLeft) || input.key_pressed(Key::ArrowUp),
            .next = input.key_pressed(Key::ArrowRight) || input.key_pressed(Key::ArrowDown),
            .enter = input.key_pressed(Key::Enter)};
}

// The arrows are applied before Enter, so when both arrive in one frame Enter acts on the newly
// chosen kind.
void apply_new_document_keys(NewDocumentChoice& choice, const NewDocumentKeys& keys, bool drawing_allowed) {
    if (keys.escape) choice.close = true;
    // Opposite arrows in the same frame cancel out to 0 and leave the choice alone.
    const int step = (keys.next ? 1 : 0) - (keys.previous ? 1 : 0);
    if (step != 0) {
        int kind = static_cast<int>(choice.chosen);
        do {
            // Adding the count keeps the remainder from going negative: stepping back from 0 gives
            // (0 - 1 + 3) % 3 = 2. If Drawing is refused there, the loop steps once more to 1. It
            // ends because the other two kinds are never skipped.
            kind = (kind + step + kKindCount) % kKindCount;
        } while (static_cast<NewDocumentKind>(kind) == kDrawingKind && !drawing_allowed);
        choice.chosen = choice.focus = static_cast<NewDocumentKind>(kind);
    }
    if (keys.enter) {
        // The chosen kind can still be a refused Drawing, picked while the gate was open, so Enter
        // has to ask again.
        const std::uint8_t request = creation_request(choice.chosen, drawing_allowed);
        if (request != kNoCreationRequest) {
            choice.request = request;
            choice.close = true;
        }
    }
}

// With 620 points and a spacing of 8 a tile is (620 - 16) / 3, about 201 wide. With 400 the third
// would be 128, so the minimum of 150 applies and the three tiles run past the row.
float kind_tile_width(float available_width, float item_spacing) {
    return std::max(150.0f, (available_width - 2.0f * item_spacing) / 3.0f);
}

Color32 disabled_icon_color(Color32 muted) {
    // Rounds to the nearest whole value: 200 becomes 90, and 255 becomes 115 from 114.75.
    auto s = [](std::uint8_t c) { return static_cast<std::uint8_t>(std::clamp(std::lround(c * 0.45), 0L, 255L)); };
    return {s(muted.r), s(muted.g), s(muted.b), s(muted.a)};
}

// Moves the layout cursor and does not restore it; kind_tile puts it back afterwards.
void new_document_card(UiContext& ctx, const Rect& card, NewDocumentKind kind, bool available, Color32 note) {
    const DocumentKindInfo& info = kDocumentKinds[static_cast<std::size_t>(kind)];
    ImGui::SetCursorScreenPos(ImVec2(card.min.x, card.min.y + 58.0f));
    // A group starts each line of the card at its left margin, not at the tile's edge.
    ImGui::BeginGroup();
    // ImGui takes the wrap position relative to the window while the card is in screen
    // coordinates: a right edge at 500 in a window at 300 wraps at 200.
    ImGui::PushTextWrapPos(card.max.x - ImGui::GetWindowPos().x);
    label(ctx, info.title, kDisplayStyle);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    label(ctx, info.description);
    if (!available) {
        ImGui::Dummy(ImVec2(0.0f, 4.0f));
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(to_imgui_color(note)));
        label(ctx, "Open a part first");
        ImGui::PopStyleColor();
    }
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
}

void templates_section(UiContext& ctx, const AppState& app, NewDocumentChoice& choice, const TreePalette& palette) {
    const bool drawing_allowed = drawing_request_allowed(app);
    const TileColors colors = tile_colors(palette);
    ImGui::Dummy(ImVec2(620.0f, 0.0f));  // the content is at least this wide
    label(ctx, "Choose what you want to create");
    ImGui::Dummy(ImVec2(0.0f, 12.0f));

    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Measured before the first tile is placed, while the cursor is still at the row's start and
    // the available width is that of the full row.
    const float width = kind_tile_width(ImGui::GetContentRegionAvail().x, spacing);
    for (std::uint8_t code = 0; code < kKindCount; ++code) {
        if (code > 0) ImGui::SameLine();
        const auto kind = static_cast<NewDocumentKind>(code);
        kind_tile(ctx, kind, kind != kDrawingKind || drawing_allowed, width, colors, choice, drawing_allowed);
    }
    ImGui::Dummy(ImVec2(0.0f, 10.0f));

    // The flag flips before it is tested below, so the list opens or closes in the frame of the
    // click.
    if (selectable(ctx, choice.templates_expanded ? "v Templates" : "> Templates", choice.templates_expanded).clicked)
        choice.templates_expanded = !choice.templates_expanded;
    if (choice.templates_expanded) {
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6.0f, 6.0f));
        ImGui::BeginGroup();
        template_list(ctx, app, choice);
        ImGui::EndGroup();
        ImGui::PopStyleVar();
        // EndGroup made the whole list the last item, so these are its bounds. No other item may
        // be submitted in between, or the border would surround that one instead.
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddRect(ImVec2(a.x - 6.0f, a.y - 6.0f), ImVec2(b.x + 6.0f, b.y + 6.0f),
                                            ImGui::GetColorU32(ImGuiCol_Border));
        ImGui::Dummy(ImVec2(0.0f, 6.0f));
    }
    spaced_separator();

    // Right to left: Create at the right edge, Cancel before it.
    const std::string create = fmt::format(
        "Create {}", kDocumentKinds[std::min<std::size_t>(static_cast<std::size_t>(choice.chosen), 2)].title);
    const ImGuiStyle& style = ImGui::GetStyle();
    // Both widths must be known before either button is drawn, because the row is placed from its
    // right edge.
    const float create_w = ImGui::CalcTextSize(create.c_str()).x + 2.0f * style.FramePadding.x;
    const float cancel_w = ImGui::CalcTextSize("Cancel").x + 2.0f * style.FramePadding.x;
    const float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
    // With the right edge at 600, Create 100 wide, Cancel 60 and a spacing of 8, Cancel starts at
    // 432 and Create at 500.
    ImGui::SetCursorPosX(right - create_w - style.ItemSpacing.x - cancel_w);
    if (button(ctx, "Cancel").clicked) choice.close = true;
    ImGui::SameLine();
    ImGui::SetCursorPosX(right - create_w);
    // Drawing may have been chosen while it was allowed and stay chosen after the gate closes; the
    // button is then disabled and the choice is left as it is.
    const bool create_enabled = choice.chosen != kDrawingKind || drawing_allowed;
    if (button(ctx, create, create_enabled).clicked) {
        // The gate is asked again: the model may have changed since the button was drawn.
        choice.request = creation_request(choice.chosen, drawing_request_allowed(app));
        if (choice.request != kNoCreationRequest) choice.close = true;
    }
}

}  // namespace cad::ui
