/*
 * Passes demodulator, tuner and front-end id to the base constructor; adds no state of its own.
 */
#include "mw_dtv_frontend_isdb_customer.h"

MW_DTV_FrontEnd_ISDB_Customer::MW_DTV_FrontEnd_ISDB_Customer(qapi_demodulator* pDemodulator, qapi_tuner* pTuner, unsigned char u8FrontEndId)
    : MW_DTV_FrontEnd_ISDB(pDemodulator, pTuner, u8FrontEndId)
{
}

MW_DTV_FrontEnd_ISDB_Customer::~MW_DTV_FrontEnd_ISDB_Customer() = default;
