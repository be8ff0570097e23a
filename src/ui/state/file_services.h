#pragma once
// What the wings below the shell ask of its files: Save, opening a document into the active tab,
// putting a part in place of the tab's document, and the autosave bookkeeping a save or a discard
// changes. The shell installs the implementation at start-up, before the first frame; reached before
// then it is a missing service (ui/state/missing_service.h), and where that goes on these do nothing. User-interface
// thread; a dialog they open blocks the frame.

#include <filesystem>
#include <memory>
#include <vector>

#include "document/document.h"
#include "platform/user_files.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

class FileServices {
public:
    virtual ~FileServices() = default;

    // ---- Save (its texts and refusals: ui/shell/app_files.h)
    virtual void save_document(AppState& /*state*/) {}

    // ---- documents into the active tab
    // Switches to the tab that shows the file, else opens it in a tab of its own.
    virtual void open_or_activate_files(AppState& /*state*/, const std::filesystem::path& /*path*/,
                                        bool /*from_recent*/) {}
    // Opens the file into the active tab.
    virtual void open_document_file(AppState& /*state*/, const std::filesystem::path& /*path*/, bool /*from_recent*/) {}
    // The part takes the tab's place with fresh caches, rebuilt and framed.
    virtual void reset_session_caches(AppState& /*state*/, Document /*part*/) {}

    // ---- autosave backups
    // The tab's backups of those kinds go: the tab's work was discarded.
    virtual void discard_autosave_backup(DocumentSession& /*session*/, const std::vector<DocumentKind>& /*kinds*/) {}
    // The backup of a document file goes.
    virtual void delete_document_autosave(const std::filesystem::path& /*document*/) {}
    // The tab's backup of that kind goes after a save to `saved_path`.
    virtual void forget_autosave_after_save(DocumentSession& /*session*/, DocumentKind /*kind*/,
                                            const std::filesystem::path& /*saved_path*/) {}
};

// Installs the implementation, replacing an earlier one.
void install_file_services(std::unique_ptr<FileServices> services);
// The installed implementation; none installed: a missing service, then the default above.
FileServices& file_services();

}  // namespace cad::ui
