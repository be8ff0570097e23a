/*
 * Draws the mates of an assembly as rows with suppress, delete, flip and edit controls, below a
 * toolbar, the lines of the last solve and the mate editor while it is open. Row texts come from
 * an index in the tab state, rebuilt when its key differs or a component is being moved. The list
 * brings that index up to date before it draws rows, and the flip refusal is then read from it.
 * Clicks run commands that may change the mates mid-frame, so the rows are drawn from a shared
 * snapshot.
 */
#include "ui/assembly/mates_list.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "document/undo.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/core/assembly_panel_sections.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/assembly/mate_texts.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/page_rows.h"
#include "ui/sketch/relations_panel_widgets.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {

namespace {

constexpr std::string_view kEllipsis = "…";

// Components offering 3 and 5 entities give 8; the index key compares this total, not the entities
// themselves.
std::size_t candidate_count(const DocumentSession& session) {
    std::size_t n = 0;
    for (const auto& [component, entities] : assembly_tab_state(session).mate_candidates) n += entities.size();
    return n;
}

// Gathers what the row texts are taken to depend on. A new input to mate_row_text needs a field
// here too, or the rows keep showing the old text until something else changes the key.
MatesIndexKey index_key(const DocumentSession& session) {
    MatesIndexKey key;
    key.session = session.id;
    key.revision = session.assembly_history().current_revision;
    key.change_counter = session.assembly_history().change_counter;
    key.components = session.assembly().components.size();
    key.candidates = candidate_count(session);
    key.mates.reserve(session.assembly().mates.size());
    for (const MateDef& mate : session.assembly().mates) key.mates.emplace_back(mate.id, mate.suppressed);
    // Without a report both lists stay as the key was made, so the arrival of a first report that
    // names mates also changes the key.
    if (assembly_tab_state(session).mate_solve_report) {
        key.skipped = assembly_tab_state(session).mate_solve_report->unresolved_ids;
        key.at_limit = assembly_tab_state(session).mate_solve_report->at_limit_mate_names;
    }
    return key;
}

// Components are moved without an undo step while they are dragged; the limit texts show the
// current value, so the index is not kept across those frames.
bool components_in_motion(const DocumentSession& session) {
    const ComponentDragSession& drag = assembly_tab_state(session).component_drag;
    return drag.move_handle || drag.active_body_drag || drag.smart_mate_drag || drag.pending_component_move;
}

// Wrapped at the panel's edge: a line naming several mates is longer than the panel is wide.
void coloured_label(UiContext& ctx, std::string_view text, MateLineColour colour) {
    // The enumerator's number is passed on as a sketch status code, so the values of
    // MateLineColour must stay in step with what sketch_status_color expects.
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(to_imgui_color(
                                             sketch_status_color(static_cast<std::uint8_t>(colour), ctx.dark_mode()))));
    wrapped_label(ctx, text);
    ImGui::PopStyleColor();
}

// A label with a hover text that also names it to assistive tools by its whole text.
Response label_with_hover(UiContext& ctx, std::string_view text, std::string_view hover) {
    const Response r = label(ctx, text);
    widget_hover_text(ctx, r, std::string(hover));
    return r;
}

}  // namespace

// ---- what the list shows ------------------------------------------------------------------------

std::vector<MateSolveLine> mate_solve_lines(const DocumentSession& session) {
    // The outcome comes first, then the skipped mates, then those at a limit: one to three lines
    // with a report, none before the first solve.
    std::vector<MateSolveLine> lines;
    if (!assembly_tab_state(session).mate_solve_report) return lines;
    const AssemblySolveReport& report = *assembly_tab_state(session).mate_solve_report;
    std::visit(
        [&](const auto& outcome) {
            using O = std::decay_t<decltype(outcome)>;
            // The last branch takes every outcome not named above it, so a new alternative of the
            // variant would be shown as inconsistent until it gets a branch of its own.
            if constexpr (std::is_same_v<O, solve_outcome::NothingSolvable>)
                lines.push_back({"No active mates.", MateLineColour::Grey});
            else if constexpr (std::is_same_v<O, solve_outcome::UnderConstrained>)
                lines.push_back({fmt::format("Solved — {} DOF remain", outcome.remaining_dof), MateLineColour::Green});
            else if constexpr (std::is_same_v<O, solve_outcome::FullyConstrained>)
                lines.push_back({"Solved — fully constrained", MateLineColour::Green});
            else lines.push_back({"Inconsistent: " + mate_name_list(report.failing_mate_names), MateLineColour::Red});
        },
        report.outcome);
    if (!report.unresolved_names.empty())
        lines.push_back({fmt::format("Skipped: {} (entity unavailable)", mate_name_list(report.unresolved_names)),
                         MateLineColour::Amber});
    if (!report.at_limit_mate_names.empty())
        lines.push_back({"At limit: " + mate_name_list(report.at_limit_mate_names), MateLineColour::Violet});
    return lines;
}

MateRowText mate_row_text(const MateTextIndex& texts, const MateDef& mate) {
    const DocumentSession& state = texts.state();
    MateRowText row;
    row.id = mate.id;
    row.suppressed = mate.suppressed;
    row.a = mate.a.first;
    row.b = mate.b.first;
    row.name = mate_name_text(texts, mate.id, mate.name, mate.suppressed);
    row.kind = mate_kind_limits_text(texts, mate);
    row.title = fmt::format("{} — {}", row.name, row.kind);
    row.sides =
        fmt::format("{} ↔ {}", mate_side_text(texts, mate.kind, mate.a), mate_side_text(texts, mate.kind, mate.b));
    row.full = fmt::format("{}: {}", row.title, row.sides);
    // The session is const here: this asks whether the mate can be flipped and keeps the refusal
    // text. No value means that it can, and the Flip button is then enabled.
    row.flip_refusal = flip_mate_direction(state, mate.id);
    return row;
}

// Returns the tab's own index, rebuilt in place when stale. A later call may replace the rows, so
// whoever needs them across commands must hold the shared pointer, not just the reference.
const MatesIndex& mates_index(DocumentSession& session) {
    MatesIndex& index = assembly_tab_state(session).assembly_panel_state.mates_index;
    MatesIndexKey key = index_key(session);
    if (index.built && !components_in_motion(session) && index.key == key) return index;
    index.key = std::move(key);
    index.by_component.clear();
    index.by_mate.clear();
    // Filled as a new vector rather than by clearing the old one, because a list being drawn may
    // still hold the previous rows.
    auto rows = std::make_shared<std::vector<MateRowText>>();
    rows->reserve(session.assembly().mates.size());
    // One text index for the whole rebuild: component names and candidates are looked up once.
    const MateTextIndex texts(session);
    for (const MateDef& mate : session.assembly().mates) {
        // Both maps store this position in the rows, so they are valid only together with the
        // vector built in the same pass.
        const std::size_t at = rows->size();
        rows->push_back(mate_row_text(texts, mate));
        index.by_mate.emplace(mate.id, at);
        index.by_component[mate.a.first].push_back(at);
        // A mate between two faces of one component is listed once for it.
        if (mate.b.first != mate.a.first) index.by_component[mate.b.first].push_back(at);
    }
    index.rows = std::move(rows);
    index.built = true;
    ++index.builds;
    return index;
}

// The pointers lead into the index's current rows and hold no ownership: use them before anything
// can rebuild the index. A component without mates gives an empty list.
std::vector<const MateRowText*> component_mate_row_texts(DocumentSession& session, const ComponentId& component) {
    const MatesIndex& index = mates_index(session);
    std::vector<const MateRowText*> out;
    const auto it = index.by_component.find(component);
    if (it == index.by_component.end()) return out;
    out.reserve(it->second.size());
    for (std::size_t i : it->second) out.push_back(&(*index.rows)[i]);
    return out;
}

// ---- text layout ---------------------------------------------------------------------------------

std::string elided_text_at(std::string_view text, int rows, float width) {
    // Wraps the text into at most the given number of rows, joined by newlines, and ends the last
    // one with an ellipsis if text is left over. It measures with the current ImGui font, so it
    // needs a running frame.
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    const float wrap = std::max(width, 1.0f);
    std::string out;
    const char* begin = text.data();
    const char* const end = text.data() + text.size();
    for (int row = 0; row < rows && begin < end; ++row) {
        const char* newline = std::find(begin, end, '\n');
        // ImGui wants a scale here, not a size, hence the division. The search stops at the next
        // newline, so each pass lays out one row.
        const char* line_end = font->CalcWordWrapPositionA(size / font->FontSize, begin, newline, wrap);
        // A single character wider than the width still takes a line of its own.
        if (line_end == begin) line_end = begin + std::max(1, ImTextCountUtf8BytesFromChar(begin, end));
        // On a blank line the step above has moved past the newline; this brings the end back to
        // it, and the row comes out empty.
        line_end = std::min(line_end, newline);
        const char* next = line_end;
        // Skips the blanks at the break but at most one newline, so that the blank line in
        // "a\n\nb" survives as a row of its own.
        while (next < end && (*next == ' ' || *next == '\n')) {
            const bool was_newline = *next == '\n';
            ++next;
            if (was_newline) break;
        }
        std::string line(begin, line_end);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // Tested after the blanks are skipped, so trailing spaces alone do not bring an ellipsis.
        if (row + 1 == rows && next < end) {
            // Cut the last row until it fits with the ellipsis.
            auto fits = [&](const std::string& s) {
                return font->CalcTextSizeA(size, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x <= wrap;
            };
            std::string cut = line + std::string(kEllipsis);
            // Stops at an empty line at the latest, so a very narrow width leaves just the
            // ellipsis, even if that does not fit.
            while (!line.empty() && !fits(cut)) {
                // Drop one whole UTF-8 character.
                std::size_t n = line.size() - 1;
                while (n > 0 && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80) --n;
                // Here n is the first byte of the last character. For "a↔", 4 bytes long, it goes
                // from 3 back to 1 and "a" remains.
                line.resize(n);
                while (!line.empty() && line.back() == ' ') line.pop_back();
                cut = line + std::string(kEllipsis);
            }
            if (!out.empty()) out += '\n';
            out += cut;
            return out;
        }
        if (!out.empty()) out += '\n';
        out += line;
        begin = next;
    }
    return out;
}

std::string elided_text(UiContext&, std::string_view text, int rows) {
    return elided_text_at(text, rows, ImGui::GetContentRegionAvail().x);
}

Response mate_text_block(UiContext& ctx, std::string_view short_text, std::string_view full) {
    return label_with_hover(ctx, elided_text(ctx, short_text, 2), full);
}

// Must follow the buttons drawn by mate_row_actions, labels included. The three spacings are the
// gap after the row's text and the two between the buttons.
float mate_row_buttons_width(UiContext&) {
    const ImGuiStyle& style = ImGui::GetStyle();
    float width = 0.0f;
    for (const char* text : {"Edit", "Flip", "Delete"})
        width += ImGui::CalcTextSize(text).x + 2.0f * style.FramePadding.x;
    return width + 3.0f * style.ItemSpacing.x;
}

// ---- one row -------------------------------------------------------------------------------------

std::string_view mate_edit_block_reason(const DocumentSession& session, const MateId& mate, bool suppressed) {
    // An empty result means that the mate may be edited; otherwise the text becomes the hover of
    // the disabled button.
    if (suppressed) return "Unsuppress this mate before editing it";
    const MateEditorState& editor = assembly_tab_state(session).mate_editor;
    if (editor.open && editor.editing && editor.edited_mate == mate) return "This mate is already being edited";
    return {};
}

namespace {

// The refusal kept in the mates index; the index is brought up to date once a frame by the panel
// before any row is drawn, so a row does not check it again. A mate it does not know yet (added
// by a click earlier in this frame) is asked about directly.
std::optional<std::string> flip_refusal(const DocumentSession& session, const MateId& mate) {
    const MatesIndex& index = assembly_tab_state(session).assembly_panel_state.mates_index;
    if (index.built) {
        const auto it = index.by_mate.find(mate);
        // The range and id tests keep a position that no longer matches from giving another mate's
        // refusal; the direct question below answers instead.
        if (it != index.by_mate.end() && it->second < index.rows->size() && (*index.rows)[it->second].id == mate)
            return (*index.rows)[it->second].flip_refusal;
    }
    return flip_mate_direction(session, mate);
}

}  // namespace

std::string mate_button_name(std::string_view action, std::string_view mate) {
    return fmt::format("{} mate: {}", action, mate);
}

void mate_row_actions(UiContext& ctx, AssemblyContext context, const MateId& mate, bool suppressed) {
    // Every row shows the same three words; each button is named to assistive tools by its mate
    // too, so that one row's can be told from another's.
    const MateDef* def = find_mate(context.session.assembly(), mate);
    // Copied, because the pointer leads into the assembly's mates and a click on Flip may change
    // them before the Edit button is named.
    const std::string name = def ? def->name : std::string();
    const auto named = [&](const Response& r, std::string_view action) {
        if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr)
            n->label = mate_button_name(action, name);
        return r;
    };
    if (named(button(ctx, "Delete"), "Delete").clicked) {
        const DeleteTarget target{DeleteTargetKind::Mate, mate.bytes()};
        context.propose_delete(std::span<const DeleteTarget>(&target, 1));
    }
    ImGui::SameLine();
    const std::optional<std::string> refusal = flip_refusal(context.session, mate);
    if (named(
            button_with_hover(ctx, "Flip", !refusal,
                              refusal ? std::string_view(*refusal)
                                      : std::string_view("Reverse this mate's direction and re-solve (one undo step)")),
            "Flip")
            .clicked)
        flip_mate_command(context, mate);
    ImGui::SameLine();
    const std::string_view edit_refusal = mate_edit_block_reason(context.session, mate, suppressed);
    // The command runs only on a click, and the status text is set only if it reports success.
    if (named(button_with_hover(ctx, "Edit", edit_refusal.empty(), edit_refusal), "Edit").clicked &&
        edit_existing_mate(context, mate)) {
        // Looked up afresh, since the commands run above may have left the earlier pointer stale.
        if (const MateDef* edited = find_mate(context.session.assembly(), mate))
            context.status_text = "Editing " + edited->name;
    }
}

bool mate_row_line(UiContext& ctx, AssemblyContext context, const MateId& mate, bool suppressed, std::string_view text,
                   std::string_view description) {
    bool ticked = suppressed;
    const Response check = checkbox(ctx, "##suppressed", ticked);
    widget_hover_text(ctx, check, suppressed ? "Unsuppress this mate" : "Suppress this mate (excluded from the solve)",
                      description);
    if (check.changed) suppress_mate(context, mate, ticked);
    ImGui::SameLine();
    const float needed =
        ImGui::CalcTextSize(text.data(), text.data() + text.size()).x + 8.0f + mate_row_buttons_width(ctx);
    // Measured after the checkbox. A text of 120 and buttons of 110 need 120 + 8 + 110 = 238, so
    // with 230 left the text is dropped and false tells the caller to show it elsewhere.
    const bool shown = ImGui::GetContentRegionAvail().x >= needed;
    if (shown) {
        label_with_hover(ctx, text, description);
        ImGui::SameLine();
    }
    // Passes the new tick rather than the old state, so Edit is already blocked in the frame in
    // which the mate is suppressed.
    mate_row_actions(ctx, context, mate, ticked);
    return shown;
}

void mate_row_detail(UiContext& ctx, AssemblyContext context, const MateId& mate, bool suppressed,
                     std::string_view title, std::string_view sides, std::string_view full) {
    const UuidBytes bytes = mate.bytes();
    // The rows use the same widget labels, which ImGui would take for the same widgets without
    // this scope. The id is given by its two ends because its raw bytes may contain a zero. Each
    // push needs the PopID at the end.
    ImGui::PushID(reinterpret_cast<const char*>(bytes.data()),
                  reinterpret_cast<const char*>(bytes.data() + bytes.size()));
    label_with_hover(ctx, elided_text(ctx, title, 1), full);
    const bool sides_shown = mate_row_line(ctx, context, mate, suppressed, sides, full);
    if (!sides_shown) {
        // Remembered per mate, so a row keeps its open body when the list around it changes.
        const std::string id = fmt::format("Sides##assembly_mate_row_detail{}", mate.to_string());
        if (section_tree_node(ctx, id, false)) {
            mate_text_block(ctx, sides, full);
            ImGui::TreePop();
        }
    }
    ImGui::PopID();
}

// ---- the list ------------------------------------------------------------------------------------

void mate_list_toolbar(UiContext& ctx, AssemblyContext context) {
    // The box writes straight into the tab state, so the choice is kept per tab.
    checkbox(ctx, "Solve after edit", assembly_tab_state(context.session).solve_after_edit);
    ImGui::SameLine();
    if (button(ctx, "Add Mate…").clicked) cmd_begin_mate(context);
}

void mates_list(UiContext& ctx, AssemblyContext context) {
    mate_list_toolbar(ctx, context);
    for (const MateSolveLine& line : mate_solve_lines(context.session)) coloured_label(ctx, line.text, line.colour);
    if (assembly_tab_state(context.session).mate_editor.open) {
        mate_editor(ctx, context);
        spaced_separator(6.0f);
    }
    // A row's buttons may change the mates; the rows drawn this frame stay those of its start.
    const std::shared_ptr<const std::vector<MateRowText>> rows = mates_index(context.session).rows;
    // Each row refers into the snapshot held above, so its texts stay valid even if a click leads
    // to a rebuilt index. A mate deleted by a click can still be drawn until the next frame.
    for (const MateRowText& row : *rows)
        mate_row_detail(ctx, context, row.id, row.suppressed, row.title, row.sides, row.full);
    if (rows->empty()) weak_label(ctx, "No mates yet.\nAdd Mate… to constrain components.");
}

}  // namespace cad::ui
