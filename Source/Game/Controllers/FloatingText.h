// Texts that rise over a unit and fade within 4 seconds ("#iFOW_INC#" when the crew raises the vehicle's
// sight, a track or turret lost, a crew member dead), drawn by the in-game screen "InGameUI" in
// "menu_8_white". A component, not a controller. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Component.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cFloatingTextBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cFloatingTextBase)
};

class cFloatingText : public cComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cFloatingText)

    struct cEntry
    {
        cString Text;
        // "GameLogic" seconds.
        float StartTime = 0.0f;
    };

    // Hooks the drawing into "InGameUI" and listens for the owner's track, turret and crew losses.
    void Start() override;
    void Stop() override;

    // Off: new texts are dropped, those on show run out.
    virtual void SetEnabled(bool value) { m_Enabled = value; }
    virtual bool* GetEnabledAddress() { return &m_Enabled; }
    virtual void Draw();

    // The newest first; dropped while disabled.
    void AddText(const cString& text);
    bool IsEnabled() const { return m_Enabled; }
    int32_t GetEntryCount() const { return m_Entries.GetCount(); }

private:
    tArray<cEntry> m_Entries{1};
    bool m_Enabled = true;
};
