// The house rules of docs/architecture.md, held against the sources: every `#include "…"` under
// src/ names a module (or, inside src/ui, a wing) on the same floor as the including file or below
// it. The two orders are read from the page's tables, so the page and the test cannot disagree.
// Covers: the tables parse into the orders the build uses; a table of crafted includes is judged
// up or down as the rules say; and the whole tree has no upward include.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;

// The fixtures sit in <source>/tests/fixtures.
fs::path source_root() { return cad::test::fixture_path("x").parent_path().parent_path().parent_path(); }

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One row of a table: its order number and the name in backticks of its second cell.
struct Floor {
    int order = 0;
    std::string name;
};

// The rows of the table that follows `heading` in the page, in their order.
std::vector<Floor> read_table(const std::string& page, const std::string& heading) {
    std::vector<Floor> rows;
    const auto start = page.find(heading);
    if (start == std::string::npos) return rows;
    std::istringstream lines(page.substr(start + heading.size()));
    static const std::regex row(R"(^\|\s*(\d+)\s*\|\s*`([^`]+)`\s*\|)");
    std::string line;
    bool in_table = false;
    while (std::getline(lines, line)) {
        if (line.starts_with("## ")) break;
        std::smatch m;
        if (std::regex_search(line, m, row)) {
            rows.push_back({std::stoi(m[1]), m[2]});
            in_table = true;
        } else if (in_table && !line.starts_with("|")) {
            break;
        }
    }
    return rows;
}

// Where a path under src/ (or an include written from src/) lies: its module and, in the
// interface, its wing.
struct Place {
    std::string module;
    std::string wing;  // empty outside src/ui
};

class Layers {
public:
    Layers(std::vector<Floor> modules, std::vector<Floor> wings) {
        for (const Floor& f : modules) module_floor_[f.name] = f.order;
        for (const Floor& f : wings) {
            const std::string name = f.name.starts_with("ui/") ? f.name.substr(3) : f.name;
            wing_order_[name] = f.order;
        }
    }

    [[nodiscard]] std::optional<Place> place_of(const std::string& path) const {
        // The longest module name that prefixes the path wins ("geometry/occt" over "geometry").
        std::optional<std::string> best;
        for (const auto& [name, floor] : module_floor_)
            if (path.starts_with(name + "/") && (!best || name.size() > best->size())) best = name;
        if (!best) return std::nullopt;
        Place place{*best, {}};
        if (*best == "ui") {
            const std::string rest = path.substr(3);
            const auto slash = rest.find('/');
            if (slash != std::string::npos && wing_order_.contains(rest.substr(0, slash)))
                place.wing = rest.substr(0, slash);
        }
        return place;
    }

    // Why `from` may not include `to`; empty when it may.
    [[nodiscard]] std::string fault(const std::string& from, const std::string& to) const {
        const auto a = place_of(from);
        const auto b = place_of(to);
        if (!a || !b) return {};
        const int fa = module_floor_.at(a->module);
        const int fb = module_floor_.at(b->module);
        if (fb > fa) return "module " + a->module + " includes " + b->module + ", which lies above it";
        if (a->module == "ui" && b->module == "ui") {
            if (a->wing.empty() || b->wing.empty()) return "an interface file outside the wings";
            if (wing_order_.at(b->wing) > wing_order_.at(a->wing))
                return "wing " + a->wing + " includes " + b->wing + ", which lies above it";
            // A wing's core reads the state and worker wings and the other cores, never a file that
            // draws: so what it holds can be tested and read without the toolkit.
            if (in_core(from) && !in_core(to) && b->wing != "state" && b->wing != "worker")
                return "the core of " + a->wing + " includes " + to + ", which is outside the cores";
        }
        return {};
    }

    // Under src/ui/<wing>/core/.
    [[nodiscard]] static bool in_core(const std::string& path) {
        return path.starts_with("ui/") && path.find("/core/") != std::string::npos;
    }

    [[nodiscard]] std::size_t module_count() const { return module_floor_.size(); }
    [[nodiscard]] std::size_t wing_count() const { return wing_order_.size(); }

private:
    std::map<std::string, int> module_floor_;
    std::map<std::string, int> wing_order_;
};

Layers read_layers() {
    const std::string page = read_text(source_root() / "docs" / "architecture.md");
    return Layers(read_table(page, "## Modules, bottom up"), read_table(page, "## Wings of the interface, bottom up"));
}

TEST(HouseLayers, PageTablesNameEveryModuleAndWingInOrder) {
    const std::string page = read_text(source_root() / "docs" / "architecture.md");
    const auto modules = read_table(page, "## Modules, bottom up");
    const auto wings = read_table(page, "## Wings of the interface, bottom up");
    std::vector<std::string> module_names;
    for (const Floor& f : modules) module_names.push_back(f.name);
    EXPECT_EQ(module_names, (std::vector<std::string>{"cad_core", "platform", "json", "geometry", "geometry/occt",
                                                      "sketch", "document", "sheet_metal", "assembly", "features",
                                                      "drawing", "file_io", "viewport", "ui", "app"}));
    std::vector<std::string> wing_names;
    for (const Floor& f : wings) wing_names.push_back(f.name);
    EXPECT_EQ(wing_names,
              (std::vector<std::string>{"ui/kit", "ui/worker", "ui/state", "ui/view3d", "ui/sketch", "ui/part",
                                        "ui/assembly", "ui/drawing", "ui/commands", "ui/shell", "ui/qa"}));
    EXPECT_TRUE(std::ranges::is_sorted(modules, {}, &Floor::order));
    EXPECT_TRUE(std::ranges::is_sorted(wings, {}, &Floor::order));
    // Every folder of src/ and of src/ui is in a table, so no new folder escapes the rules.
    for (const auto& entry : fs::directory_iterator(source_root() / "src")) {
        if (!entry.is_directory()) continue;
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(std::ranges::count(module_names, name) == 1) << "src/" << name << " is not in the page";
    }
    for (const auto& entry : fs::directory_iterator(source_root() / "src" / "ui")) {
        if (!entry.is_directory()) continue;
        const std::string name = "ui/" + entry.path().filename().string();
        EXPECT_TRUE(std::ranges::count(wing_names, name) == 1) << "src/" << name << " is not in the page";
    }
}

TEST(HouseLayers, JudgesIncludesByFloorAndWing) {
    const Layers layers = read_layers();
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"document/rebuild.cpp", "sketch/sketch.h", true},
        {"document/rebuild.cpp", "document/document.h", true},
        {"cad_core/ids.h", "platform/user_files.h", true},  // one floor
        {"platform/user_files.cpp", "cad_core/ids.h", true},
        {"document/rebuild.cpp", "sheet_metal/flat_pattern.h", false},
        {"geometry/profile.cpp", "geometry/occt/occt_store.h", false},
        {"geometry/occt/booleans.cpp", "geometry/profile.h", true},
        {"drawing/view_section.cpp", "file_io/pdf_page.h", false},
        {"file_io/pdf_page.cpp", "drawing/drawing_ir.h", true},
        {"ui/part/feature_page.cpp", "ui/state/app_state.h", true},
        {"ui/part/feature_page.cpp", "ui/sketch/sketch_paint.h", true},
        {"ui/sketch/sketch_paint.cpp", "ui/part/feature_page.h", false},
        {"ui/kit/widgets.cpp", "ui/state/app_state.h", false},
        {"ui/shell/cad_app.h", "ui/qa/native_qa.h", false},
        {"ui/qa/native_qa.cpp", "ui/shell/cad_app.h", true},
        {"ui/view3d/viewport_panel.cpp", "viewport/renderer.h", true},
        {"viewport/renderer.cpp", "ui/kit/painter.h", false},
        {"app/main.cpp", "ui/shell/cad_app.h", true},
        {"ui/part/core/box_entries.cpp", "ui/state/app_state.h", true},
        {"ui/part/core/box_entries.cpp", "ui/sketch/core/sketch_modify_state.h", true},
        {"ui/part/core/box_entries.cpp", "ui/kit/widgets.h", false},
        {"ui/part/core/box_entries.cpp", "ui/part/feature_page.h", false},
        {"ui/part/feature_page.cpp", "ui/part/core/box_entries.h", true},
    };
    for (const Case& c : cases) EXPECT_EQ(layers.fault(c.from, c.to).empty(), c.allowed) << c.from << " -> " << c.to;
}

// The wings that draw keep what needs no toolkit in a core of their own; the toolkit, the worker and
// the state wings have none (the first is the toolkit, the other two draw nothing but the command
// table's icons).
TEST(HouseLayers, EveryDrawingWingHasACore) {
    for (const char* wing : {"view3d", "sketch", "part", "assembly", "drawing", "commands", "shell", "qa"})
        EXPECT_TRUE(fs::is_directory(source_root() / "src" / "ui" / wing / "core")) << "src/ui/" << wing << "/core";
}

TEST(HouseLayers, NoIncludeUnderSrcPointsUp) {
    const Layers layers = read_layers();
    ASSERT_GE(layers.module_count(), 14u);
    ASSERT_GE(layers.wing_count(), 11u);
    const fs::path src = source_root() / "src";
    static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    static const std::regex toolkit(R"re(^\s*#\s*include\s+<(imgui|GLFW/|GL/|backends/)[^>]*>)re");
    std::vector<std::string> faults;
    std::vector<std::string> toolkit_in_core;
    std::size_t checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string from = fs::relative(entry.path(), src).generic_string();
        std::istringstream lines(read_text(entry.path()));
        std::string line;
        while (std::getline(lines, line)) {
            std::smatch m;
            if (Layers::in_core(from) && std::regex_search(line, m, toolkit))
                toolkit_in_core.push_back(from + " -> <" + std::string(m[1]) + "…>: the toolkit in a core");
            if (!std::regex_search(line, m, include)) continue;
            ++checked;
            if (auto why = layers.fault(from, m[1]); !why.empty())
                faults.push_back(from + " -> " + std::string(m[1]) + ": " + why);
        }
    }
    EXPECT_GT(checked, 1000u);
    std::string list;
    for (const auto& f : toolkit_in_core) faults.push_back(f);
    for (const auto& f : faults) list += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " upward includes:" << list;
}

}  // namespace
