// The ISDB-T tuner front end over a demodulator and a tuner driver. On this machine the
// drivers are only held, never called: tuning locks at once with fixed signal figures.
#ifndef MW_DTV_FRONTEND_ISDB_H
#define MW_DTV_FRONTEND_ISDB_H

#include "mw_isdb_types.h"

class QUMO_MW_API MW_DTV_FrontEnd_ISDB {
public:
    MW_DTV_FrontEnd_ISDB(qapi_demodulator* pDemodulator, qapi_tuner* pTuner, unsigned char u8FrontEndId);
    virtual ~MW_DTV_FrontEnd_ISDB();

    virtual bool Stop();
    virtual bool Reset();
    // 1 when locked to a signal, 0 otherwise.
    virtual unsigned char GetStatus();
    // Percentages.
    virtual unsigned char GetSignalQuality();
    virtual unsigned char GetSignalStrength();
    virtual qapi_demodulator* GetCurrentDemodulator();
    virtual EN_DEVICE_DEMOD_TYPE GetDemodulatorType();
    virtual bool SetDemodulatorType(EN_DEVICE_DEMOD_TYPE enType);
    virtual bool Set(unsigned long u32FrequencyKHz, RF_CHANNEL_BANDWIDTH enBandwidth);
    virtual unsigned short GetCellID();

private:
    qapi_demodulator* m_pDemodulator;
    qapi_tuner* m_pTuner;
    unsigned char m_u8FrontEndId;
    EN_DEVICE_DEMOD_TYPE m_enDemodType = E_DEVICE_DEMOD_ISDB_T;
    bool m_bLocked = false;
};

#endif
