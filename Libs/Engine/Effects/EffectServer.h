// The effect server: the one seam between the engine and the effect framework. Effect controllers
// find effect templates here, list their live effects (cEffect) and read the clock; the camera hands
// over its node, takes the accumulated camera shake once per drawn frame, and reads and writes the
// switch that shows or hides effects. The framework proper (sub-effects, the effect file, per-frame
// update and drawing) lives in a later library: it derives its templates, effects and server from
// these classes and installs its server with cEffectServer::SetInstance before the first effect is
// asked for, and its template maker (cEffectBase::SetMaker), so that a section "name : cEffectBase"
// makes the framework's template. Without it the server here reads the effect file's templates (their
// own settings, not their sub-effects) or keeps templates handed to it, lists live effects, keeps the
// camera, the shake offered to it and the switch, and runs nothing.
// Ownership: the server owns its templates; whoever made a live effect owns it (the server only lists
// it while it is active) and ends it with Destroy. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TObject.h"

class cTViewport;

class cEffect;

class cEffectBase : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cEffectBase)

    cEffectBase() = default;
    explicit cEffectBase(const cString& name) : m_Name(name) {}

    // What the class descriptor makes for "cEffectBase": the effect framework's template once the
    // framework has installed its maker (null puts the plain template back).
    using Maker = cEffectBase* (*)();
    static void SetMaker(Maker maker);
    static cEffectBase* MakeInstance();

    // The setters are the framework's to refine (name rules, limits); these store the value.
    const cString& GetName() const { return m_Name; }
    virtual void SetName(const cString& name) { m_Name = name; }
    // A range in seconds; each live effect picks its own duration within it.
    const tVec2& GetDuration() const { return m_Duration; }
    virtual void SetDuration(const tVec2& range) { m_Duration = range; }
    // The looping window (start, end) as fractions of the duration.
    const tVec2& GetLoop() const { return m_Loop; }
    virtual void SetLoop(const tVec2& loop) { m_Loop = loop; }
    // A loop window whose start is below 1 loops until the effect is stopped; start 1 plays once.
    bool IsLooping() const { return m_Loop.x < 1.0f; }
    int32_t GetPriority() const { return m_Priority; }
    virtual void SetPriority(int32_t priority) { m_Priority = priority; }
    // 0: any number of live effects at once.
    int32_t GetMaxNum() const { return m_MaxNum; }
    void SetMaxNum(int32_t maxNum) { m_MaxNum = maxNum; }
    // The live effects of this template that the server runs now.
    int32_t GetLiveCount() const { return m_LiveCount; }

    // The scheduler's time domain its live effects run on; "EffectSystem" is the server's clock.
    const cString& GetRefTime() const { return m_RefTime; }
    void SetRefTime(const cString& refTime) { m_RefTime = refTime; }
    bool GetUseOwnerModel() const { return m_UseOwnerModel; }
    void SetUseOwnerModel(bool value) { m_UseOwnerModel = value; }
    // Negative: never culled.
    float GetBoundingSphereRadius() const { return m_BoundingSphereRadius; }
    void SetBoundingSphereRadius(float radius) { m_BoundingSphereRadius = radius; }

    // A new live effect of this template: inactive and not in the server; the caller owns it.
    virtual cEffect* CreateEffect();

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    friend class cEffectServer;
    friend class cEffect;

    cString m_Name;
    cString m_RefTime{"EffectSystem"};
    bool m_UseOwnerModel = false;
    float m_BoundingSphereRadius = -1.0f;
    tVec2 m_Duration{1.0f, 1.0f};
    tVec2 m_Loop{1.0f, 1.0f};
    int32_t m_Priority = 1;
    int32_t m_MaxNum = 0;
    int32_t m_LiveCount = 0;
};

class cEffect : public cObject
{
public:
    // Duration picked within the template's range, identity placement, opaque white, full intensity,
    // visible and inactive.
    explicit cEffect(cEffectBase* effectBase);
    ~cEffect() override;
    cEffect(const cEffect&) = delete;
    cEffect& operator=(const cEffect&) = delete;

    // Clears the stop request and the times.
    virtual void Reset();
    // Clears the stop request; the effect runs from startTime on (server clock seconds).
    virtual void Start(float startTime);
    // The effect stops emitting and runs out.
    virtual void Stop();
    // Ends an active effect at once: the server drops it.
    virtual void Kill();
    // One frame at the server's time t with the server's colour and intensity; false once the effect has
    // finished. The plain effect runs nothing and never finishes.
    virtual bool Update(float time, uint32_t color, float intensity);
    virtual void Render() {}

    // Null once the template has died.
    cEffectBase* GetTemplate() const { return m_Template.Get(); }
    bool IsActive() const { return m_Active; }
    bool IsVisible() const { return m_Visible; }
    void SetVisible(bool visible) { m_Visible = visible; }
    const tMatrix4& GetWorldMatrix() const { return m_WorldMatrix; }
    void SetWorldMatrix(const tMatrix4& matrix) { m_WorldMatrix = matrix; }
    uint32_t GetColor() const { return m_Color; }
    void SetColor(uint32_t color) { m_Color = color; }
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float intensity) { m_Intensity = intensity; }
    bool IsStopRequested() const { return m_StopRequested; }
    float GetStartTime() const { return m_StartTime; }
    float GetCurrentTime() const { return m_CurrentTime; }
    void SetCurrentTime(float time) { m_CurrentTime = time; }
    float GetDuration() const { return m_Duration; }
    void SetDuration(float duration) { m_Duration = duration; }
    cReferencedObject* GetOwner() const { return m_Owner.Get(); }
    void SetOwner(cReferencedObject* owner) { m_Owner = owner; }
    const tRefPtr<cTObject>& GetNode() const { return m_Node; }
    void SetNode(cTObject* node) { m_Node = node; }

protected:
    friend class cEffectServer;
    // The server's admission and removal; the template's live count follows.
    void SetActive(bool active);

    tObjectRef<cEffectBase> m_Template;
    bool m_Active = false;
    bool m_Visible = true;
    tMatrix4 m_WorldMatrix = tMatrix4::Identity;
    uint32_t m_Color = 0xFFFFFFFFu;
    float m_Intensity = 1.0f;
    bool m_StopRequested = false;
    float m_StartTime = 0.0f;
    float m_CurrentTime = 0.0f;
    float m_Duration = 0.0f;
    tObjectRef<> m_Owner;
    tRefPtr<cTObject> m_Node;
};

class cEffectServer
{
public:
    cEffectServer() = default;
    // Destroys the templates; effects still listed are taken off the list (their makers own them).
    virtual ~cEffectServer();
    cEffectServer(const cEffectServer&) = delete;
    cEffectServer& operator=(const cEffectServer&) = delete;

    // The installed server, or a plain one made on first use; its destruction is in the exit list.
    static cEffectServer* GetInstance();
    // Installs the framework's server in place of the current one (which is destroyed); null only
    // destroys the current one.
    static void SetInstance(cEffectServer* server);

    // The time base of effect start times, in seconds.
    float GetClock() const { return m_Clock; }
    void SetClock(float seconds) { m_Clock = seconds; }
    // Templates of a higher "Priority" are refused.
    int32_t GetEffectPriority() const { return m_EffectPriority; }
    void SetEffectPriority(int32_t priority) { m_EffectPriority = priority < 0 ? 0 : priority; }
    // The share of particles kept alive, 0 to 1 (a value outside is clamped); the particle detail option
    // sets it.
    virtual void SetParticleDetail(float detail)
    {
        m_ParticleDetail = detail < 0.0f ? 0.0f : detail > 1.0f ? 1.0f : detail;
    }
    float GetParticleDetail() const { return m_ParticleDetail; }

    // Takes the template; it joins the end of the server's order.
    void AddEffectBase(cEffectBase* effectBase);
    int32_t GetEffectBaseCount() const { return m_Templates.GetCount(); }
    cEffectBase* GetEffectBaseAt(int32_t index) const;
    // The template whose name equals the name without regard to case, or null. The framework's
    // server also reads a missing one from its effect file.
    virtual cEffectBase* FindEffectBase(const cString& name);
    // "#name;name|" for every template, in the server's order.
    cString GetEffectNameEnumText() const;

    // The frame, once per drawn frame with the world's "AnimLogic" time: the time becomes the clock. The
    // framework's server runs and draws its live effects here.
    virtual void Update(float time) { m_Clock = time; }
    virtual void Render() {}

    // The server's running state (2 while a level plays); the framework's server reads it.
    virtual void SetRunMode(int32_t mode) { m_RunMode = mode; }
    int32_t GetRunMode() const { return m_RunMode; }
    // Every live effect goes inactive and leaves the list; their makers own them and may start them again.
    virtual void RemoveAllEffects();

    // Appends (index -1) or inserts the effect and marks it active; false, without a message, when the
    // template's priority is above the server's, when its MaxNum (1 or more) live effects are active
    // already, or when the effect is active.
    virtual bool AddEffect(cEffect* effect, int32_t index = -1);
    // A listed effect goes inactive and leaves the list, the others keep their order.
    virtual void RemoveEffect(cEffect* effect);
    const tPtrArray<cEffect*>& GetLiveEffects() const { return m_LiveEffects; }

    // The camera node that effects are placed against, or none.
    virtual void SetCamera(const tRefPtr<cTCamera>& camera) { m_Camera = camera; }
    const tRefPtr<cTCamera>& GetCamera() const { return m_Camera; }
    // A camera-shake effect offers its angles (degrees); each component keeps the offer of the larger
    // magnitude until the shake is taken.
    void OfferCameraShake(const tVec3& angles);
    // The shake offered since the last call; taking it resets it to zero.
    virtual tVec3 TakeCameraShake();
    // The fog effects ask for in this frame (fog spheres holding the camera), blended by the update: false
    // when none asks. The plain server asks for none.
    virtual bool GetFrameFog(uint32_t& colour, float& start, float& distance) const
    {
        (void)colour, (void)start, (void)distance;
        return false;
    }
    bool GetEffectVisibility() const { return m_EffectVisibility; }
    virtual void SetEffectVisibility(bool visible) { m_EffectVisibility = visible; }

    // Replaces every template by the effect file's (each top-level section "name : cEffectBase" is one; a
    // section that gives no effect template is skipped with a report, a missing file leaves none) and
    // remembers the name until ForgetEffectFile; the name remembered already reads nothing. The
    // templates' parts are the effect framework's: this server reads only the templates' own settings.
    virtual void LoadEffectFile(const cString& fileName);
    virtual void ForgetEffectFile() { m_EffectFile = cString(); }
    // Every live effect leaves the list (their makers own them) and every template is destroyed.
    virtual void ClearEffectBases();
    const cString& GetEffectFile() const { return m_EffectFile; }
    // The loads that read (or looked for) a file.
    int32_t GetEffectFileLoads() const { return m_EffectFileLoads; }

protected:
    // The admission's mark on a live effect, for servers that run their own frame.
    static void SetEffectActive(cEffect& effect, bool active) { effect.SetActive(active); }

    float m_Clock = 0.0f;
    int32_t m_EffectPriority = 1;
    float m_ParticleDetail = 1.0f;
    int32_t m_RunMode = 0;
    tRefPtr<cTCamera> m_Camera;
    tVec3 m_CameraShake;
    bool m_EffectVisibility = true;
    cString m_EffectFile;
    int32_t m_EffectFileLoads = 0;
    tPtrArray<cEffectBase*> m_Templates{1};
    tPtrArray<cEffect*> m_LiveEffects{1};
};

// Carries the frame's effect fog onto the view the frame is drawn with: while effects ask for fog the
// view's fog range becomes (start, distance) and its clear colour, which the renderer fogs to, the fog's;
// once they no longer ask the view's own range and colour come back.
class cViewFogCopy
{
public:
    void Apply(const cEffectServer& server, cTViewport& view);

private:
    bool m_Holding = false;
    float m_OwnRange[2] = {0.0f, 0.0f};
    uint32_t m_OwnColour = 0;
};

// The enumeration of a string property that names an effect template: the server's templates.
class cEffectNameEnumAttribute : public cEnumAttribute
{
public:
    cString GetEnumText(cObject* object) override;
};
