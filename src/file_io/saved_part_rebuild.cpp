/*
 * Loads a part file, rebuilds it away from any open document, and hands the result to the page
 * makers. Both public functions take the same path: rebuild_saved_part gives a SavedPart or an
 * error text, rebuilt_part wraps it for the drawing code, and the drawing source record moves on
 * into the page. The SavedPart stays a local of the public function, so its kernel shapes live
 * until the page is finished and are released on return.
 */
#include "file_io/saved_part_rebuild.h"

#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "assembly/component_models.h"
#include "cad_core/job_control.h"
#include "document/bodies.h"
#include "document/history.h"
#include "document/message_texts.h"
#include "document/rebuild.h"
#include "document/rebuild_texts.h"
#include "document/reference_geometry.h"
#include "drawing/saved_part_pages.h"
#include "file_io/drawing_sources.h"
#include "file_io/part_file.h"

namespace cad {

namespace {

// "[a, b]": a list of texts as the refresh's failure gives it.
std::string bracketed_list(const std::vector<std::string>& entries) {
    // An empty list still gives "[]", so a failure with equation errors alone reads "Source
    // rebuild has errors: []; [...]".
    return fmt::format("[{}]", fmt::join(entries, ", "));
}

// The saved part rebuilt on the shared kernel; every shape it made goes back when it is dropped.
struct SavedPart {
    std::filesystem::path path;
    Document document;
    DrawingSource record;
    // Holds the rebuild state together with the kernel its shapes came from; the handles in
    // `visible` refer to these shapes and are of use only while this member lives.
    ModelShapes shapes;
    std::vector<ShapeHandle> visible;  // the visible rebuilt bodies, in body order
    // False as soon as one visible body belongs to a sweep feature; passed on to the page makers.
    bool sections = true;
};

// The saved part at `path` read and rebuilt, on any thread: a stopped job's rebuild fails the
// features still to build.
std::expected<SavedPart, std::string> rebuild_saved_part(const std::shared_ptr<GeometryKernel>& kernel,
                                                         const FeatureBuilder& builder,
                                                         const std::filesystem::path& path) {
    auto document = load_part_file(path);
    if (!document)
        return std::unexpected(fmt::format("Cannot load {}: {}", path.string(), document.error().to_string()));
    // The record is made while the document is still here, because the next step moves the
    // document into the SavedPart.
    auto record = make_drawing_source(*document, path);
    if (!record) return std::unexpected(record.error().to_string());

    SavedPart saved{path, std::move(*document), std::move(*record), ModelShapes(kernel), {}, true};
    RebuildState& rebuild = saved.shapes.rebuild;
    // The state must know the part's folder before rebuild_part runs, since the rebuild reads its
    // inputs from there.
    rebuild.part_folder = path.parent_path();
    const RebuildReport report = rebuild_part(saved.document, *kernel, builder, rebuild);
    // Asked before the error lists are looked at: a stopped job leaves the remaining features
    // failed, and those would otherwise be reported as faults of the part itself.
    if (job_cancelled()) return std::unexpected(std::string("Source rebuild stopped"));
    // One failed feature or equation refuses the whole part, so a page is never projected from a
    // partial rebuild.
    if (!report.errors.empty() || !report.equation_errors.empty()) {
        // The part's own names for its features, sketches and dimensions, never their ids.
        std::vector<std::string> errors;
        for (const FeatureError& error : report.errors)
            errors.push_back(feature_problem_text(saved.document, error.feature, error.message));
        return std::unexpected(
            fmt::format("Source rebuild has errors: {}; {}", bracketed_list(errors),
                        bracketed_list(named_rebuild_messages(saved.document, report.equation_errors))));
    }
    // Hidden bodies are skipped before the sweep test, so a hidden sweep does not turn sections
    // off.
    for (const BodyEntry& body : rebuild.bodies) {
        if (!is_body_visible(saved.document, body.body)) continue;
        saved.visible.push_back(body.shape);
        const auto owner = feature_owning_body(rebuild, saved.document, body.body);
        // A body without an owning feature gives a null node and leaves `sections` as it is.
        const FeatureNode* node = owner ? find_feature(saved.document, *owner) : nullptr;
        if (node && std::holds_alternative<Sweep>(node->def)) saved.sections = false;
    }
    // A part that rebuilds without errors but has all its bodies hidden, or none at all, is still
    // a failure, as there is nothing to project.
    if (saved.visible.empty()) return std::unexpected(std::string("The saved source has no visible rebuilt bodies"));
    return saved;
}

// The saved part as the pages made from it read it.
RebuiltPart rebuilt_part(const SavedPart& saved) {
    return RebuiltPart{saved.document, saved.shapes.rebuild, saved.visible, saved.sections};
}

}  // namespace

std::expected<DrawingSheetPage, std::string> saved_part_reprojected_page(const std::shared_ptr<GeometryKernel>& kernel,
                                                                         const FeatureBuilder& builder,
                                                                         const std::filesystem::path& path,
                                                                         const DrawingSheetPage& current) {
    auto saved = rebuild_saved_part(kernel, builder, path);
    if (!saved) return std::unexpected(std::move(saved.error()));
    // The record is moved out in the same call that reads `saved`; the order of evaluation does
    // not matter because rebuilt_part never touches the record.
    return page_reprojected_from_part(*kernel, rebuilt_part(*saved), std::move(saved->record), current);
}

std::expected<DrawingSheetPage, std::string> saved_part_new_page(const std::shared_ptr<GeometryKernel>& kernel,
                                                                 const FeatureBuilder& builder,
                                                                 const std::filesystem::path& path,
                                                                 const DrawingSheetPage& current) {
    auto saved = rebuild_saved_part(kernel, builder, path);
    if (!saved) return std::unexpected(std::move(saved.error()));
    return new_page_from_part(*kernel, rebuilt_part(*saved), std::move(saved->record), current);
}

}  // namespace cad
