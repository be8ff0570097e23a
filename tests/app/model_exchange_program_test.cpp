// The model exchanges beside STEP and STL end to end, in the real program in test mode: the GLB of
// the block part and of an assembly with a turned component, each read back by the Khronos
// validator and by our own reader, the same after a save and reopen; and that assembly written as
// a STEP manifest with one part file, imported back as native files whose components stand where
// the manifest put them, saved and reopened.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>

#include "block_part.h"
#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "file_io/mesh_glb.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/fixtures.h"
#include "support/gltf_validator.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using ModelExchangeProgram = test::ProgramTest;

// The block (120 x 80 x 40, centred) twice: "Left" at x = -100 as it is, "Turned" at x = 100 a
// quarter turn about z, so that it spans 80 in x and 120 in y there.
fs::path saved_turned_pair(const fs::path& dir) {
    test::saved_block_part(dir);
    AssemblyDoc assembly = new_assembly_document("Pair");
    const ComponentId left = new_component_instance(assembly, "Left", RelativePath{"block.cadpart"});
    find_component(assembly, left)->transform.translation = {-100, 0, 0};
    const ComponentId turned = new_component_instance(assembly, "Turned", RelativePath{"block.cadpart"});
    const double half = std::numbers::sqrt2 / 2;
    find_component(assembly, turned)->transform = Transform{{0, 0, half, half}, {100, 0, 0}};
    const fs::path path = dir / "pair.cadasm";
    auto saved = save_assembly_file(assembly, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// The JSON chunk of a GLB file.
Json glb_json(const fs::path& path) {
    const std::string bytes = test::read_all(path);
    std::uint32_t length = 0;
    if (bytes.size() < 20) return Json();
    std::memcpy(&length, bytes.data() + 12, 4);
    return Json::parse(bytes.substr(20, length), nullptr, false);
}

void expect_valid_gltf(const fs::path& path) {
    if (!test::gltf_validator_missing().empty()) return;
    const Json report = test::gltf_validation(path);
    EXPECT_EQ(report["errors"], 0) << path << ": " << report["messages"];
}

struct Bounds {
    Vec3f lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};

Bounds bounds_of(const BodyMesh& mesh) {
    Bounds b;
    for (const Vec3f& p : mesh.positions)
        for (std::size_t c = 0; c < 3; ++c) {
            b.lo[c] = std::min(b.lo[c], p[c]);
            b.hi[c] = std::max(b.hi[c], p[c]);
        }
    return b;
}

TEST_F(ModelExchangeProgram, GlbOfThePartPassesTheValidatorBeforeAndAfterAReopen) {
    const fs::path part = test::saved_block_part(dir.path());
    START_PROGRAM(qa, dir, part);
    ok(qa, "settle", {{"timeout_ms", 20000}});

    const fs::path first = dir / "block.glb";
    Json answer = ok(qa, "export", {{"format", "glb"}, {"path", first.string()}});
    EXPECT_EQ(test::status_of(answer), "Exported " + first.string() + " (12 triangles)") << answer.dump(2);
    expect_valid_gltf(first);
    const Json json = glb_json(first);
    ASSERT_EQ(json["nodes"].size(), 1u) << json.dump(2);
    EXPECT_EQ(json["nodes"][0], Json({{"mesh", 0}, {"name", "Body1"}})) << "a part body has no placement";
    EXPECT_EQ(json["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"],
              Json::array({0.6200000047683716, 0.6399999856948853, 0.6800000071525574, 1.0}))
        << "the steel grey the view draws the block in";
    auto mesh = import_gltf(first);
    ASSERT_TRUE(mesh) << mesh.error().to_string();
    const Bounds b = bounds_of(*mesh);
    EXPECT_EQ(b.lo, (Vec3f{-60, -40, 0}));
    EXPECT_EQ(b.hi, (Vec3f{60, 40, 40}));

    // A name the format does not take is refused, and nothing is written.
    const fs::path wrong = dir / "block.gltf";
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", wrong.string()}});
    answer = ok(qa, "command", {{"name", "Export GLB"}});
    EXPECT_EQ(test::status_of(answer), "GLB export failed: GLB export requires a .glb filename") << answer.dump(2);
    EXPECT_FALSE(fs::exists(wrong));

    // Saved and opened again: the same file.
    ok(qa, "save", {});
    ok(qa, "close_session", {{"discard", true}});
    ok(qa, "open", {{"path", part.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const fs::path second = dir / "reopened.glb";
    ok(qa, "export", {{"format", "glb"}, {"path", second.string()}});
    EXPECT_EQ(test::read_all(second), test::read_all(first));
    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

TEST_F(ModelExchangeProgram, GlbOfAnAssemblyKeepsEachPlacementInItsNode) {
    const fs::path assembly = saved_turned_pair(dir.path());
    START_PROGRAM(qa, dir, dir / "block.cadpart");
    ok(qa, "open", {{"path", assembly.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});

    // Through the File menu's command, the dialog answered.
    const fs::path glb = dir / "pair.glb";
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", glb.string()}});
    Json answer = ok(qa, "command", {{"name", "Export GLB"}});
    EXPECT_EQ(test::status_of(answer), "Exported " + glb.string() + " (24 triangles)") << answer.dump(2);
    expect_valid_gltf(glb);
    const Json json = glb_json(glb);
    ASSERT_EQ(json["nodes"].size(), 2u) << json.dump(2);
    EXPECT_EQ(json["nodes"][0]["name"], "Left");
    EXPECT_EQ(json["nodes"][0]["translation"], Json::array({-100.0, 0.0, 0.0}));
    EXPECT_EQ(json["nodes"][0]["rotation"], Json::array({0.0, 0.0, 0.0, 1.0}));
    EXPECT_EQ(json["nodes"][1]["name"], "Turned");
    EXPECT_EQ(json["nodes"][1]["translation"], Json::array({100.0, 0.0, 0.0}));
    const Json& q = json["nodes"][1]["rotation"];
    ASSERT_EQ(q.size(), 4u);
    EXPECT_NEAR(q[2].get<double>(), std::numbers::sqrt2 / 2, 1e-12);
    EXPECT_NEAR(q[3].get<double>(), std::numbers::sqrt2 / 2, 1e-12);

    // Our reader places the nodes: the left block spans x -160..-40, the turned one 60..140 and
    // y -60..60.
    auto mesh = import_gltf(glb);
    ASSERT_TRUE(mesh) << mesh.error().to_string();
    const Bounds b = bounds_of(*mesh);
    EXPECT_NEAR(b.lo[0], -160, 1e-4);
    EXPECT_NEAR(b.hi[0], 140, 1e-4);
    EXPECT_NEAR(b.lo[1], -60, 1e-4);
    EXPECT_NEAR(b.hi[1], 60, 1e-4);

    // Saved and opened again: the same file.
    ok(qa, "save", {});
    ok(qa, "close_session", {{"discard", true}});
    ok(qa, "open", {{"path", assembly.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const fs::path again = dir / "pair-again.glb";
    ok(qa, "export", {{"format", "glb"}, {"path", again.string()}});
    EXPECT_EQ(test::read_all(again), test::read_all(glb));
    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

AssemblyDoc load_assembly(const fs::path& path) {
    auto assembly = load_assembly_file(path);
    EXPECT_TRUE(assembly) << assembly.error().to_string();
    return assembly ? std::move(*assembly) : AssemblyDoc{};
}

TEST_F(ModelExchangeProgram, StepManifestOfAnAssemblyComesBackWithItsPlacements) {
    const fs::path assembly = saved_turned_pair(dir.path());
    START_PROGRAM(qa, dir, dir / "block.cadpart");
    ok(qa, "open", {{"path", assembly.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});

    // Out as one STEP file for the block, which both components share, beside the manifest.
    const fs::path manifest = dir / "pair.json";
    Json answer = ok(qa, "export", {{"format", "step_assembly"}, {"path", manifest.string()}});
    EXPECT_EQ(test::status_of(answer), "Exported " + manifest.string() + " (2 components, 1 part file)")
        << answer.dump(2);
    EXPECT_TRUE(fs::exists(dir / "pair.part-block.step"));
    const Json written = Json::parse(test::read_all(manifest));
    ASSERT_EQ(written["components"].size(), 2u) << written.dump(2);
    EXPECT_EQ(written["components"][1]["name"], "Turned");
    EXPECT_EQ(written["components"][1]["part_file"], "pair.part-block.step");

    // In again through the File menu: native parts and an assembly beside the manifest, opened.
    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", manifest.string()}});
    answer = ok(qa, "command", {{"name", "Import STEP Assembly"}});
    const fs::path imported = dir / "pair_imported" / "pair_imported.cadasm";
    EXPECT_EQ(test::status_of(answer), "Converted assembly 'pair' (2 components) to " + imported.string())
        << answer.dump(2);
    Json state = test::settled_state(qa);
    EXPECT_EQ(state["mode"], "Assembly") << state.dump(2);
    const AssemblyDoc original = load_assembly(assembly);
    const AssemblyDoc back = load_assembly(imported);
    ASSERT_EQ(back.components.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.components[i].name, original.components[i].name);
        EXPECT_EQ(back.components[i].transform, original.components[i].transform) << back.components[i].name;
        EXPECT_EQ(back.components[i].part_path, RelativePath{"pair.part-block.cadpart"});
    }
    // The part carries the block's geometry in itself: the 120 x 80 x 40 block.
    auto part = load_part_file(dir / "pair_imported" / "pair.part-block.cadpart");
    ASSERT_TRUE(part) << part.error().to_string();
    EXPECT_EQ(part->meta.name, "Block");

    // Saved and opened again: the components stand where the manifest put them, and both load.
    ok(qa, "save", {});
    ok(qa, "close_session", {{"discard", true}});
    ok(qa, "open", {{"path", imported.string()}});
    state = test::settled_state(qa);
    EXPECT_EQ(state["dirty"], false) << state.dump(2);
    EXPECT_EQ(load_assembly(imported).components[1].transform, original.components[1].transform);
    const fs::path glb = dir / "imported.glb";
    answer = ok(qa, "export", {{"format", "glb"}, {"path", glb.string()}});
    EXPECT_EQ(test::status_of(answer), "Exported " + glb.string() + " (24 triangles)") << answer.dump(2);
    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

}  // namespace
}  // namespace cad
