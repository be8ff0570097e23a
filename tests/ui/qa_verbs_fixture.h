#pragma once
// The test mode's verbs run headless over a real application state in a temporary folder: the
// fixture shared by the verbs' test files.

#include <gtest/gtest.h>

#include <chrono>
#include <expected>
#include <optional>
#include <string>

#include "app_fixture.h"
#include "support/temp_dir.h"
#include "ui/kit/test_context.h"
#include "ui/qa/native_qa_verbs.h"

namespace cad::ui::test {

class QaVerbs : public cad::test::TempDirTest {
protected:
    void SetUp() override { ui.frame(); }

    std::expected<QaStep, std::string> run(QaRequest request) {
        command = QaActiveCommand();
        command.request = std::move(request);
        command.deadline = QaClock::now() + std::chrono::seconds(60);
        QaVerbContext cx{channel, command, ui.ctx(), state, access};
        return qa_execute_command(cx);
    }
    std::string error_of(QaRequest request) {
        auto r = run(std::move(request));
        return r ? std::string("(accepted)") : r.error();
    }
    // The verb was accepted and waits to settle, then does `then`.
    void expect_settle(const std::expected<QaStep, std::string>& r, SettleThen::Kind then = SettleThen::Kind::Finish) {
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(r->kind, QaStep::Kind::Settle) << qa_step_debug_text(*r);
        EXPECT_EQ(r->then.kind, then);
    }
    std::string note() const { return command.outcome.note.value_or("(none)"); }
    const json::JsonValue& data() const { return *command.outcome.data; }

    AppState state = test_app_state(dir);
    TestUi ui{false};
    NativeQaChannel channel;
    QaActiveCommand command;
    std::optional<UiAccessTree> tree;
    QaAccessSource access = [this] { return tree; };
};

}  // namespace cad::ui::test
