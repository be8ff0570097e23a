/*
 * Test cases build nodes with the free helpers, hand the fixture's context to a verb, then read
 * the input batches queued on the channel. The step a verb returns is checked separately from
 * those events. Channel, command, state and tree are shared by everything one test does.
 */
#pragma once
// The test mode's input verbs over a real application state and a headless toolkit context: the
// fixture and the small builders shared by the verbs' test files.

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <optional>
#include <string>

#include "support/special_values.h"
#include "support/temp_dir.h"
#include "ui/app_fixture.h"
#include "ui/commands/command_registry.h"
#include "ui/kit/test_context.h"
#include "ui/qa/native_qa_input_verbs.h"

namespace cad::ui::test {

using cad::test::kInf;
using cad::test::kNaN;
inline const UiQaBounds kViewport{100, 50, 800, 600};

inline UiQaNode node(std::string role, std::string name, std::optional<UiQaBounds> bounds = UiQaBounds{10, 20, 80, 24},
                     bool enabled = true) {
    return {.role = std::move(role),
            .name = std::move(name),
            .value = {},
            .description = {},
            .enabled = enabled,
            .bounds = bounds,
            .id = 0};
}

inline std::string title_of(CommandKind kind) { return std::string(*command_title(AppCommand(kind))); }

// An index past the end throws from at(), ending the test; a wrong type only records a failure and
// yields a static default, so the returned reference stays valid.
template <class E>
const E& event_as(const QaInputBatch& batch, std::size_t i) {
    EXPECT_LT(i, batch.events.size());
    const E* e = std::get_if<E>(&batch.events.at(i));
    EXPECT_NE(e, nullptr) << "event " << i << " holds variant " << batch.events.at(i).index();
    static const E empty{};
    return e ? *e : empty;
}

class QaInputVerbs : public ::testing::Test {
protected:
    // The ASSERTs leave only this helper, guarding the dereference of then_step; the calling test
    // runs on.
    void expect_await_settle(const QaStep& step, SettleThen then = {}) {
        ASSERT_EQ(step.kind, QaStep::Kind::AwaitInput);
        ASSERT_TRUE(step.then_step);
        EXPECT_EQ(step.then_step->kind, QaStep::Kind::Settle);
        EXPECT_EQ(step.then_step->then, then);
    }
    std::deque<QaInputBatch>& queue() { return channel.input.queue; }

    cad::test::TempDir dir;
    AppState state = test_app_state(dir);
    TestUi ui{true, {1280, 800}, 2.0f};
    NativeQaChannel channel;
    QaActiveCommand command;
    std::optional<UiAccessTree> tree;
    // Reads the tree at each call, so a test may set it after cx is built.
    QaAccessSource access = [this] { return tree; };
    // Initialised from the members above, so it must stay declared after them.
    QaVerbContext cx{channel, command, ui.ctx(), state, access};
};

}  // namespace cad::ui::test
