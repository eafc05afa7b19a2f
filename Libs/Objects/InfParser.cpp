#include "Libs/Objects/InfParser.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <memory>

#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfLexer.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/Objects/InfProblems.h"
#include "Platform/System/DebugOutput.h"

namespace
{
thread_local bool t_ExactInfNumbers = false;
// Enough decimals for the smallest float: its exact decimal form has 149 of them.
constexpr int32_t kMostExactDecimals = 150;

// The tokens shown before and after an offending one in an error report.
constexpr int32_t kReportContext = 10;

const char* const kLineEnd = "\r\n";

void AppendTabs(std::string& out, int32_t count)
{
    if (count > 0)
        out.append(size_t(count), '\t');
}

void Append(std::string& out, const cString& text) { out.append(text.GetText(), size_t(text.GetLength())); }

void RenderToken(cString& report, const cInfToken& token)
{
    switch (token.Type)
    {
    case eInfToken::BlockStart: report += "{\n"; break;
    case eInfToken::BlockEnd: report += "}\n"; break;
    case eInfToken::Text:
        report += "'";
        report += token.Text;
        report += "' ";
        break;
    case eInfToken::SectionName:
        report += "[";
        report += token.Text;
        report += "]\n";
        break;
    case eInfToken::Equals: report += "= "; break;
    case eInfToken::Number:
    {
        std::string number;
        AppendFixed(number, token.Number, 2);
        number += ' ';
        report.AppendChars(number.data(), int32_t(number.size()));
        break;
    }
    case eInfToken::Comma: report += ", "; break;
    }
}

// Renders the window's tokens from `first` up to `end`, as far as the window holds them.
void RenderTokens(cString& report, const cInfTokenStream& tokens, int32_t first, int32_t end)
{
    for (int32_t i = first; i < end; ++i)
    {
        if (const cInfToken* token = tokens.TokenAt(i))
            RenderToken(report, *token);
    }
}

// The values of one entry as the parser appends them. AddValue grows the list four slots at a time,
// which costs time in the square of the count; the parser grows a long list by doubling instead and
// leaves it at the capacity that AddValue would have given, so that callers see the same array.
// Values beyond kMaxEntryValues are dropped with one report.
class cParsedValues
{
public:
    cParsedValues(cInfEntry& entry, cInfNodeArena* arena) : Entry(entry), Arena(arena) {}

    bool Room(const cInfTokenStream& tokens)
    {
        const int32_t count = Entry.GetValueCount();
        if (count >= cInfFile::kMaxEntryValues)
        {
            if (!Dropped)
                tokens.ReportProblem(cString("The entry ") + Entry.Name.Left(24) + " holds more than " +
                                     cString::InitFromInt(cInfFile::kMaxEntryValues) + " values: the rest are dropped");
            Dropped = true;
            return false;
        }
        tArray<cInfValue>& more = Entry.More;
        if (count > 0 && more.GetCount() == more.GetCapacity())
        {
            if (more.GetCapacity() >= kDoublingFrom)
                more.Reserve(more.GetCapacity() * 2);
            else if (Entry.InArena && Arena != nullptr)
                Arena->GrowList(more);
        }
        return true;
    }

    void Finish()
    {
        tArray<cInfValue>& more = Entry.More;
        const int32_t steps = (more.GetCount() + 3) / 4 * 4;
        if (more.GetCapacity() != steps)
            more.Reserve(steps);
    }

private:
    // Short lists grow as AddValue grows them.
    static constexpr int32_t kDoublingFrom = 64;

    cInfEntry& Entry;
    cInfNodeArena* const Arena;
    bool Dropped = false;
};
} // namespace

void AppendFixed(std::string& out, double value, int32_t precision)
{
    char buffer[96];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, precision);
    out.append(buffer, result.ptr);
}

namespace
{
void AppendTrimmedFixed(std::string& out, float number, int32_t precision)
{
    const size_t start = out.size();
    char buffer[kMostExactDecimals + 64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), double(number), std::chars_format::fixed,
                                      precision);
    out.append(buffer, result.ptr);
    while (out.size() > start && out.back() == '0')
        out.pop_back();
    if (out.size() > start && out.back() == '.')
        out.pop_back();
}

bool ReadsBackAs(const std::string& out, size_t start, float number)
{
    const float read = ParseInfNumber(out.data() + start, int32_t(out.size() - start));
    return std::bit_cast<uint32_t>(read) == std::bit_cast<uint32_t>(number);
}
} // namespace

cExactInfNumbers::cExactInfNumbers() : m_Previous(t_ExactInfNumbers) { t_ExactInfNumbers = true; }

cExactInfNumbers::~cExactInfNumbers() { t_ExactInfNumbers = m_Previous; }

void AppendInfNumber(std::string& out, float number)
{
    if (number == static_cast<float>(TruncateToInt32(number)))
    {
        AppendFixed(out, number, 0);
        return;
    }
    const size_t start = out.size();
    AppendTrimmedFixed(out, number, 7);
    if (!t_ExactInfNumbers || !std::isfinite(number))
        return;
    // The float's decimal form is exact at some length; the shortest that reads back is taken.
    for (int32_t precision = 8; precision <= kMostExactDecimals && !ReadsBackAs(out, start, number); ++precision)
    {
        out.resize(start);
        AppendTrimmedFixed(out, number, precision);
    }
}

cString FormatInfNumber(float number)
{
    std::string text;
    AppendInfNumber(text, number);
    return cString(text.data(), int32_t(text.size()));
}

bool InfTextNeedsQuotes(const cString& text)
{
    if (text.IsEmpty() || static_cast<signed char>(text[0]) < 'A')
        return true;
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        switch (text[i])
        {
        case ' ': case '\r': case '\n': case '\t': case '{': case '}': case '[': case ']':
        case ',': case '=': case ';': case '#':
            return true;
        default:
            if (text[i] >= '0' && text[i] <= '9')
                return true;
        }
    }
    return false;
}

bool InfTextReadsBackBare(const cString& text)
{
    if (text.IsEmpty())
        return false;
    // A word starts with a byte above 32 that begins no other token.
    const char first = text[0];
    if (static_cast<signed char>(first) <= 32 || (first >= '0' && first <= '9') || first == '.' || first == '-' ||
        first == '"')
        return false;
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        switch (text[i])
        {
        case ',': case '[': case '=': case '{': case '}': case ';': case '\r': case '\t': case '#':
            return false;
        default: break;
        }
    }
    // The lexer trims white space from the end of a word.
    const char last = text[text.GetLength() - 1];
    return last != ' ' && last != '\n' && last != '\v' && last != '\f';
}

namespace
{
// Quotes keep every byte but a line feed, which the lexer turns into a carriage return.
bool ReadsBackQuoted(const cString& text) { return text.Find("\n") < 0; }

[[noreturn]] void RefuseText(const cString& target, const char* what, const cString& text)
{
    throw new cFileException(target, cString(what) + " \"" + text.Left(24) + "\" cannot be written in the text form so that it reads back");
}

// The format has no escape: a double quote inside quotes would end the text early and spoil the rest of
// the file, so it is left out.
void AppendQuoted(std::string& out, const cString& text)
{
    out += '"';
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        if (text[i] != '"')
            out += text[i];
    }
    out += '"';
}

// A key is written bare, as the reader expects it, unless the reader would take it for another token
// or trim it: then between double quotes, which the parser takes as a key all the same.
void AppendKey(std::string& out, const cString& key, const cString& target)
{
    if (InfTextReadsBackBare(key))
        Append(out, key);
    else if (ReadsBackQuoted(key))
        AppendQuoted(out, key);
    else
        RefuseText(target, "The key", key);
}

// A section name reads back between its brackets unless it holds ']' or a double quote (which the reader
// drops) or begins or ends with a byte the lexer trims.
void AppendSectionName(std::string& out, const cString& name, const cString& target)
{
    const int32_t length = name.GetLength();
    if (length > 0 && (static_cast<unsigned char>(name[0]) <= 32 || static_cast<unsigned char>(name[length - 1]) <= 32 ||
                       name.Find("]") >= 0 || name.Find("\"") >= 0))
        RefuseText(target, "The section name", name);
    out += '[';
    Append(out, name);
    out += ']';
}
} // namespace

// --- Parsing ---

void cInfSection::Parse()
{
    cInfTokenStream* const tokens = File != nullptr ? File->GetTokens() : nullptr;
    if (tokens == nullptr)
        return;
    cInfNodeArena* const arena = File->GetReadingArena();
    if (arena == nullptr || Streaming)
    {
        ParseBody(*tokens);
        return;
    }
    // The children read into the node storage wait on its pending lists until the block ends, also
    // when an include cannot be opened.
    const size_t sectionBase = arena->PendingSections.size();
    const size_t entryBase = arena->PendingEntries.size();
    const auto takePending = [&] {
        arena->TakePending(arena->PendingSections, sectionBase, Sections);
        arena->TakePending(arena->PendingEntries, entryBase, Entries);
    };
    try
    {
        ParseBody(*tokens);
    }
    catch (...)
    {
        takePending();
        throw;
    }
    takePending();
}

void cInfSection::ParseBody(cInfTokenStream& tokenStream)
{
    cInfTokenStream* const tokens = &tokenStream;
    for (;;)
    {
        cInfToken* token = tokens->NextToken();
        if (token == nullptr)
        {
            if (Parent != nullptr && tokens->MarkUnclosedBlockReported())
                tokens->ReportProblem(cString("Section [") + Name + "] is not closed: '}' missing at the end of the file",
                                      true);
            return;
        }
        switch (token->Type)
        {
        case eInfToken::BlockStart:
            ReportError("BlockStart '{' without [SectionName] !!!", *tokens, "'{' without a section name is skipped");
            break;
        case eInfToken::BlockEnd:
            if (Parent == nullptr && this == &File->GetRoot())
                tokens->ReportProblem("'}' without a section at the top level: the reading ends here", true);
            return;
        case eInfToken::Text:
            // The entry takes its key before the next token is read.
            if (!ParseEntry(*tokens, token->Text))
                return;
            break;
        case eInfToken::SectionName:
        {
            if (Streaming && !Sections.IsEmpty())
            {
                tokens->UngetToken();
                return;
            }
            if (GetDepth() + 1 > cInfFile::kMaxSectionDepth)
            {
                tokens->ReportProblem(cString("Section [") + token->Text + "] nests deeper than " +
                                      cString::InitFromInt(cInfFile::kMaxSectionDepth) +
                                      " levels: it is skipped with its block");
                SkipBlock(*tokens);
                break;
            }
            cInfSection* const child = AppendParsedSection(token->Text);
            child->Offset = token->Offset;
            token = tokens->NextToken();
            if (token == nullptr || token->Type != eInfToken::BlockStart)
            {
                ReportError("SectionName utan '{'-nek kell jonnie", *tokens,
                            "[" + child->Name + "] is not followed by '{': it stays empty");
                // What follows the header is read as it stands.
                if (token != nullptr)
                    tokens->UngetToken();
            }
            else
                child->Parse();
            break;
        }
        case eInfToken::Equals:
            ReportError("Egyenlosegjel rossz helyen!", *tokens, "'=' without a key is skipped");
            break;
        case eInfToken::Number:
            ReportError("Szam rossz helyen!", *tokens, "a number without a key is skipped");
            break;
        case eInfToken::Comma:
            ReportError("Vesszo rossz helyen!", *tokens, "',' without a key is skipped");
            break;
        }
    }
}

bool cInfSection::ParseEntry(cInfTokenStream& tokens, const cString& key)
{
    struct cDeleteNode
    {
        void operator()(cInfEntry* node) const { DeleteInfNode(node); }
    };
    std::unique_ptr<cInfEntry, cDeleteNode> entry(NewInfEntry(File, key));
    cInfToken* token = tokens.NextToken();
    if (token == nullptr)
    {
        ReportError("Valoszinuleg nincs bezarva egy idezojel!", tokens, "probably a double quote not closed");
        AppendParsedEntry(entry.release());
        return false;
    }
    if (token->Type != eInfToken::Equals)
    {
        ReportError("Ket szoveg resz van egymas mellett, valoszinuleg space-s szoveg nincs idezojelben!", tokens,
                    "the key " + key.Left(24) + " is not followed by '=': read as if it were");
        // The token is the first value, or what follows an entry without values.
        tokens.UngetToken();
    }
    cParsedValues values(*entry, File->GetReadingArena());
    while ((token = tokens.NextToken()) != nullptr)
    {
        if (token->Type == eInfToken::Text)
        {
            // A word followed by '=' is the key of the next entry, so that an entry written without
            // values reads back without values.
            // The token survives the next read, even one that refills the window.
            const cString& text = token->Text;
            const cInfToken* const next = tokens.NextToken();
            if (next != nullptr && next->Type == eInfToken::Equals)
            {
                tokens.UngetToken();
                tokens.UngetToken();
                break;
            }
            if (next != nullptr)
                tokens.UngetToken();
            if (values.Room(tokens))
                entry->AddValue(text);
        }
        else if (token->Type == eInfToken::Number)
        {
            if (values.Room(tokens))
            {
                entry->AddValue(token->Number);
                // Digits a float does not give back stay readable as text too.
                if (!token->Text.IsEmpty())
                    (entry->More.GetCount() > 0 ? entry->More[entry->More.GetCount() - 1] : entry->First).Text = token->Text;
            }
        }
        else if (token->Type == eInfToken::SectionName || token->Type == eInfToken::BlockEnd)
        {
            // An entry without values in front of a section or a block end, as the writer puts it.
            tokens.UngetToken();
            break;
        }
        else
        {
            // Only that token is dropped: the value is the next one.
            ReportError("tok->Type mismatch", tokens, "an entry's value is not a number or a text: it is skipped");
            continue;
        }
        token = tokens.NextToken();
        if (token == nullptr)
            break;
        if (token->Type != eInfToken::Comma)
        {
            tokens.UngetToken();
            break;
        }
    }
    values.Finish();
    AppendParsedEntry(entry.release());
    return true;
}

void cInfSection::SkipBlock(cInfTokenStream& tokens)
{
    cInfToken* token = tokens.NextToken();
    if (token == nullptr || token->Type != eInfToken::BlockStart)
    {
        if (token != nullptr)
            tokens.UngetToken();
        return;
    }
    int64_t open = 1;
    while (open > 0 && (token = tokens.NextToken()) != nullptr)
    {
        if (token->Type == eInfToken::BlockStart)
            ++open;
        else if (token->Type == eInfToken::BlockEnd)
            --open;
    }
}

void cInfSection::ReportError(const cString& message, cInfTokenStream& tokens, const cString& summary)
{
    cInfProblemLog::Report(tokens.GetFileName(), tokens.GetCurrentLine(), "in section [" + Name + "]: " + summary);
    cString report("InfAnalyzer: Error in inf file: ");
    report += tokens.GetFileName();
    report += "\n";
    report += message;
    report += "\n\n Previous ";
    report += cString::InitFromInt(kReportContext);
    report += " tokens:\n";
    // The tokens around the offending one are shown, not read: the parser goes on right behind it.
    tokens.LookAround(kReportContext, kReportContext - 1);
    const int32_t offending = tokens.GetPosition();
    RenderTokens(report, tokens, std::max(offending - kReportContext, 0), offending);
    report += "\n\n Following ";
    report += cString::InitFromInt(kReportContext);
    report += " tokens:\n";
    RenderTokens(report, tokens, offending, offending + kReportContext);
    Platform::DebugOutput(report.GetText());
}

// --- Writing ---

void cInfValue::Write(std::string& out, const cString& target) const
{
    if (IsNumber)
    {
        AppendInfNumber(out, Number);
        return;
    }
    if (!InfTextNeedsQuotes(Text) && InfTextReadsBackBare(Text))
        Append(out, Text);
    else if (ReadsBackQuoted(Text))
        AppendQuoted(out, Text);
    // A line feed survives only in a bare word.
    else if (InfTextReadsBackBare(Text))
        Append(out, Text);
    else
        RefuseText(target, "The text", Text);
}

void cInfEntry::Write(std::string& out, int32_t depth, const cString& target) const
{
    AppendTabs(out, depth - 1);
    AppendKey(out, Name, target);
    out += " = ";
    for (int32_t i = 0; i < GetValueCount(); ++i)
    {
        if (i > 0)
            out += ", ";
        GetValue(i).Write(out, target);
    }
    out += kLineEnd;
}

void cInfSection::Write(std::string& out, int32_t depth, const cString& target) const
{
    Fill();
    if (depth > 0)
    {
        AppendTabs(out, depth - 1);
        AppendSectionName(out, Name, target);
        out += kLineEnd;
        AppendTabs(out, depth - 1);
        out += '{';
        out += kLineEnd;
    }
    for (const cInfEntry* entry : Entries)
        entry->Write(out, depth + 1, target);
    out += kLineEnd;
    for (const cInfSection* section : Sections)
        section->Write(out, depth + 1, target);
    if (depth > 0)
    {
        AppendTabs(out, depth - 1);
        out += '}';
        out += kLineEnd;
    }
}

cString cInfFile::WriteText() const
{
    std::string text;
    Root.Write(text, 0, Name);
    return cString(text.data(), int32_t(text.size()));
}

void cInfFile::WriteFile(const cString& path) const
{
    std::string text;
    Root.Write(text, 0, path);
    cFile file(path, 2);
    const int32_t written = file.Write(text.data(), int32_t(text.size()));
    // The close reports the buffered bytes that never reached the disk.
    if (!file.Close() || written != int32_t(text.size()))
        throw new cFileException(path, "Cannot write file");
}
