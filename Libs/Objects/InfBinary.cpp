#include "Libs/Objects/InfBinary.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfLexer.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/TargetClones.h"
#include "Platform/System/DebugOutput.h"

namespace
{
// String numbers are 16 bits wide, value counts 8 bits.
constexpr int32_t kMaxStrings = 65536;
constexpr int32_t kMaxValues = 255;
// Smallest records: an entry is a key and a count byte, a section a name and two counts.
constexpr uint64_t kMinEntryBytes = 3;
constexpr uint64_t kMinSectionBytes = 10;
constexpr size_t kHeaderBytes = 8;
// The section index behind the string table: per section record in file order its offset and the
// number of the record after its sub-tree, then a footer of the index offset, the record count, the
// u64 checksum of every byte in front of it and the tag "INDX".
constexpr uint32_t kIndexTag = 0x58444E49u;
constexpr size_t kFooterBytes = 20;
// Smaller trees are checked whole as quickly as their index would be: they are written without one.
constexpr size_t kIndexedRecordBytes = 4096;

// Why a binary file was refused; turned into the file exception at the top.
struct cDamage
{
    cString What;
};

[[noreturn]] void Damaged(const cString& what, size_t offset)
{
    throw cDamage{what + " at offset " + cString::InitFromInt(int32_t(offset))};
}

[[noreturn]] void BeyondTable(uint32_t number, uint32_t strings, size_t offset)
{
    Damaged(cString("String number ") + cString::InitFromInt(int32_t(number)) + " beyond the table of " +
                cString::InitFromInt(int32_t(strings)) + " strings",
            offset);
}

void WriteString(cInfBinaryWriter& out, const cString& text)
{
    // A zero byte ends a stored string; what follows it could not be read back as part of it.
    const void* zero = std::memchr(text.GetText(), 0, size_t(text.GetLength()));
    const size_t length = zero ? size_t(static_cast<const char*>(zero) - text.GetText()) : size_t(text.GetLength());
    out.Chars(text.GetText(), length);
    out.U8(0);
}

class cBinaryWriting
{
public:
    cBinaryWriting(cInfFile& file, const cString& target) : File(file), Target(target) {}

    void Section(cInfBinaryWriter& out, const cInfSection& section)
    {
        section.Fill();
        const size_t record = Offsets.size();
        Offsets.push_back({uint32_t(out.GetSize()), 0});
        out.U32(uint32_t(section.GetEntryCount()));
        out.U32(uint32_t(section.GetSectionCount()));
        for (const cInfEntry* entry : section.Entries)
        {
            out.U16(Number(entry->Name));
            const int32_t count = entry->GetValueCount();
            if (count > kMaxValues)
                Refuse(cString("Entry ") + entry->Name + " has " + cString::InitFromInt(count) +
                       " values; the binary form holds at most " + cString::InitFromInt(kMaxValues));
            out.U8(uint8_t(count));
            for (int32_t i = 0; i < count; ++i)
            {
                const cInfValue& value = entry->GetValue(i);
                out.U8(value.IsNumber ? 1 : 0);
                if (value.IsNumber)
                    out.F32(value.Number);
                else
                    out.U16(Number(value.Text));
            }
        }
        for (const cInfSection* child : section.Sections)
        {
            out.U16(Number(child->Name));
            Section(out, *child);
        }
        Offsets[record].Next = uint32_t(Offsets.size());
    }

private:
    uint16_t Number(const cString& text)
    {
        const int32_t number = File.GetStringIndex(text);
        if (number >= kMaxStrings)
            Refuse(cString("The tree holds more than ") + cString::InitFromInt(kMaxStrings) +
                   " distinct strings, more than the binary form can number");
        return uint16_t(number);
    }

    [[noreturn]] void Refuse(const cString& detail) { throw new cFileException(Target, detail); }

    cInfFile& File;
    const cString& Target;

public:
    // Where each section record began, in file order, and the number of the record after its sub-tree.
    std::vector<cInfBinaryImage::cRecord> Offsets;
};

// Walks every section record once, checking every count, string number and nesting depth against
// what the file holds, and notes where each record lies. The open sections wait on a stack of their
// own, not the call stack, and a section's string numbers are tested together.
class cBinaryCheck
{
public:
    cBinaryCheck(const unsigned char* data, size_t end, uint32_t strings, cInfBinaryImage::cRecordList& records)
        : Data(data), End(data + end), Strings(strings), Records(records)
    {
    }

    // The whole tree from the root's record at p.
    void Tree(const unsigned char* p)
    {
        struct cOpen
        {
            uint32_t SectionsLeft;
            uint32_t Record;
        };
        cOpen open[cInfFile::kMaxSectionDepth + 1];
        int32_t depth = 0;
        p = Section(p, open[0].SectionsLeft, open[0].Record);
        while (depth >= 0)
        {
            cOpen& top = open[depth];
            if (top.SectionsLeft == 0)
            {
                Records[top.Record].Next = uint32_t(Records.GetCount());
                --depth;
                continue;
            }
            --top.SectionsLeft;
            p = String(p);
            if (depth + 1 > cInfFile::kMaxSectionDepth)
                Damaged(cString("Sections nest deeper than ") + cString::InitFromInt(cInfFile::kMaxSectionDepth),
                        Offset(p));
            ++depth;
            p = Section(p, open[depth].SectionsLeft, open[depth].Record);
        }
    }

    // The entries of one record at p, checked up to the end given at construction; gives where they end.
    const unsigned char* EntriesFrom(const unsigned char* p, uint32_t entries) const { return Entries(p, entries); }

    // True when the entries of one record at p end exactly at the end given at construction, every
    // string number in the table: then EntriesFrom finds nothing either. As many entries as would fit
    // in front of limit (beyond that end, within the data) however long each was are walked without a
    // test per field or a branch per value; false for anything else, which EntriesFrom then walks field
    // by field to say where it fails.
    bool Fill(const unsigned char* p, uint32_t entries, const unsigned char* limit) const
    {
        if (entries > size_t(limit - p) / kMaxEntryBytes)
            return false;
        uint32_t highest = 0;
        for (uint32_t i = 0; i < entries; ++i)
        {
            const uint32_t key = Platform::LoadU16(p);
            highest = key > highest ? key : highest;
            const uint32_t count = p[2];
            p += 3;
            for (uint32_t v = 0; v < count; ++v)
            {
                const bool number = *p != 0;
                const uint32_t text = number ? 0 : Platform::LoadU16(p + 1);
                highest = text > highest ? text : highest;
                p += number ? 5 : 3;
            }
        }
        return p == End && highest < Strings;
    }

private:
    // The longest entry: key, count and 255 numbers.
    static constexpr size_t kMaxEntryBytes = 3 + size_t(kMaxValues) * 5;

    // The counts and entries of the record at p; gives the position of its first child's name.
    const unsigned char* Section(const unsigned char* p, uint32_t& sections, uint32_t& record)
    {
        if (Left(p) < 8)
            Damaged("Section counts cut off", Offset(Left(p) < 4 ? p : p + 4));
        const uint32_t entries = Platform::LoadU32(p);
        sections = Platform::LoadU32(p + 4);
        record = uint32_t(Records.GetCount());
        Records.Add({uint32_t(Offset(p)), 0});
        p += 8;
        if (uint64_t(entries) * kMinEntryBytes + uint64_t(sections) * kMinSectionBytes > Left(p))
            Damaged(cString("Counts of ") + cString::InitFromInt(int32_t(entries & 0x7FFFFFFF)) + " entries and " +
                        cString::InitFromInt(int32_t(sections & 0x7FFFFFFF)) + " sections exceed the bytes left",
                    Offset(p));
        return Entries(p, entries);
    }

    const unsigned char* Entries(const unsigned char* const first, uint32_t entries) const
    {
        // As many entries as would fit in the bytes left however long each was are walked without
        // looking at the end, the rest field by field. The highest string number of the first ones is
        // tested once, before the rest; when it fails they are walked again field by field to say where.
        const unsigned char* p = first;
        uint32_t highest = 0;
        uint32_t i = 0;
        while (i < entries && Left(p) >= kMaxEntryBytes)
        {
            const size_t fit = Left(p) / kMaxEntryBytes;
            const uint32_t stop = entries - i < fit ? entries : i + uint32_t(fit);
            for (; i < stop; ++i)
            {
                const uint32_t key = Platform::LoadU16(p);
                highest = key > highest ? key : highest;
                const uint32_t count = p[2];
                p += 3;
                // Most entries hold one value.
                if (count == 1) [[likely]]
                {
                    p = Value(p, highest);
                    continue;
                }
                for (uint32_t v = 0; v < count; ++v)
                    p = Value(p, highest);
            }
        }
        if (highest >= Strings) [[unlikely]]
            CheckedEntries(first, i);
        for (; i < entries; ++i)
            p = CheckedEntry(p);
        return p;
    }

    void CheckedEntries(const unsigned char* p, uint32_t entries) const
    {
        for (uint32_t i = 0; i < entries; ++i)
            p = CheckedEntry(p);
    }

    // The value at p of an entry far from the end; its string number, if any, joins the highest.
    static const unsigned char* Value(const unsigned char* p, uint32_t& highest)
    {
        if (*p != 0)
            return p + 5;
        const uint32_t number = Platform::LoadU16(p + 1);
        highest = number > highest ? number : highest;
        return p + 3;
    }

    // One entry with every field checked on its own, to say where a damaged one fails.
    const unsigned char* CheckedEntry(const unsigned char* p) const
    {
        p = String(p);
        if (Left(p) < 1)
            Damaged("Value count cut off", Offset(p));
        const uint32_t count = *p++;
        for (uint32_t v = 0; v < count; ++v)
        {
            if (Left(p) < 1)
                Damaged("Value kind cut off", Offset(p));
            if (*p++ != 0)
            {
                if (Left(p) < 4)
                    Damaged("Number cut off", Offset(p));
                p += 4;
            }
            else
                p = String(p);
        }
        return p;
    }

    size_t Left(const unsigned char* p) const { return size_t(End - p); }
    size_t Offset(const unsigned char* p) const { return size_t(p - Data); }

    // A string number at p; gives the position after it.
    const unsigned char* String(const unsigned char* p) const
    {
        if (Left(p) < 2)
            Damaged("String number cut off", Offset(p));
        const uint32_t number = Platform::LoadU16(p);
        if (number >= Strings)
            BeyondTable(number, Strings, Offset(p));
        return p + 2;
    }

    const unsigned char* const Data;
    const unsigned char* const End;
    const uint32_t Strings;
    cInfBinaryImage::cRecordList& Records;
};

// The number of zero bytes in the range: 64 bytes at a time in byte-wide vector lanes, each lane
// emptied into the total before it can overflow.
size_t CountZeros(const unsigned char* data, size_t size)
{
    using tBytes = unsigned char __attribute__((vector_size(16)));
    constexpr size_t kVectors = 4;
    constexpr size_t kBlock = kVectors * sizeof(tBytes);
    constexpr size_t kRounds = 255;
    size_t zeros = 0;
    size_t i = 0;
    while (size - i >= kBlock)
    {
        const size_t blocks = (size - i) / kBlock;
        const size_t rounds = blocks < kRounds ? blocks : kRounds;
        tBytes lanes[kVectors] = {};
        for (size_t round = 0; round < rounds; ++round, i += kBlock)
        {
            for (size_t v = 0; v < kVectors; ++v)
            {
                tBytes bytes;
                std::memcpy(&bytes, data + i + v * sizeof(tBytes), sizeof(bytes));
                // A byte that compares equal gives all ones: taking it away adds one.
                lanes[v] -= (tBytes)(bytes == tBytes{});
            }
        }
        for (const tBytes& lane : lanes)
            for (size_t b = 0; b < sizeof(tBytes); ++b)
                zeros += lane[b];
    }
    for (; i < size; ++i)
        zeros += data[i] == 0 ? 1u : 0u;
    return zeros;
}

// Not zero when a record of the section index lies in front of the one before it or less than a
// section's smallest record behind it, or its sub-tree does not end after it and within the file's
// records. Tested together, without a branch, in vector code: twice as wide where the processor has
// the wider vectors, which are chosen at load.
QV_TARGET_CLONES_AVX2
uint32_t IndexMisfits(const unsigned char* index, uint32_t count)
{
    uint32_t misfits = 0;
    for (uint32_t i = 0; i + 1 < count; ++i)
    {
        const unsigned char* const at = index + size_t(i) * 8;
        const uint32_t offset = Platform::LoadU32(at);
        const uint32_t nextOffset = Platform::LoadU32(at + 8);
        const uint32_t next = Platform::LoadU32(at + 4);
        misfits |= uint32_t(nextOffset < offset) | uint32_t(nextOffset - offset < 10) |
                   uint32_t(next - i - 1 > count - i - 1);
    }
    return misfits;
}

// Bit i set where byte i of the 64 is zero (on a little-endian processor). Compared sixteen bytes at a
// time; each eight compare results, a byte of all ones or none, become eight bits through one product.
uint64_t ZeroMask(const unsigned char* block)
{
    using tBytes = signed char __attribute__((vector_size(16)));
    uint64_t mask = 0;
    for (size_t v = 0; v < 4; ++v)
    {
        tBytes bytes;
        std::memcpy(&bytes, block + v * sizeof(tBytes), sizeof(bytes));
        const tBytes zero = bytes == tBytes{};
        uint64_t halves[2];
        std::memcpy(halves, &zero, sizeof(halves));
        for (size_t h = 0; h < 2; ++h)
            mask |= ((halves[h] & 0x8080808080808080ull) * 0x0002040810204081ull) >> 56 << (v * 16 + h * 8);
    }
    return mask;
}

// A tree made from the binary form keeps its lists in the document's node storage.
template <typename T>
void Reserve(tArray<T>& array, int32_t capacity, cInfNodeArena* arena)
{
    if (array.IsEmpty() && arena != nullptr)
        arena->ProvideStorage(array, capacity);
    else
        array.Reserve(capacity);
}
} // namespace

namespace
{
// The checksum of InfBinaryChecksum; step(end) is called after each 64-byte block with the offset
// of the block's end, for work that waits on memory rather than on the sums and so runs beside them.
template <typename TStep>
uint64_t LaneChecksum(const char* data, size_t size, TStep&& step)
{
    // Eight lanes of running sums and sums of sums, in vectors of two lanes: as quick as the bytes come
    // from memory, and any one damaged word or a moved block changes them. A little-endian processor
    // loads a block's words as they lie; any other turns each word's bytes first.
    using tLanes = uint64_t __attribute__((vector_size(16)));
    constexpr size_t kVectors = 4;
    constexpr size_t kBlock = kVectors * sizeof(tLanes);
    tLanes sums[kVectors] = {};
    tLanes sumsOfSums[kVectors] = {};
    const auto add = [&](const char* block) {
        for (size_t v = 0; v < kVectors; ++v)
        {
            tLanes words;
            if constexpr (std::endian::native == std::endian::little)
                std::memcpy(&words, block + v * sizeof(tLanes), sizeof(words));
            else
                for (size_t lane = 0; lane < 2; ++lane)
                {
                    const char* const at = block + v * sizeof(tLanes) + lane * 8;
                    words[lane] = uint64_t(Platform::LoadU32(at)) | uint64_t(Platform::LoadU32(at + 4)) << 32;
                }
            sums[v] += words;
            sumsOfSums[v] += sums[v];
        }
    };
    size_t i = 0;
    for (; i + 2 * kBlock <= size; i += 2 * kBlock)
    {
        add(data + i);
        add(data + i + kBlock);
        step(i + 2 * kBlock);
    }
    for (; i + kBlock <= size; i += kBlock)
    {
        add(data + i);
        step(i + kBlock);
    }
    char last[kBlock] = {};
    std::memcpy(last, data + i, size - i);
    add(last);
    uint64_t checksum = uint64_t(size);
    for (size_t lane = 0; lane < kVectors * 2; ++lane)
    {
        for (const uint64_t value : {sums[lane / 2][lane % 2], sumsOfSums[lane / 2][lane % 2]})
        {
            checksum = (checksum ^ value) * 0x9E3779B97F4A7C15ull;
            checksum ^= checksum >> 29;
        }
    }
    return checksum;
}
} // namespace

uint64_t InfBinaryChecksum(const char* data, size_t size)
{
    return LaneChecksum(data, size, [](size_t) {});
}

// --- Little-endian helpers ---

void cInfBinaryWriter::PatchU32(size_t offset, uint32_t value)
{
    char field[4];
    Platform::StoreU32(field, value);
    for (size_t i = 0; i < 4 && offset + i < Bytes.size(); ++i)
        Bytes[offset + i] = field[i];
}

bool cInfBinaryReader::ZeroTerminated(cString& value)
{
    const void* zero = std::memchr(Data + Position, 0, GetLeft());
    if (zero == nullptr)
        return false;
    const size_t length = size_t(static_cast<const unsigned char*>(zero) - (Data + Position));
    value = cString(reinterpret_cast<const char*>(Data + Position), int32_t(length));
    Position += length + 1;
    return true;
}

bool cInfBinaryReader::Seek(size_t position)
{
    if (position > Size)
        return false;
    Position = position;
    return true;
}

// --- cInfFile ---

int32_t cInfFile::GetStringIndex(const cString& text)
{
    if (!StringIndexBuilt)
    {
        if (Image && Strings.IsEmpty())
            Image->CopyTable(Strings);
        StringIndex.Clear();
        for (int32_t i = 0; i < Strings.GetCount(); ++i)
            StringIndex.Insert(Strings[i], i + 1);
        StringIndexBuilt = true;
    }
    if (const int32_t numberPlusOne = StringIndex.Find(text))
        return numberPlusOne - 1;
    Strings.Add(text);
    StringIndex.Insert(text, Strings.GetCount());
    return Strings.GetCount() - 1;
}

cString cInfFile::WriteBinary() { return BuildBinary(Name); }

cString cInfFile::BuildBinary(const cString& target)
{
    Strings.SetCount(0);
    StringIndex.Clear();
    StringIndexBuilt = true;
    cInfBinaryWriter out;
    out.U32(kBinaryMagic);
    out.U32(kBinaryMagic); // holds the place of the table offset
    cBinaryWriting writing(*this, target);
    writing.Section(out, Root);
    const size_t tableOffset = out.GetSize();
    if (tableOffset > UINT32_MAX)
        throw new cFileException(target, "The tree is too large for the binary form");
    out.U32(uint32_t(Strings.GetCount()));
    for (const cString& text : Strings)
        WriteString(out, text);
    out.PatchU32(4, uint32_t(tableOffset));
    if (tableOffset - kHeaderBytes >= kIndexedRecordBytes && out.GetSize() < UINT32_MAX - kFooterBytes -
                                                                                   writing.Offsets.size() * 8)
    {
        const uint32_t indexOffset = uint32_t(out.GetSize());
        for (const cInfBinaryImage::cRecord& record : writing.Offsets)
        {
            out.U32(record.Offset);
            out.U32(record.Next);
        }
        out.U32(indexOffset);
        out.U32(uint32_t(writing.Offsets.size()));
        const uint64_t checksum = InfBinaryChecksum(out.GetBytes().data(), out.GetSize());
        out.U32(uint32_t(checksum));
        out.U32(uint32_t(checksum >> 32));
        out.U32(kIndexTag);
    }
    const std::string& bytes = out.GetBytes();
    return cString(bytes.data(), int32_t(bytes.size()));
}

void cInfFile::WriteBinaryFile(const cString& path)
{
    const cString bytes = BuildBinary(path);
    cFile file(path, 2);
    const int32_t written = file.Write(bytes.GetText(), bytes.GetLength());
    if (!file.Close() || written != bytes.GetLength())
        throw new cFileException(path, "Cannot write file");
}

void cInfFile::ReadBinary(cFile& file) { ReadBinary(cInfTokenStream::ReadContent(file)); }

void cInfFile::ReadBinary(const cString& content)
{
    Root.Clear();
    Image.reset();
    Strings.SetCount(0);
    StringIndex.Clear();
    StringIndexBuilt = true;
    Image = std::make_unique<cInfBinaryImage>(content, Name);
    // Only a writer of this document asks for numbers: the table and its index wait for it.
    StringIndexBuilt = Image->GetStringCount() == 0;
    if (!Nodes)
        Nodes = std::make_unique<cInfNodeArena>();
    Root.PendingRecord = 0;
}

void cInfFile::FillSection(cInfSection& section, bool entries, bool sections)
{
    // Nothing pending while the lists are made, which add to them as any writer does.
    const int32_t record = section.PendingRecord;
    section.PendingRecord = -1;
    section.SectionsMade = false;
    if (!Image)
        return;
    // The nodes made from the file's bytes go to the node storage, as those of a whole read do.
    struct cRestore
    {
        cInfNodeArena*& Arena;
        cInfNodeArena* const Before;
        ~cRestore() { Arena = Before; }
    } restore{ReadingArena, ReadingArena};
    ReadingArena = Nodes.get();
    Image->Fill(section, record, *this, entries, sections);
    if (!entries)
    {
        section.PendingRecord = record;
        section.SectionsMade = true;
    }
}

void cInfSection::FillFromBinary() const
{
    // Filling does not change what the section holds, only when its nodes are made.
    auto* const self = const_cast<cInfSection*>(this);
    if (File != nullptr)
        File->FillSection(*self, true, !SectionsMade);
    else
    {
        self->PendingRecord = -1;
        self->SectionsMade = false;
    }
}

void cInfSection::FillSectionsFromBinary() const
{
    auto* const self = const_cast<cInfSection*>(this);
    if (File != nullptr)
        File->FillSection(*self, false, true);
    else
    {
        self->PendingRecord = -1;
        self->SectionsMade = false;
    }
}

int32_t cInfSection::GetPendingCount(int32_t field) const
{
    return File != nullptr && File->Image ? File->Image->GetCount(PendingRecord, field) : 0;
}

// --- Binary image ---

cInfBinaryImage::cInfBinaryImage(const cString& content, const cString& name)
    : Content(content), Name(name), Data(reinterpret_cast<const unsigned char*>(Content.GetText()))
{
    static std::atomic<uint64_t> s_Serials{0};
    Serial = ++s_Serials;
    try
    {
        const size_t size = size_t(Content.GetLength());
        cInfBinaryReader table(Content.GetText(), size);
        uint32_t magic = 0;
        if (!table.U32(magic) || !table.U32(TableOffset))
            Damaged("Header cut off", table.GetPosition());
        if (TableOffset < kHeaderBytes || !table.Seek(TableOffset))
            Damaged(cString("String table offset ") + cString::InitFromInt(int32_t(TableOffset & 0x7FFFFFFF)) +
                        " outside the file",
                    4);
        if (!table.U32(StringCount))
            Damaged("String count cut off", table.GetPosition());
        // Each string takes at least its terminating zero.
        if (StringCount > table.GetLeft())
            Damaged(cString("String count ") + cString::InitFromInt(int32_t(StringCount & 0x7FFFFFFF)) +
                        " exceeds the bytes left",
                    table.GetPosition() - 4);
        const size_t strings = table.GetPosition();
        Indexed = FindIndex(strings);
        // Every string has its zero when the table holds as many zeros as strings; only a damaged
        // table is walked string by string, to say where.
        if (!Indexed && CountZeros(Data + strings, size - strings) < StringCount)
        {
            for (uint32_t i = 0; i < StringCount; ++i)
            {
                cString text;
                if (!table.ZeroTerminated(text))
                    Damaged("String without its terminating zero", table.GetPosition());
            }
        }
        if (!Indexed)
            cBinaryCheck(Data, TableOffset, StringCount, Records).Tree(Data + kHeaderBytes);
    }
    catch (cDamage& damage)
    {
        throw new cFileException(name, cString("Damaged binary inf file: ") + damage.What);
    }
}

bool cInfBinaryImage::FindIndex(size_t strings)
{
    const size_t size = size_t(Content.GetLength());
    if (size < strings + kFooterBytes || Platform::LoadU32(Data + size - 4) != kIndexTag)
        return false;
    const unsigned char* const footer = Data + size - kFooterBytes;
    const uint32_t offset = Platform::LoadU32(footer);
    const uint32_t count = Platform::LoadU32(footer + 4);
    const uint64_t checksum = uint64_t(Platform::LoadU32(footer + 8)) | uint64_t(Platform::LoadU32(footer + 12)) << 32;
    // The strings lie between the table's count and the index, each with its zero. The index is tested
    // before the checksum, so that the checksum's pass can follow the root's children through it.
    if (count == 0 || offset < strings + StringCount || uint64_t(offset) + uint64_t(count) * 8 != size - kFooterBytes ||
        !IndexFits(Data + offset, count))
        return false;
    Index = Data + offset;
    IndexCount = count;
    States = std::make_unique<uint16_t[]>(count);
    // The root's chain of sub-trees, from record 1 to the last record's number (where IndexFits lets every
    // chain end), walked beside the sums: a step waits on a load from the index, which IndexFits just
    // read, and on the child's name in the records, which it reads once the sums have passed it (the
    // name ends at the child's record; nameEnd is SIZE_MAX once the chain has ended). Each child gets
    // its depth; the highest name number tells the root's first use whether one is beyond the table.
    const unsigned char* const data = Data;
    const unsigned char* const index = Index;
    uint16_t* const states = States.get();
    uint32_t child = 1;
    size_t nameEnd = count > 1 ? Platform::LoadU32(index + 8) : SIZE_MAX;
    uint32_t children = 0;
    uint32_t highest = 0;
    const auto follow = [&] {
        const uint32_t name = Platform::LoadU16(data + nameEnd - 2);
        highest = name > highest ? name : highest;
        states[child] = uint16_t(1 << kDepthShift);
        ++children;
        child = Platform::LoadU32(index + size_t(child) * 8 + 4);
        nameEnd = child < count ? Platform::LoadU32(index + size_t(child) * 8) : SIZE_MAX;
    };
    // The strings are counted once the sums have passed them.
    const bool fits = LaneChecksum(Content.GetText(), size - 12,
                                   [&](size_t summed) {
                                       while (nameEnd <= summed)
                                           follow();
                                   }) == checksum &&
                      CountZeros(Data + strings, offset - strings) >= StringCount;
    if (!fits)
    {
        Index = nullptr;
        IndexCount = 0;
        States.reset();
        return false;
    }
    while (nameEnd != SIZE_MAX)
        follow();
    // Only a file with a name beyond the table follows the chain again, to find the first such.
    if (highest >= StringCount) [[unlikely]]
    {
        child = 1;
        for (uint32_t k = 0; k < children; ++k)
        {
            const uint32_t nameOffset = Platform::LoadU32(index + size_t(child) * 8) - 2;
            const uint32_t name = Platform::LoadU16(data + nameOffset);
            if (name >= StringCount)
            {
                RootBadChild = k;
                RootBadName = name;
                RootBadNameOffset = nameOffset;
                break;
            }
            child = Platform::LoadU32(index + size_t(child) * 8 + 4);
        }
    }
    RootChildren = children;
    return true;
}

bool cInfBinaryImage::IndexFits(const unsigned char* index, uint32_t count) const
{
    // What every later read of a record relies on: the records in file order, each one's counts in
    // front of the next one's name and of the table, and each sub-tree ending after its record and
    // within the file's. The rest is checked record by record, on first use (CheckRecord).
    if (Platform::LoadU32(index) != kHeaderBytes || Platform::LoadU32(index + 4) != count)
        return false;
    const bool fits = IndexMisfits(index, count) == 0;
    const unsigned char* const last = index + size_t(count - 1) * 8;
    return fits && uint64_t(Platform::LoadU32(last)) + 8 <= TableOffset && Platform::LoadU32(last + 4) == count;
}

bool cInfBinaryImage::CheckRecord(uint32_t record)
{
    const int32_t depth = States[record] >> kDepthShift;
    States[record] = uint16_t(depth << kDepthShift | kDamaged);
    const uint32_t offset = RecordOffset(record);
    const uint32_t next = RecordNext(record);
    // The entries fill the bytes up to the next record's name; the last record's may end in front of
    // the table.
    const bool last = record + 1 == IndexCount;
    const uint32_t end = last ? TableOffset : RecordOffset(record + 1) - 2;
    try
    {
        // Most records are sound: they are walked once without a test per field, and only one that is
        // not (or the last) field by field.
        const cBinaryCheck check(Data, end, StringCount, Records);
        const unsigned char* const first = Data + offset + 8;
        const uint32_t entries = Platform::LoadU32(Data + offset);
        if (last || !check.Fill(first, entries, Data + TableOffset))
        {
            const unsigned char* const after = check.EntriesFrom(first, entries);
            if (!last && after != Data + end)
                Damaged("Entries end before the next section", size_t(after - Data));
        }
        // The children: the records from the next one on, each after the sub-tree of the one before,
        // together exactly this record's sub-tree.
        const uint32_t sections = Platform::LoadU32(Data + offset + 4);
        if (sections != 0 && depth + 1 > cInfFile::kMaxSectionDepth)
            Damaged(cString("Sections nest deeper than ") + cString::InitFromInt(cInfFile::kMaxSectionDepth), end);
        if (record == 0)
        {
            // The root's children were found and given their depth with the index (FindIndex): the
            // same as following the chain, which ends at the last record for the root, and checks
            // the names of as many children as the root counts.
            if (RootBadChild < (sections < RootChildren ? sections : RootChildren))
                BeyondTable(RootBadName, StringCount, RootBadNameOffset);
            if (sections != RootChildren)
                Damaged("Section index does not match the section counts", offset + 4);
        }
        else
        {
            uint32_t child = record + 1;
            for (uint32_t i = 0; i < sections; ++i)
            {
                if (child >= next || RecordNext(child) > next)
                    Damaged("Section index does not match the section counts", offset + 4);
                const uint32_t name = Platform::LoadU16(Data + RecordOffset(child) - 2);
                if (name >= StringCount)
                    BeyondTable(name, StringCount, RecordOffset(child) - 2);
                States[child] = uint16_t((depth + 1) << kDepthShift);
                child = RecordNext(child);
            }
            if (child != next)
                Damaged("Section index does not match the section counts", offset + 4);
        }
        States[record] = uint16_t(depth << kDepthShift | kSound);
    }
    catch (cDamage& damage)
    {
        // Only a file whose index and checksum were made to fit damaged records gets here, after it was
        // opened: the section reads as empty.
        const cFileException report(Name, cString("Damaged binary inf file: ") + damage.What);
        Platform::DebugOutput(report.GetText().GetText());
    }
    return (States[record] & kStateMask) == kSound;
}

void cInfBinaryImage::MakeStringOffsets()
{
    // The zeros of the table found 64 bytes at a time through a mask of them, which the compiler makes
    // from vector compares: most strings are a few bytes long, shorter than a search call is worth.
    StringOffsets.resize(size_t(StringCount) + 1);
    const unsigned char* const first = Data + TableOffset + 4;
    const size_t size = size_t(Content.GetLength()) - (TableOffset + 4);
    uint32_t* offsets = StringOffsets.data();
    uint32_t* const last = offsets + StringCount;
    *offsets = TableOffset + 4;
    constexpr size_t kBlock = 64;
    size_t at = 0;
    if constexpr (std::endian::native == std::endian::little)
    {
        for (; offsets < last && at + kBlock <= size; at += kBlock)
        {
            const uint64_t zeros = ZeroMask(first + at);
            for (uint64_t left = zeros; left != 0 && offsets < last; left &= left - 1)
                *++offsets = uint32_t(TableOffset + 4 + at + size_t(std::countr_zero(left)) + 1);
        }
    }
    for (; offsets < last && at < size; ++at)
        if (first[at] == 0)
            *++offsets = uint32_t(TableOffset + 4 + at + 1);
}

const cString& cInfBinaryImage::Text(uint32_t number)
{
    if (StringOffsets.empty())
        MakeStringOffsets();
    if (Texts.empty())
        Texts.resize(StringCount);
    cString& text = Texts[number];
    const uint32_t length = StringOffsets[number + 1] - StringOffsets[number] - 1;
    if (length != 0 && text.IsEmpty())
        text = cString(reinterpret_cast<const char*>(Data + StringOffsets[number]), int32_t(length));
    return text;
}

void cInfBinaryImage::CopyTable(tArray<cString>& strings)
{
    strings.Reserve(strings.GetCount() + int32_t(StringCount));
    for (uint32_t i = 0; i < StringCount; ++i)
        strings.Add(Text(i));
}

void cInfBinaryImage::Fill(cInfSection& section, int32_t record, cInfFile& file, bool makeEntries, bool makeSections)
{
    // Every field was checked when the document was read.
    cInfNodeArena* const arena = file.GetReadingArena();
    if (!RecordSound(uint32_t(record)))
        return;
    const unsigned char* p = Data + RecordOffset(uint32_t(record));
    const int32_t entries = makeEntries ? int32_t(Platform::LoadU32(p)) : 0;
    const int32_t sections = makeSections ? int32_t(Platform::LoadU32(p + 4)) : 0;
    p += 8;
    if (makeEntries)
        Reserve(section.Entries, section.Entries.GetCount() + entries, arena);
    if (makeSections)
        Reserve(section.Sections, section.Sections.GetCount() + sections, arena);
    for (int32_t i = 0; i < entries; ++i)
    {
        // A section still to be filled has no index to keep up.
        cInfEntry* const entry = NewInfEntry(section.File, Text(Platform::LoadU16(p)));
        section.Entries.Add(entry);
        const uint32_t count = p[2];
        p += 3;
        // The capacity that AddValue's steps of four give.
        if (count > 1)
            Reserve(entry->More, int32_t(count - 1 + 3) / 4 * 4, arena);
        for (uint32_t v = 0; v < count; ++v)
        {
            if (*p++ != 0)
            {
                entry->AddValue(Platform::LoadF32(p));
                p += 4;
            }
            else
            {
                entry->AddValue(Text(Platform::LoadU16(p)));
                p += 2;
            }
        }
    }
    uint32_t child = uint32_t(record) + 1;
    for (int32_t i = 0; i < sections; ++i)
    {
        cInfSection* const made = section.AddSection(Text(Platform::LoadU16(Data + RecordOffset(child) - 2)), &file);
        made->PendingRecord = int32_t(child);
        child = RecordNext(child);
    }
}
