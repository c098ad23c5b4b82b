#include "app/KeyCodes.h"

#include <SDL_keyboard.h>

namespace {

struct KeyMapping
{
    SDL_Keycode sdl;
    int engine;
};

constexpr KeyMapping kKeyTable[] = {
    {SDLK_PAGEUP, KEY_PAGEUP},     {SDLK_PAGEDOWN, KEY_PAGEDOWN}, {SDLK_END, KEY_END},
    {SDLK_HOME, KEY_HOME},         {SDLK_LEFT, KEY_LEFT},         {SDLK_UP, KEY_UP},
    {SDLK_RIGHT, KEY_RIGHT},       {SDLK_DOWN, KEY_DOWN},         {SDLK_INSERT, KEY_INSERT},
    {SDLK_DELETE, KEY_DELETE},     {SDLK_LSHIFT, KEY_LSHIFT},     {SDLK_RSHIFT, KEY_RSHIFT},
    {SDLK_LCTRL, KEY_LCTRL},       {SDLK_RCTRL, KEY_RCTRL},       {SDLK_F1, 282},
    {SDLK_F2, 283},                {SDLK_F3, 284},                {SDLK_F4, 285},
    {SDLK_F5, 286},                {SDLK_F6, 287},                {SDLK_F7, 288},
    {SDLK_F8, 289},                {SDLK_F9, 290},                {SDLK_F10, 291},
    {SDLK_F11, 292},               {SDLK_F12, 293},               {SDLK_KP_ENTER, KEY_RETURN},
    {SDLK_KP_DIVIDE, '/'},         {SDLK_KP_MULTIPLY, '*'},       {SDLK_KP_MINUS, '-'},
    {SDLK_KP_PLUS, '+'},           {SDLK_KP_PERIOD, '.'},         {SDLK_KP_0, '0'},
    {SDLK_KP_1, '1'},              {SDLK_KP_2, '2'},              {SDLK_KP_3, '3'},
    {SDLK_KP_4, '4'},              {SDLK_KP_5, '5'},              {SDLK_KP_6, '6'},
    {SDLK_KP_7, '7'},              {SDLK_KP_8, '8'},              {SDLK_KP_9, '9'},
};

} // namespace

int translateKeyCode(int sdlKeycode, int, uint16_t modifiers)
{
    for (const KeyMapping& m : kKeyTable)
        if (m.sdl == sdlKeycode)
            return m.engine;
    // Keys that type a character give that character, as the keyboard layout makes it.
    if (sdlKeycode >= 'a' && sdlKeycode <= 'z') {
        bool upper = ((modifiers & KMOD_SHIFT) != 0) != ((modifiers & KMOD_CAPS) != 0);
        return upper ? sdlKeycode - 'a' + 'A' : sdlKeycode;
    }
    if (sdlKeycode > 0 && sdlKeycode < 127)
        return sdlKeycode;
    return 0;
}
