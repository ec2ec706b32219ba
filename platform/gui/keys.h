// Virtual-key codes and the characters a key press produces, computed the
// way the window code expects them (Ctrl+C is 3), not taken from Qt's text.
#pragma once

#include <Qt>

inline constexpr unsigned VK_LBUTTON = 0x01;
inline constexpr unsigned VK_RBUTTON = 0x02;
inline constexpr unsigned VK_CANCEL = 0x03;
inline constexpr unsigned VK_MBUTTON = 0x04;
inline constexpr unsigned VK_BACK = 0x08;
inline constexpr unsigned VK_TAB = 0x09;
inline constexpr unsigned VK_CLEAR = 0x0C;
inline constexpr unsigned VK_RETURN = 0x0D;
inline constexpr unsigned VK_SHIFT = 0x10;
inline constexpr unsigned VK_CONTROL = 0x11;
inline constexpr unsigned VK_MENU = 0x12;
inline constexpr unsigned VK_PAUSE = 0x13;
inline constexpr unsigned VK_CAPITAL = 0x14;
inline constexpr unsigned VK_ESCAPE = 0x1B;
inline constexpr unsigned VK_SPACE = 0x20;
inline constexpr unsigned VK_PRIOR = 0x21;
inline constexpr unsigned VK_NEXT = 0x22;
inline constexpr unsigned VK_END = 0x23;
inline constexpr unsigned VK_HOME = 0x24;
inline constexpr unsigned VK_LEFT = 0x25;
inline constexpr unsigned VK_UP = 0x26;
inline constexpr unsigned VK_RIGHT = 0x27;
inline constexpr unsigned VK_DOWN = 0x28;
inline constexpr unsigned VK_SNAPSHOT = 0x2C;
inline constexpr unsigned VK_INSERT = 0x2D;
inline constexpr unsigned VK_DELETE = 0x2E;
inline constexpr unsigned VK_HELP = 0x2F;
inline constexpr unsigned VK_LWIN = 0x5B;
inline constexpr unsigned VK_RWIN = 0x5C;
inline constexpr unsigned VK_APPS = 0x5D;
inline constexpr unsigned VK_NUMPAD0 = 0x60;
inline constexpr unsigned VK_NUMPAD9 = 0x69;
inline constexpr unsigned VK_MULTIPLY = 0x6A;
inline constexpr unsigned VK_ADD = 0x6B;
inline constexpr unsigned VK_SEPARATOR = 0x6C;
inline constexpr unsigned VK_SUBTRACT = 0x6D;
inline constexpr unsigned VK_DECIMAL = 0x6E;
inline constexpr unsigned VK_DIVIDE = 0x6F;
inline constexpr unsigned VK_F1 = 0x70;
inline constexpr unsigned VK_F4 = 0x73;
inline constexpr unsigned VK_F10 = 0x79;
inline constexpr unsigned VK_F12 = 0x7B;
inline constexpr unsigned VK_F24 = 0x87;
inline constexpr unsigned VK_NUMLOCK = 0x90;
inline constexpr unsigned VK_SCROLL = 0x91;
inline constexpr unsigned VK_OEM_1 = 0xBA;
inline constexpr unsigned VK_OEM_PLUS = 0xBB;
inline constexpr unsigned VK_OEM_COMMA = 0xBC;
inline constexpr unsigned VK_OEM_MINUS = 0xBD;
inline constexpr unsigned VK_OEM_PERIOD = 0xBE;
inline constexpr unsigned VK_OEM_2 = 0xBF;
inline constexpr unsigned VK_OEM_3 = 0xC0;
inline constexpr unsigned VK_OEM_4 = 0xDB;
inline constexpr unsigned VK_OEM_5 = 0xDC;
inline constexpr unsigned VK_OEM_6 = 0xDD;
inline constexpr unsigned VK_OEM_7 = 0xDE;

namespace fw {

// 0 when the key has no virtual-key code (dead keys, media keys).
unsigned VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

// The WM_CHAR code of a key press, or -1 when the press gives no character:
// Ctrl+letter 1..26, Enter 13, Tab 9, Esc 27, Backspace 8; printable keys
// give their character (Unicode), taken from the text only then. Alt
// combinations give none (they are menu keys).
int CharFromKey(unsigned vk, Qt::KeyboardModifiers modifiers, char32_t text);

// The modifiers that make a key a chord: Shift, Ctrl, Alt and Meta, without
// the keypad flag. Chords compare whole: Ctrl+Shift+Page Down is not
// Ctrl+Page Down.
[[nodiscard]] Qt::KeyboardModifiers ChordModifiers(Qt::KeyboardModifiers modifiers);

// The clipboard keys of a text, by virtual key and chord: Ctrl+V and
// Shift+Insert paste, Ctrl+C and Ctrl+Insert copy.
[[nodiscard]] bool IsPasteKey(unsigned vk, Qt::KeyboardModifiers chord);
[[nodiscard]] bool IsCopyKey(unsigned vk, Qt::KeyboardModifiers chord);

}  // namespace fw
