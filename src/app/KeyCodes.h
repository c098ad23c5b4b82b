#pragma once

#include <cstdint>

// Engine key codes: printable keys are their character, the rest come from a fixed table.
enum KeyCode : int
{
    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_RETURN = 13,
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    KEY_DELETE = 127,
    KEY_UP = 273,
    KEY_DOWN = 274,
    KEY_RIGHT = 275,
    KEY_LEFT = 276,
    KEY_INSERT = 277,
    KEY_HOME = 278,
    KEY_END = 279,
    KEY_PAGEUP = 280,
    KEY_PAGEDOWN = 281,
    KEY_F1 = 282,
    KEY_F12 = 293,
    KEY_RSHIFT = 303,
    KEY_LSHIFT = 304,
    KEY_RCTRL = 305,
    KEY_LCTRL = 306,
};

// SDL keycode, scancode and modifier state to the engine key code; 0 when the key
// yields no character and is not in the table (the Alt keys, for example).
int translateKeyCode(int sdlKeycode, int sdlScancode, uint16_t modifiers);
