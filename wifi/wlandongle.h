// libwlandongle: the Wi-Fi dongle control that the network service loads.
#ifndef WLANDONGLE_H
#define WLANDONGLE_H

#include "qumo_network_wifi_rt_drv_7601.h"
#include "qumo_network_wifi_rt_util_7601.h"
#include "wlandongle_types.h"

#endif
