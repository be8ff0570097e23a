#pragma once
// The two steps of the viewport's paint callback, for tests that drive them directly into a
// framebuffer of their own (4 samples, 32-bit float depth, already bound and cleared): uploads,
// then draws. Without a renderer in the resources both do nothing.

#include <mutex>
#include <shared_mutex>

#include "viewport/frame.h"
#include "viewport/renderer.h"

namespace cad::test {

inline void prepare_viewport_frame(const ViewportPaintCallback& payload, CallbackResources& resources) {
    std::unique_lock lock(resources.lock);
    if (resources.viewport) resources.viewport->prepare(payload);
}

inline void paint_viewport(const ViewportPaintCallback& payload, CallbackResources& resources) {
    std::shared_lock lock(resources.lock);
    if (resources.viewport) resources.viewport->paint(payload);
}

}  // namespace cad::test
