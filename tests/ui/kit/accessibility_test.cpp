/*
 * Runs widgets and node writers inside TestUi frames and checks what they leave in the
 * accessibility table: names, roles, descriptions, states, actions and events. A widget call
 * registers a node under its id, and a writer or describe_widget called later in the same frame
 * refines it. Input goes the other way: a request is queued between frames and consumed while the
 * next frame is drawn. Interactive tests therefore draw a body once to create its nodes, post a
 * request by label, and draw the same body again to see the effect.
 */
#include "ui/kit/access_writers.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/test_context.h"
#include "ui/kit/widgets.h"

#include <imgui.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace cad::ui {
namespace {

// Base id for the writers called below; each node is later looked up at its offset from this
// value.
constexpr WidgetId kId = 0x1234;

// Every writer, called once; each returns whether it wrote.
std::vector<std::pair<const char*, bool>> call_every_writer(UiContext& ctx) {
    // Four different numbers, so that a mixed-up edge would show when the bounds are compared.
    const Rect r{{1, 2}, {3, 4}};
    // Each writer needs an id of its own, because two writers sharing one would fill the same node
    // and the expected count of 12 would not be reached. The gaps in the offsets have no effect.
    return {
        {"describe_labelled_combo_node", describe_labelled_combo_node(ctx, kId, "Mate type", "Coincident")},
        {"label_reselect_edge_node", label_reselect_edge_node(ctx, kId + 1, "Line3", "abc")},
        {"label_dimension_value_node", label_dimension_value_node(ctx, kId + 2)},
        {"label_assembly_configuration_node", label_assembly_configuration_node(ctx, kId + 6, std::nullopt)},
        {"label_new_configuration_name_node", label_new_configuration_name_node(ctx, kId + 7)},
        {"label_named_view_name_node", label_named_view_name_node(ctx, kId + 8)},
        {"describe_hover_node", describe_hover_node(ctx, kId + 9, "x")},
        {"label_mates_disclosure_node", label_mates_disclosure_node(ctx, kId + 10, false, "Bracket")},
        {"label_component_configuration_node", label_component_configuration_node(ctx, kId + 11, "Bracket", "Long")},
        {"label_command_search_node", label_command_search_node(ctx, kId + 12)},
        {"label_command_button_node", label_command_button_node(ctx, kId + 13, "Extrude", r, true)},
        {"label_heads_up_button_node", label_heads_up_button_node(ctx, kId + 14, 3, r, true)},
    };
}

TEST(AccessWriters, InactiveTableWritesNothingAndEveryWriterSaysSo) {
    // The argument starts the table inactive; the second half of the test switches the same table
    // on.
    TestUi ui(false);
    ui.frame([](UiContext& ctx) {
        for (const auto& [name, wrote] : call_every_writer(ctx)) EXPECT_FALSE(wrote) << name;
    });
    EXPECT_TRUE(ui.access().nodes().empty());
    ui.access().set_enabled(true);
    ui.frame([](UiContext& ctx) {
        for (const auto& [name, wrote] : call_every_writer(ctx)) EXPECT_TRUE(wrote) << name;
    });
    // Twelve writers with twelve distinct ids leave twelve nodes, so a writer added to the list
    // must raise this number.
    EXPECT_EQ(ui.access().nodes().size(), 12u);
}

TEST(AccessWriters, NodesCarryTheFixedNamesRolesAndActions) {
    TestUi ui;
    ui.frame([](UiContext& ctx) { call_every_writer(ctx); });
    const auto& a = ui.access();
    // Dereferences the lookup without checking it, so it may only be given ids that
    // call_every_writer has written.
    auto at = [&](WidgetId id) { return *a.find(id); };

    EXPECT_EQ(at(kId).role, AccessRole::ComboBox);
    EXPECT_EQ(at(kId).label, "Mate type");
    EXPECT_EQ(at(kId).description, "Coincident");
    EXPECT_TRUE(at(kId).has_action(AccessAction::Click));
    EXPECT_EQ(at(kId + 1).label, "Reselect edge for Line3 abc");
    EXPECT_EQ(at(kId + 6).label, "Assembly configuration");
    // The writer was passed no configuration name, and an absent name is described as "Default".
    EXPECT_EQ(at(kId + 6).description, "Default");
    EXPECT_EQ(at(kId + 7).label, "New configuration name");
    EXPECT_TRUE(at(kId + 8).has_action(AccessAction::Focus) && at(kId + 8).has_action(AccessAction::SetValue));
    EXPECT_EQ(at(kId + 10).label, "Show mates of Bracket");
    EXPECT_EQ(at(kId + 10).expanded, false);
    EXPECT_EQ(at(kId + 11).label, "Configuration for Bracket");
    EXPECT_EQ(at(kId + 11).description, "Long");
    EXPECT_EQ(at(kId + 13).bounds, (AccessBounds{1, 2, 3, 4}));
    // The writer received only the index 3; the name comes from its own list of buttons.
    EXPECT_EQ(at(kId + 14).label, "Heads-up Section View");
}

// The hover text of a choice, of a disabled Apply and of a row's check box is the node's
// description, written by the row helpers that show it.
TEST(AccessWriters, HoverTextsDescribeTheirWidgets) {
    TestUi ui;
    ui.frame([](UiContext& ctx) {
        ImGui::Begin("Mate");
        const Response aligned = selectable(ctx, "Aligned", false);
        // The response's id selects the node to describe. The pointer is never moved over the
        // widget here, so the text must reach the node even while no tooltip is showing.
        widget_hover_text(ctx, aligned, "Both face normals point the same way (flush)");
        // The button is disabled, and its hover text says why; the node has to carry both the flag
        // and the reason.
        button_with_hover(ctx, "Apply", false, "Complete the mate form before applying");
        ImGui::End();
    });
    ASSERT_NE(ui.access().find_by_label("Aligned"), nullptr);
    EXPECT_EQ(ui.access().find_by_label("Aligned")->description, "Both face normals point the same way (flush)");
    ASSERT_NE(ui.access().find_by_label("Apply"), nullptr);
    EXPECT_EQ(ui.access().find_by_label("Apply")->description, "Complete the mate form before applying");
    EXPECT_TRUE(ui.access().find_by_label("Apply")->disabled);
}

TEST(AccessWriters, ComboPlaceholderGivesNoDescription) {
    TestUi ui;
    ui.frame([](UiContext& ctx) {
        // The placeholder stands for "nothing chosen", so it is kept out of the description, while
        // the label and the click action are still written.
        describe_labelled_combo_node(ctx, 1, "Mate type", "\u2014 choose \u2014");
        describe_labelled_combo_node(ctx, 2, "Mate type 2", "");
    });
    EXPECT_EQ(ui.access().find(1)->description, "");
    EXPECT_TRUE(ui.access().find(1)->has_action(AccessAction::Click));
    EXPECT_EQ(ui.access().find(1)->label, "Mate type");
    // The size counts UTF-8 bytes: 3 for each dash, 1 for each space and 6 for the word, so 3 + 1
    // + 6 + 1 + 3 = 14.
    ASSERT_EQ(std::string(kChoosePlaceholder).size(), 14u);
    // An empty closed text is not the placeholder; it is written (as the empty text).
    EXPECT_EQ(ui.access().find(2)->description, "");
}

TEST(AccessWriters, MatesDisclosureFollowsTheShownState) {
    TestUi ui;
    bool shown = false;
    auto body = [&](UiContext& ctx) {
        ImGui::Begin("Assembly");
        const Response r = button(ctx, "Mates##Bracket");
        // The flag must flip before the node is labelled. In the other order the node would still
        // read "Show mates of Bracket" after the frame that took the click.
        if (r.clicked) shown = !shown;
        label_mates_disclosure_node(ctx, r.id, shown, "Bracket");
        ImGui::End();
    };
    ui.frame(body);
    EXPECT_NE(ui.access().find_by_label("Show mates of Bracket"), nullptr);
    EXPECT_EQ(ui.access().find_by_label("Show mates of Bracket")->expanded, false);
    // The request finds the button by the label the writer gave it, not by its visible text
    // "Mates".
    ASSERT_TRUE(ui.request_click("Show mates of Bracket"));
    ui.frame(body);  // the click is honoured and the writer runs after it with the new state
    const AccessNode* n = ui.access().find_by_label("Hide mates of Bracket");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->expanded, true);
    EXPECT_EQ(n->role, AccessRole::Button);
}

TEST(AccessWriters, DimensionValueKeepsTheTextRoleAndIsNeverDisabled) {
    TestUi ui;
    std::string text = "12.5";
    ui.frame([&](UiContext& ctx) {
        ImGui::Begin("Sketch");
        // Nothing stands before the ##, so the field has no visible label and its accessible name
        // has to come from the writer.
        const Response r = text_field(ctx, "##dimension_value", text);
        // Sets the flag on the node the field has just registered, so the check after the frame
        // proves that the writer clears it and does not merely find it clear.
        ctx.access().find(r.id)->disabled = true;
        EXPECT_TRUE(label_dimension_value_node(ctx, r.id));
        ImGui::End();
    });
    const AccessNode* n = ui.access().find_by_label("Dimension value");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->role, AccessRole::TextInput);
    EXPECT_FALSE(n->disabled);
    EXPECT_TRUE(n->has_action(AccessAction::Focus));
}

TEST(AccessWriters, CommandSearchAndCommandButtons) {
    TestUi ui;
    std::string query;
    ui.frame([&](UiContext& ctx) {
        ImGui::Begin("Top");
        const Response r = text_field(ctx, "##command_search", query, "Search commands\u2026");
        label_command_search_node(ctx, r.id);
        // No widget was drawn with id 77, so the writer has to create this node itself. The final
        // false marks it disabled.
        label_command_button_node(ctx, 77, "Rebuild", Rect{{0, 0}, {10, 10}}, false);
        ImGui::End();
    });
    const AccessNode* search = ui.access().find_by_label("Command search");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->role, AccessRole::TextInput);
    EXPECT_TRUE(search->has_action(AccessAction::Focus));
    EXPECT_FALSE(search->has_action(AccessAction::SetValue)) << "a plain text field is typed into";
    const AccessNode* cmd = ui.access().find(77);
    EXPECT_TRUE(cmd->disabled);
    // The click action stays listed on a disabled command; only the disabled flag tells that it
    // cannot be used.
    EXPECT_TRUE(cmd->has_action(AccessAction::Click));
    EXPECT_EQ(cmd->label, "Rebuild");
}

TEST(AccessWriters, HeadsUpButtonsWriteExpandedOrToggledByIndex) {
    TestUi ui;
    ui.frame([](UiContext& ctx) {
        // Only indexes 1 and 3 are on. That covers both values of both states: expanded is true
        // for 1 and false for 2 and 5, toggled is true for 3 and false for 4.
        for (int i = 0; i < 6; ++i) label_heads_up_button_node(ctx, 100 + i, i, Rect{}, i == 1 || i == 3);
    });
    struct Want {
        const char* label;
        std::optional<bool> expanded;
        std::optional<bool> toggled;
    };
    // An empty optional means that the state does not apply to the button, which is not the same
    // as false: Zoom to Fit has neither state, even though it was also passed false.
    const Want want[] = {{"Heads-up Zoom to Fit", {}, {}},           {"Heads-up View Orientation", true, {}},
                         {"Heads-up Display Style", false, {}},      {"Heads-up Section View", {}, true},
                         {"Heads-up Reference Geometry", {}, false}, {"Heads-up Selection Filter", false, {}}};
    for (int i = 0; i < 6; ++i) {
        const AccessNode* n = ui.access().find(100 + i);
        EXPECT_EQ(n->label, want[i].label);
        EXPECT_EQ(n->expanded, want[i].expanded) << i;
        EXPECT_EQ(n->toggled, want[i].toggled) << i;
        EXPECT_EQ(n->role, AccessRole::Button);
    }
}

TEST(AccessWriters, SetValueTextIsTheLastValueRequestOfTheFrame) {
    TestUi ui;
    ui.frame();
    // Widget 5 gets two texts with a number between them, and the later text must win. Its click
    // also carries a string, which shows that the action, not the type of the payload, makes a
    // request a value.
    ui.access().push_request({5, AccessAction::SetValue, std::string("Front detail")});
    ui.access().push_request({5, AccessAction::SetValue, 3.0});
    ui.access().push_request({6, AccessAction::SetValue, std::string("other")});
    ui.access().push_request({5, AccessAction::SetValue, std::string("Top detail")});
    ui.access().push_request({5, AccessAction::Click, std::string("not a value")});
    std::optional<std::string> got, again, none, other;
    bool click_kept = false;
    ui.frame([&](UiContext& ctx) {
        // Both takes for widget 5 come before the click and widget 6 are read, so those two are
        // shown to survive them.
        got = ctx.access().take_set_value_text(5);
        again = ctx.access().take_set_value_text(5);
        none = ctx.access().take_set_value_text(7);
        click_kept = ctx.access().take_request(5, AccessAction::Click);
        other = ctx.access().take_set_value_text(6);
    });
    EXPECT_EQ(got, "Top detail");
    EXPECT_FALSE(again) << "every value of the frame was taken with the last one";
    EXPECT_FALSE(none);
    EXPECT_TRUE(click_kept) << "requests of other actions stay with the table";
    EXPECT_EQ(other, "other") << "another widget's value stays with the table";
}

// A combo box is named by its label and reports the text of its current choice as its value.
TEST(AccessibilityTable, ComboBoxesCarryTheirNameAndCurrentChoice) {
    TestUi ui;
    ui.frame([](UiContext& ctx) {
        ImGui::Begin("Extrude");
        // ImGui wants the end call only after a begin that returned true. Both lists stay closed
        // here, so the value must come from the closed text. The final false disables this combo,
        // while the next one relies on the default.
        if (combo_begin(ctx, "Start", "Sketch Plane", nullptr, false)) combo_end();
        if (combo_begin(ctx, "Hole standard", "ISO")) combo_end();
        ImGui::End();
    });
    const AccessNode* start = ui.access().find_by_label("Start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->role, AccessRole::ComboBox);
    EXPECT_EQ(start->value, "Sketch Plane");
    EXPECT_TRUE(start->disabled);
    EXPECT_FALSE(start->selected.has_value()) << "combo boxes have no selected state";
    const AccessNode* standard = ui.access().find_by_label("Hole standard");
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->value, "ISO");
    EXPECT_FALSE(standard->disabled);
}

TEST(AccessibilityTable, WidgetsRegisterRealRectanglesAndHonourClicks) {
    TestUi ui;
    int clicks = 0;
    Rect rect;
    auto body = [&](UiContext& ctx) {
        // A position away from the origin lets the checks below tell screen coordinates from
        // window coordinates.
        ImGui::SetNextWindowPos(ImVec2(40, 30));
        ImGui::Begin("Panel");
        const Response r = button(ctx, "Apply##mate");
        // Kept from the latest frame, so the real click below aims at where the button was last
        // drawn.
        rect = r.rect;
        if (r.clicked) ++clicks;
        ImGui::End();
    };
    ui.frame(body);
    const AccessNode* n = ui.access().find_by_label("Apply");
    ASSERT_NE(n, nullptr) << "the label is shown without its ## salt";
    ASSERT_TRUE(n->bounds);
    EXPECT_EQ(*n->bounds, AccessBounds::from(rect));
    // The window starts at x = 40, so a rectangle measured from the window's own corner, or an
    // empty one, would fail here.
    EXPECT_GT(rect.min.x, 40.0f);
    EXPECT_GT(rect.width(), 10.0f);
    EXPECT_NE(n->window, 0u);

    // A real click: press and release over the button.
    ui.click(rect.center(), body);
    EXPECT_EQ(clicks, 1);
    // A click through the table.
    ASSERT_TRUE(ui.request_click("Apply"));
    // The request is only queued until the button is drawn again; this frame takes it, and the
    // count goes from 1 to 2.
    ui.frame(body);
    EXPECT_EQ(clicks, 2);
    // Nothing is posted before this frame, so a request left in the queue would raise the count to
    // 3.
    ui.frame(body);
    EXPECT_EQ(clicks, 2) << "a request is honoured once";
}

TEST(AccessibilityTable, DisabledButtonsIgnoreClickRequests) {
    TestUi ui;
    int clicks = 0;
    auto body = [&](UiContext& ctx) {
        ImGui::Begin("Panel");
        if (button(ctx, "Apply", false).clicked) ++clicks;
        ImGui::End();
    };
    ui.frame(body);
    EXPECT_TRUE(ui.access().find_by_label("Apply")->disabled);
    ui.request_click("Apply");
    // The body runs once more so that the button has its chance to take the request; the count
    // must stay at 0.
    ui.frame(body);
    EXPECT_EQ(clicks, 0);
}

TEST(AccessibilityTable, TextFieldTakesSetValueAndReportsTheChange) {
    TestUi ui;
    std::string name = "View 1";
    bool changed = false;
    auto body = [&](UiContext& ctx) {
        ImGui::Begin("Save Current View");
        // Overwritten in every frame, so the last frame can show that the change is reported once
        // and then drops.
        changed = text_field(ctx, "Name", name).changed;
        ImGui::End();
    };
    ui.frame(body);
    // Only queues the text. The field applies it while it is drawn in the next frame, writing
    // straight into the caller's string.
    ASSERT_TRUE(ui.request_set_value("Name", "Front detail"));
    ui.frame(body);
    EXPECT_EQ(name, "Front detail");
    EXPECT_TRUE(changed);
    EXPECT_EQ(ui.access().find_by_label("Name")->value, "Front detail");
    ui.frame(body);
    EXPECT_FALSE(changed);
}

TEST(DescribeWidget, BuiltOnlyWhenNeededAndClickBeatsChange) {
    // With the table inactive, an event is the only reason left to build a description.
    TestUi ui(false);
    int built = 0;
    auto describe = [&](UiContext& ctx, Response r) {
        describe_widget(ctx, r, [&] {
            // Counts the runs of the callback, which makes it visible whether describe_widget
            // asked for the description at all.
            ++built;
            return WidgetDescription{WidgetKind::Button, true, true, "Close Part1", {}, {}, {}};
        });
    };
    Response r;
    // The response is made by hand and no widget with id 9 is drawn, so describe_widget has to
    // work from the response alone.
    r.id = 9;
    ui.frame([&](UiContext& ctx) { describe(ctx, r); });
    EXPECT_EQ(built, 0) << "no event and no table: the description is never built";

    r.clicked = true;
    // Two flags in one response must still give a single event, and the click outranks the change.
    r.changed = true;
    ui.frame([&](UiContext& ctx) { describe(ctx, r); });
    EXPECT_EQ(built, 1);
    ASSERT_EQ(ui.access().events().size(), 1u);
    EXPECT_EQ(ui.access().events()[0].kind, AccessEventKind::Click);
    EXPECT_EQ(ui.access().find(9)->label, "Close Part1") << "an event fills the node";

    struct Case {
        Response r;
        AccessEventKind kind;
    };
    // Makes a response with id 9 and lets the given function raise the flags that one case needs.
    auto resp = [](auto set) {
        Response x;
        x.id = 9;
        set(x);
        return x;
    };
    // The first three cases raise a competing flag as well: a double click beats gained focus,
    // while a triple click and gained focus each beat a change. A change is reported here only
    // when it stands alone.
    const Case cases[] = {
        {resp([](Response& x) { x.double_clicked = x.gained_focus = true; }), AccessEventKind::DoubleClick},
        {resp([](Response& x) { x.triple_clicked = x.changed = true; }), AccessEventKind::TripleClick},
        {resp([](Response& x) { x.gained_focus = x.changed = true; }), AccessEventKind::FocusGained},
        {resp([](Response& x) { x.changed = true; }), AccessEventKind::ValueChanged},
    };
    for (const auto& c : cases) {
        ui.frame([&](UiContext& ctx) { describe(ctx, c.r); });
        // The count is 1 on every pass because each frame starts with an empty event list; events
        // kept from earlier frames would add up.
        ASSERT_EQ(ui.access().events().size(), 1u);
        EXPECT_EQ(ui.access().events()[0].kind, c.kind);
    }

    // With the table active and no event the node is filled without an event.
    ui.access().set_enabled(true);
    Response plain;
    plain.id = 9;
    // No flag is raised this time, so the active table alone causes the description to be built.
    ui.frame([&](UiContext& ctx) { describe(ctx, plain); });
    EXPECT_TRUE(ui.access().events().empty());
    EXPECT_EQ(ui.access().find(9)->selected, true);
}

TEST(AccessibilityTable, SnapshotListsNodesInCreationOrder) {
    TestUi ui;
    bool on = true;
    ui.frame([&](UiContext& ctx) {
        ImGui::Begin("Options");
        checkbox(ctx, "Confirm delete", on);
        button(ctx, "OK");
        ImGui::End();
    });
    const auto snap = ui.access().snapshot();
    // The window adds no node of its own; only the check box and the button are listed.
    ASSERT_EQ(snap["nodes"].size(), 2u);
    EXPECT_EQ(snap["nodes"][0]["label"], "Confirm delete");
    EXPECT_EQ(snap["nodes"][0]["role"], "check_box");
    EXPECT_EQ(snap["nodes"][0]["toggled"], true);
    EXPECT_EQ(snap["nodes"][1]["label"], "OK");
    // JSON arrays compare element by element, so the order of the actions matters here as well as
    // their names.
    EXPECT_EQ(snap["nodes"][1]["actions"], nlohmann::ordered_json::array({"click", "focus"}));
    // The order counts from zero, so the second widget created has 1.
    EXPECT_EQ(snap["nodes"][1]["order"], 1);
    EXPECT_EQ(snap["nodes"][1]["bounds"].size(), 4u);
}

}  // namespace
}  // namespace cad::ui
