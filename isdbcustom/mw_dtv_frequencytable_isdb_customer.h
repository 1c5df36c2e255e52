// Customer variant of the middleware's ISDB-T frequency table: behaves exactly as its base.
#ifndef MW_DTV_FREQUENCYTABLE_ISDB_CUSTOMER_H
#define MW_DTV_FREQUENCYTABLE_ISDB_CUSTOMER_H

#include "isdbcustom_api.h"
#include "mw_dtv_frequencytable_isdb.h"

class ISDBCUSTOM_API MW_DTV_FREQUENCYTABLE_ISDB_Customer : public MW_DTV_FREQUENCYTABLE_ISDB {
public:
    explicit MW_DTV_FREQUENCYTABLE_ISDB_Customer(MEMBER_COUNTRY enCountry);
    ~MW_DTV_FREQUENCYTABLE_ISDB_Customer() override;
};

#endif
