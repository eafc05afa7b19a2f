// Mouse cursors: pictures read from our ".cur" files (docs/formats/Cursor.md), the standard arrow, the
// current cursor and whether it is shown. The cursor service keeps each loaded picture under a handle
// and records every change of the current cursor and of its visibility, so that tests read what a person
// would have seen; a real display hears the same changes through its CursorBackEnd.
//
// One service per process (GetCursors), main thread only. Handle 0 is "no cursor": setting it shows none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
// The largest picture a cursor file may hold, on either side.
constexpr uint32_t kMaxCursorSide = 256;
// The size the desktop reports for cursors (metrics kMetricCursorWidth and kMetricCursorHeight).
constexpr int32_t kSystemCursorSide = 32;

struct CursorImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t hotX = 0; // the pixel that points, from the top left
    uint32_t hotY = 0;
    std::vector<uint8_t> pixels; // blue, green, red, alpha bytes; rows top first, width * 4 bytes each
};

// False with the reason when the bytes are not a whole, sound cursor file; the image is then untouched.
bool ReadCursorImage(const uint8_t* data, size_t size, CursorImage& image, std::string& error);
// Empty when the image could not be read back (a side 0 or beyond kMaxCursorSide, the hot spot outside
// the picture, or pixels of another size than width * height * 4).
std::vector<uint8_t> WriteCursorImage(const CursorImage& image);
// Reads the file of that name (resolved as Platform/System/FileSystem.h describes).
bool LoadCursorImageFile(std::string_view path, CursorImage& image, std::string& error);

using CursorId = uint32_t;
constexpr CursorId kNoCursor = 0;

struct CursorChange
{
    enum Kind : uint8_t
    {
        Set,    // cursor became the current one (kNoCursor: none shows)
        Shown,  // the cursor is shown again
        Hidden, // the cursor is hidden, whatever is current
    };
    Kind kind = Set;
    CursorId cursor = kNoCursor;
    bool operator==(const CursorChange&) const = default;
};

// What a real display does with the cursors. The default does nothing.
class CursorBackEnd
{
  public:
    virtual ~CursorBackEnd() = default;
    // A picture got its handle; the arrow is told with a null image.
    virtual void CursorMade(CursorId, const CursorImage*) {}
    virtual void CursorReleased(CursorId) {}
    // The cursor to show now, kNoCursor when none (hidden, or no current cursor).
    virtual void CursorShown(CursorId) {}
};

class Cursors
{
  public:
    Cursors();
    Cursors(const Cursors&) = delete;
    Cursors& operator=(const Cursors&) = delete;

    // Releases every picture, makes the arrow current and shown, and forgets the records.
    void Reset();
    // Null restores the default back end. Returns the previous one (null for the default). The new one
    // is told of every picture held and of the cursor shown now.
    CursorBackEnd* SetBackEnd(CursorBackEnd* backEnd);

    // kNoCursor with the reason when the file cannot be read.
    CursorId LoadFromFile(std::string_view path, std::string& error);
    CursorId Create(CursorImage image);
    // The standard arrow: always held, never released.
    CursorId Arrow() const noexcept { return kArrowHandle; }
    // The standard cross (a drop allowed) and "no" (a drop refused) cursors: pictures of our own, made on
    // first use and held like loaded ones until Reset or Release.
    CursorId Cross();
    CursorId No();
    // False for kNoCursor, the arrow or an unknown handle. Releasing the current cursor leaves none current.
    bool Release(CursorId cursor);
    // Null for kNoCursor, the arrow and unknown handles.
    const CursorImage* Find(CursorId cursor) const;
    bool IsHeld(CursorId cursor) const;

    // Answers the previous cursor. An unknown handle sets kNoCursor. Setting the current one records
    // nothing.
    CursorId Set(CursorId cursor);
    CursorId Get() const noexcept { return m_Current; }
    // Answers whether it was shown. A call that changes nothing records nothing.
    bool Show(bool shown);
    bool IsShown() const noexcept { return m_Shown; }

    const std::vector<CursorChange>& Changes() const noexcept { return m_Changes; }
    void ClearChanges() { m_Changes.clear(); }

  private:
    static constexpr CursorId kArrowHandle = 1;
    CursorBackEnd& BackEnd();
    void TellShown();

    std::map<CursorId, CursorImage> m_Images;
    CursorId m_Next = kArrowHandle + 1;
    CursorId m_Current = kArrowHandle;
    bool m_Shown = true;
    std::vector<CursorChange> m_Changes;
    CursorBackEnd* m_BackEnd = nullptr;
    CursorId m_Cross = kNoCursor;
    CursorId m_No = kNoCursor;
};

// The pictures Cursors::Cross and Cursors::No hold: 32 x 32, hot spot in the middle.
CursorImage MakeCrossCursorImage();
CursorImage MakeNoCursorImage();

Cursors& GetCursors();
} // namespace Platform
