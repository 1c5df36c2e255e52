/*
 * Simulates a front end whose whole signal state is one lock flag. Set raises the flag for a
 * nonzero frequency, Stop and Reset lower it, and the status, quality and strength getters derive
 * their answers from it. The driver pointers are stored but neither dereferenced nor freed here,
 * so their lifetime is the caller's concern.
 */
#include "mw_dtv_frontend_isdb.h"

#include "mw_objectjournal.h"

#include <sstream>

namespace {
std::string DescribeArguments(const void* pDemodulator, const void* pTuner, unsigned char u8FrontEndId)
{
    std::ostringstream text;
    // The cast makes the id print as a number; an unsigned char would be streamed as a character,
    // so id 65 would appear as "A".
    text << "demodulator=" << pDemodulator << " tuner=" << pTuner << " id=" << unsigned(u8FrontEndId);
    return text.str();
}
} // namespace

MW_DTV_FrontEnd_ISDB::MW_DTV_FrontEnd_ISDB(qapi_demodulator* pDemodulator, qapi_tuner* pTuner,
                                           unsigned char u8FrontEndId)
    : m_pDemodulator(pDemodulator)
    , m_pTuner(pTuner)
    , m_u8FrontEndId(u8FrontEndId)
{
    MW_ObjectJournal::Record(this, "MW_DTV_FrontEnd_ISDB", "construct",
                             DescribeArguments(m_pDemodulator, m_pTuner, m_u8FrontEndId));
}

MW_DTV_FrontEnd_ISDB::~MW_DTV_FrontEnd_ISDB()
{
    MW_ObjectJournal::Record(this, "MW_DTV_FrontEnd_ISDB", "destruct");
}

bool MW_DTV_FrontEnd_ISDB::Stop()
{
    m_bLocked = false;
    return true;
}

bool MW_DTV_FrontEnd_ISDB::Reset()
{
    m_bLocked = false;
    return true;
}

unsigned char MW_DTV_FrontEnd_ISDB::GetStatus()
{
    return m_bLocked ? 1 : 0;
}

unsigned char MW_DTV_FrontEnd_ISDB::GetSignalQuality()
{
    return m_bLocked ? 80 : 0;
}

unsigned char MW_DTV_FrontEnd_ISDB::GetSignalStrength()
{
    return m_bLocked ? 70 : 0;
}

qapi_demodulator* MW_DTV_FrontEnd_ISDB::GetCurrentDemodulator()
{
    return m_pDemodulator;
}

EN_DEVICE_DEMOD_TYPE MW_DTV_FrontEnd_ISDB::GetDemodulatorType()
{
    return m_enDemodType;
}

bool MW_DTV_FrontEnd_ISDB::SetDemodulatorType(EN_DEVICE_DEMOD_TYPE enType)
{
    // Any type is accepted, and changing it leaves an existing lock in place.
    m_enDemodType = enType;
    return true;
}

bool MW_DTV_FrontEnd_ISDB::Set(unsigned long u32FrequencyKHz, RF_CHANNEL_BANDWIDTH)
{
    // Frequency 0 fails and also drops an earlier lock; any other value locks, whatever the
    // bandwidth.
    m_bLocked = u32FrequencyKHz != 0;
    return m_bLocked;
}

unsigned short MW_DTV_FrontEnd_ISDB::GetCellID()
{
    return 0;
}
