/*
 * Turns a component into bodies with world boxes, by asking the kernel for each shape's local box
 * through a cache and moving the box's corners into the assembly. A part gives all its bodies the
 * owner passed in, while a sub-assembly gives its leaves drawn owners with labels. The work is all
 * or nothing: the first check or body that fails returns its text and drops the bodies gathered so
 * far. The caller keeps the cache across calls, which is what spares repeated kernel queries.
 */
#include "assembly/interference_bodies.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include "assembly/placement.h"

namespace cad {

namespace {

bool finite3(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Any status other than Dirty or Error counts as rebuilt.
bool feature_is_rebuilt(const FeatureNode& node) {
    return !std::holds_alternative<feature_status::Dirty>(node.status) &&
           !std::holds_alternative<feature_status::Error>(node.status);
}

}  // namespace

std::expected<InterferenceBody, std::string> conservative_body_bounds(GeometryKernel& kernel, const ComponentId& owner,
                                                                      ShapeHandle shape, const Matrix4& placement,
                                                                      BodyBoundsCache& cache) {
    // The key is the shape alone because the cached box is in the shape's own frame; the same
    // shape under ten placements costs one query.
    auto cached = cache.find(shape);
    if (cached == cache.end()) {
        auto bounds = kernel.conservative_bounds(shape);
        // A failure is stored like a box, so a shape without bounds is not asked for again.
        std::expected<ShapeBounds, std::string> entry =
            bounds ? std::expected<ShapeBounds, std::string>(*bounds)
                   : std::unexpected("conservative body bounds unavailable: " + bounds.error().to_string());
        cached = cache.emplace(shape, std::move(entry)).first;
    }
    if (!cached->second) return std::unexpected(cached->second.error());
    const ShapeBounds& local = *cached->second;
    if (!finite3(local.min) || !finite3(local.max) || local.min[0] > local.max[0] || local.min[1] > local.max[1] ||
        local.min[2] > local.max[2]) {
        return std::unexpected(std::string("conservative body bounds are invalid; repair the source geometry"));
    }
    // Inverted infinities, so that the first moved corner sets both limits.
    Vec3 lo{INFINITY, INFINITY, INFINITY};
    Vec3 hi{-INFINITY, -INFINITY, -INFINITY};
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of `corner` choose the maximum in x, y and z: corner 5 is max x, min y,
        // max z.
        const Vec3 p{corner & 1 ? local.max[0] : local.min[0], corner & 2 ? local.max[1] : local.min[1],
                     corner & 4 ? local.max[2] : local.min[2]};
        // An affine map takes the box to the hull of its moved corners, so the box around those
        // eight encloses the body. It may be loose: a 2 x 2 square turned by 45 degrees gets a box
        // about 2.83 wide.
        const Vec3 moved = transform_point(placement, p);
        if (!finite3(moved)) return std::unexpected(std::string("body bounds are invalid; repair the source geometry"));
        for (std::size_t k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], moved[k]);
            hi[k] = std::max(hi[k], moved[k]);
        }
    }
    if (!(lo[0] <= hi[0] && lo[1] <= hi[1] && lo[2] <= hi[2])) {
        return std::unexpected(std::string("body bounds are unavailable; repair the source geometry"));
    }
    return InterferenceBody{placement, owner, lo, hi, shape};
}

std::expected<ComponentLeafBodies, std::string> collect_nested_leaf_bodies(
    const LoadedComponents& loaded, std::span<const ComponentError> errors, GeometryKernel& kernel,
    const ComponentInstance& component, const ComponentId& owner, const std::string& owner_label,
    const Matrix4& placement, BodyBoundsCache& cache, const std::function<ComponentId()>& draw_owner) {
    // Tests the component's own transform even when `placement` is that of a pattern instance, so
    // an invalid seed position fails its instances too.
    if (!transform_is_valid(component.transform)) {
        return std::unexpected(std::string("invalid placement; edit the component position"));
    }
    if (std::ranges::any_of(errors, [&](const ComponentError& error) { return error.component == component.id; })) {
        return std::unexpected(std::string("component failed to load or rebuild; repair its source and Rebuild"));
    }
    const ComponentModel* model = loaded_model(loaded, component);
    if (!model) return std::unexpected(std::string("source geometry unavailable; repair its source and Rebuild"));
    ComponentLeafBodies out;
    if (model->is_assembly) {
        // Each leaf is a shared copy left in its part's frame, with its placement in the
        // sub-assembly's frame; the bounds cache asks the kernel once per shared copy.
        const auto& flat = model->flat_bodies;
        const auto& placed = model->shapes.placed_shapes;
        // The two lists are read below with one index, so they must match in length; a difference
        // means that some leaf has no geometry to check.
        if (!flat || flat->size() != placed.size()) {
            return std::unexpected(std::string(
                "nested physical coverage is incomplete (hidden or unavailable leaf geometry); open the subassembly "
                "and repair or show its active contents, then Rebuild"));
        }
        if (flat->empty()) return std::unexpected(std::string("no nested solid bodies available to check"));
        // A flexible sub-assembly's own components stand where its mates moved them, as drawn.
        const std::map<ComponentId, Matrix4> moved_inside = flexible_component_corrections(loaded, component);
        // Looked up only when something has moved; otherwise the list stays empty and the size
        // test in the loop skips the correction.
        const std::vector<std::optional<ComponentId>> placed_for =
            moved_inside.empty() ? std::vector<std::optional<ComponentId>>{} : placed_shape_components(*model);
        // A leaf is known by its placed shape's key rather than by the feature owning its shape, so
        // no leaf can stop the pass for want of an owning feature.
        std::map<UuidBytes, ComponentId> owners;  // one owner per leaf of this component
        for (std::size_t i = 0; i < flat->size(); ++i) {
            // Leaves with the same key share one owner, and bodies of one owner are not checked
            // against each other. Only the first leaf of a key draws an owner and sets the label.
            auto [it, fresh] = owners.try_emplace((*flat)[i].key);
            if (fresh) {
                it->second = draw_owner();
                const std::vector<std::string>& inside = model->placed_labels;
                // Without a stored label the leaf is numbered from 1 by its position, so index 2
                // under "Arm" reads "Arm / Body 3".
                out.nested_labels.emplace(it->second, i < inside.size()
                                                          ? fmt::format("{} / {}", owner_label, inside[i])
                                                          : fmt::format("{} / Body {}", owner_label, i + 1));
            }
            // Built from the outside in: a point goes through the leaf's own placement first, then
            // through the mate correction if there is one, then through `placement`. Another order
            // would turn or shift the leaf about the wrong origin.
            Matrix4 where = placement;
            if (i < placed_for.size() && placed_for[i]) {
                if (const auto inside = moved_inside.find(*placed_for[i]); inside != moved_inside.end())
                    where = multiply_transforms(placement, inside->second);
            }
            where = multiply_transforms(where, placed[i].placement);
            auto leaf = conservative_body_bounds(kernel, it->second, placed[i].shape, where, cache);
            if (!leaf) return std::unexpected(std::move(leaf.error()));
            out.leaves.push_back(std::move(*leaf));
        }
        return out;
    }
    const ComponentModel& part = *model;
    // Tested before the bodies are used, because one dirty or failed feature means that they may
    // not match the document.
    if (!std::ranges::all_of(part.document.features, feature_is_rebuilt)) {
        return std::unexpected(std::string("source features are not rebuilt successfully; repair and Rebuild"));
    }
    if (part.shapes.rebuild.bodies.empty()) return std::unexpected(std::string("no solid bodies available to check"));
    // All bodies share `owner`, so a part with several solids is not reported as interfering with
    // itself.
    for (const BodyEntry& body : part.shapes.rebuild.bodies) {
        auto leaf = conservative_body_bounds(kernel, owner, body.shape, placement, cache);
        if (!leaf) return std::unexpected(std::move(leaf.error()));
        out.leaves.push_back(std::move(*leaf));
    }
    return out;
}

}  // namespace cad
