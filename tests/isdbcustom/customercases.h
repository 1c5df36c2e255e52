// The five customer classes, each with its base, a way to make one and the base classes that
// construct and destroy with it (outermost base first).
#ifndef CUSTOMERCASES_H
#define CUSTOMERCASES_H

#include "mw_dtv_frequencytable_isdb_customer.h"
#include "mw_dtv_frontend_isdb_customer.h"
#include "mw_dtv_scan_isdb_customer.h"
#include "qumo_channelmanager_isdb_customer.h"
#include "qumo_dtv_player_isdb_customer.h"

#include <string>
#include <vector>

// Hides what the compiler knows about an object's type, so calls really go through its table.
template <class T>
T* opaque(T* object)
{
    asm volatile("" : "+r"(object));
    return object;
}

struct ChannelManagerCase {
    using Customer = Qumo_ChannelManager_ISDB_Customer;
    using Base = Qumo_ChannelManager_ISDB;
    static constexpr size_t kFirstDestructorSlot = 1;    // behind the message-map query
    static Base* make() { return new Customer(); }
    static std::vector<std::string> bases()
    {
        return {"Qumo_MsgHandler", "Qumo_ChannelManager", "Qumo_ChannelManager_DVB", "Qumo_ChannelManager_ISDB"};
    }
};

struct PlayerCase {
    using Customer = Qumo_DTV_Player_ISDB_Customer;
    using Base = Qumo_DTV_Player_ISDB;
    static constexpr size_t kFirstDestructorSlot = 1;
    static Base* make() { return new Customer(2); }
    static std::vector<std::string> bases()
    {
        return {"Qumo_MsgHandler", "Qumo_Player", "Qumo_DTV_Player", "Qumo_DTV_Player_DVB", "Qumo_DTV_Player_ISDB"};
    }
};

struct FrequencyTableCase {
    using Customer = MW_DTV_FREQUENCYTABLE_ISDB_Customer;
    using Base = MW_DTV_FREQUENCYTABLE_ISDB;
    static constexpr size_t kFirstDestructorSlot = 0;
    static Base* make() { return new Customer(E_COUNTRY_BRAZIL); }
    static std::vector<std::string> bases() { return {"MW_DTV_FREQUENCYTABLE_DVB", "MW_DTV_FREQUENCYTABLE_ISDB"}; }
};

struct FrontEndCase {
    using Customer = MW_DTV_FrontEnd_ISDB_Customer;
    using Base = MW_DTV_FrontEnd_ISDB;
    static constexpr size_t kFirstDestructorSlot = 0;
    static Base* make() { return new Customer(nullptr, nullptr, 0); }
    static std::vector<std::string> bases() { return {"MW_DTV_FrontEnd_ISDB"}; }
};

struct ScanCase {
    using Customer = MW_DTV_Scan_ISDB_Customer;
    using Base = MW_DTV_Scan_ISDB;
    static constexpr size_t kFirstDestructorSlot = 0;
    static Base* make() { return new Customer(); }
    static std::vector<std::string> bases() { return {"MW_DTV_Scan", "MW_DTV_Scan_ISDB"}; }
};

#endif
