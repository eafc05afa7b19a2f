/*
 * Moves numbers, raw bytes and zero-terminated strings in and out of a byte buffer. Each call
 * checks the space for its whole value first, through Take or Room or, for ReadString, a bounded
 * search. A refused call therefore leaves the position and the caller's value as they were and
 * sets the lasting failure flag.
 */
#include "Libs/Net/ByteCursor.h"

#include <cstring>

#include "Platform/System/LittleEndian.h"

namespace Network
{
bool cByteReader::ReadU8(uint8_t& value)
{
    if (!Take(1))
        return false;
    value = *m_Position++;
    return true;
}

bool cByteReader::ReadU32(uint32_t& value)
{
    if (!Take(4))
        return false;
    value = Platform::LoadU32(m_Position);
    m_Position += 4;
    return true;
}

bool cByteReader::ReadI32(int32_t& value)
{
    uint32_t word = 0;
    if (!ReadU32(word))
        return false;
    value = int32_t(word);
    return true;
}

bool cByteReader::ReadF32(float& value)
{
    if (!Take(4))
        return false;
    value = Platform::LoadF32(m_Position);
    m_Position += 4;
    return true;
}

bool cByteReader::ReadBytes(void* out, size_t count)
{
    if (!Take(count))
        return false;
    // memcpy must not be given null pointers even for zero bytes, so an empty read skips it.
    if (count != 0)
        std::memcpy(out, m_Position, count);
    m_Position += count;
    return true;
}

bool cByteReader::ReadString(cString& value)
{
    if (m_Failed)
        return false;
    // The search ends at the payload's end, so a string without its zero is refused. With the
    // bytes h, i, 0, 7 left, the length is 2 and the cursor moves 3.
    const void* zero = std::memchr(m_Position, 0, GetLeft());
    if (zero == nullptr)
    {
        m_Failed = true;
        return false;
    }
    const size_t length = size_t(static_cast<const uint8_t*>(zero) - m_Position);
    value = cString(reinterpret_cast<const char*>(m_Position), int32_t(length));
    m_Position += length + 1;
    return true;
}

bool cByteWriter::WriteU8(uint8_t value)
{
    if (!Room(1))
        return false;
    *m_Position++ = value;
    return true;
}

bool cByteWriter::WriteU32(uint32_t value)
{
    if (!Room(4))
        return false;
    Platform::StoreU32(m_Position, value);
    m_Position += 4;
    return true;
}

bool cByteWriter::WriteF32(float value)
{
    if (!Room(4))
        return false;
    Platform::StoreF32(m_Position, value);
    m_Position += 4;
    return true;
}

bool cByteWriter::WriteBytes(const void* bytes, size_t count)
{
    if (!Room(count))
        return false;
    if (count != 0)
        std::memcpy(m_Position, bytes, count);
    m_Position += count;
    return true;
}

bool cByteWriter::WriteString(const cString& value)
{
    const size_t length = std::strlen(value.GetText());
    // Text and zero are checked together: "hi" needs 3 bytes, and with 2 left nothing is written.
    if (!Room(length + 1))
        return false;
    std::memcpy(m_Position, value.GetText(), length + 1);
    m_Position += length + 1;
    return true;
}
} // namespace Network
