// Records and enumerations the middleware's ISDB classes share.
#ifndef MW_ISDB_TYPES_H
#define MW_ISDB_TYPES_H

// The middleware's classes are exported whole, whatever the visibility a user compiles with.
#define QUMO_MW_API __attribute__((visibility("default")))

// The demodulator and tuner drivers: only handed through by the ISDB classes.
struct qapi_demodulator;
struct qapi_tuner;

enum MEMBER_COUNTRY {
    E_COUNTRY_BRAZIL,
    E_COUNTRY_JAPAN,
    E_COUNTRY_ARGENTINA,
    E_COUNTRY_CHILE,
    E_COUNTRY_PERU,
    E_COUNTRY_PHILIPPINES,
};

enum RF_CHANNEL_BANDWIDTH {
    E_RF_CH_BAND_6MHz,
    E_RF_CH_BAND_7MHz,
    E_RF_CH_BAND_8MHz,
};

enum EN_DEVICE_DEMOD_TYPE {
    E_DEVICE_DEMOD_DVB_T,
    E_DEVICE_DEMOD_DVB_C,
    E_DEVICE_DEMOD_ISDB_T,
};

enum EN_SCAN_STATE {
    E_SCAN_STATE_INIT,
    E_SCAN_STATE_SCAN_NEXT_CHANNEL,
    E_SCAN_STATE_TUNE_TO_RF_CHANNEL,
    E_SCAN_STATE_GET_PROGRAMS,
    E_SCAN_STATE_SAVE_PROGRAMS,
    E_SCAN_STATE_PAUSE,
    E_SCAN_STATE_END,
};

struct ST_DTV_PROGRAM_INFO {
    unsigned long u32ProgramId;
    unsigned short u16ProgramNumber;
    unsigned short u16ServiceId;
    unsigned char u8RfChannelNo;
    unsigned char u8PlayerPath;
    char acProgramName[32];
};

struct MW_DTV_TRANSPONDER_s {
    unsigned long u32FrequencyKHz;
    RF_CHANNEL_BANDWIDTH enBandwidth;
};

// RF channels first..last, equally spaced from the first centre frequency.
struct MW_DTV_BANDPLAN_s {
    unsigned char u8FirstChannel;
    unsigned char u8LastChannel;
    unsigned long u32FirstCentreKHz;
    unsigned long u32SpacingKHz;
    RF_CHANNEL_BANDWIDTH enBandwidth;
};

struct Qumo_MsgMap_s {
    const Qumo_MsgMap_s* pstBaseMap;
    const char* pszOwner;
};

#endif
