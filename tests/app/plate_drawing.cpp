/*
 * Drives an app state without a window through the steps a user would take: open the saved plate,
 * let its rebuild settle, run New Drawing, write the sheet to disk. The thickness change goes
 * around the app instead, loading the part file, editing its extrusion and saving over the same
 * path. It leaves the drawing file alone.
 */
#include "plate_drawing.h"
#include "ui/state/session_summaries.h"

#include <gtest/gtest.h>

#include <optional>
#include <variant>

#include "file_io/part_file.h"
#include "support/holed_plate.h"
#include "support/rebuilt_block.h"
#include "ui/commands/command_executor.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/app_state.h"

namespace cad::test {

PlateDrawing saved_plate_drawing(const std::filesystem::path& dir) {
    PlateDrawing out{saved_holed_plate(dir), dir / "plate.caddraw", {}};
    // Without a window the drawing is made at once, as the command makes it beside the frames.
    std::optional<ui::AppState> state(ui::new_app_state(occt_services(), (dir / "fixture-appdata").string()));
    ui::open_document_file(*state, out.part, false);
    EXPECT_TRUE(settle(*state)) << "the plate's rebuild did not settle";
    // Taken before New Drawing runs, while the plate is still the document just opened.
    out.part_name = ui::active_document_title(state->active_session());
    ui::execute_app_command(*state, ui::AppCommand(ui::CommandKind::NewDrawing));
    EXPECT_TRUE(state->status_text.starts_with("Drawing sheet ready at 1:")) << state->status_text;
    auto saved = ui::write_document_to_path(*state, out.drawing);
    EXPECT_TRUE(saved) << (saved ? "" : saved.error().to_string());
    return out;
}

void save_plate_thickness(const std::filesystem::path& part, double thickness) {
    auto plate = load_part_file(part);
    ASSERT_TRUE(plate) << plate.error().to_string();
    bool changed = false;
    for (FeatureNode& node : plate->features) {
        // The name alone is not enough: the node must also hold an ExtrudeBoss. Otherwise
        // `changed` stays false and the assertion returns before the file is written.
        if (node.name != "Extrude1") continue;
        if (auto* boss = std::get_if<ExtrudeBoss>(&node.def)) {
            boss->distance = thickness;
            changed = true;
        }
    }
    ASSERT_TRUE(changed) << "no Extrude1 in " << part;
    auto saved = save_part_file(*plate, part);
    ASSERT_TRUE(saved) << saved.error().to_string();
}

}  // namespace cad::test
