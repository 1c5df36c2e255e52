// A class's table of virtual operations as the dynamic linker sees it: found by its exported
// symbol, sized by that symbol, each slot named by the symbol it points at.
#ifndef VIRTUALTABLE_H
#define VIRTUALTABLE_H

#include <cstddef>
#include <string>
#include <typeinfo>

std::string demangle(const std::string& symbol);

class VirtualTable {
public:
    explicit VirtualTable(const std::type_info& type);

    bool found() const { return m_words != nullptr; }
    size_t slotCount() const { return m_wordCount < 2 ? 0 : m_wordCount - 2; }
    const void* slot(size_t index) const { return m_words[2 + index]; }
    // Where an object of the class points its identity.
    const void* addressPoint() const { return m_words + 2; }
    ptrdiff_t offsetToTop() const { return reinterpret_cast<ptrdiff_t>(m_words[0]); }
    const std::type_info* typeInfo() const { return static_cast<const std::type_info*>(m_words[1]); }

    std::string slotSymbol(size_t index) const;
    // Demangled, without the parameter list: "Class::Operation".
    std::string slotOperation(size_t index) const;

private:
    const void* const* m_words = nullptr;
    size_t m_wordCount = 0;
};

#endif
