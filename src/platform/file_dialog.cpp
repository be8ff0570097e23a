#include "platform/file_dialog.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <utility>

namespace cad::platform {

namespace {

std::string_view kind_name(DialogKind kind) { return kind == DialogKind::Open ? "open" : "save"; }

std::optional<std::filesystem::path>& answer_slot(DialogAnswers& answers, DialogKind kind) {
    return kind == DialogKind::Open ? answers.open_path : answers.save_path;
}

// Lets GTK finish what a closed dialog left (unmapping, destroying) so the window disappears
// before the command goes on; the program has no GTK main loop of its own.
// Keeps the dialog above the program's window, which GTK does not manage: the parent handle is
// that window's X11 id. Answers the foreign window to release once the dialog is gone; nothing
// happens (and nothing is answered) on another windowing system, without a handle, or when the
// window no longer exists.
GdkWindow* own_by_parent(GtkWidget* dialog, std::optional<std::uintptr_t> parent) {
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gtk_widget_get_display(dialog);
    if (!parent || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    // A stale id must not end the program through the default X error handler.
    gdk_x11_display_error_trap_push(display);
    GdkWindow* owner = gdk_x11_window_foreign_new_for_display(display, static_cast<Window>(*parent));
    if (owner) {
        gtk_widget_realize(dialog);
        gdk_window_set_transient_for(gtk_widget_get_window(dialog), owner);
    }
    gdk_x11_display_error_trap_pop_ignored(display);
    return owner;
#else
    (void)dialog;
    (void)parent;
    return nullptr;
#endif
}

void drain_gtk_events() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

class GtkFileDialogs final : public FileDialogs {
public:
    DialogResult show(DialogKind kind, const FileDialogRequest& request) override {
        if (!initialised_) {
            // Only once: GTK keeps its display for the process, and a failed start stays failed.
            // GTK would switch the whole process to the user's locale, and with it the decimal
            // separator of every number the program reads and writes.
            gtk_disable_setlocale();
            started_ = gtk_init_check(nullptr, nullptr);
            initialised_ = true;
        }
        if (!started_) return std::unexpected(std::string("no display for the file chooser"));

        const bool save = kind == DialogKind::Save;
        GtkWidget* dialog =
            gtk_file_chooser_dialog_new(save ? "Save File" : "Open File", nullptr,
                                        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                        GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
        if (!dialog) return std::unexpected(std::string("the file chooser could not be created"));
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
        GdkWindow* owner = own_by_parent(dialog, request.parent_window);
        if (save) {
            // The user confirms before a file is replaced, as every save dialog asks.
            gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
            if (!request.default_file_name.empty())
                gtk_file_chooser_set_current_name(chooser, request.default_file_name.c_str());
        }
        if (!request.start_folder.empty()) gtk_file_chooser_set_current_folder(chooser, request.start_folder.c_str());
        for (const FileDialogFilter& f : request.filters) {
            GtkFileFilter* filter = gtk_file_filter_new();
            gtk_file_filter_set_name(filter, f.name.c_str());
            for (const std::string& ext : f.extensions) {
                // Extensions match in any letter case, as the program reads them.
                std::string pattern = "*.";
                for (char c : ext) {
                    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                    if (letter) {
                        pattern += '[';
                        pattern += static_cast<char>(c | 0x20);
                        pattern += static_cast<char>(c & ~0x20);
                        pattern += ']';
                    } else {
                        pattern += c;
                    }
                }
                gtk_file_filter_add_pattern(filter, pattern.c_str());
            }
            gtk_file_chooser_add_filter(chooser, filter);  // the chooser owns it
        }

        DialogChoice choice;
        if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
            if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
                choice = std::filesystem::path(name);
                g_free(name);
            }
        }
        gtk_widget_destroy(dialog);
        if (owner) g_object_unref(owner);
        drain_gtk_events();
        return choice;
    }

private:
    bool initialised_ = false;
    bool started_ = false;
};

}  // namespace

std::shared_ptr<FileDialogs> native_file_dialogs() {
    static const std::shared_ptr<FileDialogs> dialogs = std::make_shared<GtkFileDialogs>();
    return dialogs;
}

void arm_dialog_answer(DialogAnswers& answers, DialogKind kind, std::filesystem::path path) {
    std::lock_guard lock(answers.mutex);
    answer_slot(answers, kind) = std::move(path);
}

bool dialog_answer_armed(DialogAnswers& answers, DialogKind kind) {
    std::lock_guard lock(answers.mutex);
    return answer_slot(answers, kind).has_value();
}

DialogResult run_file_dialog(DialogAnswers& answers, FileDialogs& dialogs, DialogKind kind,
                             const FileDialogRequest& request) {
    {
        std::lock_guard lock(answers.mutex);
        if (auto prepared = std::exchange(answer_slot(answers, kind), std::nullopt)) return DialogChoice(*prepared);
        if (answers.dialogs_must_be_armed) {
            answers.refused_kind = kind;
            return std::unexpected("no prepared answer for the " + std::string(kind_name(kind)) + " dialog");
        }
    }
    return dialogs.show(kind, request);
}

}  // namespace cad::platform
