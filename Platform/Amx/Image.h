// A compiled script program (".amx") as read from its bytes: the 52-byte little-endian header, the
// tables of publics, natives, libraries, public variables and tags, the code and the initial data.
// The bytes come from outside: Read checks every offset, bound and name before using it and refuses a
// bad program with the machine's format (17) or version (18) error, reading nothing past the bytes.
// Write makes the bytes of an image again (the assembler uses it).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Platform/Amx/AbstractMachine.h"

namespace Platform::Amx
{
constexpr uint16_t kMagic = 0xF1E0;
constexpr int32_t kHeaderBytes = 52;
constexpr int32_t kRecordBytes = 24;
// The name field of a record, terminator included.
constexpr int32_t kNameLength = kRecordBytes - 4;
constexpr uint8_t kFileVersion = 6;
constexpr uint8_t kMachineVersion = 6;

// Header flags.
constexpr uint16_t kFlagCharacters16 = 0x0001; // never accepted
constexpr uint16_t kFlagDebug = 0x0002;        // debug information present; debug mode while running
constexpr uint16_t kFlagCompact = 0x0004;      // never accepted
constexpr uint16_t kFlagBrowse = 0x4000;       // set only during Init's pass over the code

// The largest memory (header field stp) an image may ask for; larger ones are refused with 16.
constexpr int32_t kMaxMemoryBytes = 64 * 1024 * 1024;

struct Header
{
    uint32_t size = 0;
    uint16_t magic = kMagic;
    uint8_t fileVersion = kFileVersion;
    uint8_t machineVersion = kMachineVersion;
    uint16_t flags = 0;
    uint16_t recordSize = kRecordBytes;
    int32_t cod = 0;
    int32_t dat = 0;
    int32_t hea = 0;
    int32_t stp = 0;
    int32_t cip = -1;
    int32_t publics = 0;
    int32_t natives = 0;
    int32_t libraries = 0;
    int32_t pubvars = 0;
    int32_t tags = 0;
};

struct Record
{
    Cell address = 0;
    std::string name; // at most kNameLength - 1 bytes
};

// Reads the header fields alone (no checks beyond the length); false when fewer than 52 bytes.
bool ReadHeader(std::span<const uint8_t> bytes, Header& header);

class Image
{
public:
    // Checks and takes the program; on an error the image is left empty.
    Error Read(std::span<const uint8_t> bytes);
    // The bytes of the program: header, tables, code, data. Offsets and sizes come from the parts;
    // the stack and heap size is stackHeapBytes.
    std::vector<uint8_t> Write(int32_t stackHeapBytes) const;

    Header header;
    std::vector<Record> publics;
    std::vector<Record> natives;
    std::vector<Record> libraries;
    std::vector<Record> pubvars;
    std::vector<Record> tags;
    std::vector<Cell> code;
    std::vector<Cell> data; // from the data offset to the initial heap top
};
} // namespace Platform::Amx
