// The binary form of the text format: the same tree in a compact file that needs no lexing, every
// distinct string stored once in a table at its end. cInfFile::WriteBinaryFile writes it; the cInfFile
// constructor recognises it by its first word (0xFFFFA5AD) and reads it. Layout: docs/formats/InfBinary.md.
// Every field is little-endian and goes through the two helpers below, one per direction (over the
// program's one little-endian helper); the reader
// checks every count, string number and offset against what the file really holds. A file of many records
// carries an index of its sections behind the table, which lets the open skip the walk of every entry.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Platform/System/LittleEndian.h"

class cInfFile;
class cInfSection;

// The checksum that a file's section index carries (docs/formats/InfBinary.md): sums of the
// little-endian 64-bit words in eight lanes, mixed with the length.
uint64_t InfBinaryChecksum(const char* data, size_t size);

// Appends little-endian fields to a byte buffer.
class cInfBinaryWriter
{
public:
    void U8(uint8_t value) { Bytes += char(value); }
    void U16(uint16_t value)
    {
        char field[2];
        Platform::StoreU16(field, value);
        Bytes.append(field, 2);
    }
    void U32(uint32_t value)
    {
        char field[4];
        Platform::StoreU32(field, value);
        Bytes.append(field, 4);
    }
    void F32(float value) { U32(std::bit_cast<uint32_t>(value)); }
    void Chars(const char* chars, size_t count) { Bytes.append(chars, count); }
    // Overwrites a field written earlier.
    void PatchU32(size_t offset, uint32_t value);
    size_t GetSize() const { return Bytes.size(); }
    const std::string& GetBytes() const { return Bytes; }

private:
    std::string Bytes;
};

// Reads little-endian fields from a byte range; every read says whether the bytes were there.
class cInfBinaryReader
{
public:
    cInfBinaryReader(const char* data, size_t size) : Data(reinterpret_cast<const unsigned char*>(data)), Size(size) {}

    bool U8(uint8_t& value)
    {
        if (GetLeft() < 1)
            return false;
        value = Data[Position++];
        return true;
    }
    bool U16(uint16_t& value) { return Field(value, Platform::LoadU16); }
    bool U32(uint32_t& value) { return Field(value, Platform::LoadU32); }
    bool F32(float& value) { return Field(value, Platform::LoadF32); }
    // A zero-terminated string; false when no zero byte comes before the end.
    bool ZeroTerminated(cString& value);

    size_t GetPosition() const { return Position; }
    size_t GetLeft() const { return Size - Position; }
    // Later reads stop at this offset (never beyond the data).
    void SetEnd(size_t end) { Size = end < Size ? end : Size; }
    bool Seek(size_t position);

private:
    template <typename T, typename TLoad>
    bool Field(T& value, TLoad load)
    {
        if (GetLeft() < sizeof(T))
            return false;
        value = load(Data + Position);
        Position += sizeof(T);
        return true;
    }

    const unsigned char* Data;
    size_t Size;
    size_t Position = 0;
};

// The bytes of a binary document after the reader checked all of them, and what is needed to make any
// section's lists from them later: every section record's position, and the strings of the table,
// each made once when first used and shared by every use.
class cInfBinaryImage
{
public:
    // Checks the whole content; throws cFileException* naming the file for a damaged one.
    cInfBinaryImage(const cString& content, const cString& name);

    // Makes the entries and (still pending) child sections of the section of this record, or one of them.
    void Fill(cInfSection& section, int32_t record, cInfFile& file, bool makeEntries, bool makeSections);
    // The count stored at the given byte of a record (0 entries, 4 sections); checked to fit the file.
    int32_t GetCount(int32_t record, int32_t field)
    {
        if (!RecordSound(uint32_t(record)))
            return 0;
        return int32_t(Platform::LoadU32(Data + RecordOffset(uint32_t(record)) + uint32_t(field)));
    }
    // What a view of a pending section reads (see InfView.h). A record to be read must be sound first.
    bool IsRecordSound(uint32_t record) { return RecordSound(record); }
    const unsigned char* GetRecord(uint32_t record) const { return Data + RecordOffset(record); }
    uint32_t GetRecordNext(uint32_t record) const { return RecordNext(record); }
    // String n of the table, made once and shared by every use.
    const cString& GetString(uint32_t number) { return Text(number); }
    // Tells one document's image from any other, even one later made at the same address.
    uint64_t GetSerial() const { return Serial; }
    // String n of the table, in the file's bytes.
    std::string_view GetText(uint32_t number)
    {
        if (StringOffsets.empty()) [[unlikely]]
            MakeStringOffsets();
        const uint32_t begin = StringOffsets[number];
        return {reinterpret_cast<const char*>(Data) + begin, size_t(StringOffsets[number + 1] - begin - 1)};
    }
    // True when the file's section index was taken: the entries are then checked section by section.
    bool IsIndexed() const { return Indexed; }
    // The whole string table, in order.
    void CopyTable(tArray<cString>& strings);
    uint32_t GetStringCount() const { return StringCount; }

    // One section record: where its counts lie, and the number of the record after its sub-tree (its
    // next sibling's, in the order the file holds them).
    struct cRecord
    {
        uint32_t Offset;
        uint32_t Next;
    };
    // The records in blocks that never move, so that noting one more costs no copying of the rest.
    class cRecordList
    {
    public:
        size_t GetCount() const { return Count; }
        cRecord& operator[](size_t i) { return Blocks[i >> kBlockShift][i & (kBlockSize - 1)]; }
        const cRecord& operator[](size_t i) const { return Blocks[i >> kBlockShift][i & (kBlockSize - 1)]; }
        void Add(const cRecord& record)
        {
            if (Free == FreeEnd) [[unlikely]]
                AddBlock();
            *Free++ = record;
            ++Count;
        }

    private:
        void AddBlock()
        {
            Blocks.push_back(std::make_unique_for_overwrite<cRecord[]>(kBlockSize));
            Free = Blocks.back().get();
            FreeEnd = Free + kBlockSize;
        }

        static constexpr size_t kBlockShift = 12;
        static constexpr size_t kBlockSize = size_t(1) << kBlockShift;
        std::vector<std::unique_ptr<cRecord[]>> Blocks;
        size_t Count = 0;
        cRecord* Free = nullptr; // the next place of the last block, up to FreeEnd
        cRecord* FreeEnd = nullptr;
    };

private:
    const cString& Text(uint32_t number);
    void MakeStringOffsets();
    // Takes the file's section index (Index, IndexCount, States) when it has one that fits the file and
    // its checksum; finds the root's children on the way.
    bool FindIndex(size_t strings);
    // Every record of a walked file is sound; one of an indexed file is checked on its first use.
    bool RecordSound(uint32_t record)
    {
        if (!Indexed) [[likely]]
            return true;
        const uint16_t state = States[record] & kStateMask;
        return state != kUnchecked ? state == kSound : CheckRecord(record);
    }
    bool CheckRecord(uint32_t record);
    uint32_t RecordOffset(uint32_t record) const
    {
        return Indexed ? Platform::LoadU32(Index + size_t(record) * 8) : Records[record].Offset;
    }
    uint32_t RecordNext(uint32_t record) const
    {
        return Indexed ? Platform::LoadU32(Index + size_t(record) * 8 + 4) : Records[record].Next;
    }
    bool IndexFits(const unsigned char* index, uint32_t count) const;

    cString Content; // keeps the bytes alive
    cString Name;
    uint64_t Serial = 0;
    const unsigned char* Data = nullptr;
    uint32_t TableOffset = 0;
    uint32_t StringCount = 0;
    bool Indexed = false;
    // An indexed file's records: where the index lies, and each record's state in the low bits of its
    // word, its nesting depth (known once its parent was checked) above them.
    const unsigned char* Index = nullptr;
    uint32_t IndexCount = 0;
    static constexpr uint16_t kUnchecked = 0;
    static constexpr uint16_t kSound = 1;
    static constexpr uint16_t kDamaged = 2;
    static constexpr uint16_t kStateMask = 3;
    static constexpr int32_t kDepthShift = 2;
    std::unique_ptr<uint16_t[]> States;
    // The root's children as FindIndex found them: how many, and the first (in file order) whose name
    // is beyond the table (its position among them, UINT32_MAX for none), with that name's number and
    // offset. What the root's first use reports from them is what following the chain then would.
    uint32_t RootChildren = 0;
    uint32_t RootBadChild = UINT32_MAX;
    uint32_t RootBadName = 0;
    uint32_t RootBadNameOffset = 0;
    cRecordList Records;
    // Where string n begins (n = 0 .. count); made on the first use of a string.
    std::vector<uint32_t> StringOffsets;
    std::vector<cString> Texts;
};
