// The title-block editor in frames:
// - on a Legacy sheet all eleven rows, the ones its title block prints printed where the sheet
//   prints them, the others marked as printing on the Engineering presentation only, and the
//   note naming them; an unprinted text is edited and kept;
// - on an Engineering sheet without a snapshot: the eleven captions in order, each with a text box, "$PRP:Title" shown
//   and edited as plain text, no link rows, buttons or footer;
// - with an empty snapshot: a link button per row and the footer with its hover text; a linked
//   field shows "(not set in the model)", "Linked" and its override button instead of a box;
// - "$PRP:" alone is linked (to the empty name), "$PRP" is literal; a linked value shows the
//   snapshot's value;
// - overriding a missing property leaves the field empty; overriding a present one copies it;
//   linking discards the typed text;
// - the presentation style renames rows 1 and 10 and the button texts made from them, never the
//   fields edited; the scale text is never shown or changed;
// - in the sheet properties the editor is the body of the "Title block" section, closed at first.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "drawing/drawing_sheets.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/drawing_sheet_properties.h"
#include "ui/drawing/drawing_title_block_editor.h"
#include "ui/kit/test_context.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

struct TitleBlockEditorFrame : ::testing::Test {
    void frame(bool engineering = false) {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(360, 1400));
            ImGui::Begin("title block");
            title_block_editor(ctx, state.active_session(), engineering);
            ImGui::End();
        });
    }
    std::vector<std::string> labels_of(AccessRole role) {
        std::vector<std::string> out;
        for (const AccessNode& n : ui.access().nodes())
            if (n.role == role) out.push_back(n.label);
        return out;
    }
    std::vector<const AccessNode*> text_boxes() {
        std::vector<const AccessNode*> out;
        for (const AccessNode& n : ui.access().nodes())
            if (n.role == AccessRole::TextInput || n.role == AccessRole::MultilineTextInput) out.push_back(&n);
        return out;
    }
    const AccessNode* text_box(std::string_view caption) {
        for (const AccessNode* n : text_boxes())
            if (n->label == caption) return n;
        return nullptr;
    }
    bool has_label(std::string_view text) {
        const auto all = labels_of(AccessRole::Label);
        return std::ranges::find(all, text) != all.end();
    }
    void click(std::string_view button) {
        ASSERT_TRUE(ui.request_click(button)) << button;
        frame(engineering_);
    }
    TitleBlock& block() { return drawing_mode_state(state.active_session()).working.title_block; }

    TestUi ui;
    AppState state;
    bool engineering_ = false;
};

const std::vector<std::string> kEngineeringCaptions = {
    "Title",  "Drawing number",         "Description", "Revision", "Material", "Finish", "Tolerances", "General notes",
    "Author", "Project / organization", "Date",
};

TEST_F(TitleBlockEditorFrame, ALegacySheetOffersEveryFieldAndMarksTheOnesItDoesNotPrint) {
    // Every field its own text, so that each can be looked for in the printed title block.
    for (const TitleBlockFieldRow& row : kTitleBlockFieldRows) block().*row.field = std::string(row.key) + "-text";
    block().scale = "1:2";
    frame();
    const std::string note = legacy_unprinted_fields_note();
    EXPECT_EQ(note,
              "Drawing number, Description, Revision, Material, Finish, Tolerances and General notes print only on "
              "the Engineering presentation (Sheet presentation below).");
    const std::string mark(kEngineeringOnlyMark);
    EXPECT_EQ(labels_of(AccessRole::Label),
              (std::vector<std::string>{"Part / assembly", "Drawing number", mark, "Description", mark, "Revision",
                                        mark, "Material", mark, "Finish", mark, "Tolerances", mark, "General notes",
                                        mark, "Author", "Project", "Date", note}));

    // Every text is offered; the mark is beside exactly those the sheet does not print.
    DrawingSheet sheet;
    sheet.layers.push_back({"VISIBLE", {drawing_entity::Line{{0, 0}, {100, 60}}}});
    const Layer printed = title_block_layer(sheet, block(), 1.0);
    std::vector<std::string> texts;
    for (const DrawingEntity& e : printed.entities)
        if (const auto* text = std::get_if<drawing_entity::Text>(&e)) texts.push_back(text->value);
    const auto prints = [&](const std::string& value) { return std::ranges::find(texts, value) != texts.end(); };
    for (const TitleBlockFieldRow& row : kTitleBlockFieldRows) {
        const std::string& value = block().*row.field;
        const AccessNode* box = text_box(title_block_caption(row, false));
        ASSERT_NE(box, nullptr) << row.key;
        EXPECT_EQ(box->value, value) << row.key;
        EXPECT_EQ(prints(value), legacy_sheet_prints(row)) << row.key;
    }
    EXPECT_EQ(text_boxes().size(), 11u);
    EXPECT_TRUE(prints("1:2")) << "the scale prints without a row of its own";

    // An unprinted text is edited like any other and kept for the Engineering sheet.
    ui.access().push_request({text_box("Author")->id, AccessAction::SetValue, std::string("J. Doe")});
    ui.access().push_request({text_box("Drawing number")->id, AccessAction::SetValue, std::string("DWG-9")});
    frame();
    EXPECT_EQ(block().author, "J. Doe");
    EXPECT_EQ(block().drawing_number, "DWG-9");
    EXPECT_EQ(block().general_notes, "GeneralNotes-text");
    frame(true);
    EXPECT_EQ(text_boxes().size(), 11u);
    EXPECT_FALSE(has_label(note)) << "the Engineering sheet prints every field";
    EXPECT_FALSE(has_label(mark));
}

TEST_F(TitleBlockEditorFrame, WithoutASnapshotEveryFieldIsPlainText) {
    block().part = "$PRP:Title";
    block().scale = "2:1";
    frame(true);
    EXPECT_EQ(labels_of(AccessRole::Label), kEngineeringCaptions);
    const auto boxes = text_boxes();
    ASSERT_EQ(boxes.size(), 11u);
    EXPECT_EQ(boxes[0]->value, "$PRP:Title");
    EXPECT_EQ(boxes[6]->role, AccessRole::MultilineTextInput);
    EXPECT_EQ(boxes[7]->role, AccessRole::MultilineTextInput);
    EXPECT_EQ(boxes[7]->description, "Each line is a numbered note on the drawing.");
    EXPECT_TRUE(labels_of(AccessRole::Button).empty()) << "no link or override buttons";

    // Typing edits the string itself, prefix or not.
    ui.access().push_request({boxes[0]->id, AccessAction::SetValue, std::string("$PRP:Titl")});
    ui.access().push_request({text_box("General notes")->id, AccessAction::SetValue, std::string("DEBURR\nPAINT")});
    frame(true);
    EXPECT_EQ(block().part, "$PRP:Titl");
    EXPECT_EQ(block().general_notes, "DEBURR\nPAINT");
    EXPECT_EQ(block().scale, "2:1");
}

TEST_F(TitleBlockEditorFrame, AnEmptySnapshotOffersLinksAndShowsMissingValues) {
    drawing_mode_state(state.active_session()).working.source_properties.emplace();
    block().drawing_number = "D-100";
    engineering_ = true;
    frame(true);
    const auto buttons = labels_of(AccessRole::Button);
    ASSERT_EQ(buttons.size(), 11u);
    EXPECT_EQ(buttons[0], "Link Title");
    EXPECT_EQ(buttons[1], "Link Drawing number");
    const AccessNode* footer = ui.access().find_by_label(kTitleBlockFooter);
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->description, kTitleBlockFooterHover);
    EXPECT_EQ(text_boxes().size(), 11u);

    click("Link Drawing number");
    EXPECT_EQ(block().drawing_number, "$PRP:PartNo") << "the typed number is discarded";
    frame(true);
    EXPECT_TRUE(has_label("(not set in the model)"));
    EXPECT_TRUE(has_label("Linked"));
    EXPECT_EQ(text_box("Drawing number"), nullptr);
    EXPECT_NE(ui.access().find_by_label("Override Drawing number"), nullptr);
    EXPECT_EQ(ui.access().find_by_label("Link Drawing number"), nullptr);

    // Overriding a missing property gives an empty field, never the placeholder.
    click("Override Drawing number");
    EXPECT_EQ(block().drawing_number, "");
    frame(true);
    ASSERT_NE(text_box("Drawing number"), nullptr);
    EXPECT_FALSE(has_label("Linked"));
}

TEST_F(TitleBlockEditorFrame, WhatCountsAsALinkAndWhatAnOverrideCopies) {
    drawing_mode_state(state.active_session()).working.source_properties =
        std::map<std::string, std::string>{{"Material", "Steel"}};
    block().material = "$PRP:Material";
    block().finish = "$PRP";
    block().revision = "$PRP:";
    engineering_ = true;
    frame(true);
    EXPECT_TRUE(has_label("Steel"));
    ASSERT_NE(text_box("Finish"), nullptr);
    EXPECT_EQ(text_box("Finish")->value, "$PRP");
    EXPECT_EQ(text_box("Revision"), nullptr) << "the empty name is still a link";
    EXPECT_TRUE(has_label("(not set in the model)"));
    EXPECT_EQ(labels_of(AccessRole::Button).size(), 11u);

    click("Override Material");
    EXPECT_EQ(block().material, "Steel");
    click("Override Revision");
    EXPECT_EQ(block().revision, "");
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.source_properties->size(), 1u);
}

TEST_F(TitleBlockEditorFrame, TheStyleRenamesTwoRowsButEditsTheSameFields) {
    drawing_mode_state(state.active_session()).working.source_properties.emplace();
    block().part = "BRACKET";
    block().project = "ACME";
    block().scale = "1:2";
    engineering_ = true;
    frame(true);
    const std::vector<std::string>& engineering = kEngineeringCaptions;
    std::vector<std::string> shown = labels_of(AccessRole::Label);
    ASSERT_EQ(shown.size(), 12u) << "eleven captions and the footer";
    shown.pop_back();
    EXPECT_EQ(shown, engineering);
    EXPECT_EQ(text_box("Title")->value, "BRACKET");

    click("Link Project / organization");
    EXPECT_EQ(block().project, "$PRP:Project");
    click("Link Title");
    EXPECT_EQ(block().part, "$PRP:Title");
    frame(true);
    EXPECT_NE(ui.access().find_by_label("Override Title"), nullptr);
    EXPECT_EQ(block().scale, "1:2");

    // Legacy names the same two fields by their other captions.
    engineering_ = false;
    frame(false);
    click("Override Part / assembly");
    EXPECT_EQ(block().part, "");
    EXPECT_EQ(block().project, "$PRP:Project");
}

TEST_F(TitleBlockEditorFrame, TheSheetPropertiesHoldItInAClosedSection) {
    const auto sheet_properties = [&] {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(360, 1400));
            ImGui::Begin("properties");
            drawing_sheet_properties(ctx, state.active_session(), true);
            ImGui::End();
        });
    };
    sheet_properties();
    EXPECT_EQ(text_box("Drawing number"), nullptr);
    ASSERT_TRUE(ui.request_click("Title block"));
    sheet_properties();
    sheet_properties();
    ASSERT_NE(text_box("Drawing number"), nullptr);
    EXPECT_NE(text_box("Title"), nullptr) << "the panel passes its engineering flag on";
}

}  // namespace
}  // namespace cad::ui
