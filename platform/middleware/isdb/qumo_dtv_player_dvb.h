// The DVB family of digital-TV players: knows the programme playing on its path.
#ifndef QUMO_DTV_PLAYER_DVB_H
#define QUMO_DTV_PLAYER_DVB_H

#include "qumo_dtv_player.h"

class QUMO_MW_API Qumo_DTV_Player_DVB : public Qumo_DTV_Player {
public:
    explicit Qumo_DTV_Player_DVB(unsigned char u8Path);
    ~Qumo_DTV_Player_DVB() override;

    virtual bool GetProgramInfoByNumber(unsigned short, unsigned short, ST_DTV_PROGRAM_INFO&) { return false; }
    virtual bool GetPrevProgramInfo(unsigned short, unsigned short, ST_DTV_PROGRAM_INFO&) { return false; }
    virtual bool GetNextProgramInfo(unsigned short, unsigned short, ST_DTV_PROGRAM_INFO&) { return false; }
    virtual bool GetCurrentProgramInfo(ST_DTV_PROGRAM_INFO& stInfo);
};

#endif
