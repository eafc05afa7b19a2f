#include "Libs/Objects/InfBinary.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfLexer.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"

namespace
{
// String numbers are 16 bits wide, value counts 8 bits.
constexpr int32_t kMaxStrings = 65536;
constexpr int32_t kMaxValues = 255;
// Smallest records: an entry is a key and a count byte, a section a name and two counts.
constexpr uint64_t kMinEntryBytes = 3;
constexpr uint64_t kMinSectionBytes = 10;
constexpr size_t kHeaderBytes = 8;

// Why a binary file was refused; turned into the file exception at the top.
struct cDamage
{
    cString What;
};

[[noreturn]] void Damaged(const cString& what, size_t offset)
{
    throw cDamage{what + " at offset " + cString::InitFromInt(int32_t(offset))};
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

    // The value at p of an entry far from the end; its string number, if any, joins the highest.
    static const unsigned char* Value(const unsigned char* p, uint32_t& highest)
    {
        if (*p != 0)
            return p + 5;
        const uint32_t number = Platform::LoadU16(p + 1);
        highest = number > highest ? number : highest;
        return p + 3;
    }

    void CheckedEntries(const unsigned char* p, uint32_t entries) const
    {
        for (uint32_t i = 0; i < entries; ++i)
            p = CheckedEntry(p);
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
            Damaged(cString("String number ") + cString::InitFromInt(int32_t(number)) + " beyond the table of " +
                        cString::InitFromInt(int32_t(Strings)) + " strings",
                    Offset(p));
        return p + 2;
    }

    const unsigned char* const Data;
    const unsigned char* const End;
    const uint32_t Strings;
    cInfBinaryImage::cRecordList& Records;
};

// The number of zero bytes in the range; counted in 32-bit lanes, which the compiler turns into wide
// vector code.
size_t CountZeros(const unsigned char* data, size_t size)
{
    size_t zeros = 0;
    constexpr size_t kChunk = size_t(1) << 20;
    for (size_t begin = 0; begin < size; begin += kChunk)
    {
        const size_t end = size - begin < kChunk ? size : begin + kChunk;
        uint32_t chunk = 0;
        for (size_t i = begin; i < end; ++i)
            chunk += data[i] == 0 ? 1u : 0u;
        zeros += chunk;
    }
    return zeros;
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
    cBinaryWriting(*this, target).Section(out, Root);
    const size_t tableOffset = out.GetSize();
    if (tableOffset > UINT32_MAX)
        throw new cFileException(target, "The tree is too large for the binary form");
    out.U32(uint32_t(Strings.GetCount()));
    for (const cString& text : Strings)
        WriteString(out, text);
    out.PatchU32(4, uint32_t(tableOffset));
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

void cInfFile::FillSection(cInfSection& section)
{
    const int32_t record = section.PendingRecord;
    section.PendingRecord = -1;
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
    Image->Fill(section, record, *this);
}

void cInfSection::FillFromBinary() const
{
    // Filling does not change what the section holds, only when its nodes are made.
    auto* const self = const_cast<cInfSection*>(this);
    if (File != nullptr)
        File->FillSection(*self);
    else
        self->PendingRecord = -1;
}

int32_t cInfSection::GetPendingCount(int32_t field) const
{
    return File != nullptr && File->Image ? File->Image->GetCount(PendingRecord, field) : 0;
}

// --- Binary image ---

cInfBinaryImage::cInfBinaryImage(const cString& content, const cString& name)
    : Content(content), Data(reinterpret_cast<const unsigned char*>(Content.GetText()))
{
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
        // Every string has its zero when the table holds as many zeros as strings; only a damaged
        // table is walked string by string, to say where.
        const size_t strings = table.GetPosition();
        if (CountZeros(Data + strings, size - strings) < StringCount)
        {
            for (uint32_t i = 0; i < StringCount; ++i)
            {
                cString text;
                if (!table.ZeroTerminated(text))
                    Damaged("String without its terminating zero", table.GetPosition());
            }
        }
        cBinaryCheck(Data, TableOffset, StringCount, Records).Tree(Data + kHeaderBytes);
    }
    catch (cDamage& damage)
    {
        throw new cFileException(name, cString("Damaged binary inf file: ") + damage.What);
    }
}

void cInfBinaryImage::MakeStringOffsets()
{
    StringOffsets.resize(size_t(StringCount) + 1);
    Texts.resize(StringCount);
    const unsigned char* p = Data + TableOffset + 4;
    const unsigned char* const end = Data + Content.GetLength();
    for (uint32_t i = 0; i < StringCount; ++i)
    {
        StringOffsets[i] = uint32_t(p - Data);
        p = static_cast<const unsigned char*>(std::memchr(p, 0, size_t(end - p))) + 1;
    }
    StringOffsets[StringCount] = uint32_t(p - Data);
}

const cString& cInfBinaryImage::Text(uint32_t number)
{
    if (StringOffsets.empty())
        MakeStringOffsets();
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

void cInfBinaryImage::Fill(cInfSection& section, int32_t record, cInfFile& file)
{
    // Every field was checked when the document was read.
    cInfNodeArena* const arena = file.GetReadingArena();
    const unsigned char* p = Data + Records[size_t(record)].Offset;
    const int32_t entries = int32_t(Platform::LoadU32(p));
    const int32_t sections = int32_t(Platform::LoadU32(p + 4));
    p += 8;
    Reserve(section.Entries, section.Entries.GetCount() + entries, arena);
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
        const cRecord& at = Records[child];
        cInfSection* const made = section.AddSection(Text(Platform::LoadU16(Data + at.Offset - 2)), &file);
        made->PendingRecord = int32_t(child);
        child = at.Next;
    }
}
