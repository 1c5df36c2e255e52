// The key codes TV applications expect in keydown and keyup (the codes of the HbbTV and OIPF
// KeyEvent constants), for the remote's keys and for the keys a PC keyboard or USB remote sends.
// The platform's engine hands a page the native virtual key of a key event as its key code when
// the page allows it; withDomKeyCode() puts the TV code there, or 0 where the engine's own code
// (letters, arrows, OK, digits of a keyboard's top row) is already right.
#ifndef YVK_TVKEYCODES_H
#define YVK_TVKEYCODES_H

#include <QKeyEvent>

class QObject;

namespace TvKeyCodes {

constexpr int Enter = 13;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int Pause = 19;
constexpr int Exit = 27;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Digit0 = 48;
constexpr int Red = 403;
constexpr int Green = 404;
constexpr int Yellow = 405;
constexpr int Blue = 406;
constexpr int Rewind = 412;
constexpr int Stop = 413;
constexpr int Play = 415;
constexpr int Record = 416;
constexpr int FastForward = 417;
constexpr int TrackPrevious = 424;
constexpr int TrackNext = 425;
constexpr int ChannelUp = 427;
constexpr int ChannelDown = 428;
constexpr int VolumeUp = 447;
constexpr int VolumeDown = 448;
constexpr int Mute = 449;
constexpr int Info = 457;
constexpr int Guide = 458;
constexpr int Teletext = 459;
constexpr int Subtitle = 460;
constexpr int Back = 461;
constexpr int PlayPause = 463;

// The groups an HbbTV application's keyset names (its mask bits).
enum KeysetGroup {
    Ungrouped = 0, // always delivered: Exit and the keys of a PC keyboard's letters
    RedGroup = 0x1,
    GreenGroup = 0x2,
    YellowGroup = 0x4,
    BlueGroup = 0x8,
    Navigation = 0x10,
    Vcr = 0x20,
    Scroll = 0x40,
    InfoGroup = 0x80,
    Numeric = 0x100,
    Alpha = 0x200,
    Other = 0x400,
};

struct NamedKeyCode {
    const char* name; // the KeyEvent constant, "VK_RED"
    int code;
    KeysetGroup group;
};

// Every KeyEvent constant pages are given, with its keyset group.
const NamedKeyCode* namedKeyCodes(int* count);

// The TV code of a Qt key, or 0 when the engine's own code stands.
int domKeyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Lets the engine take the code withDomKeyCode() puts into a key event (a page property).
void enableOn(QObject* page);

// The same key event carrying its TV code as its native virtual key.
QKeyEvent withDomKeyCode(const QKeyEvent& event);

} // namespace TvKeyCodes

#endif
