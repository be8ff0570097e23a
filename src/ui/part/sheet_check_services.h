#pragma once
// The sheet-metal rules of the feature checks: a Convert to Sheet Metal or Insert Bends page
// shows how many bends and rips its conversion would make, or why the conversion is refused, and
// an Insert Bends page takes the wall thickness measured behind its fixed face.
//
// The checks are handed the document only, so the rebuild results they run on come from a
// source given here: the running application answers its active part's last rebuild. Installed
// once, for the life of the main window, on the user-interface thread.

#include <functional>

#include "document/document.h"
#include "document/rebuild_outcome.h"
#include "ui/part/feature_checks.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// The rebuild results that belong to a document, or none when there are none to hand (the
// checks then see a part that has not rebuilt).
using RebuildResultsSource = std::function<const FeatureOutcomes*(const Document&)>;

// The services with the conversion, rip and wall rules filled over the given results.
FeatureCheckServices sheet_check_services(RebuildResultsSource results);

// Installs sheet_check_services over the state's active part for as long as this lives and puts
// back the services it found when it goes; the state must outlive it and keep its address.
class SheetCheckServicesScope {
public:
    explicit SheetCheckServicesScope(const DocumentSession& session);
    ~SheetCheckServicesScope();
    SheetCheckServicesScope(const SheetCheckServicesScope&) = delete;
    SheetCheckServicesScope& operator=(const SheetCheckServicesScope&) = delete;

private:
    FeatureCheckServices previous_;
};

}  // namespace cad::ui
