// The in-game interface's texts on its layouts beside the panels: the chat line of a multiplayer game (opened
// for everybody or for the own side, sent on Enter, closed when it loses the input focus), the place of the
// sound-message text above the minimap, and the support counters beside the three support buttons. The
// operations are cIngameUI's (ChatInput.cpp, SupportCounters.cpp). Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"

class cSupport;

// ChatMode of the in-game interface.
inline constexpr int32_t kChatClosed = 0;
inline constexpr int32_t kChatToAll = 1;
inline constexpr int32_t kChatToSide = 2;
// The audience of a line for every player.
inline constexpr int32_t kChatAudienceAll = 2;

// Where the typed lines go: the multiplayer manager by default. Tests and tools install their own.
class cChatLineService
{
public:
    virtual ~cChatLineService() = default;
    // A line may be opened once more than a second of "AnimLogic" time has passed since the last one sent.
    virtual bool MayOpenChat();
    // Audience kChatAudienceAll, or a side (0 axis, 1 allied).
    virtual void SendChatLine(const cString& line, int32_t audience);
};
cChatLineService& GetChatLineService();
// Not owned; null goes back to the multiplayer manager's.
void SetChatLineService(cChatLineService* service);

// The sound-message text's bottom edge above the layout's bottom for a gap below it (negative: the minimap's
// height above the bottom, whole units): gap + 20 when it is not 0, + 10.
int32_t SoundMessageLift(int32_t gap);

// What the support counters show for one record: per kind (air strike, reconnaissance, artillery) whether its
// button shows and the amount's text.
struct tSupportCounters
{
    bool Shown[3] = {false, false, false};
    cString Text[3];
};
tSupportCounters ComputeSupportCounters(const cSupport& support);
