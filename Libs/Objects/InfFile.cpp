/*
 * Builds a document's tree of sections and entries from text or binary content, and looks up,
 * extends and frees that tree. Loading picks the form from the first four bytes; a text tree is
 * then parsed, at once or section by section, while a binary one goes to ReadBinary. Nodes made
 * while a whole tree is read come from the document's arena, later ones from the heap, and each
 * node carries a flag that decides how it dies. Public section methods call Fill before they touch
 * the lists, since a binary section may still be waiting for them. Arena blocks outlive their
 * document in a store shared under a lock.
 */
#include "Libs/Objects/InfFile.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "Libs/Objects/InfBinary.h"
#include "Libs/Objects/InfLexer.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/System/LittleEndian.h"
#include "Platform/System/Mutex.h"

namespace
{
bool IsBinaryForm(const cString& content)
{
    // The length test comes first, so content shorter than the four-byte magic word is taken as
    // text and not read past its end.
    return content.GetLength() >= 4 && Platform::LoadU32(content.GetText()) == cInfFile::kBinaryMagic;
}
} // namespace

namespace
{
template <typename TNode, typename... TArguments>
TNode* NewNode(cInfFile* file, TArguments&&... arguments)
{
    cInfNodeArena* const arena = file != nullptr ? file->GetReadingArena() : nullptr;
    if (arena == nullptr)
        return new TNode(std::forward<TArguments>(arguments)...);
    // The arena gives raw memory, so the node is constructed in place. InArena must be set
    // afterwards: DeleteNode would otherwise hand memory from the middle of a block to the heap.
    TNode* const node = new (arena->Allocate(sizeof(TNode))) TNode(std::forward<TArguments>(arguments)...);
    node->InArena = true;
    return node;
}

template <typename TNode>
void DeleteNode(TNode* node)
{
    if (node == nullptr)
        return;
    // An arena node gets only its destructor call, which frees what it holds elsewhere, such as
    // heap lists and child nodes. Its own bytes stay taken until the arena dies.
    if (node->InArena)
        node->~TNode();
    else
        delete node;
}

// Deletes the nodes of a list; the next few are fetched ahead, since a big tree is no longer in the
// cache by the time it dies.
template <typename TNode>
void DeleteNodes(tArray<TNode*>& nodes)
{
    constexpr int32_t kAhead = 4;
    TNode* const* const data = nodes.GetData();
    const int32_t count = nodes.GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        if (i + kAhead < count)
            __builtin_prefetch(data[i + kAhead]);
        DeleteNode(data[i]);
    }
    nodes.SetCount(0);
}
} // namespace

// --- cInfEntry ---

const cInfValue& cInfEntry::GetValue(int32_t i) const
{
    // One shared empty value serves a negative index, an index past the end and an entry without
    // values, so the returned reference is valid in those cases too.
    static const cInfValue kNoValue;
    if (i == 0 && HasValue)
        return First;
    if (i >= 1 && More.IsValidIndex(i - 1))
        return More[i - 1];
    return kNoValue;
}

int32_t cInfEntry::GetValueAsInt(int32_t i) const
{
    return TruncateToInt32(GetNumber(i));
}

void cInfEntry::AddValue(const cString& text)
{
    // The first value lives inside the entry and later ones go to More, so value i is More[i - 1].
    // After three calls First holds value 0 and More holds two elements.
    cInfValue& value = HasValue ? *More.Add(cInfValue{}) : First;
    value.Text = text;
    value.IsNumber = 0;
    HasValue = true;
}

void cInfEntry::AddValue(float number)
{
    cInfValue& value = HasValue ? *More.Add(cInfValue{}) : First;
    value.Number = number;
    value.IsNumber = 1;
    HasValue = true;
}

// --- cInfSection ---

cInfSection::~cInfSection() { Clear(); }

void cInfSection::Clear()
{
    // Without this a later Fill would make the lists again from the binary record after they were
    // cleared.
    PendingRecord = -1;
    SectionsMade = false;
    // An index that was never built is empty.
    Indices.reset();
    // The indices hold plain pointers to these nodes, which is why they are dropped first. The two
    // built flags keep their state: an empty index matches an empty list, and later additions go
    // on inserting into it.
    DeleteNodes(Sections);
    DeleteNodes(Entries);
}

cInfSection* cInfSection::AddSection(const cString& name, cInfFile* file)
{
    // Filling first puts the sections of a pending binary record in the list before the new child,
    // which thus comes last.
    Fill();
    cString trimmed(name);
    trimmed.Trim();
    cInfSection* const child = NewInfSection(file, trimmed);
    Sections.Add(child);
    // An index that is not built yet needs no insert, because the first lookup takes in the whole
    // list. One already built would miss the child without it.
    if (SectionIndexBuilt)
        GetSectionIndex().Insert(ToUpper(child->Name), child);
    return child;
}

cInfEntry* cInfSection::AddEntry(const cString& key)
{
    Fill();
    cInfEntry* const entry = NewInfEntry(File, key);
    Entries.Add(entry);
    if (EntryIndexBuilt)
        GetEntryIndex().Insert(ToUpper(key), entry);
    return entry;
}

cInfSection* cInfSection::FindSection(const cString& name)
{
    Fill();
    if (!SectionIndexBuilt)
    {
        // The children are entered in list order under their upper-cased names; from then on each
        // method that adds a child must keep the index up to date.
        for (cInfSection* child : Sections)
            GetSectionIndex().Insert(ToUpper(child->Name), child);
        SectionIndexBuilt = true;
    }
    return GetSectionIndex().Find(ToUpper(name));
}

cInfEntry* cInfSection::FindEntry(const cString& key)
{
    Fill();
    if (!EntryIndexBuilt)
    {
        for (cInfEntry* entry : Entries)
            GetEntryIndex().Insert(ToUpper(entry->Name), entry);
        EntryIndexBuilt = true;
    }
    return GetEntryIndex().Find(ToUpper(key));
}

cInfSection* cInfSection::GetNextSection()
{
    Fill();
    if (!Streaming)
    {
        // Cursor starts at -1, so the first call gives child 0. It still advances past the last
        // child, and a repeated call keeps returning null.
        ++Cursor;
        return Sections.IsValidIndex(Cursor) ? Sections[Cursor] : nullptr;
    }
    // Only one top-level section is in memory at a time; entries accumulate.
    if (Indices)
        Indices->Sections.Clear();
    // The index was emptied before this loop, so no lookup can reach a deleted section. A caller
    // must not keep a pointer to the previous section across this call.
    for (cInfSection* section : Sections)
        DeleteInfNode(section);
    Sections.SetCount(0);
    Parse();
    return Sections.IsEmpty() ? nullptr : Sections[0];
}

cInfSection* cInfSection::AppendParsedSection(const cString& name)
{
    cInfSection* const child = NewInfSection(File, name);
    child->Parent = this;
    // An arena child waits in the arena's pending list until its parent's block ends and the final
    // count is known. A heap child, as in a streaming document, joins the list at once.
    if (child->InArena)
        File->GetReadingArena()->PendingSections.push_back(child);
    else
        Sections.Add(child);
    if (SectionIndexBuilt)
        GetSectionIndex().Insert(ToUpper(name), child);
    return child;
}

void cInfSection::AppendParsedEntry(cInfEntry* entry)
{
    if (entry->InArena)
        File->GetReadingArena()->PendingEntries.push_back(entry);
    else
        Entries.Add(entry);
    if (EntryIndexBuilt)
        GetEntryIndex().Insert(ToUpper(entry->Name), entry);
}

int32_t cInfSection::GetDepth() const
{
    // The root has depth 0 and its parsed children depth 1. A section from AddSection has no
    // parent link and also counts as 0.
    int32_t depth = 0;
    for (const cInfSection* section = Parent; section != nullptr; section = section->Parent)
        ++depth;
    return depth;
}

// --- Node storage ---

namespace
{
// The store of free blocks: one list per standard size (the first block size doubled up to the
// largest), and the bytes it holds.
struct cBlockStore
{
    Platform::Mutex Lock;
    void* Lists[16] = {};
    size_t Bytes = 0;
};

cBlockStore& GetBlockStore()
{
    // Never destroyed: documents may die during the program's own end.
    static cBlockStore* store = new cBlockStore;
    return *store;
}

constexpr size_t kFirstBlockBytes = size_t(16) << 10;
#if defined(QV_POOL_PASSTHROUGH)
// Under the sanitizers every block goes back to the heap, so that they see a dead tree as freed.
constexpr bool kKeepFreeBlocks = false;
#else
constexpr bool kKeepFreeBlocks = true;
#endif

// The list of a standard block size, or -1.
int32_t BlockSizeClass(size_t room)
{
    // Only exact sizes match: 16 KiB is class 0, 32 KiB class 1, and the arena's largest regular
    // block of 2 MiB class 7. A block made for one oversized request usually gives -1 and bypasses
    // the store.
    int32_t index = 0;
    for (size_t size = kFirstBlockBytes; index < 16; size *= 2, ++index)
    {
        if (size == room)
            return index;
    }
    return -1;
}
} // namespace

cInfNodeArena::cBlock* cInfNodeArena::TakeCachedBlock(size_t room)
{
    const int32_t index = BlockSizeClass(room);
    if (index < 0)
        return nullptr;
    cBlockStore& store = GetBlockStore();
    Platform::MutexLock lock(store.Lock);
    // Blocks in one list all have the same size, so the head always fits. Its Bytes field stays
    // valid from its first use, while Previous still links the store's list until Allocate
    // overwrites it.
    auto* block = static_cast<cBlock*>(store.Lists[index]);
    if (block != nullptr)
    {
        store.Lists[index] = block->Previous;
        store.Bytes -= block->Bytes;
    }
    return block;
}

bool cInfNodeArena::CacheBlock(cBlock* block)
{
    constexpr size_t kHeader = (sizeof(cBlock) + kAlignment - 1) / kAlignment * kAlignment;
    // Bytes includes the header, but classes go by usable room, so the header is taken off again
    // before the lookup.
    const int32_t index = BlockSizeClass(block->Bytes - kHeader);
    if (!kKeepFreeBlocks || index < 0)
        return false;
    cBlockStore& store = GetBlockStore();
    Platform::MutexLock lock(store.Lock);
    // The limit covers all lists together and counts headers; a block that would exceed it is
    // refused, and the caller then frees it.
    if (store.Bytes + block->Bytes > kMaxCachedBytes)
        return false;
    block->Previous = static_cast<cBlock*>(store.Lists[index]);
    store.Lists[index] = block;
    store.Bytes += block->Bytes;
    return true;
}

cInfNodeArena::~cInfNodeArena()
{
    while (Last != nullptr)
    {
        // The link is read before the block is given away, because CacheBlock reuses Previous for
        // the store's list and another thread may take the block at once.
        cBlock* const previous = Last->Previous;
        if (!CacheBlock(Last))
            std::free(Last);
        Last = previous;
    }
}

void* cInfNodeArena::Allocate(size_t size)
{
    // Rounding up keeps each node 16-byte aligned: a request for 40 bytes takes 48, and the next
    // node starts on a boundary again.
    size = (size + kAlignment - 1) / kAlignment * kAlignment;
    // Next and End are both null in a new arena, so the first request comes here too. What is left
    // of the old block is not used again.
    if (size > size_t(End - Next))
    {
        constexpr size_t kHeader = (sizeof(cBlock) + kAlignment - 1) / kAlignment * kAlignment;
        // Blocks double up to a limit: a big tree takes few of them, a small one little memory.
        const size_t room = size > BlockBytes ? size : BlockBytes;
        const size_t bytes = kHeader + room;
        // The size doubles after room was chosen, so the first block has 16 KiB of room, the
        // second 32 KiB, and so on up to 2 MiB.
        if (BlockBytes < kMaxBlockBytes)
            BlockBytes *= 2;
        cBlock* block = TakeCachedBlock(room);
        if (block == nullptr)
        {
            // aligned_alloc wants a size that is a multiple of the alignment; header and room are
            // both multiples of 16, so their sum is too.
            block = static_cast<cBlock*>(std::aligned_alloc(kAlignment, bytes));
            if (block == nullptr)
                throw std::bad_alloc();
            block->Bytes = bytes;
        }
        block->Previous = Last;
        Last = block;
        Next = reinterpret_cast<char*>(block) + kHeader;
        End = reinterpret_cast<char*>(block) + bytes;
    }
    void* const node = Next;
    Next += size;
    return node;
}

cInfSection* NewInfSection(cInfFile* file, const cString& name) { return NewNode<cInfSection>(file, file, name); }
cInfEntry* NewInfEntry(cInfFile* file, const cString& key) { return NewNode<cInfEntry>(file, key); }
void DeleteInfNode(cInfSection* section) { DeleteNode(section); }
void DeleteInfNode(cInfEntry* entry) { DeleteNode(entry); }

// --- cInfFile ---

cInfFile::cInfFile() = default;

cInfFile::cInfFile(const cString& name, bool streaming) : Name(name)
{
    try
    {
        cFile file(name, 1);
        const cString content = cInfTokenStream::ReadContent(file);
        file.Close();
        Load(content, streaming);
    }
    catch (cFileException* exception)
    {
        Platform::DebugOutput(exception->GetText().GetText());
        throw;
    }
}

cInfFile::cInfFile(const cString& name, const cString& content, bool streaming) : Name(name)
{
    try
    {
        Load(content, streaming);
    }
    catch (cFileException* exception)
    {
        Platform::DebugOutput(exception->GetText().GetText());
        throw;
    }
}

cInfFile::~cInfFile() = default;

void cInfFile::Load(const cString& content, bool streaming)
{
    // The form is decided before anything else because a binary document ignores the streaming
    // flag: its root keeps Streaming false and is walked through its lists.
    const bool binary = IsBinaryForm(content);
    // A streaming document frees each section before it reads the next: its nodes stay on the heap.
    if (binary || !streaming)
    {
        Nodes = std::make_unique<cInfNodeArena>();
        ReadingArena = Nodes.get();
    }
    // The guard ends arena use on every way out, exceptions included. Only the pointer for new
    // nodes is cleared; the arena itself stays with the document, since the tree lives in it.
    struct cEndOfReading
    {
        cInfNodeArena*& Arena;
        ~cEndOfReading() { Arena = nullptr; }
    } endOfReading{ReadingArena};
    if (binary)
    {
        ReadBinary(content);
        return;
    }
    Tokens = std::make_unique<cInfTokenStream>(Name, content);
    // The flag must be set before the first GetNextSection. For a streaming document nothing is
    // parsed here, and each such call reads the next part from Tokens.
    Root.Streaming = streaming;
    if (!streaming)
    {
        Root.Parse();
        Tokens->ForgetTexts();
    }
}

// --- String operations ---

cString ToUpper(const cString& s)
{
    cString result(s);
    result.MakeUpper();
    return result;
}

cString ToLower(const cString& s)
{
    cString result(s);
    result.MakeLower();
    return result;
}

cString TrimBlanks(const cString& s)
{
    // Bytes are compared as unsigned, so those of 128 and above count as text and not as negative
    // values below 32.
    const auto* text = reinterpret_cast<const unsigned char*>(s.GetText());
    int32_t first = 0;
    int32_t last = s.GetLength();
    while (first < last && text[first] <= 32)
        ++first;
    // The bound at first stops this loop on a text of blanks only, which then gives an empty
    // string.
    while (last > first && text[last - 1] <= 32)
        --last;
    return s.Mid(first, last - first);
}

bool HasProperPrefix(const cString& s, const cString& prefix)
{
    // The strict length test makes equal strings fail and keeps the comparison inside s.
    return s.GetLength() > prefix.GetLength() &&
           std::memcmp(s.GetText(), prefix.GetText(), size_t(prefix.GetLength())) == 0;
}

cString StripTrailingZeros(const cString& s)
{
    int32_t length = s.GetLength();
    // "1.500" becomes "1.5" and "2.000" becomes "2". Zeros go even without a point before them, so
    // "100" becomes "1".
    while (length > 0 && s[length - 1] == '0')
        --length;
    if (length > 0 && s[length - 1] == '.')
        --length;
    return s.Left(length);
}

cString GetNextField(const cString& s, const cString& delimiters, int32_t& pos)
{
    if (delimiters.IsEmpty())
        return s;
    const char delimiter = delimiters[0];
    const int32_t length = s.GetLength();
    int32_t begin = pos < 0 ? 0 : pos;
    // Runs of the delimiter count as one, so no empty field comes out of the middle. With ',' and
    // pos 0, "a,,b" gives "a" and pos 2, then "b" and pos 5, then an empty string and pos -1.
    while (begin < length && s[begin] == delimiter)
        ++begin;
    if (begin >= length)
    {
        // A caller's loop must stop at -1, because a negative position passed in starts again at
        // the beginning.
        pos = -1;
        return cString();
    }
    int32_t end = begin;
    while (end < length && s[end] != delimiter)
        ++end;
    pos = end + 1;
    return s.Mid(begin, end - begin);
}

int32_t cInfSection::GetLine() const
{
    // A document loaded from the binary form has no token stream, and a section added in memory
    // keeps Offset -1; both give 0.
    const cInfTokenStream* tokens = File != nullptr ? File->GetTokens() : nullptr;
    return tokens != nullptr && Offset >= 0 ? tokens->LineAt(Offset) : 0;
}
