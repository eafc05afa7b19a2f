// The bracketed text format: the tree of sections, entries and values in which nearly all game data
// is stored, and the document that owns one tree. A document is read from a file in either form (text,
// or the binary form that begins with the magic word 0xFFFFA5AD) and written in the form the caller
// chooses. Syntax errors never fail a read: they are reported on the diagnostics output and the reading
// goes on. Lookups by name ignore the case of A to Z and return the first of equal names.
// A tree belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

class cFile;
class cInfBinaryImage;
class cInfFile;
class cInfTokenStream;

// One value: a text or a 32-bit float.
struct cInfValue
{
    cString Text;
    float Number = 0.0f;
    uint8_t IsNumber = 0;

    // Appends the value's text form (see docs/formats/InfText.md). Throws cFileException* naming the
    // target for a text that no form reads back (a line feed where a bare word cannot stand).
    void Write(std::string& out, const cString& target = cString()) const;
};

// One key with zero or more values (one line of the text form).
class cInfEntry final
{
public:
    explicit cInfEntry(const cString& name) : Name(name) {}
    // Not virtual: nothing derives from an entry, and without a table pointer an entry fills one
    // cache line, which is what making and freeing a big tree costs.
    ~cInfEntry() = default;

    int32_t GetValueCount() const { return HasValue ? 1 + More.GetCount() : 0; }
    // Value i; past the value count an empty text value (Number 0).
    const cInfValue& GetValue(int32_t i) const;
    float GetNumber(int32_t i) const { return GetValue(i).Number; }
    // Number of value i truncated toward zero; out-of-range numbers give INT32_MIN as on x86.
    int32_t GetValueAsInt(int32_t i) const;
    void AddValue(const cString& text);
    void AddValue(const char* text) { AddValue(cString(text)); }
    void AddValue(float number);

    // Appends "key = v1, v2" and a line end, after depth - 1 tabs. Throws as cInfValue::Write, also for
    // a key that reads back neither bare nor quoted.
    void Write(std::string& out, int32_t depth, const cString& target = cString()) const;

    cString Name;
    cInfValue First;
    tArray<cInfValue> More{2};
    bool HasValue = false;
    // Made in the node storage of the document that read it (see cInfNodeArena).
    bool InArena = false;
};

// One section: a name, child sections and entries in file order.
class cInfSection final
{
public:
    cInfSection() = default;
    explicit cInfSection(cInfFile* file) : File(file) {}
    // Named from the start: the default name is not made only to be replaced.
    cInfSection(cInfFile* file, const cString& name) : Name(name), File(file) {}
    virtual ~cInfSection();
    cInfSection(const cInfSection&) = delete;
    cInfSection& operator=(const cInfSection&) = delete;

    // Reads this section's body from the document's token stream up to its block end or the end of
    // the input. Throws cFileException* when an included file cannot be opened.
    virtual void Parse();

    // The name is trimmed; Parent stays null.
    cInfSection* AddSection(const cString& name, cInfFile* file);
    cInfEntry* AddEntry(const cString& key);
    cInfSection* FindSection(const cString& name);
    cInfEntry* FindEntry(const cString& key);
    bool HasEntry(const cString& key) { return FindEntry(key) != nullptr; }
    // The next child section, null after the last. When streaming, the children read before are
    // deleted first and the input is read up to in front of the following section header.
    cInfSection* GetNextSection();

    int32_t GetSectionCount() const { return PendingRecord >= 0 ? GetPendingCount(4) : Sections.GetCount(); }
    cInfSection* GetSection(int32_t i) const
    {
        Fill();
        return Sections.IsValidIndex(i) ? Sections[i] : nullptr;
    }
    int32_t GetEntryCount() const { return PendingRecord >= 0 ? GetPendingCount(0) : Entries.GetCount(); }
    cInfEntry* GetEntry(int32_t i) const
    {
        Fill();
        return Entries.IsValidIndex(i) ? Entries[i] : nullptr;
    }
    // Makes the lists of a section read from the binary form that no member function has yet looked
    // into (see PendingRecord); nothing for any other section.
    void Fill() const
    {
        if (PendingRecord >= 0) [[unlikely]]
            FillFromBinary();
    }
    // Makes only the child sections of such a section: its entries wait for Fill, and a reader that
    // takes them through views (InfView.h) never makes them.
    void FillSections() const
    {
        if (PendingRecord >= 0 && !SectionsMade) [[unlikely]]
            FillSectionsFromBinary();
    }

    // Deletes every child section and entry.
    void Clear();

    // Composes the parser's error report for a message around the stream's current token and sends
    // it to the diagnostics output, the summary with its line to the open problem log. The stream stays
    // behind the offending token: the tokens shown after it are read as they stand.
    void ReportError(const cString& message, cInfTokenStream& tokens, const cString& summary);
    // The line (from 1) of the section's header in its text document; 0 when not known.
    int32_t GetLine() const;

    // Appends the section in the text form at the given depth (0 for the root). Throws as
    // cInfEntry::Write, also for a name that holds ']' or begins or ends with a byte of 32 or less.
    void Write(std::string& out, int32_t depth, const cString& target = cString()) const;

    cString Name{"Root"};
    cInfSection* Parent = nullptr;
    cInfFile* File = nullptr;
    // Where the header began in the document's own bytes, for GetLine; -1 for a section not parsed.
    int32_t Offset = -1;
    // A section read from the binary form is made with its name only; its lists are made from the
    // document's bytes by the first member function that looks into them (Fill), so that a big
    // document is quick to open and only the parts visited cost anything. Code that walks these lists
    // directly calls Fill on each section first.
    tArray<cInfSection*> Sections;
    tArray<cInfEntry*> Entries;
    // The number of the binary record whose lists are still to be made, else -1.
    int32_t PendingRecord = -1;
    // The child sections of the pending record were made (FillSections); only its entries wait.
    bool SectionsMade = false;
    // The case-insensitive indices (upper-cased name to node), made by the first lookup: most sections
    // of a big tree are never looked into, and a small node keeps a big tree quick to make and free.
    struct cIndices
    {
        tStringHashMap<cInfSection*> Sections{23};
        tStringHashMap<cInfEntry*> Entries{7};
    };
    std::unique_ptr<cIndices> Indices;
    tStringHashMap<cInfSection*>& GetSectionIndex() { return MakeIndices().Sections; }
    tStringHashMap<cInfEntry*>& GetEntryIndex() { return MakeIndices().Entries; }
    bool SectionIndexBuilt = false;
    bool EntryIndexBuilt = false;
    bool Streaming = false;
    int32_t Cursor = -1;
    // Made in the node storage of the document that read it (see cInfNodeArena).
    bool InArena = false;

private:
    void FillFromBinary() const;
    void FillSectionsFromBinary() const;
    // The count stored at this byte of the pending record (0 entries, 4 sections).
    int32_t GetPendingCount(int32_t field) const;
    cIndices& MakeIndices()
    {
        if (!Indices)
            Indices = std::make_unique<cIndices>();
        return *Indices;
    }
    cInfSection* AppendParsedSection(const cString& name);
    void AppendParsedEntry(cInfEntry* entry);
    void ParseBody(cInfTokenStream& tokens);
    // Reads one entry whose key was just taken; false when the input ended.
    bool ParseEntry(cInfTokenStream& tokens, const cString& key);
    int32_t GetDepth() const;
    // Drops the block that follows a section header, nested blocks included.
    void SkipBlock(cInfTokenStream& tokens);
};

// Storage for the sections and entries of a tree that a document reads in one go: taken from the heap
// in large blocks and given back with the document, so that reading and freeing a big tree cost no heap
// call per node. The nodes' destructors still run when their section clears them.
class cInfNodeArena
{
public:
    cInfNodeArena() = default;
    ~cInfNodeArena();
    cInfNodeArena(const cInfNodeArena&) = delete;
    cInfNodeArena& operator=(const cInfNodeArena&) = delete;

    void* Allocate(size_t size);
    // Room for capacity elements of the array in this storage (see tArray::UseStorage).
    template <typename T, typename TElement>
    void ProvideStorage(tArray<T, TElement>& array, int32_t capacity)
    {
        static_assert(alignof(T) <= kAlignment);
        if (capacity > 0)
            array.UseStorage(Allocate(sizeof(T) * size_t(capacity)), capacity);
    }

    // Makes room for one more element of a full list of a tree being read, by the step of the list's
    // growth mode; in this storage while the list is short (a long one goes to the heap, where the
    // storage it leaves behind is given back).
    template <typename T, typename TElement>
    void GrowList(tArray<T, TElement>& list)
    {
        if (list.GetCount() < list.GetCapacity())
            return;
        const int32_t capacity = list.GetCapacity() + list.GetGrowBy();
        if (capacity > kMaxListInStorage)
        {
            list.Reserve(capacity);
            return;
        }
        tArray<T, TElement> moved(std::move(list));
        ProvideStorage(list, capacity);
        for (T& element : moved)
            list.Add(std::move(element));
    }

    // The children of the sections being read, in file order, until each section's block ends: then
    // they move to a list of exactly their number (see cInfSection::Parse), so that a tree read from
    // text lies as compactly as one read from the binary form.
    std::vector<cInfSection*> PendingSections;
    std::vector<cInfEntry*> PendingEntries;

    // Moves the pending nodes from base on to the end of the list.
    template <typename T>
    void TakePending(std::vector<T*>& pending, size_t base, tArray<T*>& list)
    {
        const int32_t count = int32_t(pending.size() - base);
        if (count > 0)
        {
            if (list.IsEmpty())
                ProvideStorage(list, count);
            else
                list.Reserve(list.GetCount() + count);
            for (size_t i = base; i < pending.size(); ++i)
                list.Add(pending[i]);
        }
        pending.resize(base);
    }

private:
    static constexpr int32_t kMaxListInStorage = 256;
    static constexpr size_t kMaxBlockBytes = size_t(2) << 20;
    static constexpr size_t kAlignment = 16;

    struct cBlock
    {
        cBlock* Previous;
        size_t Bytes; // the whole block, header included
    };
    // Blocks of the standard sizes go back to a store shared by all documents, so that the next
    // document reuses memory that is already mapped instead of asking the system again (that costs
    // more than reading the tree). The store keeps at most kMaxCachedBytes.
    static constexpr size_t kMaxCachedBytes = size_t(32) << 20;
    static cBlock* TakeCachedBlock(size_t bytes);
    static bool CacheBlock(cBlock* block);

    cBlock* Last = nullptr;
    size_t BlockBytes = size_t(16) << 10;
    char* Next = nullptr;
    char* End = nullptr;
};

// Makes and deletes the nodes of a tree: in the document's node storage while it reads (the file may be
// null), else on the heap.
cInfSection* NewInfSection(cInfFile* file, const cString& name);
cInfEntry* NewInfEntry(cInfFile* file, const cString& key);
void DeleteInfNode(cInfSection* section);
void DeleteInfNode(cInfEntry* entry);

// One document: its root section, the token stream of a text document, the string table of the
// binary form.
class cInfFile
{
public:
    // An empty document named "", to build a tree in memory and write it.
    cInfFile();
    // Reads the named file in either form. Without streaming the whole tree is read here; with it the
    // reader walks the top-level sections with GetRoot().GetNextSection(). Throws cFileException* when
    // the file or an include cannot be opened, or a binary file is damaged (after writing the text to
    // the debugger output).
    cInfFile(const cString& name, bool streaming = false);
    // The same over a file's content already in memory; the name serves reports and includes.
    cInfFile(const cString& name, const cString& content, bool streaming = false);
    // A literal as content would otherwise turn into the streaming flag.
    cInfFile(const cString& name, const char* content, bool streaming = false) = delete;
    virtual ~cInfFile();
    cInfFile(const cInfFile&) = delete;
    cInfFile& operator=(const cInfFile&) = delete;

    cInfSection& GetRoot() { return Root; }
    const cInfSection& GetRoot() const { return Root; }
    const cString& GetName() const { return Name; }

    // The text form, with carriage return and line feed and one tab per level. Throws cFileException*
    // for a name, key or text that would not read back (see cInfSection::Write).
    cString WriteText() const;
    // Throws cFileException* when the file cannot be written, or as WriteText before touching the file.
    void WriteFile(const cString& path) const;
    void WriteFile() const { WriteFile(Name); }

    // The binary form. Throws cFileException* (before touching the file) when the tree holds more
    // distinct strings or an entry more values than the form can number.
    cString WriteBinary();
    void WriteBinaryFile(const cString& path);
    // Replaces the tree by the one of a binary file; throws cFileException* for a damaged file, leaving
    // the tree empty. The whole file is checked here; the sections are made when first visited (see
    // cInfSection::Sections), over the content, which the document keeps (shared, not copied).
    void ReadBinary(cFile& file);
    void ReadBinary(const cString& content);

    // The number of a text in the string table; appended when new. Exact comparison. After a binary
    // read the table (Strings) and its index are made on the first call.
    int32_t GetStringIndex(const cString& text);

    cInfTokenStream* GetTokens() const { return Tokens.get(); }
    // The checked bytes of a document read from the binary form, else null (see InfView.h).
    cInfBinaryImage* GetBinaryImage() const { return Image.get(); }
    // The node storage while the constructor reads the whole tree, else null: nodes added later (and
    // those of a streaming document, which come and go) live on the heap.
    cInfNodeArena* GetReadingArena() const { return ReadingArena; }

    static constexpr uint32_t kBinaryMagic = 0xFFFFA5ADu;
    // Sections nest at most this deep in either form; deeper blocks are skipped with a report.
    static constexpr int32_t kMaxSectionDepth = 256;
    // Values one entry of a text file may hold; the rest of a longer list is dropped with a report.
    // Far above any list of game data, low enough that a runaway macro cannot build a huge entry.
    static constexpr int32_t kMaxEntryValues = 65536;

private:
    // Declared before Root: the nodes' storage outlives the tree.
    std::unique_ptr<cInfNodeArena> Nodes;
    cInfNodeArena* ReadingArena = nullptr;
    // The checked bytes of a document read from the binary form, which its sections are made from.
    std::unique_ptr<cInfBinaryImage> Image;
    friend class cInfSection;
    // Makes what the section still waits for: its entries, its child sections, or both.
    void FillSection(cInfSection& section, bool entries, bool sections);

public:
    cInfSection Root{this};
    cString Name;
    // The string table of the last binary form written, or of the one read once GetStringIndex was
    // called.
    tArray<cString> Strings;
    tStringHashMap<int32_t> StringIndex{251};

private:
    // False while StringIndex does not yet hold every string of Strings.
    bool StringIndexBuilt = true;

    void Load(const cString& content, bool streaming);
    cString BuildBinary(const cString& target);

    std::unique_ptr<cInfTokenStream> Tokens;
};

// Truncation toward zero as the x86 conversion does it: INT32_MIN for what no 32-bit integer holds.
inline int32_t TruncateToInt32(float number)
{
    if (!(number >= -2147483648.0f && number < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(number);
}

// String operations shared by the format code.
cString ToUpper(const cString& s);
cString ToLower(const cString& s);
// Without leading and trailing bytes of unsigned value 32 or less.
cString TrimBlanks(const cString& s);
// True when s is longer than prefix and begins with it.
bool HasProperPrefix(const cString& s, const cString& prefix);
// Without trailing '0's and then a trailing '.'; "000" gives "".
cString StripTrailingZeros(const cString& s);
// The next field of s after pos, split at the characters of delimiters; pos becomes -1 at the end.
cString GetNextField(const cString& s, const cString& delimiters, int32_t& pos);
