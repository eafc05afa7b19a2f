// The lexer of the bracketed text format, with its two preprocessor directives: "#define" (a named
// text replacement, names ignoring case) and "#include" (splices another file into the input).
// One token stream belongs to each document read from text and lives as long as the document.
// Tokens are made lazily, at most 32 at a time; a token returned by NextToken stays valid until the
// window after the next one is made (one token can always be given back).
// Inclusion and macro expansion are bounded (depth, cycles, total bytes) so that bad input ends
// with a report on the diagnostics output instead of growing without end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

class cFile;
struct cInfByteSet;

enum class eInfToken : uint32_t
{
    BlockStart = 0,  // "{"
    BlockEnd = 1,    // "}"
    Text = 2,        // a quoted text or an unquoted word
    SectionName = 3, // a name in square brackets, trimmed
    Equals = 4,      // "="
    Number = 5,      // a number; Text is not set
    Comma = 6,       // ","
};

struct cInfToken
{
    eInfToken Type = eInfToken::BlockStart;
    cString Text;
    float Number = 0.0f;
    // Bytes of the document (not of its includes) read before the token began: its line, see LineAt.
    int32_t Offset = 0;
};

class cInfTokenStream
{
public:
    static constexpr int32_t kWindowSize = 32;
    // Files including each other nest at most this deep; a deeper "#include" is refused with a report.
    static constexpr int32_t kMaxIncludeDepth = 16;
    // A macro whose value uses macros is expanded at most this deep (catches self-reference).
    static constexpr int32_t kMaxMacroDepth = 32;
    // All text that macros may insert grows with the text read (the document and its includes):
    // kMinExpansionBudget plus kExpansionPerInputByte for every byte. Beyond it words stay text, so a
    // macro whose value uses itself, or macros that multiply one another, cost time in proportion to
    // the file's size. Each expansion counts its value's length plus one, so that empty values are not
    // free; once a value does not fit, no macro is expanded any more.
    static constexpr int64_t kMinExpansionBudget = int64_t(64) << 10;
    static constexpr int64_t kExpansionPerInputByte = 16;
    // All text that includes insert together (bounds files that include one another many times).
    static constexpr int64_t kMaxIncludedBytes = int64_t(256) << 20;

    // Reads the file's whole content; the file may be closed afterwards. Includes are resolved
    // against the folder of the file's name.
    explicit cInfTokenStream(cFile& file);
    // The same over content already in memory, as if read from a file of that name.
    cInfTokenStream(const cString& fileName, const cString& content);
    ~cInfTokenStream();
    cInfTokenStream(const cInfTokenStream&) = delete;
    cInfTokenStream& operator=(const cInfTokenStream&) = delete;

    // The next token, or null at the end of the input (and on every call after it).
    // Throws cFileException* when an included file cannot be opened.
    cInfToken* NextToken();
    // The next NextToken returns the same token again.
    void UngetToken();

    // Index in the current window of the token returned last; -1 before the first. The parser
    // moves it to re-read the tokens around an error; it stays within the window.
    int32_t GetPosition() const { return Position; }
    void SetPosition(int32_t position) { Position = position; }
    // Makes the window hold up to `ahead` tokens behind the one returned last (fewer at the end of the
    // input), keeping at most `behind` tokens in front of it; the position moves with its token. For a
    // report that shows the tokens around an error without reading past them.
    void LookAround(int32_t behind, int32_t ahead);
    // The window's token at the index, or null outside the window.
    const cInfToken* TokenAt(int32_t index) const
    {
        return index >= 0 && index < WindowCount ? Window[index] : nullptr;
    }

    const cString& GetFileName() const { return FileName; }
    // The document's line (from 1) holding the byte at offset: tokens of an include or a macro stand on
    // the line that brought them in.
    int32_t LineAt(int32_t offset) const;
    // The line of the token returned last (of the last one at the end of the input), or of the bytes
    // read so far before the first.
    int32_t GetCurrentLine() const;
    int32_t GetReadOffset() const;

    // Bytes that macros have inserted so far (see kMinExpansionBudget), and what they may insert.
    int64_t GetExpandedBytes() const { return ExpandedBytes; }
    int64_t GetExpansionBudget() const { return kMinExpansionBudget + kExpansionPerInputByte * InputBytes; }

    // True the first time only: an unclosed block is reported once, by the innermost section.
    bool MarkUnclosedBlockReported()
    {
        const bool first = !UnclosedBlockReported;
        UnclosedBlockReported = true;
        return first;
    }

    // Whether a block ran to the end of the content without its '}' (a cut-off file).
    bool HasUnclosedBlock() const { return UnclosedBlockReported; }

    // The whole content of an open file.
    static cString ReadContent(cFile& file);

    // Sends "InfAnalyzer: Error in inf file: <file name>\n<message>" to the diagnostics output, and the
    // message with the current line to the open problem log (fatal for one that loses the file's end).
    void ReportProblem(const cString& message, bool fatal = false) const;

    // Lets go of the texts kept for sharing (see TextCache); the reader of a whole document calls it
    // when the tree is complete.
    void ForgetTexts();

private:
    struct cMacro
    {
        cString Name; // upper case
        cString Value;
    };
    // Text still to be read. A splice pushes the inserted text in front of the rest instead of
    // copying the rest, which reads the same bytes in the same order.
    struct cSegment
    {
        cString Data;
        int32_t Next = 0;
        int32_t IncludeDepth = 0;
        int32_t MacroDepth = 0;
        cString IncludedPath; // normalised path of an included file; empty for macro text
    };

    void Refill();
    // Lexes tokens into the window until it is full or the input ends.
    void FillWindow();
    cInfToken* NewToken(eInfToken type);
    void NewNumberToken(const char* chars, int32_t length);
    // A Text or SectionName token; equal short texts share one buffer.
    void NewTextToken(eInfToken type, const char* chars, int32_t length);
    void LexOne(int c);

    // Byte access over the segment stack; -1 at the end of the input.
    int Peek()
    {
        while (Top != nullptr)
        {
            if (Top->Next < Top->Data.GetLength())
                return static_cast<unsigned char>(Top->Data.GetText()[Top->Next]);
            PopSegment();
        }
        return -1;
    }
    void PopSegment();
    void Skip() { ++Top->Next; }
    int Get()
    {
        const int c = Peek();
        if (c >= 0)
            Skip();
        return c;
    }
    bool AtEnd() { return Peek() < 0; }

    // Takes the bytes from start (in the current piece of the input) up to the first of ends. True
    // when that byte lies in this piece: run points at the bytes, which stay in the input. Else the
    // bytes up to the piece's end are in Scratch and the caller reads on byte by byte.
    bool TakeRun(int32_t start, const cInfByteSet& ends, const char*& run, int32_t& length);
    void LexQuoted();
    void LexSectionName();
    void LexNumber(int first);
    // Skips bytes that begin no token (blanks, control bytes and 128-255) in the current piece.
    void SkipBlanks();
    void LexWord(int first);
    void LexDirective();
    void Define();
    void Include();
    // The top-level document or an included file whose text is still being read.
    bool IsBeingRead(const cString& path) const;
    // Pushes text in front of the rest of the input.
    void Splice(const cString& text, int32_t includeDepth, int32_t macroDepth, const cString& includedPath);

    // The window's tokens in order; their objects are reused from one window to the next.
    cInfToken Tokens[kWindowSize];
    cInfToken* Window[kWindowSize];
    int32_t WindowCount = 0;
    int32_t Position = -1;
    tStringHashMap<cMacro*> Macros{251};
    cString FileName;
    cString RootPath; // FileName normalised, for the cycle check of includes
    cString RootContent; // the document's own bytes, shared, for LineAt

    std::vector<cSegment> Segments;
    cSegment* Top = nullptr;
    int64_t ExpandedBytes = 0;
    int64_t InputBytes = 0; // the document's bytes and those of its includes
    int64_t IncludedBytes = 0;
    bool MacroLimitReported = false;
    bool ExpansionBudgetSpent = false; // from then on no macro is expanded
    bool UnclosedBlockReported = false;
    // Where the token being made began, and whether the lexer is at work (its own reports name that line).
    int32_t TokenStart = 0;
    bool Lexing = false;
    bool IncludeLimitReported = false;
    std::string Scratch;
    cString MacroName; // the word being looked up, upper-cased

    // Recent short texts by a quick hash of their bytes, one per slot: keys, section names and values
    // repeat through a document, and a tree whose equal texts share buffers is made and freed with
    // few heap calls. A slot holds the last text that fell into it.
    static constexpr int32_t kTextCacheSlots = 4096;
    static constexpr int32_t kMaxCachedLength = 64;
    std::unique_ptr<cString[]> TextCache;
    std::unique_ptr<uint64_t[]> TextCacheTags; // the quick hash of each slot's text
};

// The number of a number token: an optional '-', digits and at most one '.' honoured, the rest of
// the text ignored; no exponent. Independent of the process locale.
float ParseInfNumber(const char* text, int32_t length);
