// Texts that rise over a unit of the player's team and fade within 4 seconds ("#iFOW_INC#" when the crew
// raises the vehicle's sight, a track or turret lost, a crew member dead), newest first, their start times
// at least 0.5 s apart. Drawn by the handler of event 23 on the in-game screen "InGameUI" through the text
// renderer of "MainViewport" in "menu_8_white".
// Expired texts go at every drawing and whenever a text is added, so a unit that is never drawn keeps no
// more than 4 s of them. A component, not a controller. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Runtime/WString.h"

class cRoutedMessage;

// What the floating text asks of the view and the text services: the projection of the world's view to
// normalised screen coordinates (0 to 1, y up) and the text renderer of "MainViewport". This base projects
// through the running world's main view and draws nothing; the default (cScreenTextView) draws through the
// screen's text renderer; tests install a recording one.
class cFloatingTextView
{
public:
    virtual ~cFloatingTextView() = default;
    virtual tVec2 ProjectToScreen(const tVec3& point);
    virtual void SetAlignment(int32_t) {}
    virtual void SetWidth(float) {}
    virtual void SelectFont(const cString&) {}
    virtual void SetColor(uint8_t, uint8_t, uint8_t, uint8_t) {}
    virtual void LayoutMarkedUpText(const cWString&, float /*x*/, float /*y*/, float, float, float, float /*width*/) {}
};
// Draws through the text renderer of the interface screen "MainViewport"; nothing without it.
class cScreenTextView : public cFloatingTextView
{
public:
    void SetAlignment(int32_t alignment) override;
    void SetWidth(float width) override;
    void SelectFont(const cString& name) override;
    void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override;
    void LayoutMarkedUpText(const cWString& text, float x, float y, float, float, float, float) override;
};
cFloatingTextView& GetFloatingTextView();
// Null restores the default; the caller keeps the view alive while installed.
void SetFloatingTextView(cFloatingTextView* view);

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

    static constexpr float kLifeTime = 4.0f;
    static constexpr float kSpacing = 0.5f;

    ~cFloatingText() override;

    // Hooks the drawing into "InGameUI" and listens for the owner's track, turret and crew losses.
    void Start() override;
    void Stop() override;

    // Off: new texts are dropped, those on show run out.
    virtual void SetEnabled(bool value) { m_Enabled = value; }
    virtual bool* GetEnabledAddress() { return &m_Enabled; }
    virtual void Draw();

    // The newest first; dropped while disabled, for a unit of another team, dead or not activated.
    void AddText(const cString& text);
    void DrawEntry(int32_t index, float x, float y);
    bool IsEnabled() const { return m_Enabled; }
    int32_t GetEntryCount() const { return m_Entries.GetCount(); }
    const cEntry& GetEntry(int32_t index) const { return m_Entries[index]; }

    void OnTrackLost(cRoutedMessage* message);
    void OnTurretLost(cRoutedMessage* message);
    void OnCrewMemberDied(cRoutedMessage* message);

private:
    // Cuts the first entry older than the life time and all after it.
    void DropExpired(float now);
    void RemoveDrawHandler();
    void RemoveListeners();

    tArray<cEntry> m_Entries{1};
    bool m_Enabled = true;
};
