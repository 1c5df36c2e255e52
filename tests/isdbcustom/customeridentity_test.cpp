// What every customer class must be, checked on the built library as the middleware loads it:
// its own type and table, the base's operations in every other slot, and a clean end.
#include "customercases.h"
#include "freewatch.h"
#include "mw_objectjournal.h"
#include "virtualtable.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <typeinfo>

namespace {

// An empty fixture that exists to carry the type parameter. The tests take all they need from the
// case: Customer, Base, make, bases and kFirstDestructorSlot, so a class added to the list has to
// supply these too.
template <class Case>
class CustomerClass : public ::testing::Test {
};

using Cases = ::testing::Types<ChannelManagerCase, PlayerCase, FrequencyTableCase, FrontEndCase, ScanCase>;
TYPED_TEST_SUITE(CustomerClass, Cases);

// Destroys an object through its base pointer and compares the journal with the order C++
// prescribes: bases constructed from the outermost inwards and destroyed in reverse. For ScanCase
// that is construct MW_DTV_Scan, construct MW_DTV_Scan_ISDB, destruct MW_DTV_Scan_ISDB, destruct
// MW_DTV_Scan.
TYPED_TEST(CustomerClass, DeletionThroughTheBaseRunsEveryDestructorOnceAndFreesOnce)
{
    using Base = typename TypeParam::Base;
    // The journal is searched by address, and the allocator may hand out an address that an
    // earlier object used; its entries would otherwise be mixed with the new ones.
    MW_ObjectJournal::Clear();
    Base* object = opaque(TypeParam::make());
    const void* address = object;
    // Watching has to start before the deletion, since it also sets the count back to zero.
    watchFreesOf(address);

    delete object;

    // Read before the vectors and strings below are built: they may be given the memory just
    // released, and freeing them would then add to the count. 0 would mean the object was not
    // released through the replaced operator, 2 a double release.
    EXPECT_EQ(freesOfWatched(), 1);
    std::vector<std::string> expected;
    for (const std::string& base : TypeParam::bases())
        expected.push_back("construct " + base);
    // bases() returns a new vector on each call, so one copy is kept here; rbegin and rend must
    // belong to the same vector.
    const std::vector<std::string> bases = TypeParam::bases();
    for (auto base = bases.rbegin(); base != bases.rend(); ++base)
        expected.push_back("destruct " + *base);
    std::vector<std::string> seen;
    for (const MW_ObjectJournal::Entry_s& entry : MW_ObjectJournal::ForObject(address))
        seen.push_back(entry.event + " " + entry.className);
    EXPECT_EQ(seen, expected);
}

TYPED_TEST(CustomerClass, TypeQueriesAndCastsSeeTheCustomerClass)
{
    using Base = typename TypeParam::Base;
    using Customer = typename TypeParam::Customer;
    Base* object = opaque(TypeParam::make());

    EXPECT_EQ(typeid(*object), typeid(Customer));
    EXPECT_EQ(demangle(typeid(*object).name()), demangle(typeid(Customer).name()));
    EXPECT_EQ(dynamic_cast<Customer*>(object), object);
    EXPECT_EQ(dynamic_cast<Base*>(opaque(static_cast<Customer*>(object))), object);
    // Single public inheritance, naming the direct base.
    const auto* info = dynamic_cast<const abi::__si_class_type_info*>(&typeid(Customer));
    // The C++ ABI used by GCC and Clang describes a class with one public, non-virtual base at
    // offset zero by this type. Other forms of inheritance get a different one, and the cast gives
    // null. The test has to stop then, because the next line dereferences the pointer.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(*info->__base_type, typeid(Base));
    EXPECT_EQ(sizeof(Customer), sizeof(Base));

    delete object;
}

// Compares the two tables slot by slot. Apart from the destructor pair, each slot must hold the
// same address as in the base, so an operation overridden by the customer class fails here even if
// it behaves alike.
TYPED_TEST(CustomerClass, TableIsTheBaseTableWithItsOwnDestructors)
{
    using Base = typename TypeParam::Base;
    using Customer = typename TypeParam::Customer;
    const VirtualTable customer(typeid(Customer));
    const VirtualTable base(typeid(Base));
    ASSERT_TRUE(customer.found());
    ASSERT_TRUE(base.found());
    // Stops the test on a difference, because the loop below uses one index for both tables.
    ASSERT_EQ(customer.slotCount(), base.slotCount());
    EXPECT_EQ(customer.offsetToTop(), 0);
    EXPECT_EQ(*customer.typeInfo(), typeid(Customer));

    const size_t destructor = TypeParam::kFirstDestructorSlot;
    const std::string className = demangle(typeid(Customer).name());
    // A virtual destructor takes two neighbouring slots, the complete one and the deleting one.
    // With kFirstDestructorSlot 1 these are slots 1 and 2, with 0 they are slots 0 and 1.
    EXPECT_EQ(demangle(customer.slotSymbol(destructor)), className + "::~" + className + "()");
    EXPECT_EQ(demangle(customer.slotSymbol(destructor + 1)), className + "::~" + className + "()");
    // Both destructors demangle to the same text, so only the mangled name, where D0 marks the
    // deleting one, can show that the pair is in the right order.
    EXPECT_NE(customer.slotSymbol(destructor + 1).find("D0Ev"), std::string::npos)
        << "second destructor slot must hold the deleting destructor";
    for (size_t i = 0; i < customer.slotCount(); ++i) {
        if (i != destructor && i != destructor + 1) {
            EXPECT_EQ(customer.slot(i), base.slot(i)) << "slot " << i << ": " << customer.slotSymbol(i);
        }
    }

    Base* object = opaque(TypeParam::make());
    // The first word of the object is its table pointer. It must equal the address point, which is
    // where the slots begin, behind the offset to top and the type information.
    EXPECT_EQ(*reinterpret_cast<const void* const*>(object), customer.addressPoint());
    delete object;
}

// Lists the operations in slot order, each with the class that defines it. The destructor shows up
// twice, once for each of its slots.
std::vector<std::string> operationsOf(const VirtualTable& table)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < table.slotCount(); ++i)
        names.push_back(table.slotOperation(i));
    return names;
}

// Comparing whole lists checks order, number and defining class at once. The front end, for
// example, must have exactly 12 slots: two destructors and ten operations.
TEST(CustomerTables, SmallerClassesHoldTheirOperationsInTheMiddlewareOrder)
{
    const std::string frequencyTable = "MW_DTV_FREQUENCYTABLE_ISDB_Customer";
    EXPECT_EQ(operationsOf(VirtualTable(typeid(MW_DTV_FREQUENCYTABLE_ISDB_Customer))),
              (std::vector<std::string>{frequencyTable + "::~" + frequencyTable,
                                        frequencyTable + "::~" + frequencyTable,
                                        "MW_DTV_FREQUENCYTABLE_DVB::GetTransponderSetting"}));

    const std::string frontEnd = "MW_DTV_FrontEnd_ISDB_Customer";
    std::vector<std::string> frontEndOperations{frontEnd + "::~" + frontEnd, frontEnd + "::~" + frontEnd};
    for (const char* operation : {"Stop", "Reset", "GetStatus", "GetSignalQuality", "GetSignalStrength",
                                  "GetCurrentDemodulator", "GetDemodulatorType", "SetDemodulatorType",
                                  "Set", "GetCellID"})
        frontEndOperations.push_back(std::string("MW_DTV_FrontEnd_ISDB::") + operation);
    EXPECT_EQ(operationsOf(VirtualTable(typeid(MW_DTV_FrontEnd_ISDB_Customer))), frontEndOperations);

    const std::string scan = "MW_DTV_Scan_ISDB_Customer";
    // ScanMain is listed apart because its body belongs to MW_DTV_Scan, while the loop below puts
    // MW_DTV_Scan_ISDB in front of each name.
    std::vector<std::string> scanOperations{scan + "::~" + scan, scan + "::~" + scan, "MW_DTV_Scan::ScanMain"};
    for (const char* operation :
         {"ScanThreadBody", "DoInit", "DoFinalize", "DoSendEvt", "DoCMDBReArrange", "DoSetFirstProg",
          "DoHandleEvt", "ScanState_Init", "ScanState_ScanNextChannel", "ScanState_TuneToRFChannel",
          "ScanState_GetPrograms", "ScanState_SavePrograms", "ScanState_Pause", "ScanState_End",
          "SetInitData", "StartAutoScan", "StartAutoUpdateScan", "StartManualScanRF", "StartManualScanFreq",
          "GetTargetRegionInfo", "InitFactoryDtvProgramData", "SetRegion", "HandleEvent_AutoUpdateScan",
          "HandleEvent_AutoScan", "HandleEvent_ManualScan", "SavePrograms", "CheckLockStatus",
          "CopyScanRequirementInfo", "SendISDBScanRetInfo", "SaveFactoryPrograms"})
        scanOperations.push_back(std::string("MW_DTV_Scan_ISDB::") + operation);
    EXPECT_EQ(operationsOf(VirtualTable(typeid(MW_DTV_Scan_ISDB_Customer))), scanOperations);
}

TEST(CustomerTables, EventHandlingClassesKeepTheMessageMapFirstAndCommandsAfterTheDestructors)
{
    for (const std::type_info* type : {&typeid(Qumo_ChannelManager_ISDB_Customer), &typeid(Qumo_DTV_Player_ISDB_Customer)}) {
        const std::vector<std::string> operations = operationsOf(VirtualTable(*type));
        // Guards the fixed indexes below. Slots 1 and 2 are left out because they hold the
        // destructors.
        ASSERT_GE(operations.size(), 5u);
        EXPECT_EQ(operations[0], "Qumo_MsgHandler::GetMessageMap");
        EXPECT_EQ(operations[3], "Qumo_MsgHandler::OnCommand");
        EXPECT_EQ(operations[4], "Qumo_MsgHandler::OnEvent");
    }
}

TEST(CustomerTables, ChannelManagerPutsEachGenericOperationBehindItsProgrammeNumberForm)
{
    const VirtualTable table(typeid(Qumo_ChannelManager_ISDB_Customer));
    std::vector<std::string> signatures;
    // Takes the full demangled symbol, since the overloads compared below differ in nothing but
    // their parameters.
    for (size_t i = 0; i < table.slotCount(); ++i)
        signatures.push_back(demangle(table.slotSymbol(i)));
    // Finds the first slot whose signature starts with the given text, so the pairs below can stop
    // after the first parameter type. Returns -1 when there is none.
    auto indexOf = [&](const std::string& signature) {
        for (size_t i = 0; i < signatures.size(); ++i) {
            if (signatures[i].rfind(signature, 0) == 0)
                return static_cast<long>(i);
        }
        return -1L;
    };
    const std::pair<const char*, const char*> pairs[] = {
        {"Qumo_ChannelManager_ISDB::ProgramSel(unsigned long", "Qumo_ChannelManager::ProgramSel(unsigned short"},
        {"Qumo_ChannelManager_ISDB::SetProgramFavorite(unsigned long", "Qumo_ChannelManager::SetProgramFavorite(unsigned short"},
        {"Qumo_ChannelManager_ISDB::SetProgramLock(unsigned long", "Qumo_ChannelManager::SetProgramLock(unsigned short"},
        {"Qumo_ChannelManager_ISDB::SetProgramSkip(unsigned long", "Qumo_ChannelManager::SetProgramSkip(unsigned short"},
        {"Qumo_ChannelManager_ISDB::SetProgramDel(unsigned long", "Qumo_ChannelManager::SetProgramDel(unsigned short"},
        {"Qumo_ChannelManager_ISDB::SetProgramHide(unsigned long", "Qumo_ChannelManager::SetProgramHide(unsigned short"},
        {"Qumo_ChannelManager_ISDB::SetProgramName(unsigned long", "Qumo_ChannelManager::SetProgramName(unsigned short"},
        {"Qumo_ChannelManager_ISDB::SetProgramMove(unsigned long", "Qumo_ChannelManager::SetProgramMove(unsigned short"},
    };
    for (const auto& [isdb, generic] : pairs) {
        const long isdbSlot = indexOf(isdb);
        // Without this stop, a missing form would give -1, and a generic operation in slot 0 would
        // then pass as its neighbour, since -1 + 1 is 0.
        ASSERT_GE(isdbSlot, 0) << isdb;
        EXPECT_EQ(indexOf(generic), isdbSlot + 1) << generic;
    }
}

} // namespace
