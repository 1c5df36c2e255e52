// The keys of the set's remote as its input driver delivers them: Qt's named keys where Qt has
// one, the platform's own codes for the rest. The launcher and anything that stands in for the
// driver share these codes; tvkeycodes.h says what pages see for each.
#ifndef YVK_REMOTEKEYS_H
#define YVK_REMOTEKEYS_H

#include <Qt>

namespace RemoteKeys {

// Keys Qt has no name for.
constexpr int Exit = 0x01200009;
constexpr int Teletext = 0x0120000a;
constexpr int Guide = 0x0120000b;

// Keys the driver delivers as Qt's named keys.
constexpr int Back = Qt::Key_Back;
constexpr int Red = Qt::Key_Red;
constexpr int Green = Qt::Key_Green;
constexpr int Yellow = Qt::Key_Yellow;
constexpr int Blue = Qt::Key_Blue;
constexpr int Info = Qt::Key_Info;
constexpr int ChannelUp = Qt::Key_ChannelUp;
constexpr int ChannelDown = Qt::Key_ChannelDown;

} // namespace RemoteKeys

#endif
