// The differential test of the whole engine on parts. A walk opens a part in a tab of its own and
// takes random steps a user takes: types over a dimension on a feature page, in a sketch or among
// the globals, suppresses and unsuppresses, deletes, drags a feature to another place in the tree
// where the tree lets it, and goes back and forth with Undo and Redo. Each step goes the way the
// program takes it (the part edits through their undo steps, the feature tree's and the Delete
// command's routes, Undo and Redo), and the tab's worker rebuilds the part on the outcomes it
// kept from the step before. After every step the part must equal its two twins: the same history
// rebuilt from scratch in a tab of its own, and the part saved through the part file writer and
// opened again (rebuilt in its own tab whenever the file gives back another document than the
// one saved). Equal means the same bodies (volume, area, faces and edges, in order) and the same
// state and message for every feature. The assembly's walk is assembly_twins_test.cpp.
//
// The twins share whatever the engine gets wrong, so three oracles stand beside them after every
// step. Each feature that fails, suppressed instead, must leave every feature that reads nothing
// it made in the same state with the same message, and the same volume: a failed feature hands on
// the body it was given, as a suppressed one does. The part made anew, the same document with
// every face and edge its maker picked picked again on the new part at the place in its history
// where the maker picked it (the model's WalkedPick, told so that it finds the same element after
// any walked edit), must equal the edited part: what a part builds cannot depend on the path of
// edits that led to it. And every body must pass the kernel's own check of a solid.
//
// Each walk runs in a child process (twin_walk.h), so that a crash inside the kernel is reported
// as a difference after the steps that led to it instead of ending the suite.
//
// The walks are seeded, so a run repeats exactly. The suite runs each model's walks at a fixed
// seed; a longer run of a seed of one's choosing is a command away:
//
//   KORVEX_TWIN_SEED=7 KORVEX_TWIN_STEPS=400 build/tests/ui_tests --gtest_filter='*Twins*'
//
// KORVEX_TWIN_STEPS is the number of steps of each walk. With KORVEX_TWIN_SHORTEN=1 a walk that
// finds a difference also replays its steps with runs of them left out and reports the shortest
// sequence that still shows a difference. The walks go on through steps that leave a feature
// failing (twin_walk.h's kWalkThroughFailures).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "document/feature_deps.h"
#include "document/feature_value.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/rebuild_plan.h"
#include "document/rebuild_texts.h"
#include "document/undo.h"
#include "file_io/part_file.h"
#include "geometry/reference_resolve.h"
#include "support/feature_reference_lists.h"
#include "support/rebuilt_block.h"
#include "support/shape_validity.h"
#include "support/temp_dir.h"
#include "twin_walk.h"
#include "twin_walk_models.h"
#include "ui/commands/delete_routing.h"
#include "ui/commands/undo_redo.h"
#include "ui/part/feature_tree_model.h"
#include "ui/part/part_commands.h"
#include "ui/sketch/sketch_dimension_values.h"
#include "ui/state/app_state.h"
#include "ui/state/delete_targets.h"
#include "ui/state/document_tabs.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {
namespace {

using cad::test::WalkedPart;
using cad::test::WalkedPick;
using cad::test::WalkedValue;

// ---- what must be equal ------------------------------------------------------------------------

struct BodyFigures {
    BodyId body;
    double volume = 0;
    double area = 0;
    std::size_t faces = 0;
    std::size_t edges = 0;
};

struct PartFigures {
    std::vector<BodyFigures> bodies;
    std::vector<std::pair<std::string, std::string>> features;  // name, state and message
    std::vector<std::string> messages;                          // those that name no feature
    // Not compared: each feature's result, to say where a difference begins.
    std::vector<std::pair<std::string, double>> results;
};

std::string state_text(const FeatureStatus& status) {
    if (std::holds_alternative<feature_status::Ok>(status)) return "ok";
    if (std::holds_alternative<feature_status::Suppressed>(status)) return "suppressed";
    if (std::holds_alternative<feature_status::Dirty>(status)) return "not built";
    return "error: " + std::get<feature_status::Error>(status).message;
}

// A feature deleted since the part was opened is named in messages by the name the user knew it
// by; the same part opened from its file knows no such name and says "(deleted)". Both read the
// same here.
std::string with_deleted_names_gone(const Document& part, std::string text) {
    for (const auto& [id, name] : part.deleted_feature_names.names) {
        if (find_feature(part, id)) continue;
        const std::string quoted = "'" + name + "'";
        for (std::size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at))
            text.replace(at, quoted.size(), "(deleted)");
    }
    return text;
}

PartFigures figures_of(AppState& app) {
    PartFigures out;
    const DocumentSession& session = app.active_session();
    for (const BodyEntry& body : session.rebuild_result().bodies) {
        BodyFigures b{.body = body.body};
        if (auto mass = app.kernel().mass_properties(body.shape)) {
            b.volume = mass->volume;
            b.area = mass->area;
        }
        if (auto topology = app.kernel().topology(body.shape)) {
            b.faces = topology->faces.size();
            b.edges = topology->edges.size();
        }
        out.bodies.push_back(b);
    }
    for (const FeatureNode& node : session.part.features) {
        out.features.emplace_back(node.name, with_deleted_names_gone(session.part, state_text(node.status)));
        const auto result = session.rebuild_result().feature_results.find(node.id);
        double volume = 0;
        if (result != session.rebuild_result().feature_results.end() && result->second.body)
            if (auto mass = app.kernel().mass_properties(*result->second.body)) volume = mass->volume;
        out.results.emplace_back(node.name, volume);
    }
    for (const std::string& message : session.rebuild_messages)
        out.messages.push_back(with_deleted_names_gone(session.part, message));
    return out;
}

bool same_measure(double a, double b) { return std::abs(a - b) <= 1e-7 * std::max(1.0, std::abs(a)); }

bool same_body(const BodyFigures& a, const BodyFigures& b) {
    return a.body == b.body && same_measure(a.volume, b.volume) && same_measure(a.area, b.area) && a.faces == b.faces &&
           a.edges == b.edges;
}

std::string body_text(const BodyFigures& b) {
    return fmt::format("volume {:.4f} mm³, area {:.4f} mm², {} faces, {} edges", b.volume, b.area, b.faces, b.edges);
}

// Each line that tells the twin from the live part; empty when they agree.
std::string differences(const PartFigures& live, const PartFigures& twin, std::string_view twin_name) {
    std::string out;
    const auto say = [&](std::string line) { out += fmt::format("  {}: {}\n", twin_name, line); };
    const std::size_t bodies = std::max(live.bodies.size(), twin.bodies.size());
    for (std::size_t i = 0; i < bodies; ++i) {
        const BodyFigures* a = i < live.bodies.size() ? &live.bodies[i] : nullptr;
        const BodyFigures* b = i < twin.bodies.size() ? &twin.bodies[i] : nullptr;
        if (a && b && same_body(*a, *b)) continue;
        say(fmt::format("body {}: edited {}, twin {}", i + 1, a ? body_text(*a) : "none", b ? body_text(*b) : "none"));
    }
    const std::size_t features = std::max(live.features.size(), twin.features.size());
    for (std::size_t i = 0; i < features; ++i) {
        const auto* a = i < live.features.size() ? &live.features[i] : nullptr;
        const auto* b = i < twin.features.size() ? &twin.features[i] : nullptr;
        if (a && b && *a == *b) continue;
        say(fmt::format("feature {}: edited {}, twin {}", i + 1, a ? a->first + " " + a->second : "none",
                        b ? b->first + " " + b->second : "none"));
    }
    if (live.messages != twin.messages)
        say(fmt::format("messages: edited [{}], twin [{}]", fmt::join(live.messages, "; "),
                        fmt::join(twin.messages, "; ")));
    if (out.empty()) return out;
    for (std::size_t i = 0; i < std::min(live.results.size(), twin.results.size()); ++i) {
        const auto& [name, volume] = live.results[i];
        if (name == twin.results[i].first && same_measure(volume, twin.results[i].second)) continue;
        say(fmt::format("the first result that differs: {}, edited {:.4f} mm³, twin {} {:.4f} mm³", name, volume,
                        twin.results[i].first, twin.results[i].second));
        break;
    }
    return out;
}

double total_volume(const PartFigures& figures) {
    double total = 0;
    for (const BodyFigures& body : figures.bodies) total += body.volume;
    return total;
}

// What the part with `failing` suppressed instead tells otherwise than the part where it fails,
// for every feature that reads nothing it made (`readers`, which fail either way, each with its
// own words for why): the states and messages, and the volume, which is that of the body the
// failed feature passes on either way.
std::string suppressed_differences(const PartFigures& failing_part, const PartFigures& suppressed,
                                   std::string_view failing, const std::vector<std::string>& readers) {
    std::string out;
    const auto say = [&](std::string line) { out += fmt::format("  {} suppressed instead: {}\n", failing, line); };
    // A feature that fails either way naming the failed feature as the one it reads is a reader
    // too, whatever the walk's picks say: the two ways give it their own words by design ("is in
    // a rebuild error state", "has no rebuilt body", "is suppressed"). The part made anew is the
    // oracle that sees whether it should have read anything of it at all.
    const std::string named = fmt::format("referenced feature '{}'", failing);
    const auto fails_on_it = [&](const std::string& state) {
        return state.starts_with("error") && state.find(named) != std::string::npos;
    };
    const std::size_t features = std::max(failing_part.features.size(), suppressed.features.size());
    for (std::size_t i = 0; i < features; ++i) {
        const auto* a = i < failing_part.features.size() ? &failing_part.features[i] : nullptr;
        const auto* b = i < suppressed.features.size() ? &suppressed.features[i] : nullptr;
        if (a && b && (*a == *b || a->first == failing || std::ranges::find(readers, a->first) != readers.end()))
            continue;
        if (a && b && a->first == b->first && fails_on_it(a->second) && fails_on_it(b->second)) continue;
        say(fmt::format("feature {}: failing {}, suppressed {}", i + 1, a ? a->first + " " + a->second : "none",
                        b ? b->first + " " + b->second : "none"));
    }
    if (failing_part.messages != suppressed.messages)
        say(fmt::format("messages: failing [{}], suppressed [{}]", fmt::join(failing_part.messages, "; "),
                        fmt::join(suppressed.messages, "; ")));
    if (!same_measure(total_volume(failing_part), total_volume(suppressed)))
        say(fmt::format("volume: failing {:.4f} mm³, suppressed {:.4f} mm³", total_volume(failing_part),
                        total_volume(suppressed)));
    return out;
}

// ---- the steps ---------------------------------------------------------------------------------

struct PartStep {
    enum class Kind : std::uint8_t { Value, Suppress, Delete, Move, Undo, Redo };
    Kind kind = Kind::Value;
    std::size_t value = 0;     // the model's value typed over
    double number = 0;         // what is typed
    FeatureId feature;         // Suppress, Delete, Move
    std::size_t position = 0;  // Move: the gap before the feature now there
};

// The part without what only a rebuild writes into it.
Document without_run_time_state(Document part) {
    for (FeatureNode& node : part.features) node.status = feature_status::Dirty{};
    part.features_to_rebuild.clear();
    for (auto& [id, node] : part.sketches) node.sketch.solve_state = {};
    return part;
}

// Messages name features as the program's window shows them.
std::string program_texts(const Document& part, std::string_view text) { return replace_id_tokens(part, text); }

// The steps a walk takes, how it draws them and how it compares the part with its twins.
class PartWalk {
public:
    using Model = WalkedPart;
    using Step = PartStep;

    static Step undo_step() {
        return Step{.kind = Step::Kind::Undo, .value = 0, .number = 0, .feature = {}, .position = 0};
    }

    PartWalk(const WalkedPart& model, const std::filesystem::path& folder) : model_(model), folder_(folder) {
        for (const FeatureNode& node : model.part.features) names_.emplace_back(node.id, node.name);
    }

    // The model open in the live tab and rebuilt; false when the worker did not settle.
    bool open() {
        std::filesystem::create_directories(folder_);
        twin_.emplace(new_app_state(cad::test::occt_services(), (folder_ / "twin").string()));
        twin_->hooks.selection_summary = program_texts;
        live_.emplace(new_app_state(cad::test::occt_services(), (folder_ / "live").string()));
        live_->hooks.selection_summary = program_texts;
        push_session_tab(*live_, model_.part, EditorMode::Part, std::nullopt, std::nullopt);
        return cad::test::settle(*live_);
    }

    Document& part() { return live_->active_session().part; }

    std::string name_of(const FeatureId& id) const {
        for (const auto& [feature, name] : names_)
            if (feature == id) return name;
        return "a feature";
    }

    std::string describe(const Step& step) const {
        switch (step.kind) {
            case Step::Kind::Value:
                return fmt::format("{} {}", model_.values[step.value].label, format_number(step.number));
            case Step::Kind::Suppress: return "Suppress or Unsuppress " + name_of(step.feature);
            case Step::Kind::Delete: return "Delete " + name_of(step.feature);
            case Step::Kind::Move: return fmt::format("Move {} to place {}", name_of(step.feature), step.position);
            case Step::Kind::Undo: return "Undo";
            case Step::Kind::Redo: return "Redo";
        }
        return {};
    }

    // A random step, likely to apply to the part as it is.
    Step draw(std::mt19937_64& rng) {
        const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
        const std::size_t roll = pick(100);
        const std::vector<FeatureNode>& features = part().features;
        // A part whose every feature was deleted has only its history left to walk.
        if (features.empty()) return cad::test::history_step<Step>(roll);
        Step step;
        if (roll < 40) {
            step.kind = Step::Kind::Value;
            step.value = pick(model_.values.size());
            const std::vector<double>& values = model_.values[step.value].values;
            step.number = values[pick(values.size())];
        } else if (roll < 56) {
            step.kind = Step::Kind::Suppress;
            step.feature = features[pick(features.size())].id;
        } else if (roll < 64) {
            step.kind = Step::Kind::Delete;
            step.feature = features[pick(features.size())].id;
        } else if (roll < 76) {
            step.kind = Step::Kind::Move;
            step.feature = features[pick(features.size())].id;
            step.position = pick(features.size() + 1);
        } else {
            return cad::test::history_step<Step>(roll);
        }
        return step;
    }

    // Takes the step as the program does; false when it changes nothing (a value typed over
    // with itself, a feature gone, a move the tree refuses, nothing to undo or redo).
    bool apply(const Step& step) {
        DocumentSession& session = live_->active_session();
        const FeatureNode* node =
            step.kind == Step::Kind::Value || step.kind == Step::Kind::Undo || step.kind == Step::Kind::Redo
                ? nullptr
                : find_feature(session.part, step.feature);
        switch (step.kind) {
            case Step::Kind::Value: return type_value(model_.values[step.value], step.number);
            case Step::Kind::Suppress:
                if (!node) return false;
                apply_feature_row_action(*live_, step.feature, *feature_position(session.part, step.feature),
                                         FeatureMenu::Suppress);
                return true;
            case Step::Kind::Delete: {
                if (!node) return false;
                const DeleteTarget target = DeleteTarget::feature(step.feature);
                execute_delete_targets(*live_, std::span<const DeleteTarget>(&target, 1), false, false);
                return true;
            }
            case Step::Kind::Move:
                return node && reorder_feature_from_tree(PartContext{*live_}, step.feature, step.position);
            case Step::Kind::Undo:
                if (session.part_history().undo_entries.empty()) return false;
                cmd_undo(*live_);
                return true;
            case Step::Kind::Redo:
                if (session.part_history().redo_entries.empty()) return false;
                cmd_redo(*live_);
                return true;
        }
        return false;
    }

    bool settle() { return cad::test::settle(*live_); }

    // The volume of every body of the edited part.
    double volume() {
        double total = 0;
        for (const BodyFigures& body : figures_of(*live_).bodies) total += body.volume;
        return total;
    }
    bool some_feature_fails() const {
        return std::ranges::any_of(live_->active_session().part.features, [](const FeatureNode& node) {
            return std::holds_alternative<feature_status::Error>(node.status);
        });
    }

    // What tells the live part from its twins; empty when all three agree.
    std::string compare() {
        const PartFigures live = figures_of(*live_);
        Document scratch = clone_part_document(part());
        restored_part_document(scratch);
        const std::filesystem::path file = folder_ / "twin.cadpart";
        if (auto saved = save_part_file(part(), file); !saved)
            return "  the part did not save: " + saved.error().to_string();
        auto reopened = load_part_file(file);
        if (!reopened) return "  the saved part did not open: " + reopened.error().to_string();
        // A part is rebuilt the same whenever it is the same part: the reopened one is rebuilt
        // only when the file gave back something else.
        const bool same_part = without_run_time_state(scratch) == without_run_time_state(*reopened);

        const PartFigures rebuilt = twin_figures(std::move(scratch), std::nullopt);
        std::string out = differences(live, rebuilt, "rebuilt from scratch");
        out += differences(live, same_part ? rebuilt : twin_figures(std::move(*reopened), file), "reopened");
        // What the three would share: each failing feature against itself suppressed, the part
        // against the same part made anew, every body against the kernel's own check.
        out += suppressed_instead(live);
        out += differences(live, made_anew(), "made anew");
        out += unsound_bodies();
        return out;
    }

private:
    // Each failing feature suppressed instead, in a tab of its own.
    std::string suppressed_instead(const PartFigures& live) {
        std::string out;
        const Document& edited = part();
        for (const FeatureNode& node : edited.features) {
            if (!std::holds_alternative<feature_status::Error>(node.status)) continue;
            std::vector<std::string> readers;
            for (const FeatureNode& other : edited.features)
                if (other.id != node.id && reads_what_it_made(edited, other, node.id)) readers.push_back(other.name);
            Document suppressed = clone_part_document(edited);
            restored_part_document(suppressed);
            for (FeatureNode& twin : suppressed.features)
                if (twin.id == node.id) twin.suppressed = true;
            out += suppressed_differences(live, twin_figures(std::move(suppressed), std::nullopt), node.name, readers);
        }
        return out;
    }

    // Whether `reader` reads an element `maker` made: by the model's picks where `reader` holds
    // one (a pick names the feature it was made on and the one that made the element, which a
    // later feature may have handed on: a pocket's sketch face picked on the holed plate is the
    // plate's), by what else its definition refers to otherwise (a pattern's seed, a sketch).
    bool reads_what_it_made(const Document& part, const FeatureNode& reader, const FeatureId& maker) const {
        const std::vector<SketchId> sketches = feature_sketch_ids(reader.def);
        bool picked_on = false;
        for (const WalkedPick& pick : model_.picks) {
            const bool held =
                pick.sketch == SketchId{} ? pick.feature == reader.id : std::ranges::count(sketches, pick.sketch) > 0;
            if (!held) continue;
            if ((pick.made_by == FeatureId{} ? pick.on : pick.made_by) == maker) return true;
            picked_on = picked_on || pick.on == maker;
        }
        return !picked_on && std::ranges::count(feature_dependencies(part, reader), maker) > 0;
    }

    // The part made anew from nothing with the features and values it has now: the same document,
    // but each face and edge its maker picked picked again where the maker picked it, with the
    // rollback bar just above the feature that holds it, on the result of the feature it was
    // picked on (on the part as it is there, when that feature is not built at that place).
    PartFigures made_anew() {
        Document fresh = clone_part_document(part());
        restored_part_document(fresh);
        const std::optional<std::size_t> bar = fresh.rollback_index;
        struct Due {
            std::size_t position;
            const WalkedPick* pick;
        };
        std::vector<Due> due;
        for (const WalkedPick& pick : model_.picks) {
            std::optional<std::size_t> position;
            if (pick.sketch != SketchId{}) {
                if (!fresh.sketches.contains(pick.sketch)) continue;
                for (std::size_t i = 0; i < fresh.features.size() && !position; ++i)
                    if (std::ranges::count(feature_sketch_ids(fresh.features[i].def), pick.sketch) > 0) position = i;
            } else {
                position = feature_position(fresh, pick.feature);
            }
            if (position && (!bar || *position < *bar)) due.push_back({*position, &pick});
        }
        std::ranges::stable_sort(due, {}, &Due::position);

        fresh.rollback_index = due.empty() ? bar : std::optional<std::size_t>(due.front().position);
        push_session_tab(*twin_, std::move(fresh), EditorMode::Part, std::nullopt, std::nullopt);
        PartFigures out;
        const auto settled = [&] {
            if (cad::test::settle(*twin_)) return true;
            out.messages = {"the part made anew did not settle"};
            return false;
        };
        if (!settled()) return close_twin(std::move(out));
        for (std::size_t i = 0; i < due.size(); ++i) {
            DocumentSession& session = twin_->active_session();
            if (session.part.rollback_index != due[i].position) {
                session.part.rollback_index = due[i].position;
                request_rebuild(session);
                if (!settled()) return close_twin(std::move(out));
            }
            repick(session, *due[i].pick, due[i].position);
        }
        DocumentSession& session = twin_->active_session();
        session.part.rollback_index = bar;
        request_rebuild(session);
        if (settled()) out = figures_of(*twin_);
        return close_twin(std::move(out));
    }

    // Picks the element again on the tab's part as it is with the bar above `position`; the
    // reference stays as it was when there is nothing to pick it on or no such element.
    static void repick(DocumentSession& session, const WalkedPick& pick, std::size_t position) {
        Document& doc = session.part;
        const auto& results = session.rebuild_result().feature_results;
        const auto built = [&](const FeatureId& id) -> const TopologyDescription* {
            const std::optional<std::size_t> at = feature_position(doc, id);
            if (!at || *at >= position) return nullptr;
            if (!std::holds_alternative<feature_status::Ok>(doc.features[*at].status)) return nullptr;
            const auto found = results.find(id);
            return found == results.end() || !found->second.topology ? nullptr : found->second.topology.get();
        };
        FeatureId owner = pick.on;
        const TopologyDescription* topology = built(owner);
        for (std::size_t i = position; !topology && i-- > 0;) {
            owner = doc.features[i].id;
            topology = built(owner);
        }
        if (!topology) return;
        const std::optional<std::uint32_t> index = pick.locate(*topology);
        if (!index) return;
        std::optional<TopoHint> hint = topology_hint(*topology, pick.kind, *index);
        if (!hint) return;
        const GeometryRef ref{.owning_feature = owner, .kind = pick.kind, .hint = std::move(*hint)};
        if (pick.sketch != SketchId{}) {
            if (auto* face = std::get_if<plane_ref::Face>(&doc.sketches.at(pick.sketch).plane)) face->value = ref;
            return;
        }
        FeatureNode& node = doc.features[position];
        std::size_t slot = 0;
        cad::test::for_each_face_edge_ref(node.def, [&](GeometryRef& held) {
            if (slot++ == pick.slot) held = ref;
        });
    }

    PartFigures close_twin(PartFigures figures) {
        close_active_session(*twin_);
        return figures;
    }

    // What the kernel's own check finds wrong with the edited part's bodies.
    std::string unsound_bodies() {
        std::string out;
        const auto& bodies = live_->active_session().rebuild_result().bodies;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            // A helix is a curve, the one body of the walked parts that is meant to be no solid.
            const FeatureNode* maker = find_feature(part(), FeatureId(bodies[i].body.bytes()));
            if (maker && std::holds_alternative<Helix>(maker->def)) continue;
            const std::vector<std::string> faults = cad::test::solid_body_faults(live_->kernel(), bodies[i].shape);
            if (!faults.empty()) out += fmt::format("  body {}: {}\n", i + 1, fmt::join(faults, ", "));
        }
        return out;
    }

    bool type_value(const WalkedValue& value, double number) {
        DocumentSession& session = live_->active_session();
        Document& doc = session.part;
        const std::string text = format_number(number);
        switch (value.kind) {
            case WalkedValue::Kind::Feature: {
                const FeatureNode* node = find_feature(doc, value.feature);
                if (!node) return false;
                FeatureDef def = node->def;
                if (!value.set(def, number) || feature_defs_equal(def, node->def)) return false;
                undo_edit_feature(session.part_history(), doc, node->id, node->name, std::move(def), std::nullopt,
                                  std::nullopt, ConfigurationScope::ThisConfiguration);
                request_rebuild(session);
                return true;
            }
            case WalkedValue::Kind::SketchDimension:
                if (!doc.sketches.contains(value.sketch)) return false;
                return edit_sketch_dimension(SketchContext{*live_}, value.sketch, value.dimension, text);
            case WalkedValue::Kind::Global: {
                const auto found = doc.globals.find(value.global);
                if (found != doc.globals.end() && found->second == text) return false;
                undo_edit_global(session.part_history(), doc, value.global, text);
                request_rebuild(session);
                return true;
            }
            case WalkedValue::Kind::SheetThickness: {
                if (!doc.sheet_params || doc.sheet_params->thickness_mm == number) return false;
                SheetParams params = *doc.sheet_params;
                params.thickness_mm = number;
                undo_set_sheet_params(session.part_history(), doc, params);
                request_rebuild(session);
                return true;
            }
        }
        return false;
    }

    // The figures of the part rebuilt in a tab of its own, which starts with nothing kept.
    PartFigures twin_figures(Document part, std::optional<std::filesystem::path> file) {
        push_session_tab(*twin_, std::move(part), EditorMode::Part, std::nullopt, std::move(file));
        PartFigures out;
        if (cad::test::settle(*twin_)) out = figures_of(*twin_);
        else out.messages = {"the twin did not settle"};
        close_active_session(*twin_);
        return out;
    }

    const WalkedPart& model_;
    std::filesystem::path folder_;
    std::vector<std::pair<FeatureId, std::string>> names_;
    std::optional<AppState> live_;
    std::optional<AppState> twin_;
};

struct WalkCase {
    WalkedPart (*model)();
    std::uint64_t walk = 0;
    std::size_t steps = 0;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << "walk " << c.walk << ", " << c.steps << " steps"; }

class ModelTwins : public ::testing::TestWithParam<WalkCase> {};

// The differences the suite's walks find on engine faults not yet mended, each named by the
// walk (its suite) and a piece of the difference's text; the notes of the work on the engine
// hold each one's steps and hand figures. A walk that no longer finds its difference fails
// until it is taken off.
// None is left: the three the suite's seeds met (a reference lost when its owner moved down the
// tree, a round through a thin shelled wall, the coil's cut) are mended, each with its replay.
constexpr std::array<cad::test::KnownDifference, 0> kKnownDifferences{};

TEST_P(ModelTwins, EveryStepLeavesThePartEqualToItsTwins) {
    const WalkCase& c = GetParam();
    const WalkedPart model = c.model();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string_view suite = test->test_suite_name();
    cad::test::walk_model<PartWalk>(model, model.name, c.walk, c.steps,
                                    cad::test::known_difference_of(kKnownDifferences, suite.substr(0, suite.find('/')),
                                                                   cad::test::twin_suite_run()));
}

// ---- steps that once told a part from its twins ------------------------------------------------

// Steps named as a walk's report names them.
class StepList {
public:
    explicit StepList(const WalkedPart& model) : model_(model) {}
    StepList& value(std::string_view label, double number) {
        for (std::size_t i = 0; i < model_.values.size(); ++i)
            if (model_.values[i].label == label) return add(PartStep::Kind::Value, {}, i, number);
        ADD_FAILURE() << "no value " << label;
        return *this;
    }
    StepList& suppress(std::string_view feature) { return add(PartStep::Kind::Suppress, id(feature)); }
    StepList& remove(std::string_view feature) { return add(PartStep::Kind::Delete, id(feature)); }
    StepList& move(std::string_view feature, std::size_t place) {
        return add(PartStep::Kind::Move, id(feature), 0, 0, place);
    }
    StepList& undo() { return add(PartStep::Kind::Undo, {}); }
    StepList& redo() { return add(PartStep::Kind::Redo, {}); }
    std::vector<PartStep> steps() const { return steps_; }

private:
    FeatureId id(std::string_view name) const {
        for (const FeatureNode& node : model_.part.features)
            if (node.name == name) return node.id;
        ADD_FAILURE() << "no feature " << name;
        return {};
    }
    StepList& add(PartStep::Kind kind, FeatureId feature, std::size_t value = 0, double number = 0,
                  std::size_t place = 0) {
        steps_.push_back(
            PartStep{.kind = kind, .value = value, .number = number, .feature = feature, .position = place});
        return *this;
    }
    const WalkedPart& model_;
    std::vector<PartStep> steps_;
};

// Each replayed on the model opened afresh, compared after every step, a failing one included,
// and the part's volume checked against its figure by hand.
TEST(ModelTwinsReplays, StepsThatOnceDifferedLeaveThePartEqualToItsTwins) {
    struct Case {
        std::string what;
        WalkedPart model;
        std::vector<PartStep> steps;
        double volume = 0;  // mm³
    };
    const WalkedPart plate = cad::test::walked_plate();
    const WalkedPart bracket = cad::test::walked_bracket(), shaft = cad::test::walked_shaft(),
                     sheet = cad::test::walked_sheet();
    // The plate without its holes: 96000 less the corners rounded r8, 4 (64 - 16π) 10, the pocket
    // 64π 3 and its rim's chamfer 2π (8 + 0.5/3) 0.5²/2, with three bosses 36π 5 and the first's
    // chamfer 2π (6 - 1/3) 1/2, less the bottom edge rounded r2 all round: (1 - π/4) 4 along the
    // 336 mm of straight edge and, by Pappus, along the corners' arcs at the spandrel's centroid,
    // 2π (8 - 2 (10 - 3π) / (3 (4 - π))).
    const double pi = std::numbers::pi;
    const double spandrel = (1 - pi / 4) * 4;
    const double holeless = 96000 - 4 * (64 - 16 * pi) * 10 - 64 * pi * 3 - 2 * pi * (8 + 0.5 / 3) * 0.125 +
                            3 * 36 * pi * 5 - 2 * pi * (6 - 1.0 / 3) * 0.5 - spandrel * 336 -
                            spandrel * 2 * pi * (8 - 2 * (10 - 3 * pi) / (3 * (4 - pi)));
    // The box hollowed 2 from its open top without its draft, 38400 - 76·56·6, its corner rounded r3
    // (8 (9 - 9π/4)) and its bottom edge chamfered 1 along the front, round the corner's arc and on
    // along the side: (77 + 57) / 2 straight and, by Pappus, 2π/3 round the arc.
    const WalkedPart box = cad::test::walked_box();
    const double undrafted_box = 38400 - 76 * 56 * 6 - 8 * (9 - 9 * pi / 4) - (77 + 57) / 2.0 - 2 * pi / 3;
    // The box drafted 80° at the back, 80 (480 - 32 tan 80°), hollowed 1, the cavity 78 long
    // between z = 1 and 8 and y = -29 and the back offset 1, 30 - 1 / cos 80° - z tan 80°, less the
    // chamfer along the front, 80 / 2.
    const double tilt = 80 * pi / 180;
    const double thin_box =
        80 * (480 - 32 * std::tan(tilt)) - 78 * (7 * (59 - 1 / std::cos(tilt)) - std::tan(tilt) * (64 - 1) / 2) - 40;
    const std::vector<Case> cases = {
        // The round on the outside of a 1 mm wall cut into the cavity, and the draft taken to a
        // shelled box crossed its cavity: both were "ok" on a body whose faces ran into one
        // another, the draft's also of negative volume. Both now fail and hand the body on.
        {"Fillet1 radius 5, Shell1 thickness 1", box,
         StepList(box).value("Fillet1 radius", 5).value("Shell1 thickness", 1).steps(), thin_box},
        // A 2 mm chamfer on the 1 mm wall's foot reaches the cavity's corner: the chamfer fails,
        // the round stays.
        {"Shell1 thickness 1, Chamfer1 distance 2", box,
         StepList(box).value("Shell1 thickness", 1).value("Chamfer1 distance", 2).steps(),
         thin_box + 40 - 8 * (9 - 9 * pi / 4)},
        {"Move Shell1 to 1", box, StepList(box).move("Shell1", 1).steps(), undrafted_box},
        {"Move Draft1 to 5", box, StepList(box).move("Draft1", 5).steps(), undrafted_box},
        // The fourth boss, 135 along from the first, stood beside the plate: "ok" on a body of two
        // solids. The pattern now fails and the plate keeps its one boss.
        {"LPattern1 count 4, spacing 45", plate,
         StepList(plate).value("LPattern1 count", 4).value("LPattern1 spacing", 45).steps(),
         holeless - 1000 * pi - 2 * 36 * pi * 5},
        // Rebuilt from scratch, the parallel pass built Chamfer1 beside LPattern1 on the body as
        // Boss1 left it and the two further bosses went (94518.27 mm³, every feature "ok").
        {"Suppress Hole1", plate, StepList(plate).suppress("Hole1").steps(), holeless},
        {"Suppress Extrude1", plate, StepList(plate).suppress("Extrude1").steps(), 0},
        {"Delete Cut1", plate, StepList(plate).remove("Cut1").steps(), 93658.52067591317},
        {"Delete Wall1", bracket, StepList(bracket).remove("Wall1").steps(), 37000},
        {"Suppress Wall1, Extrude1", bracket, StepList(bracket).suppress("Wall1").suppress("Extrude1").steps(), 0},
        {"Move Extrude1 to 6, suppress Wall1", bracket, StepList(bracket).move("Extrude1", 6).suppress("Wall1").steps(),
         40000},
        {"Suppress Revolve1", shaft, StepList(shaft).suppress("Revolve1").steps(), 0},
        {"Suppress Base-Flange1", sheet, StepList(sheet).suppress("Base-Flange1").steps(), 0},
        {"Wall1 height 20, 40", bracket, StepList(bracket).value("Wall1 height", 20).value("Wall1 height", 40).steps(),
         76048.3408100019},
        // Each of these once lost a round or a chamfer, "topology changed", where the part made
        // anew builds it: an edit that changed what the element's maker made and moved the element
        // as well. The base 10 thick sinks the wall's foot into it (the corner Fillet1 rounds is
        // then a new edge 2 higher), leaving the pocket Cut1 sketched at 8 a void inside: 50000 of
        // base, two walls 28 above it, less their Ø8 holes, the r3 corner added and the r2 top
        // edge taken off along 50.
        {"Extrude1 depth 10", bracket, StepList(bracket).value("Extrude1 depth", 10).steps(),
         50000 + 2 * 10 * 50 * 28 - 2 * 16 * pi * 10 + (9 - 4) * (1 - pi / 4) * 50 - 3000},
        // The plate 2 thin: the 3 deep pocket goes through, its rim is 8 lower (the part made anew).
        {"Extrude1 depth 2", plate, StepList(plate).value("Extrude1 depth", 2).steps(), 19731.9251},
        // The same with the pocket's diameter changed first: the rim is of another radius too.
        {"Cut1 sketch diameter 18, Extrude1 depth 2", plate,
         StepList(plate).value("Cut1 sketch diameter", 18).value("Extrude1 depth", 2).steps(), 19624.3255},
        // The wall begins the body once the base is gone, suppressed or below it, then its height
        // moves the top edge Fillet2 rounds (the parts made anew).
        {"Delete Extrude1, Wall1 height 20", bracket,
         StepList(bracket).remove("Extrude1").value("Wall1 height", 20).steps(), 9358.9495},
        {"Suppress Extrude1, Wall1 height 40", bracket,
         StepList(bracket).suppress("Extrude1").value("Wall1 height", 40).steps(), 19357.8540},
        {"Move Extrude1 to 4, Wall1 height 20", bracket,
         StepList(bracket).move("Extrude1", 4).value("Wall1 height", 20).steps(), 55856.2946},
        {"Move Wall1 to 0, Wall1 height 20", bracket,
         StepList(bracket).move("Wall1", 0).value("Wall1 height", 20).steps(), 56049.4363},
        // A failing feature moved above what made the element its sketch face was picked on: the
        // sketch reads the face on the body as it reaches it, not nothing (the parts made anew).
        {"Delete Cut1, Move Chamfer2 to 0", plate, StepList(plate).remove("Cut1").move("Chamfer2", 0).steps(),
         93658.5207},
        {"Move Hole1 to 0", plate, StepList(plate).move("Hole1", 0).steps(), 96190.5135},
    };
    for (const Case& c : cases) {
        const cad::test::TempDir dir;
        PartWalk walk(c.model, dir.path());
        ASSERT_TRUE(walk.open()) << c.what;
        for (const PartStep& step : c.steps) {
            ASSERT_TRUE(walk.apply(step)) << c.what << ": " << walk.describe(step);
            ASSERT_TRUE(walk.settle()) << c.what;
            EXPECT_EQ(walk.compare(), "") << c.what << ", after " << walk.describe(step);
        }
        EXPECT_NEAR(walk.volume(), c.volume, 1e-6 * c.volume) << c.what;
    }
}

// One walk to a suite, so that each is a test of its own and none takes long.
INSTANTIATE_TEST_SUITE_P(Plate1, ModelTwins, ::testing::Values(WalkCase{cad::test::walked_plate, 1, 12}));
INSTANTIATE_TEST_SUITE_P(Plate2, ModelTwins, ::testing::Values(WalkCase{cad::test::walked_plate, 2, 12}));
INSTANTIATE_TEST_SUITE_P(Plate3, ModelTwins, ::testing::Values(WalkCase{cad::test::walked_plate, 3, 12}));
INSTANTIATE_TEST_SUITE_P(Plate4, ModelTwins, ::testing::Values(WalkCase{cad::test::walked_plate, 4, 12}));
INSTANTIATE_TEST_SUITE_P(Bracket1, ModelTwins, ::testing::Values(WalkCase{cad::test::walked_bracket, 5, 15}));
INSTANTIATE_TEST_SUITE_P(Bracket2, ModelTwins, ::testing::Values(WalkCase{cad::test::walked_bracket, 6, 15}));
INSTANTIATE_TEST_SUITE_P(Bracket3, ModelTwins, ::testing::Values(WalkCase{cad::test::walked_bracket, 7, 15}));
INSTANTIATE_TEST_SUITE_P(Shaft1, ModelTwins, ::testing::Values(WalkCase{cad::test::walked_shaft, 8, 25}));
INSTANTIATE_TEST_SUITE_P(Shaft2, ModelTwins, ::testing::Values(WalkCase{cad::test::walked_shaft, 9, 25}));
INSTANTIATE_TEST_SUITE_P(Sheet1, ModelTwins, ::testing::Values(WalkCase{cad::test::walked_sheet, 10, 10}));
INSTANTIATE_TEST_SUITE_P(Sheet2, ModelTwins, ::testing::Values(WalkCase{cad::test::walked_sheet, 11, 10}));
INSTANTIATE_TEST_SUITE_P(Sheet3, ModelTwins, ::testing::Values(WalkCase{cad::test::walked_sheet, 12, 10}));
INSTANTIATE_TEST_SUITE_P(Box1, ModelTwins, ::testing::Values(WalkCase{cad::test::walked_box, 13, 12}));
INSTANTIATE_TEST_SUITE_P(Box2, ModelTwins, ::testing::Values(WalkCase{cad::test::walked_box, 14, 12}));
INSTANTIATE_TEST_SUITE_P(Coil1, ModelTwins, ::testing::Values(WalkCase{cad::test::walked_coil, 15, 10}));

}  // namespace
}  // namespace cad::ui
