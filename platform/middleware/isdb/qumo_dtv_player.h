// The digital-TV player. Its programme operations answer false until a broadcast standard
// implements them; a video-on-demand display path change is always accepted.
#ifndef QUMO_DTV_PLAYER_H
#define QUMO_DTV_PLAYER_H

#include "qumo_player.h"

class QUMO_MW_API Qumo_DTV_Player : public Qumo_Player {
public:
    explicit Qumo_DTV_Player(unsigned char u8Path);
    ~Qumo_DTV_Player() override;

    virtual bool ProgramSel(unsigned short, unsigned short, unsigned char) { return false; }
    virtual bool ProgramSelByID(unsigned long) { return false; }
    virtual bool ProgramMove(unsigned short, unsigned short, unsigned short, unsigned short) { return false; }
    virtual bool ProgramSwitch(unsigned short, unsigned short, unsigned short, unsigned short) { return false; }
    virtual bool SetProgramFavorite(unsigned short, unsigned short, unsigned long, unsigned char) { return false; }
    virtual bool SetProgramLock(unsigned short, unsigned short, unsigned long, unsigned char) { return false; }
    virtual bool SetProgramSkip(unsigned short, unsigned short, unsigned long, unsigned char) { return false; }
    virtual bool SetProgramDelete(unsigned short, unsigned short, unsigned char) { return false; }
    virtual bool SetProgramHide(unsigned short, unsigned short, unsigned long, unsigned char) { return false; }
    virtual bool GetProgramInfoByID(unsigned long, ST_DTV_PROGRAM_INFO&) { return false; }
    virtual bool DoProgSel(unsigned short, unsigned short) { return false; }
    virtual bool _ChangeVODDisplayPath(unsigned char) { return true; }
};

#endif
