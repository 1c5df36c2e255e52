/*
 * Finds a class's exported vtable symbol in the running process and turns its size and slots into
 * a word count and readable names. A lookup that fails leaves the object empty, so slots may be
 * read only when found() is true.
 */
#include "virtualtable.h"

#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
#include <memory>

std::string demangle(const std::string& symbol)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> text(
        abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), &std::free);
    return status == 0 ? std::string(text.get()) : symbol;
}

VirtualTable::VirtualTable(const std::type_info& type)
{
    const std::string symbol = std::string("_ZTV") + type.name();
    void* table = dlsym(RTLD_DEFAULT, symbol.c_str());
    Dl_info info;
    ElfW(Sym)* entry = nullptr;
    if (!table || !dladdr1(table, &info, reinterpret_cast<void**>(&entry), RTLD_DL_SYMENT) || !entry)
        return;
    m_words = static_cast<const void* const*>(table);
    // st_size counts bytes: with 8-byte pointers, a 48-byte table gives 6 words, of which
    // slotCount() reports 4.
    m_wordCount = entry->st_size / sizeof(void*);
}

std::string VirtualTable::slotSymbol(size_t index) const
{
    Dl_info info;
    if (!dladdr(slot(index), &info) || !info.dli_sname)
        return "?";
    return info.dli_sname;
}

std::string VirtualTable::slotOperation(size_t index) const
{
    const std::string name = demangle(slotSymbol(index));
    return name.substr(0, name.find('('));
}
