// The level's input recording: a list of 32-bit values that travels with a level as its ".inp" companion
// (a 32-bit little-endian count, then the values; written only when the list is not empty). While it
// records it listens to the input state's notifications 0 to 5 and may hold timers; Stop withdraws both.
// Owned by the game. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"

class cInputRecording : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cInputRecording)

    cInputRecording() = default;
    ~cInputRecording() override;
    cInputRecording(const cInputRecording&) = delete;
    cInputRecording& operator=(const cInputRecording&) = delete;

    virtual bool& GetRegistered() { return m_Registered; }
    virtual bool& GetSecondFlag() { return m_SecondFlag; }

    // Listens to the input state's notifications 0 to 5 (nothing without an input state).
    void Start();
    // Only while registered: the listeners of 0, 1, 3, 2, 4, 5 and every timer of the object go.
    void Stop();
    // What a notification records is the recorder's business; the store only counts them.
    void OnInputNotification(int32_t) { ++m_Notifications; }
    int64_t GetNotificationCount() const { return m_Notifications; }

    tArray<uint32_t>& GetValues() { return m_Values; }
    const tArray<uint32_t>& GetValues() const { return m_Values; }

private:
    int32_t m_Reserved[5] = {0, 0, 0, 0, 0};
    bool m_ReservedFlag = false;
    tArray<uint32_t> m_Values{1};
    bool m_Registered = false;
    bool m_SecondFlag = false;
    int64_t m_Notifications = 0;
};
