// The cursors on a real display: every picture of the cursor service becomes an SDL colour cursor, the
// arrow SDL's system arrow, and the cursor shown follows the service's current one (none hides SDL's).
// Needs SDL's video opened (SdlDesktop::Open) for as long as it is installed.
#pragma once

#include <map>
#include <string>

#include "Platform/Ui/Cursor.h"

namespace Platform
{
class SdlCursors final : public CursorBackEnd
{
  public:
    SdlCursors() = default;
    ~SdlCursors() override;
    SdlCursors(const SdlCursors&) = delete;
    SdlCursors& operator=(const SdlCursors&) = delete;

    void CursorMade(CursorId cursor, const CursorImage* image) override;
    void CursorReleased(CursorId cursor) override;
    void CursorShown(CursorId cursor) override;

    // SDL's reason for the last cursor it could not make (a display without cursors); empty when none.
    const std::string& LastFailure() const noexcept { return Failure; }

  private:
    std::map<CursorId, void*> Made; // SDL_Cursor, only those SDL made
    std::string Failure;
};
} // namespace Platform
