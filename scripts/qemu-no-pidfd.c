/* Preloaded into every test program under qemu-user (scripts/mips.sh). Qt's process launcher
 * probes the kernel for pidfd support with waitid(P_PIDFD); the host kernel answers yes, but
 * qemu-user 7.2 cannot clone with CLONE_PIDFD, so QProcess never started a program. Answering
 * "not supported" makes Qt fork the classic way. Emulator only: never built into the product. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <stdlib.h>
#include <sys/syscall.h>

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

/* Programs of the build machine that a test starts must not inherit the preload: qemu sets it
 * again for each emulated child (QEMU_SET_ENV). */
__attribute__((constructor)) static void forgetPreload(void)
{
    unsetenv("LD_PRELOAD");
}

long syscall(long number, ...)
{
    va_list args;
    va_start(args, number);
    long a[6];
    for (int i = 0; i < 6; ++i)
        a[i] = va_arg(args, long);
    va_end(args);
    if (number == SYS_waitid && a[0] == P_PIDFD) {
        errno = ENOSYS;
        return -1;
    }
    static long (*real)(long, ...);
    if (!real)
        real = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
    return real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
