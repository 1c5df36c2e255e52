// Integers read from the environment, by one rule everywhere.
//
// The rule: the whole value must be one integer, written as an optional sign and digits,
// with white space allowed around it ("12", " -3 ", "+7"). Anything else is not a number:
// empty or blank text, text after the digits ("12x", "1.5", "10MB"), a lone sign. A number
// beyond the int range counts as the nearest int (INT_MAX or INT_MIN): it keeps its sign and
// stays non-zero. Decimal unless the caller asks for the automatic base, which also takes
// "0x" hexadecimal and leading-zero octal ("0x500", "02070").
#ifndef YVK_FILEIO_ENVIRONMENTINTEGER_H
#define YVK_FILEIO_ENVIRONMENTINTEGER_H

namespace yvk {

enum class NumberBase { Decimal, Automatic };

// True, with *value set, when text follows the rule; false for null text and anything else.
bool parseInteger(const char* text, int* value, NumberBase base = NumberBase::Decimal);

// The variable's value by the rule; 0 when it is unset or not a number.
int environmentInteger(const char* name, NumberBase base = NumberBase::Decimal);

} // namespace yvk

#endif
