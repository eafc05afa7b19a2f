// lockit: writes the localised-text file of one language from its text source.
//   lockit <source> <LockitText.txt>
// The source is UTF-8, one text a line: the ID, a tab, the text (markup such as "#cred#" stays as it
// is; "\n" in a text becomes a line feed). Blank lines and lines starting with ';' are skipped. The file:
// u32 LE count; per text u32 ID byte count, the ID in UTF-16LE, u32 text offset, u32 text byte count;
// then the texts in UTF-16LE, in source order.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct tText
{
    std::u16string Id;
    std::u16string Text;
};

// UTF-8 to UTF-16; malformed bytes become U+FFFD.
std::u16string Widen(const std::string& utf8)
{
    std::u16string out;
    for (size_t i = 0; i < utf8.size();)
    {
        const uint8_t b = uint8_t(utf8[i]);
        uint32_t code = 0xFFFD;
        size_t length = 1;
        if (b < 0x80)
            code = b;
        else if ((b & 0xE0) == 0xC0)
            length = 2, code = b & 0x1F;
        else if ((b & 0xF0) == 0xE0)
            length = 3, code = b & 0x0F;
        else if ((b & 0xF8) == 0xF0)
            length = 4, code = b & 0x07;
        if (length > 1)
        {
            if (i + length > utf8.size())
                length = utf8.size() - i, code = 0xFFFD;
            for (size_t k = 1; k < length && code != 0xFFFD; ++k)
            {
                const uint8_t c = uint8_t(utf8[i + k]);
                code = (c & 0xC0) == 0x80 ? (code << 6) | (c & 0x3F) : 0xFFFD;
            }
        }
        i += length;
        if (code >= 0x10000)
        {
            code -= 0x10000;
            out.push_back(char16_t(0xD800 + (code >> 10)));
            out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        }
        else
            out.push_back(char16_t(code));
    }
    return out;
}

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char(uint8_t(v >> (8 * i))));
}

void PutUnits(std::string& out, const std::u16string& text)
{
    for (char16_t c : text)
    {
        out.push_back(char(c & 0xFF));
        out.push_back(char(c >> 8));
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: lockit <source> <LockitText.txt>\n";
        return 2;
    }
    std::ifstream source(argv[1], std::ios::binary);
    if (!source)
    {
        std::cerr << "lockit: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<tText> texts;
    std::string line;
    int number = 0;
    while (std::getline(source, line))
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0)
        {
            std::cerr << "lockit: " << argv[1] << ":" << number << ": no ID and tab\n";
            return 1;
        }
        std::string text = line.substr(tab + 1);
        for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
            text.replace(at, 2, "\n");
        texts.push_back({Widen(line.substr(0, tab)), Widen(text)});
    }
    uint32_t offset = 4;
    for (const tText& t : texts)
        offset += 12 + uint32_t(t.Id.size() * 2);
    std::string out;
    PutU32(out, uint32_t(texts.size()));
    for (const tText& t : texts)
    {
        PutU32(out, uint32_t(t.Id.size() * 2));
        PutUnits(out, t.Id);
        PutU32(out, offset);
        PutU32(out, uint32_t(t.Text.size() * 2));
        offset += uint32_t(t.Text.size() * 2);
    }
    for (const tText& t : texts)
        PutUnits(out, t.Text);
    std::ofstream file(argv[2], std::ios::binary);
    file.write(out.data(), std::streamsize(out.size()));
    if (!file)
    {
        std::cerr << "lockit: cannot write " << argv[2] << "\n";
        return 1;
    }
    std::cout << "lockit: " << texts.size() << " texts written to " << argv[2] << "\n";
    return 0;
}
