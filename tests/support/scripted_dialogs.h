#pragma once
// File dialogs that answer as a user would, for tests of the file commands: one scripted result
// per dialog shown, then a cancel; every request and its kind is kept. And the worker services
// of such tests: the real kernel with a rebuild that reports nothing.
#include <memory>
#include <vector>

#include "document/rebuild_records.h"
#include "geometry/occt/occt_kernel.h"
#include "platform/file_dialog.h"
#include "ui/worker/rebuild_worker.h"

namespace cad::test {

class ScriptedDialogs final : public platform::FileDialogs {
public:
    platform::DialogResult show(platform::DialogKind kind, const platform::FileDialogRequest& request) override {
        kinds.push_back(kind);
        requests.push_back(request);
        if (results.empty()) return platform::DialogChoice{};
        auto r = results.front();
        results.erase(results.begin());
        return r;
    }
    std::vector<platform::DialogResult> results;
    std::vector<platform::DialogKind> kinds;
    std::vector<platform::FileDialogRequest> requests;
};

inline ui::WorkerServices quiet_worker_services() {
    static const std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    return ui::WorkerServices{kernel, nullptr,
                              [](Document&, GeometryKernel&, RebuildState&) { return RebuildReport{}; }};
}

}  // namespace cad::test
