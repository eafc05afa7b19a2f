// Accelerator tables: key combinations that stand for commands. A frame applies its table while it
// pre-translates a queued message, so a key of the table never reaches the focused window: a press of
// a virtual key (with exactly the entry's Shift, Ctrl and Alt held) or a typed character becomes
// kMessageCommand for the frame, unless the frame's update pass greys the command (then the key is
// only swallowed, as a greyed menu item takes no choice).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Resources.h"

namespace Platform
{
class CommandTarget;

class AcceleratorTable
{
  public:
    AcceleratorTable() = default;
    explicit AcceleratorTable(std::span<const AcceleratorEntry> entries) : m_Entries(entries.begin(), entries.end()) {}

    // The first entry that fits a press of key (virtual key, or character when isCharacter) with
    // these modifiers (kAcceleratorShift, kAcceleratorControl, kAcceleratorAlt).
    std::optional<uint16_t> Find(uint32_t key, bool isCharacter, uint8_t modifiers) const;

    // A key press or character for the table: sends the command to window (the route, when given,
    // decides whether it is enabled) and answers true; false leaves the message alone.
    bool Translate(WindowId window, const QueuedMessage& message, CommandTarget* route = nullptr) const;

    size_t GetCount() const { return m_Entries.size(); }
    std::span<const AcceleratorEntry> GetEntries() const { return m_Entries; }

  private:
    std::vector<AcceleratorEntry> m_Entries;
};

// The modifiers held as of the key message being handled (not of the keyboard now).
uint8_t GetHeldModifiers(const Desktop& desktop);
} // namespace Platform
