#pragma once
// Named keys and modifier state of the user interface.
//
// The toolkit's own key enumeration only names the keys its widgets need (no letters beyond a
// few, no function keys), so the program reads keys through this enumeration instead. The
// values double as indices into the toolkit's key-down table, which the frame input fills.
#include <cstdint>
#include <optional>
#include <string_view>

namespace cad::ui {

enum class Key : std::uint16_t {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Escape,
    Enter,
    Tab,
    Backspace,
    Delete,
    Insert,
    Space,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    Home,
    End,
    PageUp,
    PageDown,
    Minus,
    Plus,
    Equals,
    Comma,
    Period,
    Slash,
    Semicolon,
    Apostrophe,
    LeftBracket,
    RightBracket,
    Backslash,
    Backtick,
    KeypadEnter,
    Count
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// The modifiers held with an event or during the frame. `command` is the platform's command
// modifier; on this platform it is the Ctrl key, and every Ctrl shortcut tests it.
struct Modifiers {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool mac_cmd = false;
    bool command = false;

    // Command, Alt and Shift all released.
    [[nodiscard]] bool none() const { return !command && !alt && !shift; }
    bool operator==(const Modifiers&) const = default;

    static Modifiers with_ctrl() { return {.ctrl = true, .command = true}; }
    static Modifiers with_shift() { return {.shift = true}; }
    static Modifiers with_alt() { return {.alt = true}; }
    static Modifiers with_ctrl_shift() { return {.ctrl = true, .shift = true, .command = true}; }
};

// Key of a GLFW key code, nothing for keys the program does not name.
std::optional<Key> key_from_glfw(int glfw_key);

// Modifiers from a GLFW modifier bit set.
Modifiers modifiers_from_glfw(int glfw_mods);

}  // namespace cad::ui
