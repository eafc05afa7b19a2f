#include "Libs/Objects/InfBinary.h"

#include <cstring>
#include <utility>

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

class cBinaryReading
{
public:
    explicit cBinaryReading(cInfFile& file) : File(file), Arena(file.GetReadingArena()) {}

    void Section(cInfBinaryReader& in, cInfSection& section, int32_t depth)
    {
        uint32_t entries = 0;
        uint32_t sections = 0;
        if (!in.U32(entries) || !in.U32(sections))
            Damaged("Section counts cut off", in.GetPosition());
        if (uint64_t(entries) * kMinEntryBytes + uint64_t(sections) * kMinSectionBytes > in.GetLeft())
            Damaged(cString("Counts of ") + cString::InitFromInt(int32_t(entries & 0x7FFFFFFF)) + " entries and " +
                        cString::InitFromInt(int32_t(sections & 0x7FFFFFFF)) + " sections exceed the bytes left",
                    in.GetPosition());
        // The counts fit the bytes left, so storage for them is sized once.
        Reserve(section.Entries, section.Entries.GetCount() + int32_t(entries));
        Reserve(section.Sections, section.Sections.GetCount() + int32_t(sections));
        for (uint32_t i = 0; i < entries; ++i)
        {
            cInfEntry* const entry = section.AddEntry(String(in));
            uint8_t count = 0;
            if (!in.U8(count))
                Damaged("Value count cut off", in.GetPosition());
            // The capacity that AddValue's steps of four give.
            if (count > 1)
                Reserve(entry->More, (count - 1 + 3) / 4 * 4);
            for (uint8_t v = 0; v < count; ++v)
            {
                uint8_t kind = 0;
                if (!in.U8(kind))
                    Damaged("Value kind cut off", in.GetPosition());
                if (kind != 0)
                {
                    float number = 0.0f;
                    if (!in.F32(number))
                        Damaged("Number cut off", in.GetPosition());
                    entry->AddValue(number);
                }
                else
                    entry->AddValue(String(in));
            }
        }
        for (uint32_t i = 0; i < sections; ++i)
        {
            const cString name = String(in);
            if (depth + 1 > cInfFile::kMaxSectionDepth)
                Damaged(cString("Sections nest deeper than ") + cString::InitFromInt(cInfFile::kMaxSectionDepth),
                        in.GetPosition());
            Section(in, *section.AddSection(name, &File), depth + 1);
        }
    }

private:
    // A tree read in one go keeps its lists in the document's node storage.
    template <typename T>
    void Reserve(tArray<T>& array, int32_t capacity)
    {
        if (array.IsEmpty() && Arena != nullptr)
            Arena->ProvideStorage(array, capacity);
        else
            array.Reserve(capacity);
    }

    const cString& String(cInfBinaryReader& in)
    {
        uint16_t number = 0;
        if (!in.U16(number))
            Damaged("String number cut off", in.GetPosition());
        if (!File.Strings.IsValidIndex(number))
            Damaged(cString("String number ") + cString::InitFromInt(number) + " beyond the table of " +
                        cString::InitFromInt(File.Strings.GetCount()) + " strings",
                    in.GetPosition() - 2);
        return File.Strings[number];
    }

    cInfFile& File;
    cInfNodeArena* const Arena;
};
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
    file.Close();
    if (written != bytes.GetLength())
        throw new cFileException(path, "Cannot write file");
}

void cInfFile::ReadBinary(cFile& file) { ReadBinary(cInfTokenStream::ReadContent(file)); }

void cInfFile::ReadBinary(const cString& content)
{
    Root.Clear();
    Strings.SetCount(0);
    StringIndex.Clear();
    StringIndexBuilt = true;
    try
    {
        const size_t size = size_t(content.GetLength());
        cInfBinaryReader table(content.GetText(), size);
        uint32_t magic = 0;
        uint32_t tableOffset = 0;
        if (!table.U32(magic) || !table.U32(tableOffset))
            Damaged("Header cut off", table.GetPosition());
        if (tableOffset < kHeaderBytes || !table.Seek(tableOffset))
            Damaged(cString("String table offset ") + cString::InitFromInt(int32_t(tableOffset & 0x7FFFFFFF)) +
                        " outside the file",
                    4);
        uint32_t count = 0;
        if (!table.U32(count))
            Damaged("String count cut off", table.GetPosition());
        // Each string takes at least its terminating zero.
        if (count > table.GetLeft())
            Damaged(cString("String count ") + cString::InitFromInt(int32_t(count & 0x7FFFFFFF)) +
                        " exceeds the bytes left",
                    table.GetPosition() - 4);
        Strings.Reserve(int32_t(count));
        for (uint32_t i = 0; i < count; ++i)
        {
            cString text;
            if (!table.ZeroTerminated(text))
                Damaged("String without its terminating zero", table.GetPosition());
            Strings.Add(std::move(text));
        }
        // Only a writer of this document asks for numbers: the index waits for it.
        StringIndexBuilt = Strings.IsEmpty();
        cInfBinaryReader records(content.GetText(), size);
        records.SetEnd(tableOffset);
        records.Seek(kHeaderBytes);
        cBinaryReading(*this).Section(records, Root, 0);
    }
    catch (cDamage& damage)
    {
        Root.Clear();
        Strings.SetCount(0);
        StringIndex.Clear();
        StringIndexBuilt = true;
        throw new cFileException(Name, cString("Damaged binary inf file: ") + damage.What);
    }
}
