// A customer object behaves as its base: the default bodies its table carries, the working
// operations it inherits, and the constructor arguments reaching the base unchanged.
#include "customercases.h"
#include "mw_objectjournal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// An output record that no operation has touched yet.
ST_DTV_PROGRAM_INFO untouchedRecord()
{
    ST_DTV_PROGRAM_INFO record;
    // Fills padding as well as fields with 0xA5, so a body that clears the record or stores zeros
    // in it is noticed; a zero-filled record would hide such a write.
    std::memset(&record, 0xA5, sizeof(record));
    return record;
}

// Compares raw bytes, padding included. That is meaningful because both records start from the
// same fill in untouchedRecord; two records with equal fields but different padding would count as
// different.
bool sameRecord(const ST_DTV_PROGRAM_INFO& a, const ST_DTV_PROGRAM_INFO& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// Gives operations with different parameter lists one common call shape, so that a single loop can
// run them. An operation without an output record ignores the second argument, and the name
// appears in the failure message.
struct PlayerOperation {
    const char* name;
    std::function<bool(Qumo_DTV_Player_ISDB&, ST_DTV_PROGRAM_INFO&)> call;
};

TEST(CustomerPlayer, DefaultOperationsAnswerFalseAndLeaveTheRecordAlone)
{
    const PlayerOperation operations[] = {
        {"ProgramSel", [](auto& p, auto&) { return p.ProgramSel(1, 2, 0); }},
        {"ProgramSelByID", [](auto& p, auto&) { return p.ProgramSelByID(7); }},
        {"ProgramMove", [](auto& p, auto&) { return p.ProgramMove(1, 2, 3, 4); }},
        {"ProgramSwitch", [](auto& p, auto&) { return p.ProgramSwitch(1, 2, 3, 4); }},
        {"SetProgramFavorite", [](auto& p, auto&) { return p.SetProgramFavorite(1, 2, 3, 1); }},
        {"SetProgramLock", [](auto& p, auto&) { return p.SetProgramLock(1, 2, 3, 1); }},
        {"SetProgramSkip", [](auto& p, auto&) { return p.SetProgramSkip(1, 2, 3, 1); }},
        {"SetProgramDelete", [](auto& p, auto&) { return p.SetProgramDelete(1, 2, 1); }},
        {"SetProgramHide", [](auto& p, auto&) { return p.SetProgramHide(1, 2, 3, 1); }},
        {"GetProgramInfoByID", [](auto& p, auto& r) { return p.GetProgramInfoByID(1, r); }},
        {"DoProgSel", [](auto& p, auto&) { return p.DoProgSel(1, 2); }},
        {"GetProgramInfoByNumber", [](auto& p, auto& r) { return p.GetProgramInfoByNumber(1, 2, r); }},
        {"GetPrevProgramInfo", [](auto& p, auto& r) { return p.GetPrevProgramInfo(1, 2, r); }},
        {"GetNextProgramInfo", [](auto& p, auto& r) { return p.GetNextProgramInfo(1, 2, r); }},
    };
    // The player is held as its base and passed through opaque, so the compiler cannot bind the
    // calls below directly to a known class.
    std::unique_ptr<Qumo_DTV_Player_ISDB> player(opaque(PlayerCase::make()));
    for (const PlayerOperation& operation : operations) {
        // A new record for each operation, so a write by one of them is not blamed on those that
        // follow. The expectations do not stop the loop, and one run reports all offending
        // operations.
        ST_DTV_PROGRAM_INFO record = untouchedRecord();
        EXPECT_FALSE(operation.call(*player, record)) << operation.name;
        EXPECT_TRUE(sameRecord(record, untouchedRecord())) << operation.name << " wrote to the record";
    }
}

TEST(CustomerPlayer, VideoOnDemandPathChangeIsAcceptedWhateverTheArgument)
{
    std::unique_ptr<Qumo_DTV_Player_ISDB> player(opaque(PlayerCase::make()));
    // Covers both ends of the byte range and 128, the first value with the top bit set. The
    // conversion to unsigned prints the path as a number; an unsigned char would be printed as a
    // character.
    for (unsigned char path : {0, 1, 2, 128, 255})
        EXPECT_TRUE(player->_ChangeVODDisplayPath(path)) << unsigned(path);
}

// Asks one object twice, through the customer's table and through the DVB body, and compares the
// results. Both records start with the same fill, so a byte written by just one of the two calls
// makes them differ.
TEST(CustomerPlayer, CurrentProgrammeIsExactlyTheDvbPlayersAnswer)
{
    std::unique_ptr<Qumo_DTV_Player_ISDB> player(opaque(new Qumo_DTV_Player_ISDB_Customer(3)));
    ST_DTV_PROGRAM_INFO fromCustomer = untouchedRecord();
    ST_DTV_PROGRAM_INFO fromDvb = untouchedRecord();

    const bool customerAnswer = player->GetCurrentProgramInfo(fromCustomer);
    // The qualified name switches virtual dispatch off, so this runs the DVB body itself whatever
    // the table holds.
    const bool dvbAnswer = player->Qumo_DTV_Player_DVB::GetCurrentProgramInfo(fromDvb);

    EXPECT_EQ(customerAnswer, dvbAnswer);
    EXPECT_TRUE(sameRecord(fromCustomer, fromDvb));
    // The 3 given to the constructor has to come back here. The fill byte 0xA5 would read as 165,
    // so this also proves that the record was written, which the comparison above cannot show.
    EXPECT_EQ(fromCustomer.u8PlayerPath, 3);
}

TEST(CustomerChannelManager, GenericAndStepOperationsAnswerFalseWhileProgrammeNumberFormsWork)
{
    std::unique_ptr<Qumo_ChannelManager_ISDB> manager(opaque(ChannelManagerCase::make()));
    // The casts and the UL suffixes select the overload. ProgramSel, for one, has an unsigned
    // short and an unsigned long form; plain int literals convert equally well to both, and the
    // call would be ambiguous.
    const std::pair<const char*, std::function<bool(Qumo_ChannelManager_ISDB&)>> defaults[] = {
        {"ProgramSel", [](auto& m) { return m.ProgramSel(static_cast<unsigned short>(1), static_cast<unsigned short>(2)); }},
        {"SetProgramFavorite", [](auto& m) { return m.SetProgramFavorite(1, 2, 3UL, 1); }},
        {"SetProgramLock", [](auto& m) { return m.SetProgramLock(1, 2, 3UL, 1); }},
        {"SetProgramSkip", [](auto& m) { return m.SetProgramSkip(1, 2, 3UL, 1); }},
        {"SetProgramDel", [](auto& m) { return m.SetProgramDel(static_cast<unsigned short>(1), static_cast<unsigned short>(2)); }},
        {"SetProgramHide", [](auto& m) { return m.SetProgramHide(1, 2, 3UL, 1); }},
        {"SetProgramName", [](auto& m) { return m.SetProgramName(static_cast<unsigned short>(1), static_cast<unsigned short>(2), "News"); }},
        {"SetProgramMove 16-bit", [](auto& m) { return m.SetProgramMove(static_cast<unsigned short>(1), 2, 3, 4); }},
        {"DtvProgramUp", [](auto& m) { return m.DtvProgramUp(); }},
        {"DtvProgramDown", [](auto& m) { return m.DtvProgramDown(); }},
        {"IsDtvHaveThisRfChannelNo", [](auto& m) { return m.IsDtvHaveThisRfChannelNo(14); }},
        {"ProgramMove", [](auto& m) { return m.ProgramMove(1UL, 2UL); }},
        {"ProgramsSwitch", [](auto& m) { return m.ProgramsSwitch(1UL, 2UL); }},
        {"SetProgramMove 32-bit", [](auto& m) { return m.SetProgramMove(1UL, 2UL, static_cast<unsigned char>(0)); }},
        {"DtvChangeToManualFirstService", [](auto& m) { return m.DtvChangeToManualFirstService(1); }},
    };
    for (const auto& [name, call] : defaults)
        EXPECT_FALSE(call(*manager)) << name;

    // The same two names answered false above in their 16-bit forms. A true answer here shows that
    // the result depends on the overload chosen, not on the state of the manager.
    EXPECT_TRUE(manager->ProgramSel(1UL, static_cast<unsigned char>(0)));
    EXPECT_TRUE(manager->SetProgramName(1UL, std::string("News")));
}

// Returns the detail of the first construct entry that the named class left for this address. The
// class name is needed because several bases of one object write entries under the same address.
// The fallback text equals none of the expected details, so a missing entry fails the comparison
// with a readable message.
std::string constructionDetail(const void* object, const std::string& className)
{
    for (const MW_ObjectJournal::Entry_s& entry : MW_ObjectJournal::ForObject(object)) {
        if (entry.event == "construct" && entry.className == className)
            return entry.detail;
    }
    return "(not constructed)";
}

TEST(CustomerConstruction, ArgumentsReachTheBaseUnchanged)
{
    // Objects of earlier tests may have lived at the same addresses, and constructionDetail takes
    // the first match, so old entries have to go before anything is built.
    MW_ObjectJournal::Clear();
    // Made-up addresses that point to no object; the test compares their values and their text in
    // the journal.
    auto* demodulator = reinterpret_cast<qapi_demodulator*>(0x1234);
    auto* tuner = reinterpret_cast<qapi_tuner*>(0x5678);
    std::unique_ptr<MW_DTV_FrontEnd_ISDB> frontEnd(opaque(new MW_DTV_FrontEnd_ISDB_Customer(demodulator, tuner, 200)));
    std::unique_ptr<MW_DTV_FrontEnd_ISDB> bare(opaque(new MW_DTV_FrontEnd_ISDB_Customer(nullptr, nullptr, 0)));
    std::unique_ptr<Qumo_DTV_Player_ISDB> player(opaque(new Qumo_DTV_Player_ISDB_Customer(255)));
    std::unique_ptr<MW_DTV_FREQUENCYTABLE_ISDB> japan(opaque(new MW_DTV_FREQUENCYTABLE_ISDB_Customer(E_COUNTRY_JAPAN)));

    EXPECT_EQ(constructionDetail(frontEnd.get(), "MW_DTV_FrontEnd_ISDB"), "demodulator=0x1234 tuner=0x5678 id=200");
    EXPECT_EQ(frontEnd->GetCurrentDemodulator(), demodulator);
    EXPECT_EQ(constructionDetail(bare.get(), "MW_DTV_FrontEnd_ISDB"), "demodulator=0 tuner=0 id=0");
    EXPECT_EQ(bare->GetCurrentDemodulator(), nullptr);
    // The path is looked up at Qumo_Player, several levels above the customer class, so this
    // covers the whole chain of constructors. 255 is the largest value the parameter can hold.
    EXPECT_EQ(constructionDetail(player.get(), "Qumo_Player"), "path=255");
    EXPECT_EQ(constructionDetail(japan.get(), "MW_DTV_FREQUENCYTABLE_ISDB"), "country=" + std::to_string(E_COUNTRY_JAPAN));

    // Japan's band starts at channel 13, which the other member countries do not have.
    MW_DTV_TRANSPONDER_s setting{0, E_RF_CH_BAND_8MHz};
    // The setting starts at 0 kHz and 8 MHz, so the 473143 kHz and 6 MHz expected below must come
    // from this lookup. If it fails, the test stops before reading values that were not filled in.
    ASSERT_TRUE(japan->GetTransponderSetting(13, setting));
    EXPECT_EQ(setting.u32FrequencyKHz, 473143u);
    EXPECT_EQ(setting.enBandwidth, E_RF_CH_BAND_6MHz);
    std::unique_ptr<MW_DTV_FREQUENCYTABLE_ISDB> brazil(opaque(FrequencyTableCase::make()));
    EXPECT_FALSE(brazil->GetTransponderSetting(13, setting));
}

} // namespace
