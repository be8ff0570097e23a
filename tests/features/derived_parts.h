#pragma once
// Part files on disk for the tests of derived and imported bodies: blocks saved with the real
// part writer, parts deriving from other files, and a rebuild of a part as its file would be
// rebuilt, with volumes measured on the real kernel.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "document/document.h"
#include "document/history.h"
#include "document/rebuild.h"
#include "document/rebuild_release.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/builders.h"
#include "support/block_feature.h"
#include "support/counting_kernel.h"
#include "support/temp_dir.h"

namespace cad::test {

inline Document block_part(Vec2 a, Vec2 b, double height) {
    Document part = new_part_document("Block");
    add_block(part, a, b, height);
    return part;
}

inline Document deriving_part(const std::filesystem::path& source, std::optional<RefPlane> mirror = std::nullopt) {
    Document part = new_part_document("Derived");
    insert_feature_node(part, "Derived1", DerivedBody{.path = source, .mirror = mirror, .label = "Derived"});
    return part;
}

// One part rebuilt as the program rebuilds a saved one: its state knows the part's folder.
struct RebuiltPart {
    Document doc;
    RebuildState state = new_rebuild_state();
    RebuildReport report;

    std::optional<double> volume(GeometryKernel& kernel) const {
        if (state.body_shapes.empty()) return std::nullopt;
        auto mass = kernel.mass_properties(state.body_shapes.back());
        if (!mass) return std::nullopt;
        return mass->volume;
    }
    std::optional<Vec3> centre(GeometryKernel& kernel) const {
        if (state.body_shapes.empty()) return std::nullopt;
        auto mass = kernel.mass_properties(state.body_shapes.back());
        if (!mass) return std::nullopt;
        return mass->center;
    }
    std::string first_error() const { return report.errors.empty() ? std::string() : report.errors.front().message; }
    // Every shape of the state back to the kernel, once each.
    void release(GeometryKernel& kernel) {
        release_rebuild_state(kernel, state);
        state = new_rebuild_state();
    }
};

class DerivedPartsTest : public TempDirTest {
protected:
    std::shared_ptr<CountingKernel> kernel = std::make_shared<CountingKernel>(new_occt_kernel());

    std::filesystem::path save(const std::string& name, const Document& part) {
        const std::filesystem::path path = dir / name;
        auto saved = save_part_file(part, path);
        EXPECT_TRUE(saved) << (saved ? "" : saved.error().to_string());
        return path;
    }

    RebuiltPart rebuild(Document part, bool parallel = false) {
        RebuiltPart out{.doc = std::move(part)};
        out.state.part_folder = dir.path();
        out.report = parallel ? rebuild_part(out.doc, *kernel, feature_evaluator(), out.state)
                              : rebuild_part_sequential(out.doc, *kernel, feature_evaluator(), out.state);
        return out;
    }
};

}  // namespace cad::test
