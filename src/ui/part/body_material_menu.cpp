/*
 * Draws the controls for a body's material and appearance and for the part's list of custom
 * materials. appearance_row is the way in to body_material_menu, through a submenu or a button
 * with a popup. The widgets are immediate: each frame they are drawn from the part as it stands,
 * and a click is acted on in that same frame. Edits go through command and history functions,
 * while the half-typed new material is kept in the context's storage.
 */
#include "ui/part/body_material_menu.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <utility>
#include <variant>

#include "cad_core/format.h"
#include "document/materials.h"
#include "document/part_edits.h"
#include "ui/kit/appearance_rows.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/labelled_number_field.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/style.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/unit_field.h"
#include "ui/kit/widgets.h"
#include "ui/part/part_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

namespace {

constexpr int kAppearanceIcon = 79;

bool is_custom(const Material& m) { return std::holds_alternative<material::Custom>(m); }

// Far above the densest element (22.6 g/cm³): a larger figure is a slip of the keyboard.
constexpr double kDensestCustomMaterial = 1000.0;

std::optional<std::string> density_refusal(double density) {
    // Written as "above 0 passes" so that NaN, which fails every comparison, is refused too.
    if (density > 0) return std::nullopt;
    return std::string("A custom material needs a density above 0 g/cm\u00b3");
}

}  // namespace

// Nothing is applied here: the session is const and the caller acts on `choice`, which stays as it
// was unless a row not yet selected is clicked.
void material_menu(UiContext& ctx, const DocumentSession& session, MaterialChoice& choice) {
    bool heading = false;
    for (const MaterialListRow& row : material_list_rows(session.part)) {
        // The heading is drawn once, before the first custom row, so it fits the list only if the
        // custom rows come last. With no custom rows it does not appear.
        if (row.custom && !heading) {
            heading = true;
            ImGui::Dummy(ImVec2(0, 3));
            ImGui::Separator();
            ImGui::Dummy(ImVec2(0, 3));
            label(ctx, "Custom materials", kHeadingStyle);
        }
        if (selectable(ctx, row.label, row.selected).clicked && !row.selected) choice = row.choice;
    }
}

void body_material_menu(UiContext& ctx, PartContext context, const BodyId& body) {
    const auto& id_bytes = body.bytes();
    const auto* id_text = reinterpret_cast<const char*>(id_bytes.data());
    // The body's raw bytes serve as the id scope, which keeps "##body_material" distinct between
    // bodies. The explicit end matters because the bytes may contain zeros and need no terminator.
    ImGui::PushID(id_text, id_text + id_bytes.size());
    const Response caption = label(ctx, "Material");
    const Material current = body_current_material(context.session.part, body);
    // For a custom material, when body_material_index finds nothing for the body, the box shows
    // the part's material name; otherwise it shows the current material's own display name.
    const std::string preview(is_custom(current) && !body_material_index(context.session.part, body)
                                  ? part_material_name(context.session.part)
                                  : std::string(material_display_name(current)));
    // Only noted in the loop and applied after combo_end, so the part does not change while its
    // choices are being listed.
    std::optional<Material> chosen;
    Response box;
    const bool open = combo_begin(ctx, "##body_material", preview, &box);
    // The combo's "##" label is invisible, so the caption above it is given as its name.
    label_control_by(ctx, box.id, caption.id);
    if (open) {
        for (const Material& m : body_material_choices(context.session.part, body))
            if (selectable(ctx, material_display_name(m), m == current).clicked) chosen = m;
        combo_end();
    }
    // set_body_material_command leaves a body alone that already has the material as its own.
    if (chosen) set_body_material_command(context.session, body, *chosen);

    ImGui::Dummy(ImVec2(0, 3));
    ImGui::Separator();
    label(ctx, "Appearance");
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 3));

    const Appearance look = body_display_color(context.session.part, body);
    // The rows edit a copy; comparing it with `look` tells whether this frame changed anything,
    // and an idle frame starts no preview.
    Appearance edited = look;
    const bool gesture_ended = appearance_rows(ctx, edited, "Body color");
    // Another body's preview under way is committed as its own step by the preview itself.
    if (!(edited == look)) preview_body_appearance(context, body, edited);
    // A drag can end with the pointer away from the rows, so any release counts, as does an end
    // the rows report themselves.
    if (ctx.input().any_released() || gesture_ended) edit_body_appearance(context);
    // Asked after the calls above, so it sees the state they leave in this frame.
    if (is_body_appearance_overridden(context.session.part, body)) {
        ImGui::Dummy(ImVec2(0, 3));
        if (button(ctx, "Reset appearance").clicked) {
            undo_reset_body_appearance(context.session.part_history(), context.session.part, body);
            context.status_text = "Appearance reset to the body's material";
        }
    }
    ImGui::PopID();
}

void custom_materials_editor(UiContext& ctx, DocumentSession& session, std::string& status) {
    ImGui::PushID("custom_materials");
    label(ctx, "Custom materials", kHeadingStyle);
    const std::optional<std::string>& assigned = session.part.assigned_custom_material;
    // Removal waits until the rows are drawn, so `custom_materials` is not altered while the loop
    // searches it. The name is a copy, since a reference into the list would not outlive the
    // entry.
    std::optional<std::string> removed;
    for (const MaterialRow& row : material_choices(session.part)) {
        if (!row.is_custom) continue;
        ImGui::PushID(row.name.c_str());
        ImGui::AlignTextToFramePadding();
        label(ctx, material_list_label(row));
        // A long row (a density read from a file with many digits) leaves its button on the line
        // below rather than past the window's edge.
        same_line_if_fits(ImGui::CalcTextSize(("Remove " + row.name).c_str()).x +
                          2.0f * ImGui::GetStyle().FramePadding.x);
        // The rows show trimmed names; the entry keeps the name it was stored under.
        const auto stored = std::ranges::find_if(session.part.custom_materials, [&](const CustomMaterial& m) {
            // Compares like with like: an entry stored as " Oak " matches the row "Oak".
            return normalize_custom_material(m).name == row.name;
        });
        // The assignment is compared with the stored name, not the trimmed one on the row. The end
        // test comes first because end must not be dereferenced, and a part with no assigned
        // custom material matches no row.
        const bool in_use = stored != session.part.custom_materials.end() && assigned == stored->name;
        if (button_with_hover(ctx, "Remove " + row.name, !in_use,
                              in_use ? "The part is made of it: give the part another material first"
                                     : "Take it off the part's list of materials")
                .clicked &&
            stored != session.part.custom_materials.end())
            removed = stored->name;
        ImGui::PopID();
    }
    // The status changes only if the removal reports success.
    if (removed && undo_remove_custom_material(session.part_history(), session.part, *removed))
        status = "Removed custom material '" + *removed + "'";

    // The new material's fields keep what was typed until it is added.
    CustomMaterial& draft = ctx.storage().get_or_insert<CustomMaterial>(
        ImGui::GetID("draft"), CustomMaterial{"", material_base_color(Material(material::Custom{})), 1.0});
    (void)text_field(ctx, "Material name", draft.name);
    // Typed through the one reader of values: a density of 0 or below, or one beyond any
    // material's, is refused beside the field (and Add waits), never taken as typed or held at 0.
    const std::uint64_t mark = ctx.field_refusals().mark();
    ImGui::AlignTextToFramePadding();
    label(ctx, "Material density (g/cm\u00b3)");
    ImGui::SameLine();
    const Response density = number_field(ctx, "##Material density", draft.density_g_cm3,
                                          NumberFieldOptions{.quantity = TypedQuantity::Number,
                                                             .lo = 0.0,
                                                             .hi = kDensestCustomMaterial,
                                                             .outside = OutOfRange::Refuse,
                                                             .name = "Material density",
                                                             .drag_speed = 0.01f,
                                                             .refuse = density_refusal});
    // The field's own label starts with "##" and the visible text is a separate item, so the
    // accessibility node is given its name here, if the table is on and has the node.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(density.id) : nullptr) n->label = "Material density";
    // Counting from `mark` limits this to the density field; refusals from fields drawn earlier in
    // the frame do not block Add.
    const FieldRefusal* refused = ctx.field_refusals().first_since(mark);
    Appearance look{draft.color, kDefaultAppearance.roughness};
    ImGui::AlignTextToFramePadding();
    label(ctx, "Color");
    ImGui::SameLine();
    // ColorEdit3 edits three floats in place, so the colour is copied out here and written back to
    // the draft below.
    float rgb[3] = {look.color[0], look.color[1], look.color[2]};
    ImGui::ColorEdit3("##custom-color", rgb, ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoAlpha);
    describe_last_item(ctx, AccessRole::Button, "Custom material color");
    draft.color = {rgb[0], rgb[1], rgb[2]};
    // With a refused density the button is disabled and its hover text gives the reason, for
    // example "Cannot add: Material density: " followed by the field's own words.
    const Response add = refused ? button_with_hover(ctx, "Add custom material", false,
                                                     "Cannot add: " + refused->name + ": " + refused->reason)
                                 : button(ctx, "Add custom material");
    if (add.clicked && !refused) {
        // A second check, on the material as a whole against the part; a refusal leaves the draft
        // as typed so that it can be corrected.
        if (const std::optional<std::string> refusal = custom_material_refusal(session.part, draft)) {
            status = *refusal;
        } else {
            // Taken before the draft's name is cleared, and normalised so that the status shows
            // the name as the list does.
            const std::string name = normalize_custom_material(draft).name;
            undo_add_custom_material(session.part_history(), session.part, draft);
            status = "Added custom material '" + name + "'";
            // Only the name is emptied; density and colour stay as the starting point for the next
            // material.
            draft.name.clear();
        }
    }
    ImGui::PopID();
}

void appearance_row(UiContext& ctx, PartContext context, const BodyId& body, bool in_menu) {
    // Read before anything is laid out, because the icon is painted straight onto the window's
    // draw list at this spot and takes up no layout space.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool dark = context.theme == ThemeMode::dark;
    {
        DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
        const float line = ImGui::GetTextLineHeight();
        // Centres the 16-high icon on the text line: a line height of 20 moves it down by 2, and
        // one below 16 moves it up.
        paint_symbol_icon(ctx, painter, Rect::from_min_size({at.x, at.y + (line - 16) * 0.5f}, {16, 16}),
                          kAppearanceIcon, dark ? 1 : 0, Color32::opaque(255, 255, 255));
    }
    if (in_menu) {
        // The menu's other rows leave the icon its column before their labels; so does this one.
        if (begin_menu(ctx, "Appearance")) {
            body_material_menu(ctx, context, body);
            end_menu();
        }
        return;
    }
    // Reserves the 16 the painted icon covers, then a gap of 4, so the button does not land on it.
    ImGui::Dummy(ImVec2(16, 0));
    ImGui::SameLine(0, 4);
    // OpenPopup and BeginPopup must use the same name in the same id scope, or the popup never
    // shows. After the click, the popup stays open by itself and its contents are drawn each
    // frame.
    if (button(ctx, "Appearance").clicked) ImGui::OpenPopup("body-appearance");
    if (ImGui::BeginPopup("body-appearance")) {
        body_material_menu(ctx, context, body);
        ImGui::EndPopup();
    }
}

}  // namespace cad::ui
