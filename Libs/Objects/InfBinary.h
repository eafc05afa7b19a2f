// The binary form of the text format: the same tree in a compact file that needs no lexing, every
// distinct string stored once in a table at its end. cInfFile::WriteBinaryFile writes it; the cInfFile
// constructor recognises it by its first word (0xFFFFA5AD) and reads it. Layout: docs/formats/InfBinary.md.
// Every field is little-endian and goes through the two helpers below, one per direction (over the
// program's one little-endian helper); the reader
// checks every count, string number and offset against what the file really holds.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "Libs/Runtime/String.h"
#include "Platform/System/LittleEndian.h"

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
