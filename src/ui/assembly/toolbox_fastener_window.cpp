// The "Toolbox Fastener" window body (toolbox_fastener_window.h).
#include "ui/assembly/toolbox_fastener_window.h"

#include <imgui.h>

#include <array>
#include <cmath>
#include <string>

#include "cad_core/units.h"
#include "ui/assembly/assembly_fields.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/kit/context.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

namespace {

constexpr std::array<FastenerKind, 3> kKinds{FastenerKind::Bolt, FastenerKind::Nut, FastenerKind::Washer};
constexpr std::array<FastenerSize, kFastenerSizeCount> kSizes{FastenerSize::M3, FastenerSize::M4, FastenerSize::M5,
                                                              FastenerSize::M6, FastenerSize::M8, FastenerSize::M10,
                                                              FastenerSize::M12};

// A drop-down of `choices` showing `value`'s name; a pick sets `value`.
template <class T, std::size_t N, class Name>
void choice_row(UiContext& ctx, std::string_view row_label, std::string_view salt, T& value,
                const std::array<T, N>& choices, Name name) {
    // The width belongs to the panel's window, which is current again once the list is closed.
    ImGui::PushItemWidth(120);
    if (labelled_combo_begin(ctx, row_label, salt, name(value))) {
        for (const T choice : choices) {
            if (selectable(ctx, name(choice), choice == value).clicked) value = choice;
        }
        combo_end();
    }
    ImGui::PopItemWidth();
}

}  // namespace

void cmd_open_toolbox_fastener(DocumentSession& session) {
    if (session.editor_mode != EditorMode::Assembly) return;
    assembly_tab_state(session).assembly_windows_state.fastener_window.open = true;
}

void toolbox_fastener_window(AssemblyContext context, UiContext& ctx) {
    ToolboxFastenerWindow& window = assembly_tab_state(context.session).assembly_windows_state.fastener_window;
    FastenerSpec& fastener = window.fastener;
    choice_row(ctx, "Type", "toolbox-fastener-kind", fastener.kind, kKinds, fastener_kind_name);
    choice_row(ctx, "Size", "toolbox-fastener-size", fastener.size, kSizes, fastener_size_name);
    const std::uint64_t fields_mark = ctx.field_refusals().mark();
    if (fastener.kind == FastenerKind::Bolt) {
        // The field shows and takes the display unit; the fastener keeps millimetres. No range of
        // its own: the generator refuses lengths that are not positive and says so. Named by its
        // caption rather than by a word inside its value.
        assembly_field(ctx, "Length", fastener.length_mm,
                       AssemblyField{.units = context.session.part.units, .drag_speed = 0.5f, .width = 160});
    }
    // A length the field refused leaves the one from before it, which the user no longer sees.
    const std::optional<std::string> refusal = field_refusal_since(ctx, fields_mark);
    const Response insert = refusal ? button_with_hover(ctx, "Insert", false, *refusal) : button(ctx, "Insert");
    if (insert.clicked && !refusal) insert_toolbox_fastener(context);
    ImGui::SameLine();
    if (button(ctx, "Cancel").clicked) window.open = false;
}

}  // namespace cad::ui
