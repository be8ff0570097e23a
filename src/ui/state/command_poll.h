#pragma once
// Writing a command's availability rule (ui/state/command_table.h) in the terms it reads: a rule
// takes the tab, a wing's context or the whole application state, with or without the command,
// and answers with the reason it cannot run (or a reason and a longer hover text), none when it
// can. `poll_from` makes the record's uniform rule from it. Included only by the files that write
// records; user-interface thread.

#include <optional>
#include <string_view>
#include <type_traits>

#include "ui/state/app_state.h"
#include "ui/state/command_table.h"

namespace cad::ui {

// The reason, when `ok` is false.
constexpr std::optional<std::string_view> reason_unless(bool ok, std::string_view reason) {
    if (ok) return std::nullopt;
    return reason;
}

namespace poll_detail {

template <class Rule>
struct RuleSignature;
template <class Result, class Input>
struct RuleSignature<Result (*)(Input)> {
    using input = std::remove_cvref_t<Input>;
    static constexpr bool takes_command = false;
};
template <class Result, class Input>
struct RuleSignature<Result (*)(Input, const AppCommand&)> {
    using input = std::remove_cvref_t<Input>;
    static constexpr bool takes_command = true;
};

// The state itself, the active tab, or a wing's context made from the state.
template <class Input>
decltype(auto) rule_input(const AppState& app) {
    if constexpr (std::is_same_v<Input, AppState>) {
        return (app);
    } else if constexpr (std::is_same_v<Input, DocumentSession>) {
        return (app.active_session());
    } else {
        return Input{app};
    }
}

inline std::optional<CommandUnavailable> answer(std::optional<std::string_view> reason) {
    if (!reason) return std::nullopt;
    return CommandUnavailable{*reason};
}
inline std::optional<CommandUnavailable> answer(std::optional<CommandUnavailable> unavailable) { return unavailable; }

}  // namespace poll_detail

template <auto rule>
std::optional<CommandUnavailable> poll_from(const AppState& app, [[maybe_unused]] const AppCommand& command) {
    using Signature = poll_detail::RuleSignature<decltype(rule)>;
    using Input = typename Signature::input;
    if constexpr (Signature::takes_command) {
        return poll_detail::answer(rule(poll_detail::rule_input<Input>(app), command));
    } else {
        return poll_detail::answer(rule(poll_detail::rule_input<Input>(app)));
    }
}

}  // namespace cad::ui
