/*
 * Translates GLFW key codes and modifier bits into the program's own Key and Modifiers. Neither
 * function keeps state or depends on the other. Letters, digits and function keys are mapped by
 * their offset in a range, which ties them to the order of Key; other keys go through a switch,
 * and a code without an entry yields nothing.
 */
#include "ui/kit/keys.h"

#include <GLFW/glfw3.h>

#include <array>

namespace cad::ui {

std::optional<Key> key_from_glfw(int k) {
    // Needs A to Z consecutive in both enumerations: GLFW_KEY_C is 2 past GLFW_KEY_A and so
    // becomes Key::A + 2, which is Key::C.
    if (k >= GLFW_KEY_A && k <= GLFW_KEY_Z) return static_cast<Key>(static_cast<int>(Key::A) + (k - GLFW_KEY_A));
    if (k >= GLFW_KEY_0 && k <= GLFW_KEY_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - GLFW_KEY_0));
    // Keypad digits become the same keys as the top row, so a shortcut cannot tell them apart.
    if (k >= GLFW_KEY_KP_0 && k <= GLFW_KEY_KP_9) {
        return static_cast<Key>(static_cast<int>(Key::Num0) + (k - GLFW_KEY_KP_0));
    }
    if (k >= GLFW_KEY_F1 && k <= GLFW_KEY_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - GLFW_KEY_F1));
    switch (k) {
        case GLFW_KEY_ESCAPE: return Key::Escape;
        case GLFW_KEY_ENTER: return Key::Enter;
        // Unlike the digits, keypad Enter keeps a key of its own; a test for Key::Enter alone does
        // not match it.
        case GLFW_KEY_KP_ENTER: return Key::KeypadEnter;
        case GLFW_KEY_TAB: return Key::Tab;
        case GLFW_KEY_BACKSPACE: return Key::Backspace;
        case GLFW_KEY_DELETE: return Key::Delete;
        case GLFW_KEY_INSERT: return Key::Insert;
        case GLFW_KEY_SPACE: return Key::Space;
        case GLFW_KEY_UP: return Key::ArrowUp;
        case GLFW_KEY_DOWN: return Key::ArrowDown;
        case GLFW_KEY_LEFT: return Key::ArrowLeft;
        case GLFW_KEY_RIGHT: return Key::ArrowRight;
        case GLFW_KEY_HOME: return Key::Home;
        case GLFW_KEY_END: return Key::End;
        case GLFW_KEY_PAGE_UP: return Key::PageUp;
        case GLFW_KEY_PAGE_DOWN: return Key::PageDown;
        case GLFW_KEY_MINUS: return Key::Minus;
        case GLFW_KEY_KP_SUBTRACT: return Key::Minus;
        case GLFW_KEY_KP_ADD: return Key::Plus;
        case GLFW_KEY_EQUAL: return Key::Equals;
        case GLFW_KEY_COMMA: return Key::Comma;
        case GLFW_KEY_PERIOD: return Key::Period;
        case GLFW_KEY_KP_DECIMAL: return Key::Period;
        case GLFW_KEY_SLASH: return Key::Slash;
        case GLFW_KEY_SEMICOLON: return Key::Semicolon;
        case GLFW_KEY_APOSTROPHE: return Key::Apostrophe;
        case GLFW_KEY_LEFT_BRACKET: return Key::LeftBracket;
        case GLFW_KEY_RIGHT_BRACKET: return Key::RightBracket;
        case GLFW_KEY_BACKSLASH: return Key::Backslash;
        case GLFW_KEY_GRAVE_ACCENT: return Key::Backtick;
        default: return std::nullopt;
    }
}

Modifiers modifiers_from_glfw(int m) {
    Modifiers out;
    out.alt = (m & GLFW_MOD_ALT) != 0;
    out.ctrl = (m & GLFW_MOD_CONTROL) != 0;
    out.shift = (m & GLFW_MOD_SHIFT) != 0;
    out.mac_cmd = false;
    // Shortcuts test `command`, so it has to follow Ctrl here.
    out.command = out.ctrl;
    return out;
}

}  // namespace cad::ui
