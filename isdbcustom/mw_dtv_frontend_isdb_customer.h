// Customer variant of the middleware's ISDB-T tuner front end: behaves exactly as its base.
#ifndef MW_DTV_FRONTEND_ISDB_CUSTOMER_H
#define MW_DTV_FRONTEND_ISDB_CUSTOMER_H

#include "isdbcustom_api.h"
#include "mw_dtv_frontend_isdb.h"

class ISDBCUSTOM_API MW_DTV_FrontEnd_ISDB_Customer : public MW_DTV_FrontEnd_ISDB {
public:
    MW_DTV_FrontEnd_ISDB_Customer(qapi_demodulator* pDemodulator, qapi_tuner* pTuner, unsigned char u8FrontEndId);
    ~MW_DTV_FrontEnd_ISDB_Customer() override;
};

#endif
