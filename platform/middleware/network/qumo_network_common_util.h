// The middleware's network utility, as the Wi-Fi library calls it.
//
// On the set this singleton belongs to the network service that loads the Wi-Fi library; here it
// is a small library of our own that runs command lines through the shell and converts hardware
// addresses, which is all its callers rely on.
#ifndef QUMO_NETWORK_COMMON_UTIL_H
#define QUMO_NETWORK_COMMON_UTIL_H

// A hardware (MAC) address: six bytes, most significant first.
typedef struct qumo_network_mac_s {
    unsigned char addr[6];
} qumo_network_mac_s;

class Qumo_Network_Common_Util
{
public:
    static Qumo_Network_Common_Util* GetInstance();

    // Runs commandLine with /bin/sh -c. With waitForEnd set (the Wi-Fi library always sets it)
    // the call returns when the shell has ended: 0 and the shell's process id in *processId when
    // it exited with status 0, -1 and a process id of 0 otherwise; *status receives the exit
    // status (-1 when the shell did not exit normally). With waitForEnd clear it returns 0 once
    // the shell is started and reaps it in the background. Null status or processId are allowed.
    int StartProcess(const char* commandLine, int* status, int* processId, unsigned char waitForEnd);

    // "aa:bb:cc:dd:ee:ff" (the first 17 of length characters, either case) into mac.
    // Returns 0, or -1 for a malformed address or a null argument.
    int StrMacToMac(unsigned char* text, unsigned long length, qumo_network_mac_s* mac);

private:
    Qumo_Network_Common_Util() = default;
};

#endif
