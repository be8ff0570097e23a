#pragma once
// A second X11 client for window tests: finds the program's window as the window manager would,
// reads its name and size, moves the pointer, presses buttons and asks the window to close.
// Pointer motion is real (the server warps the pointer); button presses and the close request
// and key presses are events sent to the window. Tests run in parallel on one display, so a window is found by
// its name and the process that owns it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace cad::test {

class X11Client {
public:
    X11Client() : display_(XOpenDisplay(nullptr)) {}
    ~X11Client() {
        if (display_) XCloseDisplay(display_);
    }
    X11Client(const X11Client&) = delete;
    X11Client& operator=(const X11Client&) = delete;

    explicit operator bool() const { return display_ != nullptr; }
    Display* display() const { return display_; }

    // The first window below the root with that name, owned by that process.
    std::optional<Window> find_window(const std::string& name, pid_t pid) const {
        return find_below(DefaultRootWindow(display_), name, pid);
    }

    std::optional<Window> wait_for_window(const std::string& name, pid_t pid, std::chrono::seconds timeout) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            XSync(display_, False);
            if (auto w = find_window(name, pid)) return w;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

    // The owner the window names (_NET_WM_PID); 0 when it names none.
    pid_t pid_of(Window w) const {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom property = XInternAtom(display_, "_NET_WM_PID", False);
        pid_t pid = 0;
        if (XGetWindowProperty(display_, w, property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data) {
            if (type == XA_CARDINAL && format == 32 && items == 1)
                pid = static_cast<pid_t>(*reinterpret_cast<long*>(data));
            XFree(data);
        }
        return pid;
    }

    std::string name_of(Window w) const {
        char* name = nullptr;
        std::string out;
        if (XFetchName(display_, w, &name) && name) {
            out = name;
            XFree(name);
        }
        return out;
    }

    std::string class_of(Window w) const {
        XClassHint hint{};
        std::string out;
        if (XGetClassHint(display_, w, &hint)) {
            if (hint.res_class) out = hint.res_class;
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
        }
        return out;
    }

    std::pair<int, int> size_of(Window w) const {
        XWindowAttributes a{};
        XGetWindowAttributes(display_, w, &a);
        return {a.width, a.height};
    }

    // On top of the other windows, with the keyboard focus.
    void raise_and_focus(Window w) const {
        XRaiseWindow(display_, w);
        XSetInputFocus(display_, w, RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    void move_pointer(Window w, int x, int y) const {
        XWarpPointer(display_, None, w, 0, 0, 0, 0, x, y);
        XSync(display_, False);
    }

    // Button 2 is the middle button, 4 and 5 the wheel; `state` holds the modifier and button
    // masks held before the event.
    void button(Window w, int x, int y, unsigned button, bool press, unsigned state = 0) const {
        XEvent e{};
        fill_input(e.xbutton, press ? ButtonPress : ButtonRelease, w, state);
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.button = button;
        XSendEvent(display_, w, True, press ? ButtonPressMask : ButtonReleaseMask, &e);
        XSync(display_, False);
    }

    // A key by its keysym (XK_F5); `state` holds the modifier masks held before the event.
    void key(Window w, KeySym keysym, bool press, unsigned state = 0) const {
        XEvent e{};
        fill_input(e.xkey, press ? KeyPress : KeyRelease, w, state);
        e.xkey.keycode = XKeysymToKeycode(display_, keysym);
        XSendEvent(display_, w, True, press ? KeyPressMask : KeyReleaseMask, &e);
        XSync(display_, False);
    }

    // A press and release of the key, with the modifier masks in `state` held throughout.
    void tap(Window w, KeySym keysym, unsigned state = 0) const {
        key(w, keysym, true, state);
        key(w, keysym, false, state);
    }

    // The key with Control held down around it, as under a user's hand.
    void tap_with_ctrl(Window w, KeySym keysym) const {
        key(w, XK_Control_L, true);
        tap(w, keysym, ControlMask);
        key(w, XK_Control_L, false, ControlMask);
    }

    // What the window manager sends when the user clicks the close box.
    void request_close(Window w) const {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, w, False, NoEventMask, &e);
        XSync(display_, False);
    }

private:
    // The fields that button and key events share.
    template <class Event>
    void fill_input(Event& e, int type, Window w, unsigned state) const {
        e.type = type;
        e.display = display_;
        e.window = w;
        e.root = DefaultRootWindow(display_);
        e.subwindow = None;
        e.time = CurrentTime;
        e.same_screen = True;
        e.state = state;
    }

    std::optional<Window> find_below(Window parent, const std::string& name, pid_t pid) const {
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, parent, &root, &up, &children, &count)) return std::nullopt;
        std::optional<Window> found;
        for (unsigned i = 0; i < count && !found; ++i) {
            if (name_of(children[i]) == name && pid_of(children[i]) == pid) found = children[i];
        }
        for (unsigned i = 0; i < count && !found; ++i) found = find_below(children[i], name, pid);
        if (children) XFree(children);
        return found;
    }

    Display* display_;
};

// Window tests skip only on a developer machine without a display; elsewhere a missing display
// is a failure.
inline bool display_expected() {
    const char* ci = std::getenv("CI");
    return (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) || (ci && std::strcmp(ci, "true") == 0);
}

}  // namespace cad::test
