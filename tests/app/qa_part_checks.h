#pragma once
// What the end-to-end runs through the test mode share: a verb that must succeed, the settled
// state report and what it says, the part as the program saves it and rebuilt outside it, and
// values in their file form for failure messages that can be read.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/rebuild.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "json/io.h"
#include "json/value.h"
#include "qa_run.h"

namespace cad::test {

// Runs a verb that must succeed.
inline Json ok(QaRun& qa, const std::string& verb, Json args = Json::object()) {
    const std::string asked = verb + " " + args.dump();
    Json answer = qa.call(verb, std::move(args));
    EXPECT_EQ(answer["ok"], true) << asked << ": " << answer.dump(2);
    return answer;
}

// The state report once the program has settled (rebuild and previews done): the state verb
// settles before it reports, and fails when the program does not settle in time.
inline Json settled_state(QaRun& qa) { return ok(qa, "state"); }

// The part's volume in the state report; NaN when it has none.
inline double volume(const Json& state) {
    const Json& v = state["data"]["volume"];
    return v.is_number() ? v.get<double>() : std::nan("");
}

// The history's feature names in order.
inline std::vector<std::string> feature_names(const Json& state) {
    std::vector<std::string> out;
    for (const Json& f : state["data"]["features"]) out.push_back(f["name"]);
    return out;
}

// The status line an answer carries; empty when it carries none.
inline std::string status_of(const Json& answer) {
    return answer["status"].is_string() ? answer["status"].get<std::string>() : "";
}

// Saves the part, reads the file back and rebuilds it here, outside the program, on the real
// kernel: the total volume of its bodies.
inline double rebuilt_volume(QaRun& qa) {
    const std::string saved = ok(qa, "save")["file_path"];
    auto part = load_part_file(saved);
    EXPECT_TRUE(part) << part.error().to_string();
    if (!part) return std::nan("");
    auto kernel = new_occt_kernel();
    RebuildState rebuilt = new_rebuild_state();
    rebuild_part_sequential(*part, *kernel, feature_evaluator(), rebuilt);
    double total = 0;
    for (const ShapeHandle& shape : rebuilt.body_shapes) {
        auto mass = kernel->mass_properties(shape);
        EXPECT_TRUE(mass);
        if (mass) total += mass->volume;
    }
    return total;
}

// Saves the part where the program keeps it and reads the file back.
inline Document saved_part(QaRun& qa) {
    const Json saved = ok(qa, "save");
    EXPECT_TRUE(saved["file_path"].is_string()) << saved.dump(2);
    if (!saved["file_path"].is_string()) return {};
    auto part = load_part_file(saved["file_path"].get<std::string>());
    EXPECT_TRUE(part) << part.error().to_string();
    return part ? std::move(*part) : Document{};
}

template <class T>
std::string file_text(const T& value) {
    auto json = json::to_value(value);
    return json ? json::to_compact_text(*json) : std::string("(no file form)");
}

// The active tab's entry in an answer that carries the session report (sessions, open,
// close_session, switch_session); nullptr when none is marked active.
inline const Json* active_session(const Json& answer) {
    const auto data = answer.find("data");
    if (data == answer.end() || !data->is_object()) return nullptr;
    const auto sessions = data->find("sessions");
    if (sessions == data->end() || !sessions->is_array()) return nullptr;
    for (const Json& s : *sessions)
        if (s.is_object() && s.value("active", false)) return &s;
    return nullptr;
}

}  // namespace cad::test
