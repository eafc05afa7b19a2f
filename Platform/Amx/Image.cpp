/*
 * Converts between the flat bytes of a program and the parts of an Image. Read decodes the header
 * into a local, proves the whole layout from it, and only then walks the tables and cells, so the
 * later pointer arithmetic relies on those checks having run first. Write goes the other way: it
 * derives the offsets from the lengths of the parts and appends everything in the order Read
 * expects. ReadHeader and Write must agree on field order and width.
 */
#include "Platform/Amx/Image.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Platform/System/LittleEndian.h"

namespace Platform::Amx
{
namespace
{
int32_t ReadS32(const uint8_t* at)
{
    return int32_t(Platform::LoadU32(at));
}

// Shifting makes the output little-endian on any host: 0x01020304 is appended as 04 03 02 01.
void AppendU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void AppendU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// The records of one table; false for a name without its terminator.
bool ReadTable(std::span<const uint8_t> bytes, int32_t from, int32_t to, std::vector<Record>& records)
{
    // The caller has already shown that from <= to and that both lie inside bytes. Equal offsets
    // give an empty table, and a remainder shorter than a record is ignored.
    const int32_t count = (to - from) / kRecordBytes;
    records.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t* at = bytes.data() + from + i * kRecordBytes;
        records[size_t(i)].address = ReadS32(at);
        const char* name = reinterpret_cast<const char*>(at + 4);
        const size_t length = strnlen(name, kNameLength);
        // strnlen returns the full 20 only when no zero byte was found, so the longest name
        // accepted has 19 bytes.
        if (length == size_t(kNameLength))
            return false;
        records[size_t(i)].name.assign(name, length);
    }
    return true;
}

void AppendTable(std::vector<uint8_t>& out, const std::vector<Record>& records)
{
    for (const Record& record : records)
    {
        AppendU32(out, uint32_t(record.address));
        char name[kNameLength] = {};
        // Copying at most 19 bytes into a zeroed buffer keeps the terminator that ReadTable
        // insists on; a longer name is cut.
        std::memcpy(name, record.name.data(), std::min(record.name.size(), size_t(kNameLength - 1)));
        out.insert(out.end(), name, name + kNameLength);
    }
}

bool IsCellMultiple(int64_t bytes)
{
    return bytes % kCellBytes == 0;
}
} // namespace

bool ReadHeader(std::span<const uint8_t> bytes, Header& header)
{
    // On short input the header is left untouched.
    if (bytes.size() < size_t(kHeaderBytes))
        return false;
    const uint8_t* b = bytes.data();
    header.size = Platform::LoadU32(b);
    header.magic = Platform::LoadU16(b + 4);
    header.fileVersion = b[6];
    header.machineVersion = b[7];
    header.flags = Platform::LoadU16(b + 8);
    header.recordSize = Platform::LoadU16(b + 10);
    header.cod = ReadS32(b + 12);
    header.dat = ReadS32(b + 16);
    header.hea = ReadS32(b + 20);
    header.stp = ReadS32(b + 24);
    header.cip = ReadS32(b + 28);
    header.publics = ReadS32(b + 32);
    header.natives = ReadS32(b + 36);
    header.libraries = ReadS32(b + 40);
    header.pubvars = ReadS32(b + 44);
    header.tags = ReadS32(b + 48);
    return true;
}

Error Image::Read(std::span<const uint8_t> bytes)
{
    *this = Image();
    Header h;
    if (!ReadHeader(bytes, h) || h.magic != kMagic)
        return Error::Format;
    // The file version has an upper limit and the machine version a lower one, so 6 and 6 pass,
    // while file version 7 or machine version 5 is refused.
    if (h.fileVersion > kFileVersion || h.machineVersion < kMachineVersion)
        return Error::Version;
    if ((h.flags & (kFlagCharacters16 | kFlagCompact)) != 0 || h.recordSize != kRecordBytes)
        return Error::Format;
    // The program's bytes must be there, and fit in its memory.
    if (h.size < uint32_t(kHeaderBytes) || h.size > bytes.size() || int64_t(h.size) > int64_t(h.stp))
        return Error::Format;
    if (h.stp > kMaxMemoryBytes)
        return Error::Memory;
    // Tables in their order, then code, data, heap and stack, each starting where the one before ends.
    const int32_t order[] = {kHeaderBytes, h.publics, h.natives, h.libraries, h.pubvars, h.tags, h.cod, h.dat};
    // Equal neighbours are allowed and mean an empty part. Starting from kHeaderBytes also rules
    // out negative offsets.
    for (size_t i = 1; i < std::size(order); ++i)
        if (order[i] < order[i - 1])
            return Error::Format;
    if (h.hea < h.dat || h.stp < h.hea || int64_t(h.dat) > int64_t(h.size))
        return Error::Format;
    if (!IsCellMultiple(h.cod) || !IsCellMultiple(h.dat) || !IsCellMultiple(h.hea) || !IsCellMultiple(h.stp))
        return Error::Format;
    const int32_t codeBytes = h.dat - h.cod;
    // Any negative cip is accepted; otherwise it must be the offset of a cell inside the code.
    if (h.cip >= codeBytes || (h.cip >= 0 && !IsCellMultiple(h.cip)))
        return Error::Format;
    const int32_t ends[] = {h.natives, h.libraries, h.pubvars, h.tags, h.cod};
    std::vector<Record>* tables[] = {&publics, &natives, &libraries, &pubvars, &tags};
    // Table i starts at order[i + 1], since order[0] is the header's end. Tables are filled in
    // place, so a failure from here on has to reset the whole image.
    for (size_t i = 0; i < std::size(tables); ++i)
        if (!ReadTable(bytes, order[i + 1], ends[i], *tables[i]))
        {
            *this = Image();
            return Error::Format;
        }
    for (const Record& record : publics)
        if (record.address < 0 || record.address >= codeBytes || !IsCellMultiple(record.address))
        {
            *this = Image();
            return Error::Format;
        }
    // One cell more of room: the machine that takes the code adds an invalid opcode past its end.
    code.reserve(size_t(codeBytes / kCellBytes) + 1);
    code.resize(size_t(codeBytes / kCellBytes));
    for (size_t i = 0; i < code.size(); ++i)
        code[i] = ReadS32(bytes.data() + h.cod + i * kCellBytes);
    // Data the file does not hold (it may end before the heap top) starts as zero.
    data.assign(size_t((h.hea - h.dat) / kCellBytes), 0);
    // Never negative, because dat is at most both hea and size. With dat 100, hea 120 and size
    // 110, data gets 5 cells, 10 / 4 = 2 are loaded and 3 stay zero.
    const int64_t inFile = std::min<int64_t>(h.hea, h.size) - h.dat;
    for (int64_t i = 0; i < inFile / kCellBytes; ++i)
        data[size_t(i)] = ReadS32(bytes.data() + h.dat + i * kCellBytes);
    header = h;
    return Error::None;
}

std::vector<uint8_t> Image::Write(int32_t stackHeapBytes) const
{
    // The versions, flags and cip carry over from the stored header; the offsets are recomputed
    // below.
    Header h = header;
    h.magic = kMagic;
    h.recordSize = kRecordBytes;
    h.publics = kHeaderBytes;
    h.natives = h.publics + int32_t(publics.size()) * kRecordBytes;
    h.libraries = h.natives + int32_t(natives.size()) * kRecordBytes;
    h.pubvars = h.libraries + int32_t(libraries.size()) * kRecordBytes;
    h.tags = h.pubvars + int32_t(pubvars.size()) * kRecordBytes;
    // The header and records are whole numbers of cells, so cod stays aligned: a single public and
    // no other records give 52 + 24 = 76.
    h.cod = h.tags + int32_t(tags.size()) * kRecordBytes;
    h.dat = h.cod + int32_t(code.size()) * kCellBytes;
    h.hea = h.dat + int32_t(data.size()) * kCellBytes;
    // Read takes the result back only if stackHeapBytes is a non-negative multiple of the cell
    // size and stp stays within kMaxMemoryBytes.
    h.stp = h.hea + stackHeapBytes;
    h.size = uint32_t(h.hea);

    std::vector<uint8_t> out;
    out.reserve(h.size);
    AppendU32(out, h.size);
    AppendU16(out, h.magic);
    out.push_back(h.fileVersion);
    out.push_back(h.machineVersion);
    AppendU16(out, h.flags);
    AppendU16(out, h.recordSize);
    // This order must match the offsets 12 to 48 in ReadHeader.
    for (const int32_t field : {h.cod, h.dat, h.hea, h.stp, h.cip, h.publics, h.natives, h.libraries, h.pubvars, h.tags})
        AppendU32(out, uint32_t(field));
    for (const std::vector<Record>* table : {&publics, &natives, &libraries, &pubvars, &tags})
        AppendTable(out, *table);
    for (const Cell cell : code)
        AppendU32(out, uint32_t(cell));
    for (const Cell cell : data)
        AppendU32(out, uint32_t(cell));
    return out;
}
} // namespace Platform::Amx
