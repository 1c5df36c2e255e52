// The ISDB-T channel scan. On this machine no tuner answers: every scan finds nothing and
// ends at once; the region is kept.
#ifndef MW_DTV_SCAN_ISDB_H
#define MW_DTV_SCAN_ISDB_H

#include "mw_dtv_scan.h"

// The class is exported and its methods are virtual, so code built against this header calls them
// by their position in the vtable, which follows declaration order. Reordering, inserting or
// removing a method here means rebuilding every user.
class QUMO_MW_API MW_DTV_Scan_ISDB : public MW_DTV_Scan {
public:
    MW_DTV_Scan_ISDB();
    ~MW_DTV_Scan_ISDB() override;

    // The inherited ScanMain has an empty body and is not overridden, so it does not lead here;
    // this method has to be called directly.
    virtual void ScanThreadBody();
    virtual bool DoInit();
    virtual bool DoFinalize();
    virtual bool DoSendEvt(unsigned long u32Event);
    virtual bool DoCMDBReArrange();
    virtual bool DoSetFirstProg();
    virtual bool DoHandleEvt(unsigned long u32Event);
    virtual EN_SCAN_STATE ScanState_Init();
    virtual EN_SCAN_STATE ScanState_ScanNextChannel();
    virtual EN_SCAN_STATE ScanState_TuneToRFChannel();
    virtual EN_SCAN_STATE ScanState_GetPrograms();
    virtual EN_SCAN_STATE ScanState_SavePrograms();
    virtual EN_SCAN_STATE ScanState_Pause();
    virtual EN_SCAN_STATE ScanState_End();
    virtual bool SetInitData(MEMBER_COUNTRY enCountry);
    virtual bool StartAutoScan();
    virtual bool StartAutoUpdateScan();
    virtual bool StartManualScanRF(unsigned char u8RfChannelNo);
    virtual bool StartManualScanFreq(unsigned long u32FrequencyKHz, RF_CHANNEL_BANDWIDTH enBandwidth);
    // Hands the region out through the reference; the result is true even when nobody has set one.
    virtual bool GetTargetRegionInfo(MEMBER_COUNTRY& enCountry);
    virtual bool InitFactoryDtvProgramData();
    virtual bool SetRegion(MEMBER_COUNTRY enCountry);
    virtual bool HandleEvent_AutoUpdateScan(unsigned long u32Event);
    virtual bool HandleEvent_AutoScan(unsigned long u32Event);
    virtual bool HandleEvent_ManualScan(unsigned long u32Event);
    virtual bool SavePrograms();
    virtual bool CheckLockStatus();
    virtual bool CopyScanRequirementInfo();
    virtual bool SendISDBScanRetInfo();
    virtual bool SaveFactoryPrograms();

private:
    // Being private, the region is reached by subclasses only through SetRegion and
    // GetTargetRegionInfo.
    MEMBER_COUNTRY m_enRegion = E_COUNTRY_BRAZIL;
};

#endif
