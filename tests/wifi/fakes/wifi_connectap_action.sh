#!/bin/sh
# Test double of the platform's wpa_cli action script: turns supplicant events into the progress
# lines the Wi-Fi library waits for. $1 interface, $2 event.
SHM="${YVK_DEVICE_ROOT:?}/dev/shm"
case "$2" in
    SCAN-RESULTS) echo "SCAN RESULTS UPDATE" > "$SHM/wifi_scan_event.log" ;;
    CONNECTED) echo "WIFI CONNECTED DONE" > "$SHM/wifi_connect_event.log" ;;
    DISCONNECTED) echo "WIFI DISCONNECTED" > "$SHM/wifi_connect_event.log" ;;
esac
