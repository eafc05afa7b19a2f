/*
 * Keeps application settings as named sections of keys, each holding a number or a text, in one
 * file per application under the user's configuration folder. Open fixes the path and parses the
 * file into memory; lookups read that memory, and each write changes it and rewrites the whole
 * file at once. Saving escapes names and texts so that parsing gives back the same bytes, which
 * means each escaping function must change together with its reader. Lines that cannot be parsed
 * are kept raw, skipped by lookups and written back in their place.
 */
#include "Platform/Ui/Profile.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/System/AsciiText.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/System/FileStream.h"
#include "Platform/Ui/UiText.h"

namespace Platform
{
namespace
{

// Takes precedence over the environment while not empty. A profile that is already open keeps the
// path it computed.
std::string ConfigurationOverride;

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // The carriage return is stripped at the end only, so lines ending in CRLF read like the
    // others.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Writes two digits in every case, for example %3D or x1B, because the readers expect exactly two.
void AppendHex(std::string& out, char prefix, unsigned char c)
{
    static const char kDigits[] = "0123456789ABCDEF";
    out += prefix;
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
}

// Names are written so that reading them back gives the same bytes: leading and trailing blanks and
// the characters that end a name are escaped.
std::string EscapeName(std::string_view name, bool isSection)
{
    std::string out;
    for (size_t i = 0; i < name.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Parse trims around keys, so a blank at either end survives only in escaped form.
        const bool edge = (i == 0 || i + 1 == name.size()) && (c == ' ' || c == '\t');
        // A first ';' would turn the line into a comment, and a first '[' could make it a section
        // header.
        const bool leading = i == 0 && (c == ';' || c == '[');
        if (c < 0x20 || c == 0x7F || c == '%' || edge || leading || (!isSection && c == '=') ||
            (isSection && c == ']'))
            AppendHex(out, '%', c);
        else
            out += char(c);
    }
    return out;
}

std::string UnescapeName(std::string_view name)
{
    std::string out;
    for (size_t i = 0; i < name.size(); ++i)
    {
        // A percent sign without two hex digits after it is taken literally, so a hand-written
        // 100% stays as it is.
        if (name[i] == '%' && i + 2 < name.size())
        {
            const int high = HexDigit(name[i + 1]);
            const int low = HexDigit(name[i + 2]);
            if (high >= 0 && low >= 0)
            {
                // For %3D this is 3 * 16 + 13 = 61, the equals sign.
                out += char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += name[i];
    }
    return out;
}

// Control characters become escapes, so a text with line breaks still fills a single line of the
// file. Bytes from 0x80 up pass unchanged.
std::string QuoteText(std::string_view text)
{
    std::string out = "\"";
    for (char ch : text)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c)
        {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F)
            {
                out += '\\';
                AppendHex(out, 'x', c);
            }
            else
                out += ch;
        }
    }
    out += '"';
    return out;
}

// False when the quoted text is not well formed.
bool UnquoteText(std::string_view quoted, std::string& text)
{
    // The size test rejects a lone quote, which would otherwise count as both the opening and the
    // closing one.
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return false;
    const std::string_view body = quoted.substr(1, quoted.size() - 2);
    text.clear();
    for (size_t i = 0; i < body.size(); ++i)
    {
        const char c = body[i];
        if (c == '"')
            return false;
        if (c != '\\')
        {
            text += c;
            continue;
        }
        // Catches a text whose final quote follows a single backslash: that quote is escaped, so
        // nothing closes the text.
        if (++i >= body.size())
            return false;
        switch (body[i])
        {
        case '\\': text += '\\'; break;
        case '"': text += '"'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        case 'x':
        {
            const int high = i + 1 < body.size() ? HexDigit(body[i + 1]) : -1;
            const int low = i + 2 < body.size() ? HexDigit(body[i + 2]) : -1;
            if (high < 0 || low < 0)
                return false;
            text += char(high * 16 + low);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// Decimal, optionally signed, from -2^31 to 2^32 - 1; unsigned values keep their 32 bits.
bool ParseNumber(std::string_view text, int32_t& value)
{
    bool negative = false;
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        magnitude = magnitude * 10 + uint64_t(text[i] - '0');
        // Tested after each digit, so the 64-bit sum cannot wrap however long the input is.
        if (magnitude > 0xFFFFFFFFull)
            return false;
    }
    // Without a minus sign, 4294967295 is stored as the same 32 bits, -1, and Save later writes it
    // as -1.
    if (negative)
    {
        if (magnitude > 0x80000000ull)
            return false;
        // Negated in 64 bits, because 2147483648 itself does not fit an int32_t.
        value = int32_t(-int64_t(magnitude));
    }
    else
        value = int32_t(uint32_t(magnitude));
    return true;
}

bool MakeFolders(const std::string& folder)
{
    // The search starts at 1 to skip a leading slash. For "/a/b" the loop creates "/a", then
    // "/a/b" once no slash is left; a folder that exists already is no error.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

} // namespace

// Tries the override, XDG_CONFIG_HOME, HOME and the user database in that order, accepting only
// absolute paths from the last three. An empty result means none was usable, and Open then fails.
std::string GetConfigurationFolder()
{
    if (!ConfigurationOverride.empty())
        return ConfigurationOverride;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
    {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || home[0] != '/')
        return {};
    std::string folder = home;
    if (folder.back() != '/')
        folder += '/';
    return folder + ".config";
}

void SetConfigurationFolder(std::string folder)
{
    ConfigurationOverride = std::move(folder);
}

// Succeeds even when no file can be read, leaving a profile without entries; the first write then
// creates the folders and the file. On failure the path is left empty.
bool Profile::Open(std::string_view maker, std::string_view application)
{
    Close();
    const std::string folder = GetConfigurationFolder();
    if (folder.empty() || maker.empty() || application.empty())
        return false;
    // The names become one folder and one file name: no separators may make them more.
    auto plain = [](std::string_view name) {
        std::string out(name);
        for (char& c : out)
        {
            if (c == '/' || c == '\\')
                c = '_';
        }
        // As a folder name, one or two dots would lead back into the existing tree.
        return out == "." || out == ".." ? std::string("_") : out;
    };
    m_Path = folder + "/" + plain(maker) + "/" + plain(application) + ".profile";
    std::string content;
    if (UiText::ReadWholeFile(m_Path, content))
        Parse(content);
    return true;
}

// Drops the values in memory without saving them, including those whose earlier save failed.
void Profile::Close()
{
    m_Path.clear();
    m_Sections.clear();
    m_Problems.clear();
    m_Unsaved = false;
}

void Profile::ReadText(const std::string& content)
{
    Close();
    Parse(content);
}

void Profile::Parse(const std::string& content)
{
    // This unnamed section takes the entries that come before the first header.
    m_Sections.push_back(Section{});
    size_t lineNumber = 0;
    for (size_t start = 0; start < content.size();)
    {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        const std::string_view rawLine(content.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        const std::string_view line = Trim(rawLine);
        // Blank and comment lines leave no entry, so the next save writes the file without them.
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[')
        {
            // The last bracket ends the name, so [a]b] names the section a]b. A header with other
            // text behind it falls through and is tried as an entry.
            const size_t close = line.rfind(']');
            if (close != std::string_view::npos && close > 0 && Trim(line.substr(close + 1)).empty())
            {
                m_Sections.push_back(Section{UnescapeName(line.substr(1, close - 1)), {}});
                continue;
            }
        }
        Entry entry;
        // The first equals sign ends the key, which is why EscapeName escapes it in keys; values
        // may hold more of them.
        const size_t equals = line.find('=');
        bool readable = equals != std::string_view::npos && equals > 0;
        if (readable)
        {
            // Trimming comes before unescaping, so blanks written as %20 are not stripped.
            entry.key = UnescapeName(Trim(line.substr(0, equals)));
            // An empty value is not a number and ends up as an empty text.
            const std::string_view value = Trim(line.substr(equals + 1));
            if (!value.empty() && value.front() == '"')
            {
                entry.isText = true;
                readable = UnquoteText(value, entry.text);
            }
            else if (!ParseNumber(value, entry.number))
            {
                // A hand-written text without quotes.
                entry.isText = true;
                entry.text = value;
            }
        }
        if (!readable)
        {
            // Discards whatever was partly decoded. raw cannot be empty here, as blank lines were
            // skipped, and its being non-empty is what marks the entry as unreadable.
            entry = Entry{};
            entry.raw = std::string(Trim(rawLine));
            const std::string problem = "line " + std::to_string(lineNumber) + ": " + entry.raw;
            m_Problems.push_back(problem);
            DebugOutput(("Profile " + m_Path + ", unreadable " + problem + "\n").c_str());
        }
        m_Sections.back().entries.push_back(std::move(entry));
    }
}

// Sections that share a name act as one, and the first matching entry in file order wins.
const Profile::Entry* Profile::Find(std::string_view section, std::string_view key) const
{
    for (const Section& candidate : m_Sections)
    {
        if (!EqualNoCase(candidate.name, section))
            continue;
        for (const Entry& entry : candidate.entries)
        {
            if (entry.raw.empty() && EqualNoCase(entry.key, key))
                return &entry;
        }
    }
    return nullptr;
}

// Searches like Find, so a write changes the same entry that a read would return. A new key goes
// into the last section of that name, because target moves on with each match.
Profile::Entry& Profile::Make(std::string_view section, std::string_view key)
{
    Section* target = nullptr;
    for (Section& candidate : m_Sections)
    {
        if (EqualNoCase(candidate.name, section))
        {
            target = &candidate;
            for (Entry& entry : candidate.entries)
            {
                if (entry.raw.empty() && EqualNoCase(entry.key, key))
                    return entry;
            }
        }
    }
    if (!target)
    {
        m_Sections.push_back(Section{std::string(section), {}});
        target = &m_Sections.back();
    }
    target->entries.push_back(Entry{std::string(key), false, 0, {}, {}});
    return target->entries.back();
}

// A text entry yields the fallback even when it consists of digits: 5 in quotes is not the number
// 5.
int32_t Profile::GetInt(std::string_view section, std::string_view key, int32_t fallback) const
{
    const Entry* entry = Find(section, key);
    return entry && !entry->isText ? entry->number : fallback;
}

std::string Profile::GetString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    const Entry* entry = Find(section, key);
    return entry && entry->isText ? entry->text : std::string(fallback);
}

// The value stays in memory even when saving fails, so later reads see it although the result was
// false.
bool Profile::WriteInt(std::string_view section, std::string_view key, int32_t value)
{
    if (!IsOpen() || key.empty())
        return false;
    Entry& entry = Make(section, key);
    entry.isText = false;
    entry.number = value;
    entry.text.clear();
    return Save();
}

bool Profile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    if (!IsOpen() || key.empty())
        return false;
    Entry& entry = Make(section, key);
    entry.isText = true;
    // The old number may remain in the entry; isText alone decides which of the two is read and
    // saved.
    entry.text = value;
    return Save();
}

bool Profile::Save() const
{
    std::string content = "; The profile of the application: a number, or a text in double quotes, per key.\n";
    for (const Section& section : m_Sections)
    {
        if (section.entries.empty())
            continue;
        // The unnamed section needs no header while it comes first. Anywhere else it is written as
        // [], or its entries would be read back into the section before it.
        if (!section.name.empty() || &section != &m_Sections.front())
            content += "[" + EscapeName(section.name, true) + "]\n";
        for (const Entry& entry : section.entries)
        {
            if (!entry.raw.empty())
                content += entry.raw;
            else
                content += EscapeName(entry.key, false) + "=" +
                           (entry.isText ? QuoteText(entry.text) : std::to_string(entry.number));
            content += '\n';
        }
    }
    const size_t slash = m_Path.rfind('/');
    if (slash == std::string::npos || !MakeFolders(m_Path.substr(0, slash)))
    {
        m_Unsaved = true;
        return false;
    }
    // The whole content is written each time, so one success also covers changes whose saving
    // failed before.
    m_Unsaved = !WriteWholeFile(m_Path, content.data(), content.size());
    return !m_Unsaved;
}
} // namespace Platform
