// Built against an installed libisdbcustom with nothing but its pkg-config flags: every
// customer class made, seen as itself through its base, and deleted through the base.
#include <mw_dtv_frequencytable_isdb_customer.h>
#include <mw_dtv_frontend_isdb_customer.h>
#include <mw_dtv_scan_isdb_customer.h>
#include <qumo_channelmanager_isdb_customer.h>
#include <qumo_dtv_player_isdb_customer.h>

#include <typeinfo>

template <class Customer, class Base>
bool seenAsItself(Base* object)
{
    const bool itself = typeid(*object) == typeid(Customer) && dynamic_cast<Customer*>(object) == object;
    delete object;
    return itself;
}

int main()
{
    const bool all =
        seenAsItself<Qumo_ChannelManager_ISDB_Customer, Qumo_ChannelManager_ISDB>(new Qumo_ChannelManager_ISDB_Customer())
        && seenAsItself<Qumo_DTV_Player_ISDB_Customer, Qumo_DTV_Player_ISDB>(new Qumo_DTV_Player_ISDB_Customer(1))
        && seenAsItself<MW_DTV_FREQUENCYTABLE_ISDB_Customer, MW_DTV_FREQUENCYTABLE_ISDB>(
            new MW_DTV_FREQUENCYTABLE_ISDB_Customer(E_COUNTRY_BRAZIL))
        && seenAsItself<MW_DTV_FrontEnd_ISDB_Customer, MW_DTV_FrontEnd_ISDB>(
            new MW_DTV_FrontEnd_ISDB_Customer(nullptr, nullptr, 0))
        && seenAsItself<MW_DTV_Scan_ISDB_Customer, MW_DTV_Scan_ISDB>(new MW_DTV_Scan_ISDB_Customer());
    return all ? 0 : 1;
}
