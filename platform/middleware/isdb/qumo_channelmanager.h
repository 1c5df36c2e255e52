// The middleware's channel manager. Every programme operation comes in two forms: by 32-bit
// programme number, which each broadcast standard implements, and by 16-bit service and
// channel numbers, which answers false unless a standard overrides it.
#ifndef QUMO_CHANNELMANAGER_H
#define QUMO_CHANNELMANAGER_H

#include "qumo_msghandler.h"

#include <string>

// Abstract until a subclass implements all eight 32-bit forms. Overriding just one form of a name
// hides the other for calls made through the subclass type; a using-declaration there, or a call
// through this base, brings it back. The order of the virtual methods fixes the vtable layout that
// callers were built with.
class QUMO_MW_API Qumo_ChannelManager : public Qumo_MsgHandler {
public:
    Qumo_ChannelManager();
    ~Qumo_ChannelManager() override;

    virtual bool ProgramSel(unsigned long u32ProgramNo, unsigned char u8Path) = 0;
    // Two plain int arguments convert equally well to either form, which makes the call ambiguous,
    // so pass values of the exact types.
    virtual bool ProgramSel(unsigned short, unsigned short) { return false; }
    virtual bool SetProgramFavorite(unsigned long u32ProgramNo, unsigned char bSet) = 0;
    // Here the argument count picks the form: four arguments reach this one, two the 32-bit one.
    virtual bool SetProgramFavorite(unsigned short, unsigned short, unsigned long, unsigned char) { return false; }
    virtual bool SetProgramLock(unsigned long u32ProgramNo, unsigned char bSet) = 0;
    virtual bool SetProgramLock(unsigned short, unsigned short, unsigned long, unsigned char) { return false; }
    virtual bool SetProgramSkip(unsigned long u32ProgramNo, unsigned char bSet) = 0;
    virtual bool SetProgramSkip(unsigned short, unsigned short, unsigned long, unsigned char) { return false; }
    virtual bool SetProgramDel(unsigned long u32ProgramNo) = 0;
    virtual bool SetProgramDel(unsigned short, unsigned short) { return false; }
    virtual bool SetProgramHide(unsigned long u32ProgramNo, unsigned char bSet) = 0;
    virtual bool SetProgramHide(unsigned short, unsigned short, unsigned long, unsigned char) { return false; }
    virtual bool SetProgramName(unsigned long u32ProgramNo, const std::string& name) = 0;
    virtual bool SetProgramName(unsigned short, unsigned short, const std::string&) { return false; }
    virtual bool SetProgramMove(unsigned long u32From, unsigned long u32To, unsigned char bSwap) = 0;
    // Four numbers select this form, while the 32-bit one takes two numbers and the swap flag.
    virtual bool SetProgramMove(unsigned short, unsigned short, unsigned short, unsigned short) { return false; }
};

#endif
