// The ISDB-T channel manager: works on 32-bit programme numbers. On this machine there is no
// programme database behind it; it accepts every change.
#ifndef QUMO_CHANNELMANAGER_ISDB_H
#define QUMO_CHANNELMANAGER_ISDB_H

#include "qumo_channelmanager_dvb.h"

class QUMO_MW_API Qumo_ChannelManager_ISDB : public Qumo_ChannelManager_DVB {
public:
    Qumo_ChannelManager_ISDB();
    ~Qumo_ChannelManager_ISDB() override;

    using Qumo_ChannelManager::ProgramSel;
    using Qumo_ChannelManager::SetProgramFavorite;
    using Qumo_ChannelManager::SetProgramLock;
    using Qumo_ChannelManager::SetProgramSkip;
    using Qumo_ChannelManager::SetProgramDel;
    using Qumo_ChannelManager::SetProgramHide;
    using Qumo_ChannelManager::SetProgramName;
    using Qumo_ChannelManager::SetProgramMove;

    bool ProgramSel(unsigned long u32ProgramNo, unsigned char u8Path) override;
    bool SetProgramFavorite(unsigned long u32ProgramNo, unsigned char bSet) override;
    bool SetProgramLock(unsigned long u32ProgramNo, unsigned char bSet) override;
    bool SetProgramSkip(unsigned long u32ProgramNo, unsigned char bSet) override;
    bool SetProgramDel(unsigned long u32ProgramNo) override;
    bool SetProgramHide(unsigned long u32ProgramNo, unsigned char bSet) override;
    bool SetProgramName(unsigned long u32ProgramNo, const std::string& name) override;
    bool SetProgramMove(unsigned long, unsigned long, unsigned char) override { return false; }

    virtual bool ProgramMove(unsigned long, unsigned long) { return false; }
    virtual bool ProgramsSwitch(unsigned long, unsigned long) { return false; }
    virtual bool DtvChangeToManualFirstService(unsigned short) { return false; }
};

#endif
