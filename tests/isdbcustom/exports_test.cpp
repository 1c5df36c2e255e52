// The library exports its five classes and the middleware's default bodies (weak), nothing
// else: read from the built library with nm, as a linker would see it.
#include "virtualtable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

// One line of nm output: its symbol type letter and the name after demangling and shortening of
// the string type.
struct Export {
    char type;
    std::string name;    // demangled
};

// Shortens the demangler's spelling of std::string so that the expected signatures can be written
// plainly: the last parameter of SetProgramName becomes "std::string const&". The search restarts
// after each replacement and ends because the short form does not contain the long one.
std::string withPlainStringName(std::string name)
{
    const std::string longForm = "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >";
    for (size_t at; (at = name.find(longForm)) != std::string::npos;)
        name.replace(at, longForm.size(), "std::string");
    return name;
}

// Runs nm and returns one entry per symbol line. The result is empty when the pipe cannot be
// opened or nm prints no symbols, so callers must treat an empty list as a failure and not as a
// library without exports.
std::vector<Export> definedDynamicSymbols(const std::string& library)
{
    std::vector<Export> exports;
    const std::string command = "nm -D --defined-only '" + library + "'";
    // pclose serves as the deleter, so the pipe is closed on each way out; the deleter is not
    // called for a null pipe.
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
    if (!pipe)
        return exports;
    char line[4096];
    while (std::fgets(line, sizeof(line), pipe.get())) {
        std::istringstream fields(line);
        std::string address, type, symbol;
        // Expects address, type and name, and skips lines with fewer fields. The name is read
        // while still mangled because it then has no spaces; a demangled one would be cut at the
        // first space.
        if (fields >> address >> type >> symbol)
            exports.push_back(Export{type[0], withPlainStringName(demangle(symbol))});
    }
    return exports;
}

// Each entry must match the demangled text to the letter, spaces included, with std::string in its
// short form. A default body added to or removed from the library needs the same change here.
const char* const kWeakDefaultBodies[] = {
    "Qumo_ChannelManager::ProgramSel(unsigned short, unsigned short)",
    "Qumo_ChannelManager::SetProgramFavorite(unsigned short, unsigned short, unsigned long, unsigned char)",
    "Qumo_ChannelManager::SetProgramLock(unsigned short, unsigned short, unsigned long, unsigned char)",
    "Qumo_ChannelManager::SetProgramSkip(unsigned short, unsigned short, unsigned long, unsigned char)",
    "Qumo_ChannelManager::SetProgramDel(unsigned short, unsigned short)",
    "Qumo_ChannelManager::SetProgramHide(unsigned short, unsigned short, unsigned long, unsigned char)",
    "Qumo_ChannelManager::SetProgramName(unsigned short, unsigned short, std::string const&)",
    "Qumo_ChannelManager::SetProgramMove(unsigned short, unsigned short, unsigned short, unsigned short)",
    "Qumo_ChannelManager_DVB::DtvProgramUp()",
    "Qumo_ChannelManager_DVB::DtvProgramDown()",
    "Qumo_ChannelManager_DVB::IsDtvHaveThisRfChannelNo(unsigned char)",
    "Qumo_ChannelManager_ISDB::ProgramMove(unsigned long, unsigned long)",
    "Qumo_ChannelManager_ISDB::ProgramsSwitch(unsigned long, unsigned long)",
    "Qumo_ChannelManager_ISDB::SetProgramMove(unsigned long, unsigned long, unsigned char)",
    "Qumo_ChannelManager_ISDB::DtvChangeToManualFirstService(unsigned short)",
    "Qumo_DTV_Player::ProgramSel(unsigned short, unsigned short, unsigned char)",
    "Qumo_DTV_Player::ProgramSelByID(unsigned long)",
    "Qumo_DTV_Player::ProgramMove(unsigned short, unsigned short, unsigned short, unsigned short)",
    "Qumo_DTV_Player::ProgramSwitch(unsigned short, unsigned short, unsigned short, unsigned short)",
    "Qumo_DTV_Player::SetProgramFavorite(unsigned short, unsigned short, unsigned long, unsigned char)",
    "Qumo_DTV_Player::SetProgramLock(unsigned short, unsigned short, unsigned long, unsigned char)",
    "Qumo_DTV_Player::SetProgramSkip(unsigned short, unsigned short, unsigned long, unsigned char)",
    "Qumo_DTV_Player::SetProgramDelete(unsigned short, unsigned short, unsigned char)",
    "Qumo_DTV_Player::SetProgramHide(unsigned short, unsigned short, unsigned long, unsigned char)",
    "Qumo_DTV_Player::GetProgramInfoByID(unsigned long, ST_DTV_PROGRAM_INFO&)",
    "Qumo_DTV_Player::DoProgSel(unsigned short, unsigned short)",
    "Qumo_DTV_Player::_ChangeVODDisplayPath(unsigned char)",
    "Qumo_DTV_Player_DVB::GetProgramInfoByNumber(unsigned short, unsigned short, ST_DTV_PROGRAM_INFO&)",
    "Qumo_DTV_Player_DVB::GetPrevProgramInfo(unsigned short, unsigned short, ST_DTV_PROGRAM_INFO&)",
    "Qumo_DTV_Player_DVB::GetNextProgramInfo(unsigned short, unsigned short, ST_DTV_PROGRAM_INFO&)",
    "Qumo_DTV_Player_ISDB::GetCurrentProgramInfo(ST_DTV_PROGRAM_INFO&)",
};

// Class name and constructor parameters.
const std::pair<const char*, const char*> kCustomerClasses[] = {
    {"Qumo_ChannelManager_ISDB_Customer", ""},
    {"Qumo_DTV_Player_ISDB_Customer", "unsigned char"},
    {"MW_DTV_FREQUENCYTABLE_ISDB_Customer", "MEMBER_COUNTRY"},
    {"MW_DTV_FrontEnd_ISDB_Customer", "qapi_demodulator*, qapi_tuner*, unsigned char"},
    {"MW_DTV_Scan_ISDB_Customer", ""},
};

// Compares how often each demangled name occurs, in both directions: a missing symbol, a surplus
// one and a wrong number of copies all fail.
TEST(IsdbCustomExports, AreTheFiveClassesAndTheWeakDefaultBodiesOnly)
{
    const std::vector<Export> exports = definedDynamicSymbols(ISDBCUSTOM_LIBRARY);
    // Separates a failed nm run from a real difference, which would otherwise appear as a long
    // list of missing names.
    ASSERT_FALSE(exports.empty()) << "nm gave nothing for " << ISDBCUSTOM_LIBRARY;

    // How often each name is expected: complete- and base-object constructors, the three
    // destructors (complete, base, deleting), the type information, its name and the table.
    std::map<std::string, int> expected;
    // Each class adds five names that stand for eight symbols: 2 + 3 + 1 + 1 + 1. Five classes
    // give 40 symbols, and the 31 weak bodies bring the total to 71.
    for (const auto& [name, parameters] : kCustomerClasses) {
        const std::string className(name);
        expected[className + "::" + className + "(" + parameters + ")"] = 2;
        expected[className + "::~" + className + "()"] = 3;
        expected["typeinfo for " + className] = 1;
        expected["typeinfo name for " + className] = 1;
        expected["vtable for " + className] = 1;
    }
    // Kept as a set because it is used twice: to fill the expected counts and to decide below
    // which symbols have to be weak.
    std::set<std::string> weak(std::begin(kWeakDefaultBodies), std::end(kWeakDefaultBodies));
    for (const std::string& body : weak)
        expected[body] = 1;

    // Counts and not a plain set of names, since the variants of a constructor or destructor share
    // one demangled name, and a lost variant would go unnoticed.
    std::map<std::string, int> seen;
    for (const Export& symbol : exports) {
        ++seen[symbol.name];
        if (weak.count(symbol.name)) {
            // nm prints W for a defined weak symbol that is not marked as a data object. A strong
            // definition would show T instead.
            EXPECT_EQ(symbol.type, 'W') << symbol.name << " must be weak";
        }
    }
    EXPECT_EQ(seen, expected);
}

} // namespace
