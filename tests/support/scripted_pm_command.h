#pragma once
// A page command whose answers a test writes: what its picks say, what it would build, the pick
// filter it asks for and the pattern values it leaves; it counts how often the frame called it.
// The script is shared, so a test changes the answers after the frame took the command over.
// In the interface's support library (cad_test_support_ui).
#include <deque>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ui/part/page_command.h"

namespace cad::test {

struct PmScript {
    // Out of line: copying a script copies a feature definition, whose variant costs every
    // including unit seconds to instantiate.
    PmScript();
    PmScript(const PmScript&);
    PmScript(PmScript&&);
    PmScript& operator=(const PmScript&);
    PmScript& operator=(PmScript&&);
    ~PmScript();

    ui::PmCommandKind kind = ui::PmCommandKind::LinearPattern;
    std::string display_name = "Linear Pattern";
    std::string prefix = "LinearPattern";
    std::string prompt = "Linear Pattern: select features to pattern";
    // What each pick says, in order; picks beyond the list say nothing.
    std::deque<std::optional<std::string>> pick_messages;
    std::expected<FeatureDef, std::string> result;
    std::optional<ui::PickFilter> filter;
    std::optional<ui::PmPatternValues> pattern;
    int picks = 0;
    int prunes = 0;
    int refreshes = 0;
    mutable int finishes = 0;
};

// A command of this script, and the script to steer it by.
std::pair<std::unique_ptr<ui::PmCommand>, std::shared_ptr<PmScript>> scripted_pm_command(PmScript script = {});

}  // namespace cad::test
