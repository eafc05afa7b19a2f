/*
 * Reads files as raw bytes and edits UTF-8 text in place at its end.
 */
#include "Platform/Ui/UiText.h"

#include <cstdio>

namespace Platform
{
bool UiText::ReadWholeFile(const std::string& path, std::string& content)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, count);
    std::fclose(file);
    return true;
}

void UiText::AppendUtf8(std::string& text, uint32_t code)
{
    if (code < 0x80)
        text.push_back(char(code));
    else if (code < 0x800)
    {
        // U+00E9 becomes C3 A9: the top bits go in the lead byte, the low six in the next.
        text.push_back(char(0xC0 | (code >> 6)));
        text.push_back(char(0x80 | (code & 0x3F)));
    }
    else if (code < 0x10000)
    {
        text.push_back(char(0xE0 | (code >> 12)));
        text.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        text.push_back(char(0x80 | (code & 0x3F)));
    }
}

void UiText::EraseLastCharacter(std::string& text)
{
    // Drops continuation bytes (10xxxxxx) until the lead byte is last, then that too; an empty
    // text stays empty.
    while (text.size() > 1 && (uint8_t(text.back()) & 0xC0u) == 0x80u)
        text.pop_back();
    if (!text.empty())
        text.pop_back();
}
} // namespace Platform
