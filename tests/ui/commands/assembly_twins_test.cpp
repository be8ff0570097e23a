// The differential test of the assembly: two blocks mated onto a plate (each block's bottom face
// coincident with the plate's top face and its hole concentric with one of the plate's holes),
// walked by random steps a user takes in the assembly tab: Edit Part on the plate or a block to
// type over its thickness or its hole (saved, the assembly refreshed as on the way back),
// suppress and unsuppress a mate or a block, flip a mate, delete a mate, and Undo and Redo. Each
// step goes the way the program takes it, and the tab keeps its models of the parts between
// steps. After every step the assembly must equal its two twins, each a tab that starts with no
// model: the same assembly document, and the assembly saved through the assembly file writer and
// opened again. Equal means the same placement and state of every component, the same component
// errors, the same entities each component offers the mates, and the same solve of the mates over
// them (its outcome, the mates it could not resolve or satisfy, and the placements it finds).
//
// Seeded and repeatable as the part walks are (model_twins_test.cpp, whose opening comment gives
// the command of a longer run; the same knobs serve here: --gtest_filter='*AssemblyTwins*').
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "assembly/mate_entities.h"
#include "cad_core/format.h"
#include "document/assembly_doc.h"
#include "document/feature_value.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "sketch/edit.h"
#include "support/block_feature.h"
#include "support/rebuilt_block.h"
#include "twin_walk.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_mate_candidates.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_drag_solve.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/edit_in_context.h"
#include "ui/assembly/mate_commands.h"
#include "ui/commands/undo_redo.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"

namespace cad::ui {
namespace {

// ---- the model ---------------------------------------------------------------------------------

// A part that is a block with through holes of diameter 8 at the given points of its top face.
Document holed_block(const std::string& name, Vec2 a, Vec2 b, double height, const std::vector<Vec2>& holes) {
    Document part = new_part_document(name);
    cad::test::add_named_block(part, "Extrude1", a, b, height);
    sketch::Sketch points = sketch::new_sketch();
    for (const Vec2& p : holes) sketch::add_entity(points, sketch::Entity{.geo = sketch::Point{p}});
    const PlaneRef top =
        plane_ref::Offset{.base = Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})), .distance = height};
    const SketchId sketch = add_sketch(part, SketchNode{"Sketch2", std::move(points), top, false});
    insert_feature_node(part, "Hole1",
                        Hole{.sketch = sketch, .kind = hole_kind::Through{.diameter = 8}, .wizard = std::nullopt});
    return part;
}

// One value of a component's part typed over through Edit Part.
struct PartValue {
    std::string label;      // "Plate thickness"
    std::string component;  // the component whose part is edited
    std::string feature;    // the feature of the part
    std::vector<double> values;
    bool (*set)(FeatureDef&, double);
};

struct WalkedAssembly {
    std::vector<std::pair<std::string, Document>> parts;  // file name, part
    std::vector<PartValue> values;
};

WalkedAssembly plate_and_blocks() {
    WalkedAssembly out;
    // The plate's 100 x 60 x 10 with holes 50 apart, each block 20 x 20 x 10 about its hole.
    out.parts.emplace_back("plate.cadpart", holed_block("Plate", {0, 0}, {100, 60}, 10, {{25, 30}, {75, 30}}));
    out.parts.emplace_back("block.cadpart", holed_block("Block", {-10, -10}, {10, 10}, 10, {{0, 0}}));
    const auto depth = [](FeatureDef& def, double v) {
        auto* e = std::get_if<ExtrudeBoss>(&def);
        if (e) e->distance = v;
        return e != nullptr;
    };
    const auto diameter = [](FeatureDef& def, double v) {
        auto* h = std::get_if<Hole>(&def);
        if (h) std::get<hole_kind::Through>(h->kind).diameter = v;
        return h != nullptr;
    };
    out.values = {
        PartValue{"Plate thickness", "Plate", "Extrude1", {10, 15}, depth},
        PartValue{"Plate hole diameter", "Plate", "Hole1", {8, 6}, diameter},
        PartValue{"Block height", "Block1", "Extrude1", {10, 14}, depth},
        PartValue{"Block hole diameter", "Block1", "Hole1", {8, 6}, diameter},
    };
    return out;
}

// ---- what must be equal ------------------------------------------------------------------------

// A figure to a millionth, the same text for -0 and 0.
std::string figure(double value) { return fmt::format("{:.6f}", std::abs(value) < 5e-7 ? 0.0 : value); }

std::string placement_text(const Transform& t) {
    return fmt::format("at ({}, {}, {}) turned ({}, {}, {}, {})", figure(t.translation[0]), figure(t.translation[1]),
                       figure(t.translation[2]), figure(t.rotation[0]), figure(t.rotation[1]), figure(t.rotation[2]),
                       figure(t.rotation[3]));
}

// The same mates over the same entities solve to the same poses: compared within a billionth, of
// a millimetre and of each part of the turn's quaternion.
bool same_solved_placement(const Transform& a, const Transform& b) {
    constexpr double kSolvedTolerance = 1e-9;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(a.translation[i] - b.translation[i]) > kSolvedTolerance) return false;
    // q and -q are the same turn.
    double same = 0, opposite = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        same = std::max(same, std::abs(a.rotation[i] - b.rotation[i]));
        opposite = std::max(opposite, std::abs(a.rotation[i] + b.rotation[i]));
    }
    return std::min(same, opposite) <= kSolvedTolerance;
}

std::string component_name(const AssemblyDoc& assembly, const ComponentId& id) {
    const ComponentInstance* component = find_component(assembly, id);
    return component ? component->name : std::string("a component");
}

struct AssemblyFigures {
    // Each group of lines in a fixed order, compared line by line.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    // Each component's mate entities by their keys, in key order.
    std::vector<std::pair<std::string, std::vector<std::string>>> entities;
    std::vector<std::pair<std::string, Transform>> solved;  // the solve's placement of each component
};

AssemblyFigures figures_of(DocumentSession& session) {
    const AssemblyDoc& assembly = session.assembly();
    std::vector<std::string> components, mates, errors, solve;
    std::vector<std::pair<std::string, std::vector<std::string>>> entities;
    for (const ComponentInstance& c : assembly.components) {
        components.push_back(fmt::format("{} {}{}{}", c.name, placement_text(c.transform),
                                         c.suppressed ? ", suppressed" : "", c.fixed ? ", fixed" : ""));
        const auto offered = assembly_tab_state(session).mate_candidates.find(c.id);
        std::vector<std::string> signatures;
        if (offered != assembly_tab_state(session).mate_candidates.end())
            for (const MateEntityGeometry& e : offered->second) signatures.push_back(e.signature);
        std::ranges::sort(signatures);
        entities.emplace_back(c.name, std::move(signatures));
    }
    for (const MateDef& mate : assembly.mates) mates.push_back(mate.name + (mate.suppressed ? " suppressed" : ""));
    for (const auto& error : assembly_tab_state(session).component_errors) errors.push_back(error.message);

    const AssemblySolveReport report = solve_cached_mates(assembly, assembly_tab_state(session).mate_candidates,
                                                          flexible_subassembly_records(session, assembly));
    solve.push_back(fmt::format("status {}", mate_solve_status(report)));
    solve.push_back(fmt::format("unresolved [{}]", fmt::join(report.unresolved_names, ", ")));
    solve.push_back(fmt::format("failing [{}]", fmt::join(report.failing_mate_names, ", ")));
    AssemblyFigures out{{{"component", std::move(components)},
                         {"mate", std::move(mates)},
                         {"component error", std::move(errors)},
                         {"solve", std::move(solve)}},
                        std::move(entities),
                        {}};
    for (const auto& [id, placement] : report.placements)
        out.solved.emplace_back(component_name(assembly, id), placement);
    return out;
}

std::string differences(const AssemblyFigures& live, const AssemblyFigures& twin, std::string_view twin_name) {
    std::string out;
    const auto say = [&](std::string_view what, std::string_view a, std::string_view b) {
        out += fmt::format("  {}: {}: edited {}, twin {}\n", twin_name, what, a, b);
    };
    for (std::size_t g = 0; g < live.groups.size(); ++g) {
        const std::vector<std::string>& a = live.groups[g].second;
        const std::vector<std::string>& b = twin.groups[g].second;
        for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
            if (i < a.size() && i < b.size() && a[i] == b[i]) continue;
            say(live.groups[g].first, i < a.size() ? a[i] : "none", i < b.size() ? b[i] : "none");
        }
    }
    for (std::size_t i = 0; i < std::min(live.entities.size(), twin.entities.size()); ++i) {
        const auto& [name, a] = live.entities[i];
        const std::vector<std::string>& b = twin.entities[i].second;
        if (a == b) continue;
        std::vector<std::string> only_a, only_b;
        std::ranges::set_difference(a, b, std::back_inserter(only_a));
        std::ranges::set_difference(b, a, std::back_inserter(only_b));
        say("mate entities of " + name, fmt::format("alone has [{}]", fmt::join(only_a, " ")),
            fmt::format("alone has [{}]", fmt::join(only_b, " ")));
    }
    for (std::size_t i = 0; i < std::max(live.solved.size(), twin.solved.size()); ++i) {
        const auto* a = i < live.solved.size() ? &live.solved[i] : nullptr;
        const auto* b = i < twin.solved.size() ? &twin.solved[i] : nullptr;
        if (a && b && a->first == b->first && same_solved_placement(a->second, b->second)) continue;
        say("solved", a ? a->first + " " + placement_text(a->second) : "none",
            b ? b->first + " " + placement_text(b->second) : "none");
    }
    return out;
}

// ---- the steps ---------------------------------------------------------------------------------

struct AssemblyStep {
    enum class Kind : std::uint8_t { PartValue, SuppressMate, SuppressComponent, FlipMate, DeleteMate, Undo, Redo };
    Kind kind = Kind::PartValue;
    std::size_t value = 0;  // the model's part value typed over
    double number = 0;
    std::string name;  // the mate or component
};

// Runs the frames that follow a step: the refresh that reloads what changed, until nothing is left.
void refresh_frames(AppState& app) {
    for (int frame = 0; frame < 10 && assembly_tab_state(app.active_session()).assembly_changed; ++frame)
        refresh_assembly(app);
}

class AssemblyWalk {
public:
    using Model = WalkedAssembly;
    using Step = AssemblyStep;

    static Step undo_step() { return Step{.kind = Step::Kind::Undo, .value = 0, .number = 0, .name = {}}; }

    AssemblyWalk(const WalkedAssembly& model, const std::filesystem::path& folder) : model_(model), folder_(folder) {}

    // The parts saved, the assembly shown and its mates solved once: the blocks stand on the plate.
    bool open() {
        std::filesystem::create_directories(folder_);
        for (const auto& [file, part] : model_.parts)
            if (!save_part_file(part, folder_ / file)) return false;
        live_.emplace(new_app_state(cad::test::occt_services(), (folder_ / "live").string()));
        twin_.emplace(new_app_state(cad::test::occt_services(), (folder_ / "twin").string()));

        AssemblyDoc assembly = new_assembly_document("Top");
        const ComponentId plate = new_component_instance(assembly, "Plate", RelativePath{"plate.cadpart"});
        find_component(assembly, plate)->fixed = true;
        const ComponentId block1 = new_component_instance(assembly, "Block1", RelativePath{"block.cadpart"});
        find_component(assembly, block1)->transform.translation = {20, 25, 14};
        const ComponentId block2 = new_component_instance(assembly, "Block2", RelativePath{"block.cadpart"});
        find_component(assembly, block2)->transform.translation = {68, 36, 12};
        show(*live_, std::move(assembly), folder_ / "top.cadasm");

        DocumentSession& session = live_->active_session();
        const auto plane = [&](const ComponentId& id, double z, double nz) {
            return entity(session, id, [&](const MateEntityGeometry& e) {
                return e.kind == MateEntityKind::Plane && e.plane && std::abs(e.plane->normal[2] - nz) < 1e-9 &&
                       std::abs(e.plane->origin[2] - z) < 1e-6 && e.signature.find("origin") == std::string::npos;
            });
        };
        const auto axis = [&](const ComponentId& id, double x, double y) {
            return entity(session, id, [&](const MateEntityGeometry& e) {
                return e.kind == MateEntityKind::Axis && e.axis &&
                       std::abs(std::abs(e.axis->direction[2]) - 1) < 1e-9 &&
                       std::hypot(e.axis->origin[0] - x, e.axis->origin[1] - y) < 1e-6 &&
                       e.signature.find("origin") == std::string::npos;
            });
        };
        const auto mate = [](std::string name, MateKind kind, MateSide a, MateSide b) {
            MateDef m;
            m.id = MateId::new_id();
            m.name = std::move(name);
            m.kind = kind;
            m.a = std::move(a);
            m.b = std::move(b);
            return m;
        };
        const EntityRef top = plane(plate, 10, 1);
        const EntityRef bottom = plane(block1, 0, -1);
        const EntityRef block_hole = axis(block1, 0, 0);
        session.assembly().mates = {
            mate("Coincident1", mate_kind::Coincident{}, {plate, top}, {block1, bottom}),
            mate("Concentric1", mate_kind::Concentric{}, {plate, axis(plate, 25, 30)}, {block1, block_hole}),
            mate("Coincident2", mate_kind::Coincident{}, {plate, top}, {block2, bottom}),
            mate("Concentric2", mate_kind::Concentric{}, {plate, axis(plate, 75, 30)}, {block2, block_hole}),
        };
        mark_assembly_changed(session);
        refresh_frames(*live_);
        cmd_refresh_assembly(AssemblyContext{*live_});
        refresh_frames(*live_);
        session.assembly_history() = AssemblyUndoStack{};
        return !assembly_tab_state(session).mate_solve_report ||
               mate_solve_status(*assembly_tab_state(session).mate_solve_report) >= 0;
    }

    std::string describe(const Step& step) const {
        switch (step.kind) {
            case Step::Kind::PartValue:
                return fmt::format("Edit Part: {} {}", model_.values[step.value].label, format_number(step.number));
            case Step::Kind::SuppressMate: return "Suppress or Unsuppress " + step.name;
            case Step::Kind::SuppressComponent: return "Suppress or Unsuppress " + step.name;
            case Step::Kind::FlipMate: return "Flip " + step.name;
            case Step::Kind::DeleteMate: return "Delete " + step.name;
            case Step::Kind::Undo: return "Undo";
            case Step::Kind::Redo: return "Redo";
        }
        return {};
    }

    Step draw(std::mt19937_64& rng) {
        const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
        const AssemblyDoc& assembly = live_->active_session().assembly();
        const std::size_t roll = pick(100);
        Step step;
        if (roll < 30 || assembly.mates.empty()) {
            step.kind = Step::Kind::PartValue;
            step.value = pick(model_.values.size());
            const std::vector<double>& values = model_.values[step.value].values;
            step.number = values[pick(values.size())];
        } else if (roll < 75) {
            const std::size_t kind = pick(3);
            step.kind = kind == 0   ? Step::Kind::SuppressMate
                        : kind == 1 ? Step::Kind::FlipMate
                                    : Step::Kind::DeleteMate;
            step.name = assembly.mates[pick(assembly.mates.size())].name;
        } else if (roll < 85) {
            step.kind = Step::Kind::SuppressComponent;
            step.name = pick(2) == 0 ? "Block1" : "Block2";
        } else {
            return cad::test::history_step<Step>(roll);
        }
        return step;
    }

    bool apply(const Step& step) {
        DocumentSession& session = live_->active_session();
        AssemblyDoc& assembly = session.assembly();
        const AssemblyDoc before = assembly;
        const MateDef* mate = nullptr;
        for (const MateDef& m : assembly.mates)
            if (m.name == step.name) mate = &m;
        switch (step.kind) {
            case Step::Kind::PartValue: return type_part_value(model_.values[step.value], step.number);
            case Step::Kind::SuppressMate:
                if (!mate) return false;
                suppress_mate(AssemblyContext{*live_}, mate->id, !mate->suppressed);
                break;
            case Step::Kind::FlipMate:
                if (!mate) return false;
                flip_mate_command(AssemblyContext{*live_}, mate->id);
                break;
            case Step::Kind::DeleteMate:
                if (!mate) return false;
                delete_mate_command(AssemblyContext{*live_}, mate->id);
                break;
            case Step::Kind::SuppressComponent: {
                const ComponentInstance* component = nullptr;
                for (const ComponentInstance& c : assembly.components)
                    if (c.name == step.name) component = &c;
                if (!component) return false;
                suppress_component(AssemblyContext{*live_}, {component->id}, !component->suppressed);
                break;
            }
            case Step::Kind::Undo:
                if (session.assembly_history().undo_entries.empty()) return false;
                cmd_undo(*live_);
                break;
            case Step::Kind::Redo:
                if (session.assembly_history().redo_entries.empty()) return false;
                cmd_redo(*live_);
                break;
        }
        return !(session.assembly() == before);
    }

    bool settle() {
        refresh_frames(*live_);
        return !assembly_tab_state(live_->active_session()).assembly_changed;
    }

    bool some_feature_fails() const { return !assembly_tab_state(live_->active_session()).component_errors.empty(); }

    std::string compare() {
        DocumentSession& session = live_->active_session();
        const auto live = figures_of(session);
        show(*twin_, clone_assembly_document(session.assembly()), folder_ / "top.cadasm");
        std::string out = differences(live, figures_of(twin_->active_session()), "rebuilt from scratch");

        const std::filesystem::path file = folder_ / "twin.cadasm";
        if (auto saved = save_assembly_file(session.assembly(), file); !saved)
            return "  the assembly did not save: " + saved.error().to_string();
        auto reopened = load_assembly_file(file);
        if (!reopened) return "  the saved assembly did not open: " + reopened.error().to_string();
        show(*twin_, std::move(*reopened), file);
        out += differences(live, figures_of(twin_->active_session()), "reopened");
        return out;
    }

private:
    // The tab shows the assembly as one opened from `file`, with no model kept from before.
    static void show(AppState& app, AssemblyDoc assembly, const std::filesystem::path& file) {
        DocumentSession& session = app.active_session();
        session.editor_mode = EditorMode::Assembly;
        session.file_path = file;
        reset_assembly_caches(session, std::move(assembly));
        refresh_frames(app);
    }

    template <class Test>
    static EntityRef entity(const DocumentSession& session, const ComponentId& id, Test test) {
        const auto offered = assembly_tab_state(session).mate_candidates.find(id);
        if (offered != assembly_tab_state(session).mate_candidates.end())
            for (const MateEntityGeometry& e : offered->second)
                if (test(e)) return EntityRef{e.kind, e.signature};
        ADD_FAILURE() << "no such entity on " << component_name(session.assembly(), id);
        return {};
    }

    // Edit Part on the component, the value typed over on its feature's page, Save, and back.
    bool type_part_value(const PartValue& value, double number) {
        DocumentSession& session = live_->active_session();
        const ComponentInstance* component = nullptr;
        for (const ComponentInstance& c : session.assembly().components)
            if (c.name == value.component) component = &c;
        if (!component || component->suppressed) return false;
        const ComponentId selected[] = {component->id};
        open_part_in_context(*live_, selected);
        if (!assembly_tab_state(session).in_context_edit || !cad::test::settle(*live_)) return false;
        FeatureNode* node = nullptr;
        for (FeatureNode& n : session.part.features)
            if (n.name == value.feature) node = &n;
        FeatureDef def = node ? node->def : FeatureDef{};
        const bool changed = node && value.set(def, number) && !feature_defs_equal(def, node->def);
        if (changed) {
            undo_edit_feature(session.part_history(), session.part, node->id, node->name, std::move(def), std::nullopt,
                              std::nullopt, ConfigurationScope::ThisConfiguration);
            request_rebuild(session);
            if (!cad::test::settle(*live_) || !save_part_in_context(*live_)) return false;
        }
        request_exit_edit_part(*live_);
        return changed && !assembly_tab_state(session).in_context_edit;
    }

    const WalkedAssembly& model_;
    std::filesystem::path folder_;
    std::optional<AppState> live_;
    std::optional<AppState> twin_;
};

struct AssemblyWalkCase {
    std::uint64_t walk = 0;
    std::size_t steps = 0;
};

void PrintTo(const AssemblyWalkCase& c, std::ostream* os) { *os << "walk " << c.walk << ", " << c.steps << " steps"; }

class AssemblyTwins : public ::testing::TestWithParam<AssemblyWalkCase> {};

TEST_P(AssemblyTwins, EveryStepLeavesTheAssemblyEqualToItsTwins) {
    const WalkedAssembly model = plate_and_blocks();
    cad::test::walk_model<AssemblyWalk>(model, "assembly", GetParam().walk, GetParam().steps);
}

// Steps that once told the assembly from its twins, each replayed on the assembly opened afresh
// and compared after every step.
TEST(AssemblyTwinsReplays, StepsThatOnceDifferedLeaveTheAssemblyEqualToItsTwins) {
    using Kind = AssemblyStep::Kind;
    const auto step = [](Kind kind, std::string name) {
        return AssemblyStep{.kind = kind, .value = 0, .number = 0, .name = std::move(name)};
    };
    const std::vector<std::pair<std::string, std::vector<AssemblyStep>>> cases = {
        // Block1 comes back with a flipped mate it must be turned over for: the solve then
        // needed a perturbed start, and which one it kept changed from one solve to the next,
        // so the twins' blocks stood on other branches than the edited ones.
        {"flipped while suppressed",
         {step(Kind::SuppressComponent, "Block1"), step(Kind::FlipMate, "Coincident1"),
          step(Kind::SuppressComponent, "Block1")}},
    };
    const WalkedAssembly model = plate_and_blocks();
    for (const auto& [what, steps] : cases) {
        const cad::test::TempDir dir;
        AssemblyWalk walk(model, dir.path());
        ASSERT_TRUE(walk.open()) << what;
        for (const AssemblyStep& s : steps) {
            ASSERT_TRUE(walk.apply(s)) << what << ": " << walk.describe(s);
            ASSERT_TRUE(walk.settle()) << what;
            EXPECT_EQ(walk.compare(), "") << what << ", after " << walk.describe(s);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Assembly1, AssemblyTwins, ::testing::Values(AssemblyWalkCase{13, 20}));
INSTANTIATE_TEST_SUITE_P(Assembly2, AssemblyTwins, ::testing::Values(AssemblyWalkCase{14, 20}));

}  // namespace
}  // namespace cad::ui
