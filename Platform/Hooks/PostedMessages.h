// The posted-message sink: window messages that the hook library posts, kept in order of posting for
// the driving side (tests, playing the receiving process) to take. Posting never waits.
#pragma once

#include "Platform/Hooks/Windows.h"

#include <cstdint>
#include <vector>

namespace Platform
{
struct PostedMessage
{
    WindowHandle Window = 0;
    std::uint32_t Message = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;

    friend bool operator==(const PostedMessage&, const PostedMessage&) = default;
};

// False, and nothing recorded, when the window does not exist.
bool PostWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) noexcept;

// The messages posted since the last call, oldest first.
std::vector<PostedMessage> TakePostedMessages();
} // namespace Platform
