// The command buttons and tab headers: layout of each kind, frame, icon, label, hover text and
// the accessibility node.
#include "ui/commands/command_manager_buttons.h"

#include <imgui.h>

#include <algorithm>
#include <optional>

#include "ui/commands/command_availability.h"
#include "ui/commands/command_bar_cells.h"
#include "ui/commands/command_manager.h"
#include "ui/commands/shortcut_bars.h"
#include "ui/kit/access_descriptions.h"
#include "ui/kit/context_services.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/widget_records.h"
#include "ui/kit/widgets.h"
#include "ui/state/command_icon_ids.h"

namespace cad::ui {

namespace {

// The measures command_button_with draws from. The icon hangs from the top edge and the label
// stands on the bottom edge, so each keeps its margin whatever the height.
struct ButtonLayout {
    Pos2 size;
    float icon = 0.0f;         // side of the icon square
    float icon_centre_y = 0;   // from the top edge
    float label_size = 0.0f;   // 0: no label
    float label_centre_y = 0;  // from the bottom edge
};

// Only Wide uses `width` and only Bar uses `arrow`; the Bar width is worked out from the title
// instead.
ButtonLayout layout_of(UiContext& ctx, const CommandSpec& row, CommandButtonKind kind, float width, bool arrow) {
    switch (kind) {
        case CommandButtonKind::Bar: {
            // The 26-point icon centred at 17 covers 4 to 30 from the top, and the label's centre,
            // 10 above the bottom edge, falls at 40.
            return {{bar_button_width(ctx, row.title, arrow), 50.0f}, 26.0f, 4.0f + 13.0f, 11.0f, 10.0f};
        }
        case CommandButtonKind::Wide: return {{width, 50.0f}, 23.0f, 15.0f, 10.0f, 9.0f};
        case CommandButtonKind::Small: return {{28.0f, 24.0f}, 17.0f, 12.0f, 0.0f, 0.0f};
    }
    return {};
}

// One look wins: held or pressed over hovered, hovered over focused. Focus still shows through the
// first two as a thicker outline in the highlight colour, and a button in none of these states
// gets no frame.
void draw_frame(ImDrawList* dl, const Rect& rect, bool held_or_pressed, bool hovered, bool focused) {
    const ImVec2 a(rect.min.x, rect.min.y), b(rect.max.x, rect.max.y);
    const ImU32 active_outline = ImGui::GetColorU32(ImGuiCol_NavHighlight);
    if (held_or_pressed) {
        dl->AddRectFilled(a, b, ImGui::GetColorU32(ImGuiCol_ButtonActive), 2.0f);
        dl->AddRect(a, b, focused ? active_outline : ImGui::GetColorU32(ImGuiCol_Border), 2.0f, 0,
                    focused ? 1.5f : 1.0f);
    } else if (hovered) {
        dl->AddRectFilled(a, b, ImGui::GetColorU32(ImGuiCol_ButtonHovered), 2.0f);
        dl->AddRect(a, b, focused ? active_outline : ImGui::GetColorU32(ImGuiCol_Border), 2.0f, 0,
                    focused ? 1.5f : 1.0f);
    } else if (focused) {
        dl->AddRect(a, b, active_outline, 2.0f, 0, 1.5f);
    }
}

void show_hover_text(const std::string& text) {
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 28.0f);
    // Passed with its end and without formatting, so a percent sign in a title or a reason appears
    // as it is.
    ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

// What a button shows and says, whichever kind it is.
struct ButtonFace {
    // A reference, and the title below is a view, so a face may not outlive what it was built
    // from; the callers make one for a single call.
    const AppCommand& command;
    std::string_view title;  // the accessible name and the label
    bool available = false;
    bool pressed_look = false;
    // Set on a button whose clicks its owner routes (the view's selection toolbar): whether the
    // pointer is over it, in place of the toolkit's own hover, and no click of its own.
    std::optional<bool> routed_hover;
};

// The shared body of all the command buttons: it submits the toolkit item, corrects its response,
// paints, then records the accessibility node. `hover_text` is a callable so that the string is
// built only in frames where the pointer is over the button.
template <class HoverText>
bool command_button_with(UiContext& ctx, const AppState& app, const ButtonFace& face, const ButtonLayout& lay,
                         bool arrow, const HoverText& hover_text) {
    const bool available = face.available;
    const IconPalette& palette = theme_palette(app.theme == ThemeMode::dark);

    // The title scopes the id, which lets all buttons use the same "##command" string. Two buttons
    // with the same title in one id scope would share an id.
    ImGui::PushID(face.title.data(), face.title.data() + face.title.size());
    const ImGuiID id = ImGui::GetID("##command");
    // SetKeyboardFocusHere acts on the next item submitted, so the id is computed ahead and the
    // request handled before InvisibleButton.
    if (ctx.access().take_request(id, AccessAction::Focus)) ImGui::SetKeyboardFocusHere();
    const bool pressed = ImGui::InvisibleButton("##command", ImVec2(lay.size.x, lay.size.y));
    ImGui::PopID();
    // Reads the item submitted last, so no other item may come between the InvisibleButton and
    // this call.
    Response r = last_item_response(ctx, available);
    // Taken whether or not the button is available; on a greyed button the next line turns it into
    // no click.
    const bool requested = ctx.access().take_request(r.id, AccessAction::Click);
    r.clicked = available && (pressed || requested);
    // Must come before the painting and the hover text, which both follow r.hovered and so obey
    // the owner's answer.
    if (face.routed_hover) {
        r.hovered = *face.routed_hover;
        r.clicked = false;
    }

    // Clipping skips only the painting: a button scrolled out of sight still gets its record and
    // its node below.
    if (ImGui::IsRectVisible(ImVec2(r.rect.min.x, r.rect.min.y), ImVec2(r.rect.max.x, r.rect.max.y))) {
        ImDrawList* dl = ImGui::GetWindowDrawList();
        draw_frame(dl, r.rect, face.pressed_look || (available && ImGui::IsItemActive()), r.hovered, r.has_focus);
        DrawListPainter painter(ctx, dl);
        const float cx = r.rect.center().x;
        const Rect icon = Rect::from_min_size(
            {cx - lay.icon * 0.5f, r.rect.min.y + lay.icon_centre_y - lay.icon * 0.5f}, {lay.icon, lay.icon});
        const CommandIconId icon_id = command_icon_id(face.command);
        if (available) {
            paint_command_icon_small(ctx, painter, icon, icon_id, palette);
        } else {
            paint_command_icon(ctx, painter, icon, icon_id, palette.text_disabled);
        }
        if (lay.label_size > 0.0f) {
            const Color32 text = available ? palette.text_strong : palette.text_disabled;
            // The label moves 5 left to make room for the arrow. With the button's centre at 100
            // and a label 40 wide, the label covers 75 to 115 and the triangle 117 to 123.
            const Pos2 centre{cx - (arrow ? 5.0f : 0.0f), r.rect.max.y - lay.label_centre_y};
            const FontRequest font{lay.label_size, FontFamily::proportional()};
            const Rect laid = painter.text(centre, TextAlign::Center, face.title, font, text);
            if (arrow) {
                const Pos2 tip{laid.max.x + 5.0f, centre.y};
                painter.convex_fill({tip + Pos2{-3.0f, -1.5f}, tip + Pos2{3.0f, -1.5f}, tip + Pos2{0.0f, 2.5f}}, text);
            }
        }
    }

    if (r.hovered) show_hover_text(hover_text());

    record_drawn_widget(ctx, r.id, r.rect);
    describe_widget(ctx, r, [&] {
        WidgetDescription d;
        d.role = WidgetKind::Button;
        d.enabled = available;
        d.name = std::string(face.title);
        return d;
    });
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) {
        n->add_action(AccessAction::Click);
        n->add_action(AccessAction::Focus);
        // Either true or unset, never false, so a button that is not pressed is not reported as a
        // switch that is off.
        n->toggled = face.pressed_look ? std::optional(true) : std::nullopt;
        // The test mode reads why a button is greyed from its node.
        if (!available) n->description = std::string(command_unavailable_reason(app, face.command));
    }
    return r.clicked;
}

bool command_button(UiContext& ctx, const AppState& app, const CommandSpec& row, CommandButtonKind kind, float width,
                    bool arrow) {
    // command_is_active leaves availability aside, so the two are combined here: a command that is
    // on but cannot run now is drawn greyed, not pressed.
    const bool available = is_row_available(app, row);
    const ButtonFace face{row.command, row.title, available, available && command_is_active(app, row.command),
                          std::nullopt};
    return command_button_with(ctx, app, face, layout_of(ctx, row, kind, width, arrow), arrow,
                               [&] { return command_button_hover_text(app, row, kind); });
}

}  // namespace

// Availability is decided first, so a greyed button gives its reason even when the command has a
// longer description. A Bar button without a description falls through to the title and shortcut.
std::string command_button_hover_text(const AppState& app, const CommandSpec& row, CommandButtonKind kind) {
    if (!is_row_available(app, row)) {
        if (kind == CommandButtonKind::Bar) return unavailable_hover_text(app, row.command);
        return std::string(command_unavailable_reason(app, row.command));
    }
    if (kind == CommandButtonKind::Bar) {
        if (auto description = command_bar_description(app.active_session(), row.command))
            return std::string(*description);
    }
    return label_with_shortcut(row.title, row.command);
}

bool command_bar_button(UiContext& ctx, const AppState& app, const CommandSpec& row, bool arrow) {
    return command_button(ctx, app, row, CommandButtonKind::Bar, 0.0f, arrow);
}

bool command_bar_button_b(UiContext& ctx, const AppState& app, const CommandSpec& row, float width) {
    return command_button(ctx, app, row, CommandButtonKind::Wide, width, false);
}

bool command_bar_button_c(UiContext& ctx, const AppState& app, const CommandSpec& row) {
    return command_button(ctx, app, row, CommandButtonKind::Small, 0.0f, false);
}

// Takes a bare command instead of a registry row, so availability is asked of the command itself,
// and the pressed look is never shown.
bool command_popup_button(UiContext& ctx, const AppState& app, const AppCommand& command, std::string_view title) {
    const bool available = is_command_available(app, command);
    const ButtonFace face{command, title, available, false, std::nullopt};
    const ButtonLayout lay{{36.0f, 36.0f}, 24.0f, 18.0f, 0.0f, 0.0f};
    return command_button_with(ctx, app, face, lay, false, [&] {
        return available ? label_with_shortcut(title, command) : std::string(command_unavailable_reason(app, command));
    });
}

void command_icon_square(UiContext& ctx, const AppState& app, const AppCommand& command, std::string_view title,
                         float side, bool hovered) {
    const bool available = is_command_available(app, command);
    const ButtonFace face{command, title, available, false, hovered};
    // The icon stays 24 points whatever the side, centred: with a side of 30 it covers 3 to 27.
    const ButtonLayout lay{{side, side}, 24.0f, side * 0.5f, 0.0f, 0.0f};
    // The result is dropped because a face with routed_hover set never reports a click.
    command_button_with(ctx, app, face, lay, false, [&] {
        return available ? label_with_shortcut(title, command) : std::string(command_unavailable_reason(app, command));
    });
}

// Draws and reports only; the caller changes the current tab, so a click shows as selected once
// the caller passes `selected` for it.
bool command_tab_header(UiContext& ctx, const IconPalette& palette, std::string_view label, bool selected) {
    const float width = ctx_text_width(ctx, label, 12.0f) + 24.0f;
    ImGui::PushID(label.data(), label.data() + label.size());
    const bool pressed = ImGui::InvisibleButton("##tab", ImVec2(width, 24.0f));
    ImGui::PopID();
    Response r = last_item_response(ctx, true);
    r.clicked = pressed || ctx.access().take_request(r.id, AccessAction::Click);

    ImDrawList* dl = ImGui::GetWindowDrawList();
    DrawListPainter painter(ctx, dl);
    if (selected) {
        // Starts one point above the header to cover the separator line painted under the strip,
        // which joins the selected tab to the band above it. The accent goes on afterwards, or
        // this fill would hide it.
        painter.rect_filled(Rect{{r.rect.min.x, r.rect.min.y - 1.0f}, r.rect.max}, 0.0f, kCornerNone, palette.surface);
        painter.rect_filled(Rect{{r.rect.min.x, r.rect.max.y - 2.0f}, r.rect.max}, 0.0f, kCornerNone,
                            palette.tab_accent);
    } else if (r.hovered) {
        painter.rect_filled(r.rect, 0.0f, kCornerNone, palette.tab_hover);
    }
    painter.text(r.rect.center(), TextAlign::Center, label, FontRequest{12.0f, FontFamily::proportional()},
                 selected ? palette.text_strong : palette.text_muted);

    record_drawn_widget(ctx, r.id, r.rect);
    describe_widget(ctx, r, [&] { return describe_command_manager_tab(label, selected); });
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) n->add_action(AccessAction::Click);
    return r.clicked;
}

}  // namespace cad::ui
