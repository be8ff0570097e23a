// The component tree of the assembly panel (component_tree.h, assembly_panel_sections.h).
#include "ui/assembly/component_tree.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <fmt/format.h>

#include <string_view>
#include <unordered_map>

#include "assembly/assembly_edits.h"
#include "document/undo.h"
#include "platform/user_files.h"
#include "ui/assembly/assembly_selection.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_context_menu.h"
#include "ui/assembly/core/assembly_panel_sections.h"
#include "ui/assembly/core/assembly_panel_texts.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/assembly/mate_texts.h"
#include "ui/assembly/mates_list.h"
#include "ui/kit/access_writers.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/status_widgets.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widget_records.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/relations_panel_widgets.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {

namespace {

// Colour kinds of the panel's status palette (sketch_status_color).
constexpr std::uint8_t kMutedColour = 0;
constexpr std::uint8_t kWarningColour = 2;
constexpr std::uint8_t kAccentColour = 4;

constexpr float kNameFieldWidth = 110.0f;
constexpr std::string_view kContextMenuPopup = "component_context_menu";

// The solve left the component with no freedom: only its two successful outcomes say so.
bool solved_fully(const std::optional<AssemblySolveReport>& report, const ComponentId& id) {
    if (!report) return false;
    const bool solved = std::holds_alternative<solve_outcome::UnderConstrained>(report->outcome) ||
                        std::holds_alternative<solve_outcome::FullyConstrained>(report->outcome);
    if (!solved) return false;
    for (const auto& [component, dof] : report->component_dof)
        if (component == id) return dof == 0;
    return false;
}

std::optional<HoverText> constraint_mark(const ComponentInstance& component,
                                         const std::optional<AssemblySolveReport>& report) {
    if (component.suppressed) return std::nullopt;
    if (component.fixed) return HoverText{"(f)", "Fixed: this part never moves"};
    if (solved_fully(report, component.id)) return std::nullopt;
    return HoverText{"(-)", "Under-defined: this part can still move"};
}

std::optional<std::string> state_label_of(const DocumentSession& session, const ComponentInstance& component,
                                          bool visible) {
    if (component.suppressed) return "(suppressed)";
    if (!visible) return "(hidden)";
    const auto& isolated = assembly_tab_state(session).isolated_components;
    if (isolated && !isolated->contains(component.id)) return "(isolated out)";
    return std::nullopt;
}

ImVec4 to_imvec(Color32 c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

// A label in a colour of the panel's palette, with an optional hover text that the
// accessibility node also carries.
void tinted_label(UiContext& ctx, std::string_view text, std::optional<Color32> colour, std::string_view hover = {}) {
    if (colour) ImGui::PushStyleColor(ImGuiCol_Text, to_imvec(*colour));
    const Response r = label(ctx, text);
    if (colour) ImGui::PopStyleColor();
    if (!hover.empty()) status_hover(ctx, r, hover);
}

void dimmed_label(UiContext& ctx, std::string_view text, std::string_view hover = {}) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const Response r = label(ctx, text);
    ImGui::PopStyleColor();
    if (!hover.empty()) status_hover(ctx, r, hover);
}

void push_component_id(std::string_view salt, const ComponentId& id) {
    ImGui::PushID(salt.data(), salt.data() + salt.size());
    const auto* bytes = reinterpret_cast<const char*>(id.bytes().data());
    ImGui::PushID(bytes, bytes + id.bytes().size());
}
void pop_component_id() {
    ImGui::PopID();
    ImGui::PopID();
}

// What a name field holds while it has the keyboard: the toolkit hands the text back only while
// the field is active, and the rename happens in the frame it gives the keyboard up, so the text
// has to outlive the frame of the last keystroke.
struct PendingName {
    std::string original;  // the stored name when typing began
    std::string typed;
};

// The name field. A rename is one undo step made in the frame the field lets the keyboard go; a
// set-value request is a whole edit at once.
void name_field(UiContext& ctx, AppState& app, const ComponentRowFacts& facts) {
    const WidgetId id = ImGui::GetID("##component_name");
    TypedStorage& storage = ctx.storage();
    PendingName* pending = storage.get<PendingName>(id);
    // Typing whose component was renamed underneath (an undo) is dropped rather than written
    // over what the field now shows.
    if (pending && pending->original != facts.name) {
        storage.remove<PendingName>(id);
        pending = nullptr;
    }
    std::string text = pending ? pending->typed : facts.name;
    const Response r = text_field(ctx, "##component_name", text, "Component name", kNameFieldWidth);
    if (ctx.access().active()) {
        if (AccessNode* n = ctx.access().find(r.id)) n->label = "Name of " + facts.label;
    }
    if (r.has_focus) {
        storage.insert(id, PendingName{pending ? pending->original : facts.name, text});
    } else if (pending || r.changed) {
        if (pending) storage.remove<PendingName>(id);
        // Byte for byte and untrimmed: what was typed is the name.
        if (text != facts.name) rename_component_command(AssemblyContext{app}, facts.id, std::move(text));
    }
    if (r.clicked) select_picked_component(AssemblyContext{app}, facts.id, ctx.input().modifiers().command);
    if (r.secondary_clicked) ImGui::OpenPopup(kContextMenuPopup.data());
    if (ImGui::BeginPopup(kContextMenuPopup.data())) {
        component_context_menu(ctx, app, facts.id, facts.fixed, facts.is_subassembly, facts.suppressed, facts.visible);
        ImGui::EndPopup();
    }
}

}  // namespace

// ---- facts

namespace {

// The facts of a component whose instance label is known.
ComponentRowFacts gather_facts(const AppState& app, const ComponentInstance& component, std::string instance) {
    const ComponentId& id = component.id;
    ComponentRowFacts f;
    f.id = id;
    f.name = component.name;
    if (instance.starts_with(component.name) && instance.size() > component.name.size())
        f.suffix = instance.substr(component.name.size());
    f.path_text = lossy_path_text(component.part_path.path);
    f.fixed = component.fixed;
    f.suppressed = component.suppressed;
    f.flexible = component.flexible;
    // The lookups by id scan the component list; the panel asks for every component each frame,
    // so they are asked only when the component's own record cannot answer.
    f.visible = app.active_session().assembly().active_display_state
                    ? component_is_visible(app.active_session().assembly(), id)
                    : component.visible;
    const std::string extension = component.part_path.path.extension().string();
    f.is_subassembly = extension.size() == 7 && component_is_subassembly(app.active_session(), id);
    f.selected = assembly_tab_state(app.active_session()).selected_component == id ||
                 assembly_tab_state(app.active_session()).selected_components.contains(id);
    f.mark = constraint_mark(component, assembly_tab_state(app.active_session()).mate_solve_report);
    f.state_label = state_label_of(app.active_session(), component, f.visible);
    // Only another open tab can be where the part came from.
    const std::optional<ComponentPartTab> tab = tab_count(app) > 1 ? component_part_tab(app, id) : std::nullopt;
    if (tab && tab->unsaved) {
        f.unsaved_badge = HoverText{
            "unsaved",
            fmt::format("Built from unsaved edits in the open tab \u201c{}\u201d, not from the file on disk.\nSave "
                        "that tab to put this geometry on disk; close it without saving and this component goes "
                        "back to the saved version.",
                        tab->title)};
    }
    for (const ComponentError& error : assembly_tab_state(app.active_session()).component_errors) {
        if (error.component != id) continue;
        f.load_error = error.message;
        break;
    }
    f.label = std::move(instance);
    return f;
}

}  // namespace

std::optional<ComponentRowFacts> component_row_facts(const AppState& app, const ComponentId& id) {
    const ComponentInstance* component = find_component(app.active_session().assembly(), id);
    if (!component) return std::nullopt;
    return gather_facts(app, *component,
                        component_instance_label(app.active_session().assembly(), id).value_or(component->name));
}

std::vector<ComponentRowFacts> component_tree_facts(const AppState& app) {
    const std::vector<ComponentInstance>& components = app.active_session().assembly().components;
    // The instance labels of all components in one pass: asking for each label alone scans the
    // list for namesakes every time, which the panel cannot afford every frame on a large
    // assembly. The labels read as component_instance_label writes them.
    std::unordered_map<std::string_view, std::pair<std::size_t, std::size_t>> namesakes;  // total, seen
    for (const ComponentInstance& component : components) ++namesakes[component.name].first;
    std::vector<ComponentRowFacts> out;
    out.reserve(components.size());
    for (const ComponentInstance& component : components) {
        auto& [total, seen] = namesakes[component.name];
        ++seen;
        std::string instance = total < 2 ? component.name : fmt::format("{}<{}>", component.name, seen);
        out.push_back(gather_facts(app, component, std::move(instance)));
    }
    return out;
}

std::string component_load_error_line(const ComponentRowFacts& facts) {
    return fmt::format("\u26a0 {}", facts.load_error.value_or(std::string()));
}

std::vector<ComponentMateRow> component_mate_rows(DocumentSession& session, const ComponentId& id) {
    std::vector<ComponentMateRow> rows;
    // The mates list's name and kind texts, kept in its index until the assembly changes.
    for (const MateRowText* text : component_mate_row_texts(session, id)) {
        ComponentMateRowTexts texts =
            mate_row_texts(text->name, text->kind, component_display_name(session, text->a == id ? text->b : text->a));
        rows.push_back(ComponentMateRow{text->id, text->suppressed, std::move(texts.title), std::move(texts.subtitle),
                                        std::move(texts.search)});
    }
    return rows;
}

// ---- drawing

void component_row(UiContext& ctx, AppState& app, const ComponentRowFacts& facts) {
    const bool dark = is_dark_style(ctx);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Each piece after the first joins the row while it fits, else starts the next line.
    bool first = true;
    auto next = [&](float width) {
        if (first) {
            first = false;
            return;
        }
        same_line_if_fits(width);
    };
    auto text_width = [](std::string_view text) {
        return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
    };

    if (facts.mark) {
        next(text_width(facts.mark->text));
        tinted_label(ctx, facts.mark->text, std::nullopt, facts.mark->hover);
    }
    next(kNameFieldWidth);
    name_field(ctx, app, facts);
    if (facts.suffix) {
        next(text_width(*facts.suffix));
        dimmed_label(ctx, *facts.suffix);
    }
    if (facts.state_label) {
        next(text_width(*facts.state_label));
        dimmed_label(ctx, *facts.state_label);
    }
    if (facts.is_subassembly) {
        const std::string_view text = facts.flexible ? "\u2699 flexible" : "\u2699 rigid";
        next(text_width(text) + spacing);
        dimmed_label(ctx, text,
                     facts.flexible ? "Sub-assembly: child mates solve with the parent"
                                    : "Sub-assembly (rigid): its parts move as one unit");
    }
    if (facts.unsaved_badge) {
        next(text_width(facts.unsaved_badge->text));
        tinted_label(ctx, facts.unsaved_badge->text, sketch_status_color(kMutedColour, dark),
                     facts.unsaved_badge->hover);
    }
    if (facts.load_error) {
        next(text_width("\u26a0"));
        tinted_label(ctx, "\u26a0", sketch_status_color(kWarningColour, dark),
                     fmt::format("{}\n{}", facts.path_text, *facts.load_error));
    }
}

void component_mates_section(UiContext& ctx, AssemblyContext context, const ComponentId& id) {
    const std::vector<ComponentMateRow> rows = component_mate_rows(context.session, id);
    // The remembered open state belongs to the component, not to the count in the title.
    const std::string title = fmt::format("Mates ({})###assembly_component_mates{}", rows.size(), id.to_string());
    if (!section_tree_node(ctx, title, false)) return;
    for (const ComponentMateRow& row : rows) {
        ImGui::PushID(row.mate.to_string().c_str());
        mate_row_detail(ctx, context, row.mate, row.suppressed, row.title, row.sides, row.full);
        ImGui::PopID();
    }
    if (rows.empty()) dimmed_label(ctx, "No mates");
    ImGui::TreePop();
}

void component_tree(UiContext& ctx, AppState& app) {
    // Gathered before anything is drawn, so that edits made by a row do not disturb the walk.
    const std::vector<ComponentRowFacts> all = component_tree_facts(app);
    const std::uint64_t revision = app.active_session().assembly_history().current_revision;
    const bool dark = is_dark_style(ctx);
    for (const ComponentRowFacts& gathered : all) {
        const ComponentId id = gathered.id;
        // An earlier row's action (a delete, an undo) may have changed this one or taken it away.
        const std::optional<ComponentRowFacts> facts =
            app.active_session().assembly_history().current_revision == revision
                ? std::optional<ComponentRowFacts>(gathered)
                : component_row_facts(app, id);
        if (!facts) continue;
        push_component_id("assembly_component_node", id);
        const ImGuiID node_id = ImGui::GetID("##node");
        const bool was_open = ImGui::GetStateStorage()->GetInt(node_id, 0) != 0;
        if (ctx.access().take_request(node_id, AccessAction::Click)) ImGui::SetNextItemOpen(!was_open);
        if (facts->selected) {
            // The row's highlight: the accent at alpha 46 across the panel, behind the header.
            const Color32 accent = sketch_status_color(kAccentColour, dark);
            const ImVec2 at = ImGui::GetCursorScreenPos();
            const float height = ImGui::GetFrameHeight();
            const float width = ImGui::GetContentRegionAvail().x;
            ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + width, at.y + height),
                                                      IM_COL32(accent.r, accent.g, accent.b, 46));
        }
        const bool open =
            ImGui::TreeNodeEx("##node", ImGuiTreeNodeFlags_AllowItemOverlap | ImGuiTreeNodeFlags_FramePadding);
        const Response toggle = last_item_response(ctx, true);
        record_drawn_widget(ctx, toggle.id, toggle.rect);
        if (label_mates_disclosure_node(ctx, node_id, open, facts->label))
            ctx.access().node(node_id, current_window_id()).bounds = AccessBounds::from(toggle.rect);
        ImGui::SameLine();
        ImGui::BeginGroup();
        component_row(ctx, app, *facts);
        ImGui::EndGroup();
        if (open) {
            component_mates_section(ctx, AssemblyContext{app}, id);
            ImGui::TreePop();
        }
        pop_component_id();
        if (facts->load_error) {
            // A sentence naming the component and its file: wrapped at the panel's edge.
            ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
            wrapped_label(ctx, component_load_error_line(*facts));
            ImGui::PopStyleColor();
        }
    }
}

}  // namespace cad::ui
