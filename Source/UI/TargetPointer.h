// cTargetPointer: the pointer of one targeted order. A right release over a target its current animation
// allows (flag E) reports the choice with message 100, a refused one (no E, or T) plays the error sound; a
// left release selects as the default pointer does and gives the order up (101, then 107 once more). The
// order itself is built by whoever listens. Main thread only.
#pragma once

#include <cstdint>

#include "Source/UI/InGamePointer.h"

enum eTargetPointerMessage : int32_t
{
    kTargetPointerMsgAccepted = 100,
    kTargetPointerMsgCancelled = 101,
};

inline constexpr const char* kTargetErrorSound = "Sounds/Interface/Error.wav";

class cTargetPointer : public cInGamePointer
{
public:
    QV_DECLARE_DESCRIPTOR(cTargetPointer)

    explicit cTargetPointer(const cString& name);

    void Activate(cPointer* previous) override;
    void Deactivate() override;
    void OnLeftUp() override;
    void OnRightUp() override;
    // Posts message 101.
    virtual void Cancel();

    // The pointer current before this one was activated, null when none.
    cPointer* GetPreviousPointer() const { return m_PreviousPointer; }
    // What Deactivate gave back last.
    cPointer* GetDeactivatedPrevious() const { return m_DeactivatedPrevious; }

private:
    void PostTargetMessage(int32_t number, bool withProvider);

    cPointer* m_PreviousPointer = nullptr;
    cPointer* m_DeactivatedPrevious = nullptr;
};
