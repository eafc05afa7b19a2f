// The effect editor's preview: one template shown as a live effect on the editor's clock, placed, turned,
// scaled, tinted and dimmed by its own keyed values (frames in percent of the effect's duration). With
// EnableTimeQuantum the effect is advanced in steps of TimeQuantum, so that simulated parts look the same
// however the editor's clock reached a time. The effect server owns the one preview and, in editor mode,
// updates and draws it instead of the live effects. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/KeyedValue.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"

class cEffect;
class cEffectBase;
class cEffectServer;

class cEffectPreview : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cEffectPreview)

    // A preview of the server's templates, showing nothing ("Empty").
    explicit cEffectPreview(cEffectServer& server);
    ~cEffectPreview() override;

    const cString& GetName() const { return m_Name; }
    // The template of that name (same characters, same case) is shown; any other name shows nothing.
    virtual void SetName(const cString& name);
    bool GetEnableTimeQuantum() const { return m_EnableTimeQuantum; }
    virtual void SetEnableTimeQuantum(bool enable) { m_EnableTimeQuantum = enable; }
    // Stored as given; one that is not a positive number steps nothing.
    float GetTimeQuantum() const { return m_TimeQuantum; }
    virtual void SetTimeQuantum(float quantum) { m_TimeQuantum = quantum; }
    bool GetVisible() const { return m_Visible; }
    virtual void SetVisible(bool visible) { m_Visible = visible; }
    cKeyedVec3& GetPosition() { return m_Position; }
    cKeyedVec3& GetRotate() { return m_Rotate; }
    cKeyedVec3& GetScale() { return m_Scale; }
    cKeyedArgb& GetColor() { return m_Color; }
    cKeyedFloat& GetIntensity() { return m_Intensity; }

    // Drops the shown effect and makes a new one of the named template (duration: the template's longest,
    // at least 0), handed to the server; a template other than the one shown before is announced (message
    // class id of the effect server, number 1). The preview clock goes back to 0.
    void Rebuild();
    // Clock 0 and the effect started at 0 / reset.
    void Restart();
    void Rewind();
    // The editor's time t (seconds) with the server's colour and intensity; see the steps in the .cpp.
    void Update(float time, uint32_t color, float intensity);
    void Render();

    // The editor asks before a new document while this is set; clearing the templates clears it.
    bool IsModified() const { return m_Modified; }
    void SetModified(bool modified) { m_Modified = modified; }
    // Set by the editor: a new step of TimeQuantum replays the effect from 0.
    bool GetStepMode() const { return m_StepMode; }
    void SetStepMode(bool stepMode) { m_StepMode = stepMode; }
    // The time of the last update.
    float GetClock() const { return m_Clock; }
    cEffect* GetEffect() const { return m_Effect; }
    const cEffectServer* GetServer() const { return &m_Server; }
    // A jump is stepped at most this often per update; the rest goes in the update's last call.
    static constexpr int32_t kMaxStepsPerUpdate = 10000;

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    void DropEffect();

    cString m_Name{"Empty"};
    bool m_EnableTimeQuantum = true;
    float m_TimeQuantum = 0.1f;
    bool m_Visible = true;
    cKeyedVec3 m_Position;
    cKeyedVec3 m_Rotate;
    cKeyedVec3 m_Scale;
    cKeyedArgb m_Color;
    cKeyedFloat m_Intensity;
    bool m_Modified = false;
    cEffect* m_Effect = nullptr;
    bool m_StepMode = true;
    float m_Clock = 0.0f;
    cEffectServer& m_Server;
    bool m_StepLimitReported = false;
};
