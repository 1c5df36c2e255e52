/*
 * Answers the scan interface with fixed results. Starting a scan is refused with false, each state
 * function returns the end state, and steps such as DoInit and SavePrograms report success without
 * doing anything. The region is the only thing stored: SetRegion writes it, directly or through
 * SetInitData, and GetTargetRegionInfo reads it back.
 */
#include "mw_dtv_scan_isdb.h"

#include "mw_objectjournal.h"

MW_DTV_Scan_ISDB::MW_DTV_Scan_ISDB()
{
    // Base constructors run first and destructors last, so the journal shows this level's
    // "construct" after that of MW_DTV_Scan and its "destruct" before it.
    MW_ObjectJournal::Record(this, "MW_DTV_Scan_ISDB", "construct");
}

MW_DTV_Scan_ISDB::~MW_DTV_Scan_ISDB()
{
    MW_ObjectJournal::Record(this, "MW_DTV_Scan_ISDB", "destruct");
}

void MW_DTV_Scan_ISDB::ScanThreadBody() {}
bool MW_DTV_Scan_ISDB::DoInit() { return true; }
bool MW_DTV_Scan_ISDB::DoFinalize() { return true; }
bool MW_DTV_Scan_ISDB::DoSendEvt(unsigned long) { return true; }
bool MW_DTV_Scan_ISDB::DoCMDBReArrange() { return true; }
bool MW_DTV_Scan_ISDB::DoSetFirstProg() { return false; }
bool MW_DTV_Scan_ISDB::DoHandleEvt(unsigned long) { return false; }

// A loop that follows the returned states would finish after one step, whichever state it began
// in.
EN_SCAN_STATE MW_DTV_Scan_ISDB::ScanState_Init() { return E_SCAN_STATE_END; }
EN_SCAN_STATE MW_DTV_Scan_ISDB::ScanState_ScanNextChannel() { return E_SCAN_STATE_END; }
EN_SCAN_STATE MW_DTV_Scan_ISDB::ScanState_TuneToRFChannel() { return E_SCAN_STATE_END; }
EN_SCAN_STATE MW_DTV_Scan_ISDB::ScanState_GetPrograms() { return E_SCAN_STATE_END; }
EN_SCAN_STATE MW_DTV_Scan_ISDB::ScanState_SavePrograms() { return E_SCAN_STATE_END; }
EN_SCAN_STATE MW_DTV_Scan_ISDB::ScanState_Pause() { return E_SCAN_STATE_END; }
EN_SCAN_STATE MW_DTV_Scan_ISDB::ScanState_End() { return E_SCAN_STATE_END; }

bool MW_DTV_Scan_ISDB::SetInitData(MEMBER_COUNTRY enCountry)
{
    // The call is virtual, so a subclass that overrides SetRegion also sees the region given here.
    return SetRegion(enCountry);
}

bool MW_DTV_Scan_ISDB::StartAutoScan() { return false; }
bool MW_DTV_Scan_ISDB::StartAutoUpdateScan() { return false; }
// The arguments are not looked at: a channel inside the band plan is refused just like one outside
// it.
bool MW_DTV_Scan_ISDB::StartManualScanRF(unsigned char) { return false; }
bool MW_DTV_Scan_ISDB::StartManualScanFreq(unsigned long, RF_CHANNEL_BANDWIDTH) { return false; }

bool MW_DTV_Scan_ISDB::GetTargetRegionInfo(MEMBER_COUNTRY& enCountry)
{
    // Before a region has been set, this gives Brazil, the field's initial value.
    enCountry = m_enRegion;
    return true;
}

bool MW_DTV_Scan_ISDB::InitFactoryDtvProgramData() { return true; }

bool MW_DTV_Scan_ISDB::SetRegion(MEMBER_COUNTRY enCountry)
{
    m_enRegion = enCountry;
    return true;
}

bool MW_DTV_Scan_ISDB::HandleEvent_AutoUpdateScan(unsigned long) { return false; }
bool MW_DTV_Scan_ISDB::HandleEvent_AutoScan(unsigned long) { return false; }
bool MW_DTV_Scan_ISDB::HandleEvent_ManualScan(unsigned long) { return false; }
bool MW_DTV_Scan_ISDB::SavePrograms() { return true; }
bool MW_DTV_Scan_ISDB::CheckLockStatus() { return false; }
bool MW_DTV_Scan_ISDB::CopyScanRequirementInfo() { return true; }
bool MW_DTV_Scan_ISDB::SendISDBScanRetInfo() { return true; }
bool MW_DTV_Scan_ISDB::SaveFactoryPrograms() { return true; }
