/*
 * Drives the program through the verbs of a QaRun and turns its JSON answers into plain values
 * that tests can compare. Verbs that must succeed go through one checked call, which records a
 * failure and still returns the answer, so callers keep running and must cope with a bad one. The
 * readers work on a state report fetched earlier and ask the program nothing. Saved parts are
 * loaded from disk again, so they show what was written, not what the program holds in memory.
 * Window points found by hovering serve to look up pixels in a screenshot.
 */
#include "qa_part_checks.h"

#include <algorithm>
#include <utility>

namespace cad::test {

Json ok(QaRun& qa, const std::string& verb, Json args) {
    // The request text is built first because the call below moves args away, and the failure
    // message still needs them.
    const std::string asked = verb + " " + args.dump();
    Json answer = qa.call(verb, std::move(args));
    EXPECT_EQ(answer["ok"], true) << asked << ": " << answer.dump(2);
    return answer;
}

double volume(const Json& state) {
    const Json& v = state["data"]["volume"];
    // NaN equals nothing, itself included, so an equality check on a part without a volume fails,
    // where a 0 could pass.
    return v.is_number() ? v.get<double>() : std::nan("");
}

std::vector<std::string> feature_names(const Json& state) {
    std::vector<std::string> out;
    for (const Json& f : state["data"]["features"]) out.push_back(f["name"]);
    return out;
}

std::vector<std::pair<std::string, std::string>> feature_rows(const Json& state) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Json& f : state["data"]["features"]) {
        // A feature in state "error" gives its error text in place of the state, so a row reads
        // ("Boss-Extrude1", "ok") or the name with the failure's message.
        const std::string shown = f["state"] == "error" ? f["error"].get<std::string>() : f["state"].get<std::string>();
        out.emplace_back(f["name"].get<std::string>(), shown);
    }
    return out;
}

std::pair<std::string, std::string> feature_shown(const Json& state, const std::string& name) {
    for (const Json& f : state["data"]["features"]) {
        if (f["name"] != name) continue;
        return {f["state"].get<std::string>(), f["error"].is_string() ? f["error"].get<std::string>() : ""};
    }
    return {"missing", ""};
}

std::string status_of(const Json& answer) {
    // A refused verb's answer has no status: read it without assuming the key.
    const auto status = answer.find("status");
    return status != answer.end() && status->is_string() ? status->get<std::string>() : "";
}

Json refused_open(QaRun& qa, const std::filesystem::path& path, const std::string& status, const Json& before) {
    // Called directly and not through ok(), since success is the failure here.
    const Json refused = qa.call("open", {{"path", path.string()}});
    EXPECT_NE(refused["ok"], true) << refused.dump(2);
    EXPECT_EQ(refused["error"], "open failed: " + status) << refused.dump(2);
    Json state = settled_state(qa);
    // The status line carries the bare text, while the answer's error above has "open failed: "
    // before it.
    EXPECT_EQ(status_of(state), status);
    EXPECT_EQ(state["session_count"], before["session_count"]) << state.dump(2);
    EXPECT_EQ(state["file_path"], before["file_path"]);
    EXPECT_EQ(state["mode"], before["mode"]);
    return state;
}

Json world_point(double x, double y, double z) { return {{"x", x}, {"y", y}, {"z", z}}; }

Json assembly_component(const Json& state, const std::string& name) {
    for (const Json& c : state["data"]["assembly"]["components"])
        if (c["name"] == name) return c;
    ADD_FAILURE() << "no component " << name << " in " << state["data"]["assembly"].dump(2);
    return Json::object();
}

double component_at(const Json& state, const std::string& name, int axis) {
    const Json c = assembly_component(state, name);
    return c["translation"].is_array() ? c["translation"][axis].get<double>() : 0.0;
}

bool modal_open(const Json& state, const char* flag) {
    const Json& flags = state["data"]["modal_flags"];
    // The flag is wrapped as Json so that find compares it with the array's elements; a report
    // without such an array counts as not open.
    return flags.is_array() && std::find(flags.begin(), flags.end(), Json(flag)) != flags.end();
}

void sketch_fillet_corner(QaRun& qa, const std::string& feature, const std::array<double, 3>& corner,
                          const std::string& radius) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", feature}, {"button", "secondary"}});
    // ASSERT leaves only this function: the test that called it goes on unless it checks for the
    // failure itself.
    ASSERT_EQ(ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Sketch"}})["mode"], "SketchEdit");
    // Fitting the view comes before the pick, which aims at where the corner shows in the window;
    // the tool must also be active by then to receive it.
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    ok(qa, "command", {{"name", "Sketch Fillet"}});
    ok(qa, "pick_world", {{"x", corner[0]}, {"y", corner[1]}, {"z", corner[2]}});
    ok(qa, "set_value", {{"name", "Fillet radius"}, {"value", radius}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Apply Fillet"}});
    EXPECT_EQ(ok(qa, "command", {{"name", "Exit Sketch"}})["mode"], "Part");
}

double rebuilt_volume(QaRun& qa) {
    const std::string saved = ok(qa, "save")["file_path"];
    auto part = load_part_file(saved);
    EXPECT_TRUE(part) << part.error().to_string();
    if (!part) return std::nan("");
    // A new kernel and an empty rebuild state mean that the volume comes from the saved file
    // alone.
    auto kernel = new_occt_kernel();
    RebuildState rebuilt = new_rebuild_state();
    rebuild_part_sequential(*part, *kernel, feature_evaluator(), rebuilt);
    double total = 0;
    for (const ShapeHandle& shape : rebuilt.body_shapes) {
        auto mass = kernel->mass_properties(shape);
        EXPECT_TRUE(mass);
        // A body whose mass properties fail is recorded as a failure and left out of the sum.
        if (mass) total += mass->volume;
    }
    return total;
}

Document saved_part(QaRun& qa) {
    const Json saved = ok(qa, "save");
    EXPECT_TRUE(saved["file_path"].is_string()) << saved.dump(2);
    if (!saved["file_path"].is_string()) return {};
    auto part = load_part_file(saved["file_path"].get<std::string>());
    EXPECT_TRUE(part) << part.error().to_string();
    return part ? std::move(*part) : Document{};
}

// The result points into `answer`, so keep that answer in a variable for as long as the pointer is
// used.
const Json* active_session(const Json& answer) {
    const auto data = answer.find("data");
    if (data == answer.end() || !data->is_object()) return nullptr;
    const auto sessions = data->find("sessions");
    if (sessions == data->end() || !sessions->is_array()) return nullptr;
    for (const Json& s : *sessions)
        if (s.is_object() && s.value("active", false)) return &s;
    return nullptr;
}

bool show_assembly(QaRun& qa, const std::filesystem::path& assembly, const std::string& view) {
    if (!qa.ready()) {
        ADD_FAILURE() << "no ready.json; log:\n" << qa.log();
        return false;
    }
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "open", {{"path", assembly.string()}});
    const Json state = settled_state(qa);
    if (state["mode"] != "Assembly") {
        ADD_FAILURE() << "not an assembly: " << state.dump(2);
        return false;
    }
    ok(qa, "standard_view", {{"name", view}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    // Settles again after the view changes, so that points and pictures taken next belong to the
    // fitted view.
    settled_state(qa);
    return true;
}

std::array<double, 2> window_point(QaRun& qa, double x, double y, double z) {
    const Json answer = ok(qa, "hover_world", {{"x", x}, {"y", y}, {"z", z}});
    // The negative pair marks a point without a window position; pixel_at() turns it into its
    // no-pixel colour.
    if (!answer["data"]["x"].is_number() || !answer["data"]["y"].is_number()) return {-1, -1};
    return {answer["data"]["x"].get<double>(), answer["data"]["y"].get<double>()};
}

PngImage screenshot_image(QaRun& qa, const std::string& label) {
    settled_state(qa);
    const Json answer = ok(qa, "screenshot", {{"label", label}});
    const auto png = answer.find("png");
    if (png == answer.end() || !png->is_string()) return {};
    // The answer's path is joined to the run's folder before reading.
    auto image = read_png_image(qa.dir() / png->get<std::string>());
    EXPECT_TRUE(image) << "the screenshot " << label << " reads back";
    return image.value_or(PngImage{});
}

std::array<int, 3> pixel_at(const PngImage& image, const std::array<double, 2>& point) {
    // The upper bounds are exclusive and coordinates are cut to whole pixels: at width 1024, x =
    // 1023.9 reads column 1023 and x = 1024 is outside.
    if (point[0] < 0 || point[1] < 0 || point[0] >= image.width || point[1] >= image.height)
        return {-1000, -1000, -1000};
    return image.at(static_cast<unsigned>(point[0]), static_cast<unsigned>(point[1]));
}

int colour_difference(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    // Ranges from 0 for equal colours; {10, 20, 30} against {13, 18, 30} gives 3 + 2 + 0 = 5. The
    // no-pixel colour against black gives 3000.
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

const sketch::Sketch& sketch_named(const Document& part, std::string_view name) {
    for (const auto& [id, node] : part.sketches)
        if (node.name == name) return node.sketch;
    ADD_FAILURE() << "no " << name;
    // Static, so the returned reference stays valid after the call; a sketch that is found belongs
    // to `part`, which must outlive its use.
    static const sketch::Sketch none;
    return none;
}

std::vector<sketch::Line> sketch_lines(const sketch::Sketch& sketch) {
    std::vector<sketch::Line> out;
    // Entities of other kinds make get_if return null and are skipped; the lines are copies,
    // independent of the sketch.
    for (const auto& [id, e] : sketch.entities)
        if (const auto* l = std::get_if<sketch::Line>(&e.geo)) out.push_back(*l);
    return out;
}

}  // namespace cad::test
