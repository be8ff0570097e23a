#include "ui/qa/native_qa_verbs.h"

#include <concepts>
#include <type_traits>
#include <variant>

#include "ui/qa/native_qa_verb_families.h"
#include "ui/state/app_state.h"
#include "ui/state/open_prompt.h"

namespace cad::ui {

namespace {

template <typename R>
concept HasOwnVerb = requires(QaVerbContext& cx, const R& r) {
    { qa_verb(cx, r) } -> std::same_as<QaVerbResult>;
};

// The input and modelling verbs: they come from qa_run_input_or_model_verb, which answers for
// every one of them once it is built.
template <typename R>
constexpr bool kInputOrModelVerb =
    std::is_same_v<R, qa::Command> || std::is_same_v<R, qa::Click> || std::is_same_v<R, qa::PickWorld> ||
    std::is_same_v<R, qa::HoverWorld> || std::is_same_v<R, qa::DragViewport> || std::is_same_v<R, qa::DrawingClick> ||
    std::is_same_v<R, qa::ProjectCircle> || std::is_same_v<R, qa::MateEntities> || std::is_same_v<R, qa::RollbackBar> ||
    std::is_same_v<R, qa::ClickViewport> || std::is_same_v<R, qa::SetValue>;

// The verbs of their own that a user would do through the window (files, tabs, the view): a
// prompt waiting for its answer refuses them, as it holds the window.
template <typename R>
constexpr bool kHeldByPrompt =
    std::is_same_v<R, qa::Open> || std::is_same_v<R, qa::Save> || std::is_same_v<R, qa::SaveAs> ||
    std::is_same_v<R, qa::Export> || std::is_same_v<R, qa::SwitchSession> || std::is_same_v<R, qa::StandardView> ||
    std::is_same_v<R, qa::Orbit> || std::is_same_v<R, qa::Pan> || std::is_same_v<R, qa::Zoom>;

}  // namespace

void qa_shorten_deadline(QaActiveCommand& command, QaClock::duration limit) {
    const auto latest = QaClock::now() + limit;
    if (command.deadline > latest) command.deadline = latest;
}

std::expected<QaStep, std::string> qa_execute_command(QaVerbContext& cx) {
    // A settle needs at least one whole frame after the one the command changed things in.
    cx.command.settle_frame = cx.channel.frame + 2;
    if (auto r = qa_run_input_or_model_verb(cx)) return *r;
    // A copy: a verb may replace the command's record fields while it runs.
    const QaRequest request = cx.command.request;
    return std::visit(
        [&](const auto& r) -> QaVerbResult {
            using R = std::decay_t<decltype(r)>;
            if constexpr (HasOwnVerb<R>) {
                if constexpr (kHeldByPrompt<R>) {
                    if (const auto title = open_prompt_title(cx.state))
                        return std::unexpected(prompt_refusal_text(*title));
                }
                return qa_verb(cx, r);
            } else {
                static_assert(kInputOrModelVerb<R>, "every other verb has its own function");
                return std::unexpected(std::string(qa_request_verb(request)) + " found no handler");
            }
        },
        request);
}

}  // namespace cad::ui
