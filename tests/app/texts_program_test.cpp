// Scratch exploration (to be replaced).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "block_part.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using TextsProgram = test::ProgramTest;

fs::path save(const Document& part, const fs::path& path) {
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

void dump_features(const Json& state) {
    for (const Json& f : state["data"]["features"]) std::cout << "  feature " << f.dump() << "\n";
}

TEST_F(TextsProgram, Explore) {
    Document part = new_part_document("Block");
    const FeatureId extrude = test::add_block(part, "Extrude1", false);
    test::add_fillet_and_hole(part, extrude, 40, 1e6, {0, 0}, 10);
    const fs::path broken = save(part, dir / "broken.cadpart");
    Document good = new_part_document("Block");
    const FeatureId e2 = test::add_block(good, "Extrude1", false);
    test::add_fillet_and_hole(good, e2, 40, 5, {0, 0}, 10);
    const fs::path fine = save(good, dir / "good.cadpart");

    START_PROGRAM(qa, dir, broken);
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    Json state = settled_state(qa);
    std::cout << "REOPENED status: " << status_of(state) << "\n";
    dump_features(state);

    ok(qa, "open", {{"path", fine.string()}, {"discard", true}});
    state = settled_state(qa);
    std::cout << "GOOD status: " << status_of(state) << "\n";
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Fillet1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});
    Json r = qa.call("set_value", {{"name", "Radius"}, {"value", "1000000"}});
    std::cout << "SET: " << status_of(r) << " " << r["error"].dump() << "\n";
    state = settled_state(qa);
    std::cout << "EDITING status: " << status_of(state) << "\n";
    r = qa.call("click", {{"role", "Button"}, {"name", "Accept feature"}});
    std::cout << "ACCEPT: " << status_of(r) << " " << r["error"].dump() << "\n";
    state = settled_state(qa);
    std::cout << "EDITED status: " << status_of(state) << "\n";
    dump_features(state);
    ok(qa, "screenshot", {{"label", "edited"}});

    // Mid-edit delete of a sketch line.
    ok(qa, "open", {{"path", fine.string()}, {"discard", true}});
    state = settled_state(qa);
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    r = qa.call("click", {{"role", "MenuItem"}, {"name", "Edit Sketch"}});
    std::cout << "EDIT SKETCH: " << r["error"].dump() << "\n";
    state = settled_state(qa);
    std::cout << "mode " << state["mode"] << "\n";
    r = qa.call("pick_world", {{"x", 0.0}, {"y", -40.0}, {"z", 0.0}});
    std::cout << "PICK: " << status_of(r) << " " << r["error"].dump() << "\n";
    r = qa.call("command", {{"name", "Delete"}});
    std::cout << "DELETE: " << status_of(r) << " " << r["error"].dump() << "\n";
    state = settled_state(qa);
    std::cout << "AFTER DELETE status: " << status_of(state) << "\n";
    dump_features(state);
    ok(qa, "screenshot", {{"label", "deleted"}});
    std::cout << "QA dir " << qa.dir() << "\n";
    fs::remove_all("/tmp/i117shots");
    fs::copy(qa.dir(), "/tmp/i117shots", fs::copy_options::recursive);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
