#pragma once
// A page command whose answers a test writes: what its picks say, what it would build, the pick
// filter it asks for and the pattern values it leaves; it counts how often the frame called it.
// The script is shared, so a test changes the answers after the frame took the command over.
// Header-only: the support library does not link the interface.
#include <deque>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ui/state/pm_command.h"

namespace cad::test {

struct PmScript {
    ui::PmCommandKind kind = ui::PmCommandKind::LinearPattern;
    std::string display_name = "Linear Pattern";
    std::string prefix = "LinearPattern";
    std::string prompt = "Linear Pattern: select features to pattern";
    // What each pick says, in order; picks beyond the list say nothing.
    std::deque<std::optional<std::string>> pick_messages;
    std::expected<FeatureDef, std::string> result = std::unexpected(std::string("Select a feature to pattern"));
    std::optional<ui::PickFilter> filter;
    std::optional<ui::PmPatternValues> pattern;
    int picks = 0;
    int prunes = 0;
    int refreshes = 0;
    mutable int finishes = 0;
};

class ScriptedPmCommand final : public ui::PmCommand {
public:
    explicit ScriptedPmCommand(std::shared_ptr<PmScript> script) : script_(std::move(script)) {}

    [[nodiscard]] ui::PmCommandKind kind() const override { return script_->kind; }
    [[nodiscard]] std::string display_name() const override { return script_->display_name; }
    [[nodiscard]] std::string name_prefix() const override { return script_->prefix; }
    [[nodiscard]] std::string opening_prompt() const override { return script_->prompt; }
    std::optional<std::string> apply_pick(const ui::SelectionItem&, ui::PmPickContext&) override {
        ++script_->picks;
        if (script_->pick_messages.empty()) return std::nullopt;
        std::optional<std::string> said = std::move(script_->pick_messages.front());
        script_->pick_messages.pop_front();
        return said;
    }
    [[nodiscard]] std::expected<FeatureDef, std::string> finish(const ui::PmPickContext&) const override {
        ++script_->finishes;
        return script_->result;
    }
    void prune_references(ui::PmPickContext&) override { ++script_->prunes; }
    void refresh_from_selection(ui::AppState&) override { ++script_->refreshes; }
    void page(ui::UiContext&, ui::AppState&) override {}
    [[nodiscard]] std::optional<ui::PickFilter> pick_filter() const override { return script_->filter; }
    [[nodiscard]] std::optional<ui::PmPatternValues> pattern_values() const override { return script_->pattern; }

private:
    std::shared_ptr<PmScript> script_;
};

// A command of this script, and the script to steer it by.
inline std::pair<std::unique_ptr<ui::PmCommand>, std::shared_ptr<PmScript>> scripted_pm_command(PmScript script = {}) {
    auto shared = std::make_shared<PmScript>(std::move(script));
    return {std::make_unique<ScriptedPmCommand>(shared), shared};
}

}  // namespace cad::test
