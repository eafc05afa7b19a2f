// The effect framework: the effect server that runs and draws every live effect once per frame, the
// effect templates of the effect file with their parts (sub-effect templates) and the live effects made
// from them. The program and the test mains install it (InstallEffectSystem) before the first effect is
// asked for; the engine's seam (Libs/Engine/Effects/EffectServer.h) then hands out these classes.
// Effects are looks: they draw on random stream 0 and decide nothing the game depends on. The server owns
// the templates; whoever made a live effect owns it and removes it before deleting it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"

class cEffectPreview;
class cInfFile;
class cInfSection;
class cSubEffectBase;
class cSubEffect;
class cTCamera;

// An effect template with its parts. It is what a section "name : cEffectBase" of the effect file makes
// once the framework is installed: it has no class of its own and is written as "cEffectBase".
class cEffectSystemBase : public cEffectBase
{
public:
    cEffectSystemBase();
    ~cEffectSystemBase() override;

    // '-' becomes '_' and ':' becomes '.': both would break the file's section names.
    void SetName(const cString& name) override;
    // Below 1 is stored as 1.
    void SetPriority(int32_t priority) override;
    // Stored in ascending order; a pair whose larger member is 0 is refused. Every call announces the
    // change (class id of the effect server, message 0) for the effect editor.
    void SetDuration(const tVec2& range) override;
    // Each member clamped to 0..1, stored in ascending order.
    void SetLoop(const tVec2& loop) override;

    cEffect* CreateEffect() override;
    // The template itself or an object one of its parts holds (a texture).
    bool References(const cObject* object) const;

    // "SubEffectBases": the parts in update and drawing order. An element that is no sub-effect template
    // is refused with a report and destroyed; an index outside the list appends.
    int32_t GetSubEffectBaseCount() const { return m_SubEffectBases.GetCount(); }
    cSubEffectBase* GetSubEffectBaseAt(int32_t index) const;
    virtual void AddSubEffectBase(cObject* subEffectBase, int32_t index);
    // An index outside the list changes nothing.
    virtual void RemoveSubEffectBaseAt(int32_t index);
    void SwapSubEffectBases(int32_t first, int32_t second);

    // Adds "SubEffectBases" to the descriptor of cEffectBase (only templates of this class have it).
    static void DescribeFrameworkProperties(cClassDescriptor& descriptor);

private:
    tPtrArray<cSubEffectBase*> m_SubEffectBases{1};
};

// A live effect: its own clock, looping window, culling and one live part per part of its template.
class cEffectSystemEffect : public cEffect
{
public:
    explicit cEffectSystemEffect(cEffectSystemBase* effectBase);
    ~cEffectSystemEffect() override;

    void Reset() override;
    // The time (server clock) is taken onto the effect's own clock.
    void Start(float startTime) override;
    void Stop() override;
    void Kill() override;
    bool Update(float time, uint32_t color, float intensity) override;
    void Render() override;

    bool UsesServerClock() const { return m_UsesServerClock; }
    bool WasUpdated() const { return m_Updated; }
    // The last time the parts were reached, on the effect's clock.
    float GetLastUpdateTime() const { return m_CurrentTime; }
    void SetStartTime(float time) { m_StartTime = time; }
    int32_t GetSubEffectCount() const { return m_SubEffects.GetCount(); }
    cSubEffect* GetSubEffectAt(int32_t index) const
    {
        return m_SubEffects.IsValidIndex(index) ? m_SubEffects[index] : nullptr;
    }
    // The owner node's node, when it is one that has a place in the scene.
    class cTNode* GetOwnerNode() const;

private:
    cEffectSystemBase* GetSystemBase() const;
    // The time of the effect's clock for the server's time t.
    float OwnClock(float t) const;

    tPtrArray<cSubEffect*> m_SubEffects{1};
    bool m_UsesServerClock = true;
    bool m_Updated = false;
};

// A message the server sends when its time has come (the event kinds fill it in).
class cEffectEvent
{
public:
    virtual ~cEffectEvent() = default;
    virtual void Fire() = 0;
    float TriggerTime = 0.0f;
};

class cEffectSystem : public cEffectServer, public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cEffectSystem)

    cEffectSystem();
    ~cEffectSystem() override;

    // The installed framework server, or null while the plain seam server runs.
    static cEffectSystem* GetSystem();

    // Settings of the category "EffectSystem" (the seam's, as properties).
    int32_t GetEffectPriorityValue() const { return GetEffectPriority(); }
    void SetEffectPriorityValue(int32_t priority) { SetEffectPriority(priority); }
    float GetParticleDetailValue() const { return GetParticleDetail(); }
    void SetParticleDetail(float detail) override { cEffectServer::SetParticleDetail(detail); }
    int32_t GetEffectBaseCountValue() const { return GetEffectBaseCount(); }
    cEffectBase* GetEffectBaseAtValue(int32_t index) const { return GetEffectBaseAt(index); }
    bool GetVisible() const { return GetEffectVisibility(); }
    void SetVisible(bool visible) { SetEffectVisibility(visible); }
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float intensity) { m_Intensity = intensity; }
    uint32_t GetColor() const { return m_Color; }
    void SetColor(uint32_t color) { m_Color = color; }
    // The effect editor's switches: the server's clock for every effect, no looping, saving allowed.
    bool GetEditorMode() const { return m_EditorMode; }
    void SetEditorMode(bool editorMode) { m_EditorMode = editorMode; }
    // A second switch that only the effect editor reads and writes.
    bool GetEditorFlag() const { return m_EditorFlag; }
    void SetEditorFlag(bool editorFlag) { m_EditorFlag = editorFlag; }
    // The editor's preview ("EffectPreview"), made with the server; in editor mode the frame updates and
    // draws it alone. A new one (of this server) takes the old one's place, which is destroyed.
    cEffectPreview* GetEffectPreview() const { return m_Preview; }
    virtual void SetEffectPreview(cObject* preview);
    // Effects and parts with a bounding sphere (radius 0 or more) are left out when outside the view.
    bool GetCulling() const { return m_Culling; }
    void SetCulling(bool culling) { m_Culling = culling; }

    // "EffectBases" as a property list. Removing the template the preview shows empties the preview first.
    void InsertEffectBase(cObject* effectBase, int32_t index);
    void RemoveEffectBaseAt(int32_t index);
    void SwapEffectBases(int32_t first, int32_t second);

    // The frame: the time (seconds; the game's "AnimLogic" time) becomes the clock, the fog request is
    // reset, every live effect runs (a finished one goes inactive and its slot takes the last entry, which
    // runs in the same pass) and the events whose time lies before the clock fire.
    void Update(float time) override;
    void Render() override;

    void AddEffectEvent(cEffectEvent* event, int32_t index = -1);
    void RemoveEffectEventAt(int32_t index);
    int32_t GetEffectEventCount() const { return m_Events.GetCount(); }
    void RemoveAllEffects() override;

    // The frame's fog, blended from the requests of the parts whose sphere holds the camera.
    void AddFogRequest(float distance, uint32_t color, float weight);
    uint32_t GetFogColor() const { return m_FogColor; }
    uint32_t GetFogStart() const { return m_FogStart; }
    float GetFogDistance() const { return m_FogDistance; }
    bool GetFrameFog(uint32_t& colour, float& start, float& distance) const override;
    int32_t GetUpdateCount() const { return m_UpdateCount; }
    // What the parts drew (sprites, quads, particles); the editor reads and clears it.
    int32_t GetParticleCount() const { return m_ParticleCount; }
    void AddParticles(int32_t count) { m_ParticleCount += count; }
    void SetParticleCount(int32_t count) { m_ParticleCount = count; }
    float GetCurrentTime() const { return m_Clock; }

    // The whole-effect and the parts' view test: true when the sphere lies outside one of the four side
    // planes of the camera's view.
    bool IsOutsideView(const tVec3& centre, float radius);

    // The templates are read from the file (text or binary); its tree is kept so that FindEffectBase can
    // read a template made after the load. The same name is not read again.
    void LoadEffectFile(const cString& fileName) override;
    // Only in editor mode; binary when "GameEngine"/"BinaryInfFiles" is 1.0, else text. The file is written
    // whole or not at all: false (reported) when it could not be, and the effect file stays the one it was.
    // An empty name forgets the file and writes nothing.
    bool SaveEffectFile(const cString& fileName);
    void ForgetEffectFile() override;
    void ClearEffectBases() override;
    cEffectBase* FindEffectBase(const cString& name) override;
    bool HasEffectTree() const { return m_Tree != nullptr; }
    void SetCamera(const tRefPtr<cTCamera>& camera) override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void ReadTree();
    void ComputeViewPlanes(cTCamera& camera);

    std::unique_ptr<cInfFile> m_Tree;
    // The tree's sections being read as templates, innermost last: a template that names itself, or a ring
    // of them, would otherwise be read again while it is read. The sections FindEffectBase read while the
    // whole tree was being read are not read a second time by it.
    std::vector<const cInfSection*> m_SectionsBeingRead;
    std::vector<const cInfSection*> m_SectionsReadAhead;
    bool m_ReadingTree = false;
    bool m_EditorMode = false;
    bool m_EditorFlag = false;
    cEffectPreview* m_Preview = nullptr;
    bool m_Culling = true;
    float m_Intensity = 1.0f;
    uint32_t m_Color = 0xFFFFFFFFu;
    uint32_t m_FogColor = 0xFFFFFFFFu;
    uint32_t m_FogStart = 0;
    float m_FogDistance = 0.0f;
    int32_t m_UpdateCount = 0;
    int32_t m_ParticleCount = 0;
    tPtrArray<cEffectEvent*> m_Events{1};
    // The side planes of the view, formed at the first test of each frame.
    tVec3 m_PlaneNormals[4];
    float m_PlaneOffsets[4] = {};
    bool m_PlanesValid = false;
};
