/*
 * Turns operand words into checked numbers, choices and fields, and keeps the first failure as a
 * message instead of stopping at it. The typed readers fetch their word through text(), and
 * integer() and unsignedNumber() leave the syntax and range check to parseNumber(). A caller can
 * thus read all its operands in a row and test ok() once, before it uses any of the values.
 */
#include "ctlarguments.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

CtlArguments::CtlArguments(std::vector<std::string> operands)
    : m_operands(std::move(operands))
{
}

void CtlArguments::fail(const std::string& message)
{
    if (m_error.empty())
        m_error = message;
}

std::string CtlArguments::text(size_t index) const
{
    return has(index) ? m_operands[index] : std::string();
}

std::string CtlArguments::field(size_t index, const char* name)
{
    const std::string value = text(index);
    if (value.find('^') != std::string::npos)
        fail(std::string(name) + " must not hold '^', which separates the fields (write it as %5E in a URL)");
    return value;
}

bool CtlArguments::parseNumber(size_t index, const char* name, int base, long long min, long long max,
                               long long* value)
{
    const std::string word = text(index);
    // strtoll alone would also take leading blanks and a '+'.
    const bool startsWell = !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-');
    char* end = nullptr;
    errno = 0;
    const long long parsed = startsWell ? std::strtoll(word.c_str(), &end, base) : 0;
    // A word that starts badly leaves end null, so startsWell has to be tested before *end is
    // read.
    if (!startsWell || *end != '\0' || errno == ERANGE || parsed < min || parsed > max) {
        fail(std::string(name) + " must be a number from " + std::to_string(min) + " to "
             + std::to_string(max) + ", not '" + word + "'");
        return false;
    }
    *value = parsed;
    return true;
}

int32_t CtlArguments::integer(size_t index, const char* name, int32_t min, int32_t max)
{
    long long value = 0;
    parseNumber(index, name, 10, min, max, &value);
    return static_cast<int32_t>(value);
}

uint32_t CtlArguments::unsignedNumber(size_t index, const char* name, uint32_t max)
{
    const std::string word = text(index);
    // The base is chosen here so that a leading zero does not mean octal: "012" is 12, and "0x1F"
    // is 31.
    const bool hexadecimal = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    long long value = 0;
    parseNumber(index, name, hexadecimal ? 16 : 10, 0, max, &value);
    return static_cast<uint32_t>(value);
}

uint32_t CtlArguments::choice(size_t index, const char* name, std::initializer_list<const char*> choices)
{
    const std::string word = text(index);
    uint32_t position = 0;
    std::string allowed;
    for (const char* choice : choices) {
        if (word == choice)
            return position;
        // The separator is left out only at position 0, so the message lists "get|lose" without a
        // leading bar.
        allowed += (position++ ? "|" : "") + std::string(choice);
    }
    fail(std::string(name) + " must be " + allowed + ", not '" + word + "'");
    return 0;
}
