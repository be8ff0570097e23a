#include "platform/file_dialog.h"

#include <dlfcn.h>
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

// GTK and the libraries under it are loaded with the first dialog rather than with the program:
// resolving their symbols at every start cost more than a tenth of the start-up, for a window
// most runs never open. The headers give each function's type; the casts of GTK's macros, which
// would call its type functions, are written out as plain casts.
#define CAD_GTK_FUNCTIONS(X)                          \
    X(gtk_disable_setlocale)                          \
    X(gtk_init_check)                                 \
    X(gtk_events_pending)                             \
    X(gtk_main_iteration_do)                          \
    X(gtk_widget_get_display)                         \
    X(gtk_widget_realize)                             \
    X(gtk_widget_get_window)                          \
    X(gtk_widget_destroy)                             \
    X(gtk_window_set_keep_above)                      \
    X(gtk_dialog_run)                                 \
    X(gtk_file_chooser_dialog_new)                    \
    X(gtk_file_chooser_set_do_overwrite_confirmation) \
    X(gtk_file_chooser_set_current_name)              \
    X(gtk_file_chooser_set_current_folder)            \
    X(gtk_file_chooser_add_filter)                    \
    X(gtk_file_chooser_get_filename)                  \
    X(gtk_file_filter_new)                            \
    X(gtk_file_filter_set_name)                       \
    X(gtk_file_filter_add_pattern)                    \
    X(gdk_window_set_transient_for)                   \
    X(g_free)                                         \
    X(g_object_unref)                                 \
    X(g_type_check_instance_is_a)
#ifdef GDK_WINDOWING_X11
#define CAD_GDK_X11_FUNCTIONS(X)              \
    X(gdk_x11_display_get_type)               \
    X(gdk_x11_display_error_trap_push)        \
    X(gdk_x11_display_error_trap_pop_ignored) \
    X(gdk_x11_window_foreign_new_for_display)
#else
#define CAD_GDK_X11_FUNCTIONS(X)
#endif

struct Gtk {
#define CAD_GTK_POINTER(name) decltype(&::name) name = nullptr;
    CAD_GTK_FUNCTIONS(CAD_GTK_POINTER)
    CAD_GDK_X11_FUNCTIONS(CAD_GTK_POINTER)
#undef CAD_GTK_POINTER
};

// The functions, or why they could not be loaded. The library stays loaded for the process.
std::expected<Gtk, std::string> load_gtk() {
    void* library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return std::unexpected(std::string(dlerror()));
    Gtk gtk;
    std::string missing;
#define CAD_GTK_LOAD(name)                                                  \
    gtk.name = reinterpret_cast<decltype(gtk.name)>(dlsym(library, #name)); \
    if (!gtk.name) missing += (missing.empty() ? "" : ", ") + std::string(#name);
    CAD_GTK_FUNCTIONS(CAD_GTK_LOAD)
    CAD_GDK_X11_FUNCTIONS(CAD_GTK_LOAD)
#undef CAD_GTK_LOAD
    if (!missing.empty()) return std::unexpected("libgtk-3.so.0 lacks " + missing);
    return gtk;
}

// Lets GTK finish what a closed dialog left (unmapping, destroying) so the window disappears
// before the command goes on; the program has no GTK main loop of its own.
void drain_gtk_events(const Gtk& gtk) {
    while (gtk.gtk_events_pending()) gtk.gtk_main_iteration_do(FALSE);
}

// Keeps the dialog above the program's window, which GTK does not manage: the parent handle is
// that window's X11 id. Answers the foreign window to release once the dialog is gone; nothing
// happens (and nothing is answered) on another windowing system, without a handle, or when the
// window no longer exists.
GdkWindow* own_by_parent(const Gtk& gtk, GtkWidget* dialog, std::optional<std::uintptr_t> parent) {
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gtk.gtk_widget_get_display(dialog);
    if (!parent || !display ||
        !gtk.g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(display), gtk.gdk_x11_display_get_type()))
        return nullptr;
    // A stale id must not end the program through the default X error handler.
    gtk.gdk_x11_display_error_trap_push(display);
    GdkWindow* owner = gtk.gdk_x11_window_foreign_new_for_display(display, static_cast<Window>(*parent));
    if (owner) {
        gtk.gtk_widget_realize(dialog);
        gtk.gdk_window_set_transient_for(gtk.gtk_widget_get_window(dialog), owner);
    }
    gtk.gdk_x11_display_error_trap_pop_ignored(display);
    return owner;
#else
    (void)gtk;
    (void)dialog;
    (void)parent;
    return nullptr;
#endif
}

class GtkFileDialogs final : public FileDialogs {
public:
    DialogResult show(DialogKind kind, const FileDialogRequest& request) override {
        if (!initialised_) {
            // Only once: GTK keeps its display for the process, and a failed start stays failed.
            initialised_ = true;
            auto loaded = load_gtk();
            if (!loaded) {
                load_error_ = "the file chooser could not be loaded: " + loaded.error();
            } else {
                gtk_ = *loaded;
                // GTK would switch the whole process to the user's locale, and with it the
                // decimal separator of every number the program reads and writes.
                gtk_.gtk_disable_setlocale();
                started_ = gtk_.gtk_init_check(nullptr, nullptr);
            }
        }
        if (!load_error_.empty()) return std::unexpected(load_error_);
        if (!started_) return std::unexpected(std::string("no display for the file chooser"));
        const Gtk& gtk = gtk_;

        const bool save = kind == DialogKind::Save;
        GtkWidget* dialog = gtk.gtk_file_chooser_dialog_new(
            save ? "Save File" : "Open File", nullptr,
            save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
            save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
        if (!dialog) return std::unexpected(std::string("the file chooser could not be created"));
        auto* chooser = reinterpret_cast<GtkFileChooser*>(dialog);
        gtk.gtk_window_set_keep_above(reinterpret_cast<GtkWindow*>(dialog), TRUE);
        GdkWindow* owner = own_by_parent(gtk, dialog, request.parent_window);
        if (save) {
            // The user confirms before a file is replaced, as every save dialog asks.
            gtk.gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
            if (!request.default_file_name.empty())
                gtk.gtk_file_chooser_set_current_name(chooser, request.default_file_name.c_str());
        }
        if (!request.start_folder.empty())
            gtk.gtk_file_chooser_set_current_folder(chooser, request.start_folder.c_str());
        for (const FileDialogFilter& f : request.filters) {
            GtkFileFilter* filter = gtk.gtk_file_filter_new();
            gtk.gtk_file_filter_set_name(filter, f.name.c_str());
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
                gtk.gtk_file_filter_add_pattern(filter, pattern.c_str());
            }
            gtk.gtk_file_chooser_add_filter(chooser, filter);  // the chooser owns it
        }

        DialogChoice choice;
        if (gtk.gtk_dialog_run(reinterpret_cast<GtkDialog*>(dialog)) == GTK_RESPONSE_ACCEPT) {
            if (gchar* name = gtk.gtk_file_chooser_get_filename(chooser)) {
                choice = std::filesystem::path(name);
                gtk.g_free(name);
            }
        }
        gtk.gtk_widget_destroy(dialog);
        if (owner) gtk.g_object_unref(owner);
        drain_gtk_events(gtk);
        return choice;
    }

private:
    bool initialised_ = false;
    bool started_ = false;
    std::string load_error_;
    Gtk gtk_;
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
