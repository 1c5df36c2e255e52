// The signal by which the DIAL client asks the launcher to close YouTube.
#ifndef YVK_DIALEXITSIGNAL_H
#define YVK_DIALEXITSIGNAL_H

// SIGRTMAX wherever the system can deliver it, as on the set. Where it cannot (a CPU emulator
// whose host has fewer real-time signals than the set's 128, such as qemu-user running the set's
// MIPS programs on x86-64, silently drops every signal above the host's range), the highest
// real-time signal that can be delivered, so that sender and launcher still agree on one number.
// Both must ask this function; the answer is found once per process.
int dialExitSignal();

#endif
