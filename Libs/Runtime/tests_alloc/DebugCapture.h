// Records the debugger output of one test without allocating, so that capturing does not disturb the
// allocator counts it is reading.
#pragma once

#include <cstddef>
#include <cstring>

#include "Platform/System/DebugOutput.h"

class DebugCapture
{
  public:
    // The sink is given this object's address, so the object must stay in place until the
    // destructor restores the previous sink; nested captures must end in reverse order.
    DebugCapture() { Previous = Platform::SetDebugOutputSink(&Record, this, &PreviousContext); }
    ~DebugCapture() { Platform::SetDebugOutputSink(Previous, PreviousContext); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    int Count() const { return Records; }
    const char* Text(int i) const { return i < Records && i < kMaxRecords ? Texts[i] : ""; }
    // The old texts stay in the array, but Text hides them until new records overwrite them.
    void Clear() { Records = 0; }

  private:
    static constexpr int kMaxRecords = 16;
    static constexpr size_t kMaxLength = 128;

    static void Record(const char* text, void* context)
    {
        auto* self = static_cast<DebugCapture*>(context);
        if (self->Records < kMaxRecords)
        {
            // strncpy writes no terminator when the text fills the limit, hence the next line;
            // longer texts keep 127 characters.
            std::strncpy(self->Texts[self->Records], text, kMaxLength - 1);
            self->Texts[self->Records][kMaxLength - 1] = '\0';
        }
        // Counts records beyond the 16 kept as well, so a test notices surplus output.
        ++self->Records;
    }

    char Texts[kMaxRecords][kMaxLength]{};
    int Records = 0;
    Platform::DebugOutputSink Previous = nullptr;
    void* PreviousContext = nullptr;
};
