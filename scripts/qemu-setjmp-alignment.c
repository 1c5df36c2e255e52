/* Preloaded into every test program under qemu-user (scripts/mips.sh). The engine's garbage
 * collector spills the registers into a jmp_buf on its stack that it aligns to 4 bytes only, while
 * the C library's MIPS setjmp stores the floating-point registers into it with 8-byte stores. The
 * set's kernel completes such a misaligned store in its address-error handler, as every MIPS Linux
 * kernel does for user programs; qemu-user has no such handler and raises SIGBUS instead, so the
 * engine died at random garbage collections. This _setjmp does with word stores what the C
 * library's does when the buffer is misaligned, and hands aligned buffers to the C library.
 * Emulator only: never built into the product. */
#define _GNU_SOURCE
#include <dlfcn.h>

#if defined(__mips__) && _MIPS_SIM == _ABIO32

void* yvkRealSetjmp;

__attribute__((constructor)) static void findRealSetjmp(void)
{
    yvkRealSetjmp = dlsym(RTLD_NEXT, "_setjmp");
}

/* The C library's o32 layout: pc (the return address), sp, s0-s7, fp, gp, the FP control word,
 * then the doubles f20-f30 from offset 56, and the saved-mask flag at 104. Nothing here touches sp, ra, s0-s8
 * or the FP registers before they are stored. */
__asm__(
    "    .text\n"
    "    .align 2\n"
    "    .globl _setjmp\n"
    "    .type _setjmp, @function\n"
    "    .ent _setjmp\n"
    "_setjmp:\n"
    "    .frame $sp, 0, $ra\n"
    "    .set noreorder\n"
    "    .cpload $25\n"
    "    .set reorder\n"
    "    andi $8, $4, 7\n"
    "    bnez $8, 1f\n"
    "    la $8, yvkRealSetjmp\n"
    "    lw $25, 0($8)\n"
    "    beqz $25, 1f\n"
    "    jr $25\n"
    "1:\n"
    "    sw $31, 0($4)\n"
    "    sw $29, 4($4)\n"
    "    sw $16, 8($4)\n"
    "    sw $17, 12($4)\n"
    "    sw $18, 16($4)\n"
    "    sw $19, 20($4)\n"
    "    sw $20, 24($4)\n"
    "    sw $21, 28($4)\n"
    "    sw $22, 32($4)\n"
    "    sw $23, 36($4)\n"
    "    sw $30, 40($4)\n"
    "    sw $28, 44($4)\n"
    "    cfc1 $8, $31\n"
    "    sw $8, 48($4)\n"
    "    mfc1 $8, $f20\n"
    "    sw $8, 56($4)\n"
    "    mfhc1 $8, $f20\n"
    "    sw $8, 60($4)\n"
    "    mfc1 $8, $f22\n"
    "    sw $8, 64($4)\n"
    "    mfhc1 $8, $f22\n"
    "    sw $8, 68($4)\n"
    "    mfc1 $8, $f24\n"
    "    sw $8, 72($4)\n"
    "    mfhc1 $8, $f24\n"
    "    sw $8, 76($4)\n"
    "    mfc1 $8, $f26\n"
    "    sw $8, 80($4)\n"
    "    mfhc1 $8, $f26\n"
    "    sw $8, 84($4)\n"
    "    mfc1 $8, $f28\n"
    "    sw $8, 88($4)\n"
    "    mfhc1 $8, $f28\n"
    "    sw $8, 92($4)\n"
    "    mfc1 $8, $f30\n"
    "    sw $8, 96($4)\n"
    "    mfhc1 $8, $f30\n"
    "    sw $8, 100($4)\n"
    "    sw $0, 104($4)\n"
    "    move $2, $0\n"
    "    jr $31\n"
    "    .end _setjmp\n"
    "    .size _setjmp, .-_setjmp\n");

#endif
