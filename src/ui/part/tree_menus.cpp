// The tree's menus: the models (pure decisions over the application state) first, then the
// bodies drawn inside open popups, then what the hosts do with the answers.
#include "ui/part/tree_menus.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "document/bodies.h"
#include "document/feature_deps.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widget_records.h"
#include "ui/kit/widgets.h"
#include "ui/part/body_material_menu.h"
#include "ui/part/feature_tree.h"
#include "ui/part/part_commands.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/command_icon_ids.h"
#include "ui/state/delete_targets.h"
#include "ui/state/document_setters.h"
#include "ui/state/part_context.h"

namespace cad::ui {

namespace {

// Command icons of the rows that show a command's picture rather than an atlas cell.
constexpr CommandIconId kSketchCommandIcon = 0;
constexpr CommandIconId kSketch3dCommandIcon = 1;
constexpr CommandIconId kPlaneCommandIcon = 74;
constexpr CommandIconId kShowHideCommandIcon = 82;

// These four number cells of the symbol atlas, a separate numbering from the CommandIconId values
// above. A cell goes to symbol_row or symbol_icon_button, a command icon to command_row; the two
// must not be swapped.
constexpr int kRenameIcon = 100;
constexpr int kDeleteIcon = 101;
constexpr int kEditFeatureIcon = 99;
constexpr int kAppearanceIcon = 79;

// Indexed by the numeric value of FeatureMenu, so a row's position is its key: moving or inserting
// a row here without the same change in the enum gives entries each other's text and icon. An
// empty hover is filled from the final label in feature_menu_row_text.
constexpr std::array<TreeActionText, 12> kActionTexts{{
    {"Edit Feature", "Edit feature", kEditFeatureIcon},
    {"Edit Sketch", "", kNoSymbolIcon},
    {"Suppress", "", 72},
    {"Rollback to Here", "Rollback to here", 71},
    {"Rename", "Rename feature", kRenameIcon},
    {"Delete", "Delete feature", kDeleteIcon},
    {"Configure", "Configure feature", 77},
    {"Feature Properties", "Open feature properties", 102},
    {"Appearance", "Edit body appearance", kAppearanceIcon},
    {"Transparency", "Edit feature transparency", 103},
    {"Create Folder", "Create a feature folder", kNoSymbolIcon},
    {"Collapse Items", "Collapse or expand later items", 104},
}};

// The words are string literals, so the returned view stays valid after the call. An empty result
// means the feature is no datum, and feature_menu_model then offers no Show or Hide row for it.
std::optional<std::string_view> datum_word(const FeatureDef& def) {
    if (std::holds_alternative<ReferenceAxis>(def)) return "Axis";
    if (std::holds_alternative<ReferencePlane>(def)) return "Plane";
    if (std::holds_alternative<ReferencePoint>(def)) return "Point";
    if (std::holds_alternative<CoordinateSystem>(def)) return "Coordinate System";
    return std::nullopt;
}

// The sketch a feature opens as its own source: the sketch field of Hole, Extrude and Cut.
std::optional<SketchId> source_sketch(const FeatureDef& def) {
    if (const auto* e = std::get_if<ExtrudeBoss>(&def)) return e->sketch;
    if (const auto* c = std::get_if<ExtrudeCut>(&def)) return c->sketch;
    if (const auto* h = std::get_if<Hole>(&def)) return h->sketch;
    return std::nullopt;
}

// The result points into the caller's entries and lives only as long as they do. Null means the id
// is not listed, which menu_entry_with_icon treats as a disabled entry.
const TreeMenuEntry* entry_of(std::span<const TreeMenuEntry> entries, FeatureMenu id) {
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const TreeMenuEntry& e) { return e.id == id; });
    return it == entries.end() ? nullptr : &*it;
}

// The reason or hover text on the item just drawn, and on its accessibility node.
void describe_last_item(UiContext& ctx, std::string_view text, bool enabled) {
    // Must run directly after the item it describes, because both the hover test and the node
    // lookup work on ImGui's last item. Empty text leaves the node untouched, including its
    // disabled flag.
    if (text.empty()) return;
    // By default ImGui reports a disabled item as not hovered. The flag is what lets the reason of
    // a disabled row appear.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_hover_text(text);
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(ImGui::GetItemID()) : nullptr) {
        n->description = std::string(text);
        n->disabled = !enabled;
    }
}

// A 16 x 16 atlas button, named for the accessibility table by its hover text.
bool symbol_icon_button(UiContext& ctx, ConstPartContext context, int cell, std::string_view name, bool enabled) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const std::string id_text(name);
    // The ID comes from the name and the window's ID stack, so two of these buttons in one window
    // need different names or they would share hover and click state.
    const ImGuiID id = window->GetID(id_text.c_str());
    const ImVec2 at = window->DC.CursorPos;
    const float pad = ImGui::GetStyle().FramePadding.y;
    // The padding is added on both sides of the icon: a vertical frame padding of 3 gives a 22 x
    // 22 button, with the icon inset by 3 from its top left corner.
    const ImRect bb(at, ImVec2(at.x + 16 + 2 * pad, at.y + 16 + 2 * pad));
    // ItemSize advances the layout before ItemAdd can reject the item, so a clipped button still
    // takes its space and its neighbours do not shift. A clipped button returns without painting,
    // node or click.
    ImGui::ItemSize(bb);
    if (!ImGui::ItemAdd(bb, id)) return false;
    bool hovered = false, held = false;
    // The behavior runs for a disabled button too, and the click is dropped only afterwards by the
    // test of enabled.
    bool clicked = ImGui::ButtonBehavior(bb, id, &hovered, &held) && enabled;
    // The enabled test comes first, so an accessibility click aimed at a disabled button is not
    // taken from the queue here. For an enabled button it counts exactly like a mouse click.
    if (enabled && ctx.access().take_request(id, AccessAction::Click)) clicked = true;
    // The highlight goes into the draw list before the icon, which is therefore painted over it.
    if (hovered && enabled)
        window->DrawList->AddRectFilled(
            bb.Min, bb.Max, ImGui::GetColorU32(held ? ImGuiCol_ButtonActive : ImGuiCol_ButtonHovered), 2.0f);
    const bool dark = context.theme == ThemeMode::dark;
    DrawListPainter painter(ctx, window->DrawList);
    const Rect square = Rect::from_min_size({bb.Min.x + pad, bb.Min.y + pad}, {16, 16});
    paint_symbol_icon(ctx, painter, square, cell, dark ? 1 : 0,
                      enabled ? Color32::opaque(255, 255, 255) : theme_palette(dark).text_disabled);
    const Rect rect{{bb.Min.x, bb.Min.y}, {bb.Max.x, bb.Max.y}};
    record_drawn_widget(ctx, id, rect);
    if (ctx.access().active()) {
        // The node has to exist before the caller runs describe_last_item, which only looks one up
        // by the same ID and adds the description to it.
        AccessNode& n = ctx.access().node(id, current_window_id());
        n.role = AccessRole::Button;
        n.label = id_text;
        n.disabled = !enabled;
        n.bounds = AccessBounds::from(rect);
        n.add_action(AccessAction::Click);
    }
    return clicked;
}

bool command_row(UiContext& ctx, ConstPartContext context, std::string_view label, CommandIconId icon,
                 bool enabled = true, std::string_view hover = {}) {
    const bool clicked = menu_row_with_icon(ctx, context.theme == ThemeMode::dark,
                                            MenuRowLook{label, std::nullopt, false, icon, enabled});
    describe_last_item(ctx, hover, enabled);
    return clicked;
}

bool symbol_row(UiContext& ctx, ConstPartContext context, std::string_view label, int cell, bool enabled = true,
                std::string_view hover = {}) {
    const bool clicked =
        menu_row_with_icon(ctx, context.theme == ThemeMode::dark,
                           MenuRowLook{label, std::nullopt, false, kNoVectorCommandIcon, enabled, cell});
    describe_last_item(ctx, hover, enabled);
    return clicked;
}

}  // namespace

bool begin_tree_row_popup(std::string_view what, std::span<const std::uint8_t> id, bool open_now) {
    // The hash of the row kind seeds the hash of the item's bytes, so equal bytes under two
    // different kinds still name two popups. The window's ID stack takes no part in it.
    const ImGuiID popup = ImHashData(id.data(), id.size(), ImHashData(what.data(), what.size(), 0));
    // Opening comes before BeginPopupEx so that the menu already shows in the frame of the click.
    // On later frames open_now is false and the popup stays open by its ID alone.
    if (open_now) ImGui::OpenPopupEx(popup);
    return ImGui::BeginPopupEx(
        popup, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings);
}

// ---- models -------------------------------------------------------------------------------------

const TreeActionText& tree_action_text(FeatureMenu id) { return kActionTexts[static_cast<std::size_t>(id)]; }

// Suppress is judged by its hover because the toolbar passes an empty label, and the hover is the
// one text both forms supply. Collapse is judged by its label because its hover, "Collapse or
// expand later items", is the same in both states.
int tree_menu_icon(FeatureMenu id, std::string_view label, std::string_view hover) {
    if (id == FeatureMenu::Suppress && hover.starts_with("Unsuppress")) return 73;
    if (id == FeatureMenu::CollapseItems && label.starts_with("Expand")) return 105;
    return tree_action_text(id).icon;
}

FeatureMenuModel feature_menu_model(ConstPartContext context, const FeatureNode& node, std::size_t index,
                                    bool produced_body) {
    FeatureMenuModel m;
    m.entries = feature_menu_entries(context.session, node, index, produced_body);
    m.edit_sketch_label = std::holds_alternative<Hole>(node.def) ? "Edit Positions" : "Edit Sketch";
    m.suppress = suppress_texts(node);
    // Only the feature that is the current collapse point reads "Expand Items"; each other row
    // offers to collapse from itself.
    m.collapse_label =
        part_live_tab(context.session.wings).tree.collapse_point == node.id ? "Expand Items" : "Collapse Items";
    m.has_body = produced_body;
    // A plane feature is referred to by its own id. A Split Body passes on its plane only when
    // that is an offset plane; with another kind of plane insert_sketch stays empty and the row is
    // not drawn.
    if (std::holds_alternative<ReferencePlane>(node.def)) {
        m.insert_sketch = PlaneRef(plane_ref::Datum{node.id});
    } else if (const auto* split = std::get_if<SplitBody>(&node.def);
               split && std::holds_alternative<plane_ref::Offset>(split->plane)) {
        m.insert_sketch = split->plane;
    }
    // The text names what a click will do, not the present state: a visible axis reads "Hide
    // Axis", a hidden one "Show Axis".
    if (const auto word = datum_word(node.def))
        m.datum_button =
            std::string(is_datum_visible(context.session.part, node.id) ? "Hide " : "Show ") + std::string(*word);
    return m;
}

TreeActionText feature_menu_row_text(const FeatureMenuModel& model, FeatureMenu id) {
    // Works on a copy, so the changes below for this one feature never reach the shared table.
    TreeActionText t = tree_action_text(id);
    if (id == FeatureMenu::EditSketch) t.label = model.edit_sketch_label;
    else if (id == FeatureMenu::Suppress) t.label = model.suppress.short_label;
    else if (id == FeatureMenu::CollapseItems) t.label = model.collapse_label;
    // The order matters: the label is final by now, and the hover must be filled before the icon
    // is picked. Suppress has no hover of its own in the table, so a short label beginning with
    // "Unsuppress" becomes the hover and turns cell 72 into 73.
    if (t.hover.empty()) t.hover = t.label;
    t.icon = tree_menu_icon(id, t.label, t.hover);
    return t;
}

SketchRowModel sketch_row_model(const DocumentSession& session, const SketchId& sketch,
                                const std::optional<FeatureId>& parent) {
    SketchRowModel m;
    const auto it = session.part.sketches.find(sketch);
    // A sketch that is no longer in the part gives a model without actions, so its menu draws no
    // rows.
    if (it == session.part.sketches.end()) return m;
    // Sitting under a Hole is not enough for "Edit Positions": the sketch must also be the one the
    // Hole uses as its source.
    if (parent) {
        const FeatureNode* owner = find_feature(session.part, *parent);
        if (owner && std::holds_alternative<Hole>(owner->def) && source_sketch(owner->def) == sketch)
            m.edit_label = "Edit Positions";
    }
    using A = SketchRowAction;
    // The order here is the order drawn, and just one of Hide and Show is listed. A visible sketch
    // on an offset plane gets Edit, Rename, Hide, EditPlane, InsertSketch, Delete; on another kind
    // of plane InsertSketch drops out.
    m.actions = {A::Edit, A::Rename, it->second.visible ? A::Hide : A::Show, A::EditPlane};
    if (std::holds_alternative<plane_ref::Offset>(it->second.plane)) m.actions.push_back(A::InsertSketch);
    m.actions.push_back(A::Delete);
    const bool in_sketch = session.editor_mode == EditorMode::Sketch || session.editor_mode == EditorMode::Sketch3d;
    // Being in either sketch editor blocks deletion of each sketch row, not just the row of the
    // sketch being edited.
    if (in_sketch) m.delete_reason = kExitSketchBeforeDeleting;
    // The reason about the open sketch wins over the one about a missing selection. While sketch A
    // is edited, A's plane row asks to exit first, but B's row depends only on whether a plane or
    // face is selected.
    if (session.editor_mode == EditorMode::Sketch && session.active_sketch == sketch)
        m.plane_reason = "Exit Sketch before changing its plane";
    else if (!selected_sketch_plane(session)) m.plane_reason = "Select the new plane or face first";
    m.warnings = sketch_row_warnings(session, sketch);
    return m;
}

SketchWarnings sketch_row_warnings(const DocumentSession& session, const SketchId& sketch) {
    SketchWarnings w;
    const auto it = session.part.sketches.find(sketch);
    if (it == session.part.sketches.end()) return w;
    const auto& links = it->second.sketch.vertex_links;
    // The scan does not stop at the first hit, because one sketch can earn both warnings. A
    // failing entity found among the vertex links sets dangling_relation, one not found there sets
    // missing_reference.
    for (const SketchLinkProblem& p : session.sketch_diagnostics()) {
        if (p.sketch != sketch) continue;
        (links.contains(p.entity) ? w.dangling_relation : w.missing_reference) = true;
    }
    return w;
}

SketchRowModel sketch3d_row_model(const DocumentSession& session, const SketchId& sketch) {
    SketchRowModel m;
    const auto it = session.part.sketches_3d.find(sketch);
    if (it == session.part.sketches_3d.end()) return m;
    using A = SketchRowAction;
    // Plane actions are left out for 3D sketches, and apply_sketch3d_row_action ignores them to
    // match.
    m.actions = {A::Edit, A::Rename, it->second.visible ? A::Hide : A::Show, A::Delete};
    if (session.editor_mode == EditorMode::Sketch || session.editor_mode == EditorMode::Sketch3d)
        m.delete_reason = kExitSketchBeforeDeleting;
    return m;
}

SketchMenuRow sketch_menu_row(const SketchRowModel& model, SketchRowAction action, bool three_d) {
    using A = SketchRowAction;
    // The switch has no default, so compilers that warn about unhandled enumerators can point here
    // when an action is added. The fields are label, atlas cell, command icon and disabled reason,
    // in that order.
    switch (action) {
        case A::Edit:
            return {three_d ? "Edit Sketch" : model.edit_label, kNoSymbolIcon,
                    three_d ? kSketch3dCommandIcon : kSketchCommandIcon, std::nullopt};
        case A::Rename: return {"Rename", kRenameIcon, std::nullopt, std::nullopt};
        case A::Hide: return {"Hide Sketch", kNoSymbolIcon, kShowHideCommandIcon, std::nullopt};
        case A::Show: return {"Show Sketch", kNoSymbolIcon, kShowHideCommandIcon, std::nullopt};
        case A::EditPlane: return {"Edit Sketch Plane", kNoSymbolIcon, kPlaneCommandIcon, model.plane_reason};
        case A::InsertSketch: return {"Insert Sketch", kNoSymbolIcon, kSketchCommandIcon, std::nullopt};
        case A::Delete: return {"Delete", kDeleteIcon, std::nullopt, model.delete_reason};
    }
    // Reached only with a value that is no enumerator, such as 4, which SketchRowAction skips; the
    // row is then blank.
    return {};
}

AppCommand insert_sketch_on_standard_plane(std::uint8_t plane) {
    static constexpr std::array<RefPlane, 3> kPlanes{RefPlane::XY, RefPlane::YZ, RefPlane::XZ};
    // The index is clamped rather than rejected: 0 gives XY, 1 gives YZ, and 2 or more gives XZ,
    // so 7 reads slot 2 and never runs past the array.
    return command::sketch_on_plane(kPlanes[std::min<std::size_t>(plane, 2)]);
}

// ---- menu bodies ----------------------------------------------------------------------------------

bool menu_entry_with_icon(UiContext& ctx, ConstPartContext context, std::span<const TreeMenuEntry> entries,
                          FeatureMenu id, std::string_view label, std::string_view hover) {
    const TreeMenuEntry* entry = entry_of(entries, id);
    // An id missing from the entries counts as disabled, so it is still drawn but cannot be
    // clicked.
    const bool enabled = entry && entry->enabled;
    // A reason replaces the hover text on display, while the icon below is still picked from the
    // original hover.
    const std::string_view shown = entry && entry->reason ? *entry->reason : hover;
    const int icon = tree_menu_icon(id, label, hover);
    bool clicked = false;
    // The label's length picks the form: more than two characters gives a full menu row, and the
    // toolbar's empty label gives an icon button, or a plain button if there is no icon. Only
    // symbol_row attaches the description itself, so the other two branches must do it here.
    if (label.size() > 2) {
        clicked = symbol_row(ctx, context, label, icon, enabled, shown);
    } else if (icon != kNoSymbolIcon) {
        // The button is named by the hover text, not by the reason, so its ID stays the same when
        // a reason appears or goes away.
        clicked = symbol_icon_button(ctx, context, icon, hover, enabled);
        describe_last_item(ctx, shown, enabled);
    } else {
        clicked = button(ctx, label, enabled).clicked;
        describe_last_item(ctx, shown, enabled);
    }
    return clicked;
}

void feature_action_toolbar(UiContext& ctx, ConstPartContext context, const FeatureMenuModel& model,
                            FeatureMenuChoice& choice) {
    const struct {
        FeatureMenu id;
        std::string_view hover;
    } buttons[] = {
        {FeatureMenu::EditFeature, "Edit feature"},
        {FeatureMenu::RollbackToHere, "Rollback to here"},
        {FeatureMenu::Suppress, model.suppress.long_label},
        {FeatureMenu::Delete, "Delete feature"},
    };
    bool first = true;
    for (const auto& b : buttons) {
        // SameLine joins an item to the one before it, so it is skipped for the first button,
        // which would otherwise be pulled up beside whatever was drawn earlier.
        if (!first) ImGui::SameLine(0, 2);
        first = false;
        if (menu_entry_with_icon(ctx, context, model.entries, b.id, "", b.hover)) choice.action = b.id;
    }
}

void feature_context_menu(UiContext& ctx, PartContext context, const FeatureMenuModel& model, const FeatureId& feature,
                          FeatureMenuChoice& choice) {
    feature_action_toolbar(ctx, context, model, choice);
    ImGui::Dummy(ImVec2(0, 3));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 3));
    // The test of the model comes first, so the row is neither drawn nor takes space when the
    // feature offers no plane. The datum row below works the same way.
    if (model.insert_sketch && command_row(ctx, context, "Insert Sketch", kSketchCommandIcon))
        choice.insert_sketch = model.insert_sketch;
    if (model.datum_button && command_row(ctx, context, *model.datum_button, kShowHideCommandIcon))
        choice.datum_toggle = true;
    // Walks the enum by number from 0 up to and including Properties, so the values in between
    // must have no gaps, and their numeric order is the order of the rows.
    for (std::uint8_t k = 0; k <= static_cast<std::uint8_t>(FeatureMenu::Properties); ++k) {
        const auto id = static_cast<FeatureMenu>(k);
        const TreeActionText t = feature_menu_row_text(model, id);
        if (menu_entry_with_icon(ctx, context, model.entries, id, t.label, t.hover)) choice.action = id;
    }
    // The body is addressed by the bytes of the feature that produced it. Neither branch writes to
    // choice: appearance_row gets the context and works on its own, and the plain entry's result
    // is dropped.
    if (model.has_body) {
        appearance_row(ctx, context, BodyId(feature.bytes()), true);
    } else {
        const TreeActionText t = feature_menu_row_text(model, FeatureMenu::Appearance);
        menu_entry_with_icon(ctx, context, model.entries, FeatureMenu::Appearance, t.label, t.hover);
    }
    for (FeatureMenu id : {FeatureMenu::Transparency, FeatureMenu::CreateFolder, FeatureMenu::CollapseItems}) {
        const TreeActionText t = feature_menu_row_text(model, id);
        if (menu_entry_with_icon(ctx, context, model.entries, id, t.label, t.hover)) choice.action = id;
    }
    // Closing waits until the rows are drawn, so the menu is complete in the frame of the click as
    // well.
    if (choice.any()) ImGui::CloseCurrentPopup();
}

namespace {

void sketch_menu(UiContext& ctx, ConstPartContext context, const SketchRowModel& model, bool three_d,
                 std::optional<SketchRowAction>& chosen) {
    for (SketchRowAction action : model.actions) {
        const SketchMenuRow row = sketch_menu_row(model, action, three_d);
        // A reason is the only thing that disables a sketch row, so a disabled row always has a
        // text to explain itself.
        const bool enabled = !row.reason;
        const std::string_view hover = row.reason.value_or(std::string_view{});
        // A command icon takes precedence, and the atlas cell is used only when there is none.
        // Rename and Delete are the rows that come this way.
        const bool clicked = row.command_icon ? command_row(ctx, context, row.label, *row.command_icon, enabled, hover)
                                              : symbol_row(ctx, context, row.label, row.symbol_icon, enabled, hover);
        if (clicked) chosen = action;
    }
    if (chosen) ImGui::CloseCurrentPopup();
}

}  // namespace

void sketch_row_menu(UiContext& ctx, ConstPartContext context, const SketchRowModel& model,
                     std::optional<SketchRowAction>& chosen) {
    sketch_menu(ctx, context, model, false, chosen);
}

void sketch3d_row_menu(UiContext& ctx, ConstPartContext context, const SketchRowModel& model,
                       std::optional<SketchRowAction>& chosen) {
    sketch_menu(ctx, context, model, true, chosen);
}

void configuration_row_menu(UiContext& ctx, PartContext context, const std::string& name) {
    FeatureTreeState& tree = part_live_tab(context.session.wings).tree;
    if (symbol_row(ctx, context, "Rename", kRenameIcon)) {
        // The name tells the tree which configuration is being renamed, and the buffer holds the
        // text being edited. Both are set together so that editing starts from the present name;
        // they live in the tab's tree state and so outlast the popup.
        tree.configuration_rename = name;
        tree.configuration_rename_buffer = name;
        ImGui::CloseCurrentPopup();
    } else if (symbol_row(ctx, context, "Delete", kDeleteIcon)) {
        cmd_delete_active_configuration(context, name);
        ImGui::CloseCurrentPopup();
    }
}

void sheet_metal_folder_menu(UiContext& ctx, ConstPartContext context, bool& edit) {
    // The flag is only ever set to true here, so the caller must pass it in as false to tell a
    // click from an earlier one.
    if (symbol_row(ctx, context, "Edit Feature", kEditFeatureIcon, true, "Edit feature")) {
        edit = true;
        ImGui::CloseCurrentPopup();
    }
}

void flat_pattern_folder_menu(UiContext& ctx, ConstPartContext context, bool flattened,
                              std::optional<std::string_view> reason, bool& flatten) {
    const CommandIconId icon = command_icon_id(AppCommand{CommandKind::ToggleFlatPattern});
    // A reason both disables the row and becomes its hover text; without one the row is enabled
    // and has no hover.
    if (command_row(ctx, context, flattened ? "Exit Flatten" : "Flatten", icon, !reason, reason.value_or(""))) {
        flatten = true;
        ImGui::CloseCurrentPopup();
    }
}

void plane_visibility_menu(UiContext& ctx, ConstPartContext context, std::uint8_t plane, bool shown,
                           PendingCommand& insert_sketch, bool& toggle) {
    // Built once per frame, so the icon on the row and the command handed back to the host come
    // from the same value.
    const AppCommand insert = insert_sketch_on_standard_plane(plane);
    if (command_row(ctx, context, "Insert Sketch", command_icon_id(insert))) {
        insert_sketch = insert;
        ImGui::CloseCurrentPopup();
    } else if (command_row(ctx, context, shown ? "Hide Plane" : "Show Plane", kShowHideCommandIcon)) {
        toggle = true;
        ImGui::CloseCurrentPopup();
    }
}

void reference_mesh_row_menu(UiContext& ctx, AppState& app, const MeshRefId& mesh) {
    if (symbol_row(ctx, ConstPartContext{app}, "Delete", kDeleteIcon)) {
        ImGui::CloseCurrentPopup();
        const std::vector<DeleteTarget> targets{DeleteTarget::reference_mesh(mesh)};
        request_delete(app.active_session(), targets);
    }
}

void part_row_menu(UiContext& ctx, const DocumentSession& session, MaterialChoice& choice) {
    if (begin_menu(ctx, "Material")) {
        // The fixed 240 x 260 child lets a long list scroll instead of stretching the submenu.
        // ImGui requires EndChild whatever BeginChild returns, whereas end_menu belongs only to a
        // begin_menu that returned true.
        ImGui::BeginChild("material-list", ImVec2(240, 260), false);
        material_menu(ctx, session, choice);
        ImGui::EndChild();
        end_menu();
    }
    // The empty alternative of the variant means nothing has been picked yet, so the menu stays
    // open until material_menu stores a material or a name.
    if (!std::holds_alternative<std::monostate>(choice)) ImGui::CloseCurrentPopup();
}

// ---- what the hosts do with the answers --------------------------------------------------------

void apply_feature_menu_choice(AppState& app, const FeatureId& feature, std::size_t index,
                               const FeatureMenuChoice& choice) {
    // The answers are tried in a fixed order, Insert Sketch, datum button, then action, and the
    // first one present ends the call.
    if (choice.insert_sketch) {
        (void)cmd_new_sketch_on_ref_plane(SketchContext{app}, *choice.insert_sketch);
        return;
    }
    if (choice.datum_toggle) {
        // The feature is looked up again, since only its id was carried over from the menu. The
        // visibility is also read now rather than taken from the button's text.
        if (find_feature(app.active_session().part, feature))
            undo_toggle_datum_visibility(app.active_session().part_history(), app.active_session().part, feature,
                                         is_datum_visible(app.active_session().part, feature));
        return;
    }
    if (!choice.action) return;
    // Edit Sketch is the one action resolved here, because it needs the feature's source sketch;
    // the others go on to apply_feature_row_action with the row's index. A feature without a
    // source sketch does nothing.
    if (*choice.action == FeatureMenu::EditSketch) {
        const FeatureNode* node = find_feature(app.active_session().part, feature);
        if (!node) return;
        const auto sketch = source_sketch(node->def);
        if (!sketch) return;
        // Read before an edit starts, so the node pointer is not used after a command that may
        // change the part.
        const bool hole = std::holds_alternative<Hole>(node->def);
        const auto& open_source = app.edit_hooks.edit_feature_source_sketch;
        // The source-sketch command words its own outcome ("This feature source sketch is
        // already being edited"); the plain sketch edit is told here what it is for.
        if (open_source) {
            open_source(app, feature);
        } else if (edit_sketch_command(SketchContext{app}, *sketch)) {
            app.status_text =
                hole ? "Edit hole positions, then Exit Sketch" : "Edit the feature sketch, then Exit Sketch";
        }
        return;
    }
    apply_feature_row_action(app, feature, index, *choice.action);
}

bool open_sketch_from_tree(AppState& app, const SketchId& sketch, const std::optional<FeatureId>& parent) {
    if (!app.active_session().part.sketches.contains(sketch)) return false;
    if (parent) {
        const FeatureNode* owner = find_feature(app.active_session().part, *parent);
        const auto& open_source = app.edit_hooks.edit_feature_source_sketch;
        // The hook is used only when this sketch is the owner's own source; another sketch under
        // the same feature opens directly. If the hook returns false, that is the final answer and
        // the plain edit is not tried instead.
        if (owner && source_sketch(owner->def) == sketch && open_source) return open_source(app, *parent);
    }
    return edit_sketch_command(SketchContext{app}, sketch);
}

namespace {

void delete_from_row(AppState& app, const std::string& name, const DeleteTarget& target) {
    // The same rule the models show as a disabled Delete row, enforced again here for callers that
    // did not go through the menu. For a sketch named Sketch1 the status reads "Cannot delete
    // Sketch1: Exit Sketch before deleting it".
    if (app.active_session().editor_mode == EditorMode::Sketch ||
        app.active_session().editor_mode == EditorMode::Sketch3d) {
        app.status_text = "Cannot delete " + name + ": " + std::string(kExitSketchBeforeDeleting);
        return;
    }
    request_delete(app.active_session(), tree_item_delete_targets(app.active_session(), target));
}

}  // namespace

void apply_sketch_row_action(AppState& app, const SketchId& sketch, const std::optional<FeatureId>& parent,
                             SketchRowAction action) {
    const auto it = app.active_session().part.sketches.find(sketch);
    if (it == app.active_session().part.sketches.end()) return;
    using A = SketchRowAction;
    switch (action) {
        case A::Hide:
        case A::Show:
            // Hide and Show ask for a definite state instead of toggling, so a request for the
            // state the sketch already has makes no call.
            if (it->second.visible != (action == A::Show)) set_sketch_visibility(app, sketch, action == A::Show);
            return;
        case A::Edit: (void)open_sketch_from_tree(app, sketch, parent); return;
        case A::Rename:
            begin_rename(part_live_tab(app.active_session().wings).tree, RenameKind::Sketch, sketch.bytes(),
                         it->second.name);
            return;
        case A::EditPlane:
            // The selection is read again when the action is applied; if no plane or face is
            // selected, nothing changes.
            if (const auto plane = selected_sketch_plane(app.active_session()))
                edit_sketch_plane(SketchContext{app}, sketch, *plane);
            return;
        case A::InsertSketch: {
            const PlaneRef plane = it->second.plane;  // the new sketch may rehash the map
            (void)cmd_new_sketch_on_ref_plane(SketchContext{app}, plane);
            return;
        }
        case A::Delete: delete_from_row(app, it->second.name, DeleteTarget::sketch(sketch)); return;
    }
}

void apply_sketch3d_row_action(AppState& app, const SketchId& sketch, SketchRowAction action) {
    const auto it = app.active_session().part.sketches_3d.find(sketch);
    if (it == app.active_session().part.sketches_3d.end()) return;
    using A = SketchRowAction;
    switch (action) {
        case A::Hide:
        case A::Show:
            if (it->second.visible != (action == A::Show))
                (void)set_3d_sketch_visibility(app, sketch, action == A::Show);
            return;
        case A::Edit: (void)edit_3d_sketch(SketchContext{app}, sketch); return;
        case A::Rename:
            begin_rename(part_live_tab(app.active_session().wings).tree, RenameKind::Sketch3d, sketch.bytes(),
                         it->second.name);
            return;
        // sketch3d_row_model never offers these two, so they are accepted and ignored.
        case A::EditPlane:
        case A::InsertSketch: return;
        case A::Delete: delete_from_row(app, it->second.name, DeleteTarget::sketch_3d(sketch)); return;
    }
}

void apply_material_choice(DocumentSession& session, const MaterialChoice& choice) {
    // When nothing was chosen the variant matches neither branch and the part is left alone, so
    // the host may call this without testing first.
    if (const auto* m = std::get_if<Material>(&choice)) {
        set_part_material(session, *m);
    } else if (const auto* name = std::get_if<std::string>(&choice)) {
        set_custom_material_command(session, *name);
    }
}

}  // namespace cad::ui
