/*
 * Turns a channel number into a centre frequency by equal steps through a band plan copied in at
 * construction. The default constructor delegates to the protected one, so either way this level
 * journals a single "construct" entry. A subclass only has to pass its own plan to reuse the
 * lookup.
 */
#include "mw_dtv_frequencytable_dvb.h"

#include "mw_objectjournal.h"

namespace {
constexpr MW_DTV_BANDPLAN_s kEuropeanUhf{21, 69, 474000, 8000, E_RF_CH_BAND_8MHz};
} // namespace

MW_DTV_FREQUENCYTABLE_DVB::MW_DTV_FREQUENCYTABLE_DVB()
    : MW_DTV_FREQUENCYTABLE_DVB(kEuropeanUhf)
{
}

MW_DTV_FREQUENCYTABLE_DVB::MW_DTV_FREQUENCYTABLE_DVB(const MW_DTV_BANDPLAN_s& stBandPlan)
    : m_stBandPlan(stBandPlan)
{
    MW_ObjectJournal::Record(this, "MW_DTV_FREQUENCYTABLE_DVB", "construct");
}

MW_DTV_FREQUENCYTABLE_DVB::~MW_DTV_FREQUENCYTABLE_DVB()
{
    MW_ObjectJournal::Record(this, "MW_DTV_FREQUENCYTABLE_DVB", "destruct");
}

bool MW_DTV_FREQUENCYTABLE_DVB::GetTransponderSetting(unsigned char u8RfChannelNo, MW_DTV_TRANSPONDER_s& stSetting)
{
    if (u8RfChannelNo < m_stBandPlan.u8FirstChannel || u8RfChannelNo > m_stBandPlan.u8LastChannel)
        return false;
    const unsigned long u32Steps = u8RfChannelNo - m_stBandPlan.u8FirstChannel;
    // With the default plan, channel 23 is two steps above 21: 474000 + 2 * 8000 = 490000 kHz.
    stSetting.u32FrequencyKHz = m_stBandPlan.u32FirstCentreKHz + u32Steps * m_stBandPlan.u32SpacingKHz;
    stSetting.enBandwidth = m_stBandPlan.enBandwidth;
    return true;
}
