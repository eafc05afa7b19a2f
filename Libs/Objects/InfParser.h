// The parser and writer of the text form: cInfSection::Parse builds the tree from the tokens of the
// lexer, reporting syntax errors in the format's own words and reading on; the Write operations of
// the tree give back text that the parser reads again. The number and text forms live here.
// Every number is printed and read without regard to the process locale.
#pragma once

#include <cstdint>
#include <string>

#include "Libs/Runtime/String.h"

// The writer's form of a number: integral values as "%.0f", others as "%.7f" without trailing zeros.
void AppendInfNumber(std::string& out, float number);
cString FormatInfNumber(float number);

// While one lives, on this thread, a number whose "%.7f" form reads back as another float is written with
// as many decimals as give it back exactly: a saved game comes back as it was, while levels, settings and
// the texts checksums are taken of keep the shorter form.
class cExactInfNumbers
{
public:
    cExactInfNumbers();
    ~cExactInfNumbers();
    cExactInfNumbers(const cExactInfNumbers&) = delete;
    cExactInfNumbers& operator=(const cExactInfNumbers&) = delete;

private:
    bool m_Previous;
};

// printf's "%.<precision>f" in the C locale.
void AppendFixed(std::string& out, double value, int32_t precision);

// The quoting rule of the text form: true for a text that is written between double quotes when the
// quotes let it read back.
bool InfTextNeedsQuotes(const cString& text);
// True when the lexer reads the text back unchanged as one unquoted word.
bool InfTextReadsBackBare(const cString& text);
