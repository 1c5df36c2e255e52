// Keys of the set's remote that are none of the toolkit's named keys, as its input driver
// delivers them. The launcher and anything that stands in for the driver share these codes.
#ifndef YVK_REMOTEKEYS_H
#define YVK_REMOTEKEYS_H

namespace RemoteKeys {

constexpr int Exit = 0x01200009;

} // namespace RemoteKeys

#endif
