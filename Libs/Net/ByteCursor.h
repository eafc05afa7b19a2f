// The read and write positions that message encodings move through: a payload from a peer is read
// only through cByteReader, which checks every read against the payload's end and, once a read fails,
// fails every later one (so a reader can walk on and test HasFailed once at the end); cByteWriter does
// the same for the room of the buffer it fills. All numbers are little-endian, without padding.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Libs/Runtime/String.h"

namespace Network
{
class cByteReader
{
public:
    cByteReader(const uint8_t* begin, const uint8_t* end) : m_Position(begin), m_End(end) {}

    bool ReadU8(uint8_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadI32(int32_t& value);
    bool ReadF32(float& value);
    bool ReadBytes(void* out, size_t count);
    // The characters up to a zero byte that lies inside the payload; the cursor moves past the zero.
    bool ReadString(cString& value);

    size_t GetLeft() const { return size_t(m_End - m_Position); }
    const uint8_t* GetPosition() const { return m_Position; }
    bool HasFailed() const { return m_Failed; }
    // Marks the payload as refused; every later read fails.
    void Fail() { m_Failed = true; }

    // How many encoded objects enclose the one being read.
    int32_t Depth = 0;

private:
    bool Take(size_t count)
    {
        if (m_Failed || GetLeft() < count)
        {
            m_Failed = true;
            return false;
        }
        return true;
    }

    const uint8_t* m_Position;
    const uint8_t* m_End;
    bool m_Failed = false;
};

class cByteWriter
{
public:
    cByteWriter(uint8_t* begin, uint8_t* end) : m_Begin(begin), m_Position(begin), m_End(end) {}

    bool WriteU8(uint8_t value);
    bool WriteU32(uint32_t value);
    bool WriteF32(float value);
    bool WriteBytes(const void* bytes, size_t count);
    // The characters up to the first zero byte, then one zero: a reader stops at the first zero anyway.
    bool WriteString(const cString& value);

    size_t GetWritten() const { return size_t(m_Position - m_Begin); }
    uint8_t* GetPosition() const { return m_Position; }
    bool HasOverflowed() const { return m_Overflowed; }

private:
    bool Room(size_t count)
    {
        if (m_Overflowed || size_t(m_End - m_Position) < count)
        {
            m_Overflowed = true;
            return false;
        }
        return true;
    }

    uint8_t* m_Begin;
    uint8_t* m_Position;
    uint8_t* m_End;
    bool m_Overflowed = false;
};
} // namespace Network
