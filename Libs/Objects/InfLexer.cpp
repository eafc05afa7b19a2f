#include "Libs/Objects/InfLexer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "Libs/Objects/InfProblems.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/DebugOutput.h"

// Byte tables for the runs that the lexer takes in one piece.
struct cInfByteSet
{
    // Zero is always in the set: it stops a scan at the terminator of the text.
    bool Has[256] = {true};
    constexpr explicit cInfByteSet(const char* bytes)
    {
        for (; *bytes != 0; ++bytes)
            Has[static_cast<unsigned char>(*bytes)] = true;
    }
};

namespace
{
// Bytes are classified as signed characters: 128-255 fall below every ASCII character.
inline signed char Signed(int c) { return static_cast<signed char>(c); }

inline bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Ends a directive word and a "#define" name; the byte is consumed and dropped.
inline bool EndsDirective(int c)
{
    return c == '[' || c == '=' || c == '{' || c == '}' || c == ';' || c == '\r' || c == '\t' || c == ' ' || c == '#';
}

// Ends an unquoted word; the byte stays in the input.
inline bool EndsWord(int c)
{
    return c == ',' || c == '[' || c == '=' || c == '{' || c == '}' || c == ';' || c == '\r' || c == '\t' || c == '#';
}

constexpr cInfByteSet kWordEnds(",[={};\r\t#");
constexpr cInfByteSet kQuotedEnds("\"\n");

inline bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

const cString& PunctuationText(eInfToken type)
{
    static const cString kBlockStart("{");
    static const cString kBlockEnd("}");
    static const cString kEquals("=");
    static const cString kComma(",");
    switch (type)
    {
    case eInfToken::BlockStart: return kBlockStart;
    case eInfToken::BlockEnd: return kBlockEnd;
    case eInfToken::Equals: return kEquals;
    default: return kComma;
    }
}

// "70 KB" and the like, for reports.
cString FormatByteCount(int64_t bytes)
{
    if (bytes >= (int64_t(1) << 20))
        return cString::InitFromInt(int32_t(bytes >> 20)) + " MB";
    return cString::InitFromInt(int32_t(bytes >> 10)) + " KB";
}

// A short excerpt of a text for a report.
cString Excerpt(const std::string& text)
{
    constexpr size_t kExcerpt = 24;
    cString excerpt(text.data(), int32_t(text.size() < kExcerpt ? text.size() : kExcerpt));
    if (text.size() > kExcerpt)
        excerpt += "...";
    return excerpt;
}
} // namespace

float ParseInfNumber(const char* text, int32_t length)
{
    // As atof over the lexer's number text: the longest prefix of the form -ddd.ddd counts.
    const char* const end = text + length;
    const char* p = text;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    const char* const digits = p;
    bool seenPoint = false;
    bool nonZeroInteger = false;
    bool anyDigit = false;
    for (; p < end; ++p)
    {
        if (IsDigit(*p))
        {
            anyDigit = true;
            if (!seenPoint && *p != '0')
                nonZeroInteger = true;
        }
        else if (*p == '.' && !seenPoint)
            seenPoint = true;
        else
            break;
    }
    if (!anyDigit)
        return negative ? -0.0f : 0.0f;
    // Up to 15 digits make an integer that a double holds exactly, and a power of ten up to 22 is
    // exact too: one division then rounds as the full conversion does.
    {
        static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        uint64_t mantissa = 0;
        int32_t digitCount = 0;
        int32_t fractionDigits = 0;
        bool inFraction = false;
        for (const char* q = digits; q < p; ++q)
        {
            if (*q == '.')
            {
                inFraction = true;
                continue;
            }
            mantissa = mantissa * 10 + uint64_t(*q - '0');
            ++digitCount;
            fractionDigits += inFraction ? 1 : 0;
        }
        if (digitCount <= 15)
        {
            const double exact = double(mantissa) / kPowersOfTen[fractionDigits];
            return static_cast<float>(negative ? -exact : exact);
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(digits, p, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range)
        value = nonZeroInteger ? std::numeric_limits<double>::infinity() : 0.0;
    else if (result.ec != std::errc())
        value = 0.0;
    if (negative)
        value = -value;
    // Converting a double beyond the float range is not defined in C++; the hardware gives infinity.
    constexpr double kFloatOverflow = 0x1.ffffffp127;
    if (std::isfinite(value) && std::fabs(value) >= kFloatOverflow)
        return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

cString cInfTokenStream::ReadContent(cFile& file)
{
    const int32_t size = file.GetSize();
    if (size <= 0)
        return cString();
    // Not zeroed first: the read fills it, and only what a short read left is cleared.
    cString content = cString::InitUnset(size);
    char* buffer = content.GetBuffer(size);
    const int32_t read = std::max(file.Read(buffer, size), 0);
    std::memset(buffer + read, 0, size_t(size - read));
    content.ReleaseBuffer(read);
    return content;
}

cInfTokenStream::cInfTokenStream(cFile& file) : cInfTokenStream(file.GetName(), ReadContent(file)) {}

cInfTokenStream::cInfTokenStream(const cString& fileName, const cString& content)
    : FileName(fileName)
{
    cSegment top;
    top.Data = content;
    RootContent = content;
    InputBytes = content.GetLength();
    RootPath = NormalizePath(fileName);
    top.IncludedPath = RootPath;
    Segments.push_back(std::move(top));
    Top = &Segments.back();
    for (int32_t i = 0; i < kWindowSize; ++i)
        Window[i] = &Tokens[i];
}

cInfTokenStream::~cInfTokenStream()
{
    auto iterator = Macros.CreateReadIterator();
    while (iterator->NextEntry())
        delete *iterator->EntryValue();
}

void cInfTokenStream::ReportProblem(const cString& message, bool fatal) const
{
    cString report("InfAnalyzer: Error in inf file: ");
    report += FileName;
    report += "\n";
    report += message;
    report += "\n";
    Platform::DebugOutput(report.GetText());
    cInfProblemLog::Report(FileName, Lexing ? LineAt(TokenStart) : GetCurrentLine(), message, fatal);
}

int32_t cInfTokenStream::LineAt(int32_t offset) const
{
    const char* const text = RootContent.GetText();
    const int32_t end = std::min(std::max(offset, 0), RootContent.GetLength());
    return 1 + int32_t(std::count(text, text + end, '\n'));
}

int32_t cInfTokenStream::GetReadOffset() const
{
    return Segments.empty() ? RootContent.GetLength() : Segments.front().Next;
}

int32_t cInfTokenStream::GetCurrentLine() const
{
    if (Position >= 0 && WindowCount > 0)
        return LineAt(Window[std::min(Position, WindowCount - 1)]->Offset);
    return LineAt(GetReadOffset());
}

void cInfTokenStream::PopSegment()
{
    Segments.pop_back();
    Top = Segments.empty() ? nullptr : &Segments.back();
}

cInfToken* cInfTokenStream::NextToken()
{
    if (Position + 1 >= WindowCount)
        Refill();
    ++Position;
    if (Position >= WindowCount)
        return nullptr;
    return Window[Position];
}

void cInfTokenStream::UngetToken()
{
    if (Position > -1)
        --Position;
}

void cInfTokenStream::Refill()
{
    if (WindowCount > 0)
    {
        // The last token stays, so that it can still be given back; its object keeps its address.
        std::swap(Window[0], Window[WindowCount - 1]);
        WindowCount = 1;
        Position = 0;
    }
    else
        Position = -1;
    FillWindow();
}

void cInfTokenStream::FillWindow()
{
    Lexing = true;
    while (WindowCount < kWindowSize)
    {
        SkipBlanks();
        TokenStart = GetReadOffset();
        const int c = Get();
        if (c < 0)
            break;
        LexOne(c);
    }
    Lexing = false;
}

void cInfTokenStream::LookAround(int32_t behind, int32_t ahead)
{
    if (Position < 0 || Position >= WindowCount || Position + ahead < WindowCount || WindowCount < kWindowSize)
        return;
    // The tokens in front of those kept move to the window's end, where the lexer reuses their objects.
    const int32_t first = std::max(Position - behind, 0);
    std::rotate(Window, Window + first, Window + WindowCount);
    WindowCount -= first;
    Position -= first;
    FillWindow();
}

void cInfTokenStream::ForgetTexts()
{
    TextCache.reset();
    TextCacheTags.reset();
}

void cInfTokenStream::NewTextToken(eInfToken type, const char* chars, int32_t length)
{
    cInfToken* const token = NewToken(type);
    if (length <= 0 || length > kMaxCachedLength)
    {
        token->Text.AssignCopy(chars, length);
        return;
    }
    if (!TextCache)
    {
        TextCache = std::make_unique<cString[]>(size_t(kTextCacheSlots));
        TextCacheTags = std::make_unique<uint64_t[]>(size_t(kTextCacheSlots));
    }
    // Up to eight bytes from each end and the length pick the slot; equal texts always meet in one.
    uint64_t head;
    uint64_t tail;
    if (length >= 8)
    {
        std::memcpy(&head, chars, 8);
        std::memcpy(&tail, chars + length - 8, 8);
    }
    else if (length >= 4)
    {
        uint32_t low;
        uint32_t high;
        std::memcpy(&low, chars, 4);
        std::memcpy(&high, chars + length - 4, 4);
        head = low;
        tail = high;
    }
    else
    {
        head = static_cast<unsigned char>(chars[0]);
        tail = uint64_t(static_cast<unsigned char>(chars[length / 2])) << 8 |
               uint64_t(static_cast<unsigned char>(chars[length - 1])) << 16;
    }
    const uint64_t mixed = ((head * 0x9E3779B97F4A7C15ull) ^ tail ^ uint64_t(length)) * 0xC2B2AE3D27D4EB4Full;
    const size_t index = size_t(mixed >> 52);
    cString& slot = TextCache[index];
    // The tag spares a look into the buffer of a text that cannot be equal.
    if (TextCacheTags[index] != mixed || slot.GetLength() != length ||
        std::memcmp(slot.GetText(), chars, size_t(length)) != 0)
    {
        slot = cString(chars, length);
        TextCacheTags[index] = mixed;
    }
    token->Text = slot;
}

cInfToken* cInfTokenStream::NewToken(eInfToken type)
{
    cInfToken* const token = Window[WindowCount++];
    token->Type = type;
    token->Offset = TokenStart;
    return token;
}

void cInfTokenStream::SkipBlanks()
{
    if (Top == nullptr)
        return;
    const char* const data = Top->Data.GetText();
    const int32_t size = Top->Data.GetLength();
    int32_t pos = Top->Next;
    while (pos < size && Signed(static_cast<unsigned char>(data[pos])) <= 32)
        ++pos;
    Top->Next = pos;
}

void cInfTokenStream::LexOne(int c)
{
    switch (c)
    {
    case '{': NewToken(eInfToken::BlockStart)->Text = PunctuationText(eInfToken::BlockStart); return;
    case '}': NewToken(eInfToken::BlockEnd)->Text = PunctuationText(eInfToken::BlockEnd); return;
    case '=': NewToken(eInfToken::Equals)->Text = PunctuationText(eInfToken::Equals); return;
    case ',': NewToken(eInfToken::Comma)->Text = PunctuationText(eInfToken::Comma); return;
    case ';':
        for (int b = Get(); b >= 0 && b != '\r' && b != '\n'; b = Get())
        {
        }
        return;
    case '"': LexQuoted(); return;
    case '[': LexSectionName(); return;
    case '#': LexDirective(); return;
    default: break;
    }
    if (IsDigit(c) || c == '.' || c == '-')
        LexNumber(c);
    else if (Signed(c) > 32)
        LexWord(c);
}

bool cInfTokenStream::TakeRun(int32_t start, const cInfByteSet& ends, const char*& run, int32_t& length)
{
    const char* const data = Top->Data.GetText();
    const int32_t size = Top->Data.GetLength();
    int32_t pos = Top->Next;
    // The text's terminating zero stops the scan at the end; a zero inside it is stepped over.
    for (;;)
    {
        while (!ends.Has[static_cast<unsigned char>(data[pos])])
            ++pos;
        if (data[pos] != 0 || pos >= size)
            break;
        ++pos;
    }
    Top->Next = pos;
    if (pos < size)
    {
        run = data + start;
        length = pos - start;
        return true;
    }
    // The run goes on past this piece of the input: the caller collects the rest byte by byte.
    Scratch.assign(data + start, size_t(pos - start));
    return false;
}

void cInfTokenStream::LexQuoted()
{
    // Most texts lie within one piece of the input and hold no line feed: taken at once.
    Scratch.clear();
    const char* run = nullptr;
    int32_t runLength = 0;
    if (Top != nullptr && TakeRun(Top->Next, kQuotedEnds, run, runLength))
    {
        if (Top->Data.GetText()[Top->Next] == '"')
        {
            Skip();
            NewTextToken(eInfToken::Text, run, runLength);
            return;
        }
        Scratch.assign(run, size_t(runLength));
    }
    int c;
    while ((c = Get()) >= 0 && c != '"')
    {
        // A line break inside quotes is kept as one carriage return.
        if (c == '\n')
        {
            if (!Scratch.empty() && Scratch.back() == '\r')
                continue;
            c = '\r';
        }
        Scratch += char(c);
    }
    if (c < 0)
        ReportProblem(cString("Missing closing double quote: the text \"") + Excerpt(Scratch) +
                      "\" runs to the end of the file",
                      true);
    NewTextToken(eInfToken::Text, Scratch.data(), int32_t(Scratch.size()));
}

void cInfTokenStream::LexSectionName()
{
    Scratch.clear();
    int c;
    while ((c = Get()) >= 0 && c != ']')
        Scratch += char(c);
    if (c < 0)
        ReportProblem(cString("Missing ']': the section name [") + Excerpt(Scratch) + " runs to the end of the file",
                      true);
    size_t first = 0;
    size_t last = Scratch.size();
    while (first < last && static_cast<unsigned char>(Scratch[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(Scratch[last - 1]) <= 32)
        --last;
    NewTextToken(eInfToken::SectionName, Scratch.data() + first, int32_t(last - first));
}

void cInfTokenStream::LexNumber(int first)
{
    // A number that ends within the current piece of the input is read where it lies.
    if (Top != nullptr)
    {
        const char* const data = Top->Data.GetText();
        const int32_t size = Top->Data.GetLength();
        const int32_t start = Top->Next - 1;
        int32_t pos = Top->Next;
        while (pos < size && (IsDigit(data[pos]) || data[pos] == '.'))
            ++pos;
        if (pos < size)
        {
            Top->Next = pos;
            NewNumberToken(data + start, pos - start);
            return;
        }
    }
    Scratch.assign(1, char(first));
    for (int c = Peek(); IsDigit(c) || c == '.'; c = Peek())
    {
        Scratch += char(c);
        Skip();
    }
    NewNumberToken(Scratch.data(), int32_t(Scratch.size()));
}

void cInfTokenStream::NewNumberToken(const char* chars, int32_t length)
{
    cInfToken* const token = NewToken(eInfToken::Number);
    token->Number = ParseInfNumber(chars, length);
    // A number whose digits a float does not give back (a leading zero, more than seven digits) keeps
    // them as its text too: a list of digits ("ValidChars = 0123456789") is read as written.
    int32_t digits = 0;
    for (int32_t i = 0; i < length; ++i)
        digits += chars[i] != '.' ? 1 : 0;
    const bool lossy = digits > 7 || (length > 1 && chars[0] == '0' && chars[1] != '.');
    if (lossy)
        token->Text.AssignCopy(chars, length);
    else if (!token->Text.IsEmpty())
        token->Text = cString();
}

void cInfTokenStream::LexWord(int first)
{
    const int32_t includeDepth = Top->IncludeDepth;
    const int32_t macroDepth = Top->MacroDepth;
    // The first byte was the last one taken from the current piece of the input.
    const char* run = nullptr;
    int32_t runLength = 0;
    if (!TakeRun(Top->Next - 1, kWordEnds, run, runLength))
    {
        for (int c = Peek(); c >= 0 && !EndsWord(c); c = Peek())
        {
            Scratch += char(c);
            Skip();
        }
        run = Scratch.data();
        runLength = int32_t(Scratch.size());
    }
    int32_t begin = 0;
    int32_t end = runLength;
    while (begin < end && IsWhiteSpace(run[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(run[end - 1]))
        --end;
    const char* const word = run + begin;
    const int32_t length = end - begin;
    if (!Macros.IsEmpty())
    {
        // The lookup reuses one buffer: a doubling macro makes a million lookups within its limit.
        MacroName.AssignCopy(word, length);
        MacroName.MakeUpper();
        const cString& name = MacroName;
        if (const cMacro* macro = Macros.Find(name))
        {
            if (macroDepth >= kMaxMacroDepth)
            {
                if (!MacroLimitReported)
                    ReportProblem(cString("Macro ") + name + " is expanded more than " +
                                  cString::InitFromInt(kMaxMacroDepth) + " deep (does its value use itself?): kept as text");
                MacroLimitReported = true;
            }
            else if (ExpansionBudgetSpent || ExpandedBytes + macro->Value.GetLength() + 1 > GetExpansionBudget())
            {
                ExpansionBudgetSpent = true;
                if (!MacroLimitReported)
                    ReportProblem(cString("Macros insert more than ") + FormatByteCount(GetExpansionBudget()) +
                                  " of text, " + cString::InitFromInt(int32_t(kExpansionPerInputByte)) +
                                  " times what the file holds: macro " + name + " and later ones kept as text");
                MacroLimitReported = true;
            }
            else
            {
                ExpandedBytes += macro->Value.GetLength() + 1;
                Splice(macro->Value, includeDepth, macroDepth + 1, cString());
                return;
            }
        }
    }
    NewTextToken(eInfToken::Text, word, length);
}

void cInfTokenStream::LexDirective()
{
    Scratch.assign(1, '#');
    int c;
    while ((c = Get()) >= 0 && !EndsDirective(c))
        Scratch += char(c);
    // Other directive words are dropped silently.
    if (Scratch == "#define")
        Define();
    else if (Scratch == "#include")
        Include();
}

void cInfTokenStream::Define()
{
    int c;
    while ((c = Peek()) >= 0 && Signed(c) < 'A')
        Skip();
    Scratch.clear();
    while ((c = Get()) >= 0 && !EndsDirective(c))
        Scratch += char(c);
    cString name(Scratch.data(), int32_t(Scratch.size()));
    while ((c = Peek()) == '\r' || c == '\t' || c == ' ')
        Skip();
    Scratch.clear();
    while ((c = Peek()) >= 0 && c != ';' && c != '\r')
    {
        Scratch += char(c);
        Skip();
    }
    if (c == '\r')
        Skip();
    name.MakeUpper();
    cString value(Scratch.data(), int32_t(Scratch.size()));
    if (cMacro* macro = Macros.Find(name))
        macro->Value = value;
    else
        Macros.Insert(name, new cMacro{name, value});
}

void cInfTokenStream::Include()
{
    const int32_t includeDepth = Top != nullptr ? Top->IncludeDepth : 0;
    const int32_t macroDepth = Top != nullptr ? Top->MacroDepth : 0;
    int c;
    while ((c = Get()) >= 0 && c != '"')
    {
    }
    if (c < 0)
    {
        ReportProblem("#include without a file name in double quotes");
        return;
    }
    Scratch.clear();
    while ((c = Get()) >= 0 && c != '"')
        Scratch += char(c);
    const cString name(Scratch.data(), int32_t(Scratch.size()));
    if (c < 0)
    {
        ReportProblem(cString("#include \"") + Excerpt(Scratch) + ": missing closing double quote, not included");
        return;
    }
    // Every include is resolved against the folder of the top-level document.
    const cString path = GetDirectory(FileName) + "\\" + name;
    const cString normalised = NormalizePath(path);
    if (IsBeingRead(normalised))
    {
        ReportProblem(cString("#include \"") + name + "\" includes a file that is being read: not included");
        return;
    }
    if (includeDepth >= kMaxIncludeDepth)
    {
        if (!IncludeLimitReported)
            ReportProblem(cString("#include \"") + name + "\" nested more than " +
                          cString::InitFromInt(kMaxIncludeDepth) + " files deep: not included");
        IncludeLimitReported = true;
        return;
    }
    cFile file(path, 1);
    const cString content = ReadContent(file);
    file.Close();
    if (IncludedBytes + content.GetLength() > kMaxIncludedBytes)
    {
        if (!IncludeLimitReported)
            ReportProblem(cString("Includes insert more than ") + cString::InitFromInt(int32_t(kMaxIncludedBytes >> 20)) +
                          " MB of text: \"" + name + "\" not included");
        IncludeLimitReported = true;
        return;
    }
    IncludedBytes += content.GetLength();
    InputBytes += content.GetLength();
    Splice(content, includeDepth + 1, macroDepth, normalised);
}

bool cInfTokenStream::IsBeingRead(const cString& path) const
{
    if (path == RootPath)
        return true;
    for (const cSegment& segment : Segments)
    {
        if (segment.IncludedPath == path)
            return true;
    }
    return false;
}

void cInfTokenStream::Splice(const cString& text, int32_t includeDepth, int32_t macroDepth,
                             const cString& includedPath)
{
    Peek(); // drops segments that are used up
    cSegment segment;
    segment.Data = text;
    segment.IncludeDepth = includeDepth;
    segment.MacroDepth = macroDepth;
    segment.IncludedPath = includedPath;
    Segments.push_back(std::move(segment));
    Top = &Segments.back();
}
