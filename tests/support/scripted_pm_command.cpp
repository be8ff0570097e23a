/*
 * Provides a page command that answers from a PmScript it shares with the test.
 * scripted_pm_command moves the script into shared storage and returns it with the command, so an
 * answer changed later shows at the next call and the counters stay readable after the frame takes
 * the command.
 */
#include "support/scripted_pm_command.h"

namespace cad::test {

// Starts as an error, so finish fails until the test sets a feature definition.
PmScript::PmScript() : result(std::unexpected(std::string("Select a feature to pattern"))) {}
PmScript::PmScript(const PmScript&) = default;
PmScript::PmScript(PmScript&&) = default;
PmScript& PmScript::operator=(const PmScript&) = default;
PmScript& PmScript::operator=(PmScript&&) = default;
PmScript::~PmScript() = default;

namespace {

class ScriptedPmCommand final : public ui::PmCommand {
public:
    explicit ScriptedPmCommand(std::shared_ptr<PmScript> script) : script_(std::move(script)) {}

    [[nodiscard]] ui::PmCommandKind kind() const override { return script_->kind; }
    [[nodiscard]] std::string display_name() const override { return script_->display_name; }
    [[nodiscard]] std::string name_prefix() const override { return script_->prefix; }
    [[nodiscard]] std::string opening_prompt() const override { return script_->prompt; }
    std::optional<std::string> apply_pick(const ui::SelectionItem&, ui::PmPickContext&) override {
        ++script_->picks;
        // The pick is already counted here, message or not. An empty optional in the queue is used
        // up as one silent pick.
        if (script_->pick_messages.empty()) return std::nullopt;
        std::optional<std::string> said = std::move(script_->pick_messages.front());
        script_->pick_messages.pop_front();
        return said;
    }
    [[nodiscard]] std::expected<FeatureDef, std::string> finish(const ui::PmPickContext&) const override {
        ++script_->finishes;
        // Returns a copy, so repeated calls give the same answer until the test changes it.
        return script_->result;
    }
    void prune_references(ui::PmPickContext&) override { ++script_->prunes; }
    void refresh_from_selection(ui::DocumentSession&) override { ++script_->refreshes; }
    [[nodiscard]] std::optional<ui::PickFilter> pick_filter() const override { return script_->filter; }
    [[nodiscard]] std::optional<ui::PmPatternValues> pattern_values() const override { return script_->pattern; }

private:
    std::shared_ptr<PmScript> script_;
};

}  // namespace

std::pair<std::unique_ptr<ui::PmCommand>, std::shared_ptr<PmScript>> scripted_pm_command(PmScript script) {
    auto shared = std::make_shared<PmScript>(std::move(script));
    // Both owners hold the same script, so it outlives whichever goes first.
    return {std::make_unique<ScriptedPmCommand>(shared), shared};
}

}  // namespace cad::test
