/*
 * Reads and writes cursor pictures, draws two standard ones, and keeps the table of live cursors
 * with the current one and whether it is shown. Pictures come from a file, a caller or the Make
 * functions and pass through Cursors::Create, which checks them, gives out a handle and tells the
 * back end. Set, Show, Release and Reset change that state, and TellShown reports what should be
 * visible. The back end is reached through BackEnd(), which supplies a default when none is set,
 * so callers need no null test.
 */
#include "Platform/Ui/Cursor.h"

#include <cstring>

#include "Platform/System/FileStream.h"
#include "Platform/System/LittleEndian.h"

namespace Platform
{
namespace
{
constexpr char kMagic[4] = {'Q', 'V', 'C', 'U'};
constexpr uint16_t kVersion = 1;
// Four bytes of magic and five 16-bit fields: version, width, height, hot x and hot y, so 4 + 5 *
// 2. The pixels follow at four bytes apiece.
constexpr size_t kHeaderBytes = 14;
constexpr size_t kMaxFileBytes = kHeaderBytes + size_t(kMaxCursorSide) * kMaxCursorSide * 4;

// The shape every stored picture keeps; empty when sound.
std::string CheckShape(uint32_t width, uint32_t height, uint32_t hotX, uint32_t hotY)
{
    if (width == 0 || width > kMaxCursorSide || height == 0 || height > kMaxCursorSide)
        return "picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels (1 to " +
               std::to_string(kMaxCursorSide) + " a side)";
    // The hot spot counts from 0, so 32 is already outside a picture 32 wide.
    if (hotX >= width || hotY >= height)
        return "hot spot (" + std::to_string(hotX) + ", " + std::to_string(hotY) + ") outside the " +
               std::to_string(width) + " x " + std::to_string(height) + " picture";
    return {};
}

class NoCursorBackEnd final : public CursorBackEnd
{
};

CursorBackEnd& DefaultCursorBackEnd()
{
    static NoCursorBackEnd none;
    return none;
}
} // namespace

bool ReadCursorImage(const uint8_t* data, size_t size, CursorImage& image, std::string& error)
{
    // The size is tested first so that memcmp stays within the data. A short file with the right
    // magic gets past this and is reported as truncated below.
    if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0)
    {
        error = "not a cursor file (bad magic)";
        return false;
    }
    if (size < kHeaderBytes)
    {
        error = "header truncated: " + std::to_string(size) + " of " + std::to_string(kHeaderBytes) + " bytes";
        return false;
    }
    const uint16_t version = LoadU16(data + 4);
    if (version != kVersion)
    {
        error = "unknown cursor file version " + std::to_string(version);
        return false;
    }
    const uint32_t width = LoadU16(data + 6);
    const uint32_t height = LoadU16(data + 8);
    const uint32_t hotX = LoadU16(data + 10);
    const uint32_t hotY = LoadU16(data + 12);
    if (std::string shape = CheckShape(width, height, hotX, hotY); !shape.empty())
    {
        error = std::move(shape);
        return false;
    }
    const size_t pixelBytes = size_t(width) * height * 4;
    // The subtraction cannot wrap, because at least a whole header is known to be there.
    if (size - kHeaderBytes < pixelBytes)
    {
        error = "pixel data truncated: " + std::to_string(size - kHeaderBytes) + " of " + std::to_string(pixelBytes) +
                " bytes";
        return false;
    }
    // The size must match exactly: a 32 x 32 picture has 4096 pixel bytes, so its file has 4110.
    if (size - kHeaderBytes > pixelBytes)
    {
        error = std::to_string(size - kHeaderBytes - pixelBytes) + " bytes after the pixel data";
        return false;
    }
    // The image is filled in after the last check, so a failed read leaves the caller's picture as
    // it was.
    image.width = width;
    image.height = height;
    image.hotX = hotX;
    image.hotY = hotY;
    image.pixels.assign(data + kHeaderBytes, data + size);
    return true;
}

std::vector<uint8_t> WriteCursorImage(const CursorImage& image)
{
    // The same shape and size rules as in reading, so what is written can be read back. An empty
    // result means the picture was refused.
    if (!CheckShape(image.width, image.height, image.hotX, image.hotY).empty() ||
        image.pixels.size() != size_t(image.width) * image.height * 4)
        return {};
    std::vector<uint8_t> bytes(kHeaderBytes);
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    StoreU16(bytes.data() + 4, kVersion);
    StoreU16(bytes.data() + 6, uint16_t(image.width));
    StoreU16(bytes.data() + 8, uint16_t(image.height));
    StoreU16(bytes.data() + 10, uint16_t(image.hotX));
    StoreU16(bytes.data() + 12, uint16_t(image.hotY));
    bytes.insert(bytes.end(), image.pixels.begin(), image.pixels.end());
    return bytes;
}

bool LoadCursorImageFile(std::string_view path, CursorImage& image, std::string& error)
{
    FileStream file;
    if (!file.Open(path, FileAccess::Read))
    {
        error = "cannot open " + std::string(path);
        return false;
    }
    // One byte beyond the largest file tells a too long one without reading all of it.
    std::vector<uint8_t> bytes(kMaxFileBytes + 1);
    // Shrinks the buffer to the bytes really read, which ReadCursorImage takes as the file's size.
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    if (bytes.size() > kMaxFileBytes)
    {
        error = std::string(path) + ": longer than any cursor file";
        return false;
    }
    if (!ReadCursorImage(bytes.data(), bytes.size(), image, error))
    {
        error = std::string(path) + ": " + error;
        return false;
    }
    return true;
}

Cursors::Cursors() = default;

void Cursors::Reset()
{
    // The back end hears of each release while the table still holds the cursors.
    for (const auto& [cursor, image] : m_Images)
        BackEnd().CursorReleased(cursor);
    m_Images.clear();
    m_Cross = kNoCursor;
    m_No = kNoCursor;
    // Numbering starts over, so handles from before a reset must not be used afterwards: the same
    // numbers go to new cursors.
    m_Next = kArrowHandle + 1;
    m_Current = kArrowHandle;
    m_Shown = true;
    m_Changes.clear();
    TellShown();
}

CursorBackEnd* Cursors::SetBackEnd(CursorBackEnd* backEnd)
{
    CursorBackEnd* previous = m_BackEnd;
    m_BackEnd = backEnd;
    // A back end may be set at any time, so it is told of the arrow, which has no picture, then
    // the cursors already held, and last which one is shown. Null goes back to the default. The
    // previous one is returned, not deleted, so the caller can restore it.
    BackEnd().CursorMade(kArrowHandle, nullptr);
    for (const auto& [cursor, image] : m_Images)
        BackEnd().CursorMade(cursor, &image);
    TellShown();
    return previous;
}

CursorBackEnd& Cursors::BackEnd()
{
    return m_BackEnd ? *m_BackEnd : DefaultCursorBackEnd();
}

void Cursors::TellShown()
{
    // Hidden is reported as kNoCursor while m_Current keeps its value, so showing again brings the
    // same cursor back.
    BackEnd().CursorShown(m_Shown ? m_Current : kNoCursor);
}

CursorId Cursors::LoadFromFile(std::string_view path, std::string& error)
{
    CursorImage image;
    if (!LoadCursorImageFile(path, image, error))
        return kNoCursor;
    return Create(std::move(image));
}

CursorId Cursors::Create(CursorImage image)
{
    // A bad picture is refused before a handle is used up.
    if (!CheckShape(image.width, image.height, image.hotX, image.hotY).empty() ||
        image.pixels.size() != size_t(image.width) * image.height * 4)
        return kNoCursor;
    const CursorId cursor = m_Next++;
    // The picture moves into the table first, so the back end is given the kept one and not the
    // parameter, which ends with this call.
    const CursorImage& held = m_Images.emplace(cursor, std::move(image)).first->second;
    BackEnd().CursorMade(cursor, &held);
    return cursor;
}

bool Cursors::Release(CursorId cursor)
{
    // The arrow has no table entry, so it cannot be released and gives false.
    if (m_Images.erase(cursor) == 0)
        return false;
    // The current cursor is replaced by none before the back end hears of the release, so it is
    // not left showing a released cursor.
    if (m_Current == cursor)
        Set(kNoCursor);
    BackEnd().CursorReleased(cursor);
    return true;
}

CursorId Cursors::Cross()
{
    // Made at the first request and then reused. If someone released it, the next call makes
    // another under a new handle.
    if (!IsHeld(m_Cross))
        m_Cross = Create(MakeCrossCursorImage());
    return m_Cross;
}

CursorId Cursors::No()
{
    if (!IsHeld(m_No))
        m_No = Create(MakeNoCursorImage());
    return m_No;
}

namespace
{
constexpr uint32_t kStandardCursorSide = 32;

CursorImage BlankStandardCursor()
{
    CursorImage image;
    image.width = kStandardCursorSide;
    image.height = kStandardCursorSide;
    image.hotX = kStandardCursorSide / 2;
    image.hotY = kStandardCursorSide / 2;
    // All bytes zero: a fourth byte of 0 marks a pixel as not yet painted for
    // PutStandardCursorPixel.
    image.pixels.assign(size_t(kStandardCursorSide) * kStandardCursorSide * 4, 0);
    return image;
}

// Black with a white rim, so the picture shows on any ground.
void PutStandardCursorPixel(CursorImage& image, int32_t x, int32_t y, bool rim)
{
    if (x < 0 || y < 0 || x >= int32_t(image.width) || y >= int32_t(image.height))
        return;
    uint8_t* pixel = &image.pixels[(size_t(y) * image.width + size_t(x)) * 4];
    // The rim does not cover a painted pixel, so the black shape has to be drawn before its rim.
    // Points outside the picture are ignored, which lets callers draw past the edge.
    if (rim && pixel[3] != 0)
        return;
    const uint8_t value = rim ? 0xFF : 0x00;
    pixel[0] = pixel[1] = pixel[2] = value;
    pixel[3] = 0xFF;
}
} // namespace

CursorImage MakeCrossCursorImage()
{
    CursorImage image = BlankStandardCursor();
    const int32_t middle = int32_t(kStandardCursorSide / 2);
    // The arms run from 2 to 29 and the rim below from 1 to 30, one pixel longer at either end.
    // Where the rim lines cross the arms the black stays.
    for (int32_t i = 2; i < int32_t(kStandardCursorSide) - 2; ++i)
    {
        PutStandardCursorPixel(image, i, middle, false);
        PutStandardCursorPixel(image, middle, i, false);
    }
    for (int32_t i = 1; i < int32_t(kStandardCursorSide) - 1; ++i)
        for (int32_t d = -1; d <= 1; d += 2)
        {
            PutStandardCursorPixel(image, i, middle + d, true);
            PutStandardCursorPixel(image, middle + d, i, true);
        }
    return image;
}

CursorImage MakeNoCursorImage()
{
    CursorImage image = BlankStandardCursor();
    const int32_t middle = int32_t(kStandardCursorSide / 2);
    // A ring with a bar from its top left to its bottom right.
    for (int32_t y = 0; y < int32_t(kStandardCursorSide); ++y)
        for (int32_t x = 0; x < int32_t(kStandardCursorSide); ++x)
        {
            const int32_t dx = x - middle;
            const int32_t dy = y - middle;
            // Compared as squares, so no root is needed: the ring covers radii 10 to 13, that is
            // 100 to 169.
            const int32_t distance = dx * dx + dy * dy;
            const bool ring = distance >= 10 * 10 && distance <= 13 * 13;
            // The bar takes pixels whose dx and dy differ by at most 2: a difference of 2 gives 4
            // and is painted, 3 gives 9 and is not.
            const bool bar = distance < 10 * 10 && (dx - dy) * (dx - dy) <= 8;
            if (ring || bar)
                PutStandardCursorPixel(image, x, y, false);
        }
    // A second pass, after the black is complete, puts white just outside the ring, up to radius
    // 15. The point 14 above the middle gives 196 and turns white.
    for (int32_t y = 0; y < int32_t(kStandardCursorSide); ++y)
        for (int32_t x = 0; x < int32_t(kStandardCursorSide); ++x)
        {
            const int32_t dx = x - middle;
            const int32_t dy = y - middle;
            const int32_t distance = dx * dx + dy * dy;
            if (distance == 14 * 14 || (distance > 13 * 13 && distance <= 15 * 15))
                PutStandardCursorPixel(image, x, y, true);
        }
    return image;
}

const CursorImage* Cursors::Find(CursorId cursor) const
{
    const auto found = m_Images.find(cursor);
    // Null for the arrow as well, which is held but has no picture here.
    return found == m_Images.end() ? nullptr : &found->second;
}

bool Cursors::IsHeld(CursorId cursor) const
{
    return cursor == kArrowHandle || m_Images.count(cursor) != 0;
}

CursorId Cursors::Set(CursorId cursor)
{
    const CursorId previous = m_Current;
    // An unknown or released handle is not refused but sets no cursor.
    if (!IsHeld(cursor))
        cursor = kNoCursor;
    if (cursor == previous)
        return previous;
    m_Current = cursor;
    // A real change is recorded and reported; setting the current cursor again does neither. While
    // hidden the change is still recorded, and the back end hears kNoCursor.
    m_Changes.push_back({CursorChange::Set, cursor});
    TellShown();
    return previous;
}

bool Cursors::Show(bool shown)
{
    const bool previous = m_Shown;
    // A plain switch, not a count as in the Windows ShowCursor: after hiding twice, one Show(true)
    // is enough.
    if (shown == previous)
        return previous;
    m_Shown = shown;
    m_Changes.push_back({shown ? CursorChange::Shown : CursorChange::Hidden, m_Current});
    TellShown();
    return previous;
}

Cursors& GetCursors()
{
    // Made at the first call; callers share this one table and current cursor.
    static Cursors cursors;
    return cursors;
}
} // namespace Platform
