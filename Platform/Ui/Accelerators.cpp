/*
 * Matches a key message against the table's entries and sends the fitting command to a window.
 * Translate screens the kind of message, reads the modifiers through GetHeldModifiers, looks the
 * command up with Find and only then asks the route whether it is enabled.
 */
#include "Platform/Ui/Accelerators.h"

#include "Platform/Ui/MessageMap.h"

namespace Platform
{
namespace
{
constexpr uint8_t kAcceleratorModifiers = kAcceleratorShift | kAcceleratorControl | kAcceleratorAlt;
} // namespace

uint8_t GetHeldModifiers(const Desktop& desktop)
{
    uint8_t held = 0;
    if (desktop.IsKeyDownAtMessage(kVirtualKeyShift))
        held |= kAcceleratorShift;
    if (desktop.IsKeyDownAtMessage(kVirtualKeyControl))
        held |= kAcceleratorControl;
    if (desktop.IsKeyDownAtMessage(kVirtualKeyAlt))
        held |= kAcceleratorAlt;
    return held;
}

std::optional<uint16_t> AcceleratorTable::Find(uint32_t key, bool isCharacter, uint8_t modifiers) const
{
    for (const AcceleratorEntry& entry : m_Entries)
    {
        const bool virtualKey = (entry.flags & kAcceleratorVirtualKey) != 0;
        // Equal flags mean the entry is of the other kind: a virtual-key entry against a
        // character, or a character entry against a key press.
        if (virtualKey == isCharacter || entry.key != key)
            continue;
        // A character already says whether Shift was held; only Ctrl and Alt count for it.
        const uint8_t wanted = entry.flags & kAcceleratorModifiers;
        const uint8_t mask = isCharacter ? uint8_t(kAcceleratorControl | kAcceleratorAlt) : kAcceleratorModifiers;
        // The match is exact under the mask: a virtual-key entry with Ctrl alone does not fit
        // Ctrl+Shift, while a character entry with Ctrl alone does.
        if ((wanted & mask) == (modifiers & mask))
            return entry.command;
    }
    return std::nullopt;
}

bool AcceleratorTable::Translate(WindowId window, const QueuedMessage& message, CommandTarget* route) const
{
    const bool keyPress = message.message == kMessageKeyDown || message.message == kMessageSysKeyDown;
    if ((!keyPress && message.message != kMessageChar) || m_Entries.empty())
        return false;
    Desktop& desktop = GetDesktop();
    const std::optional<uint16_t> command =
        Find(uint32_t(message.wParam), message.message == kMessageChar, GetHeldModifiers(desktop));
    if (!command)
        return false;
    // Without a route the command counts as enabled.
    if (route && !UpdateCommand(*route, *command).enabled)
        return true;
    desktop.SendMessage(window, kMessageCommand, MakeWParam(*command, uint32_t(kCommandNotify)), 0);
    return true;
}
} // namespace Platform
