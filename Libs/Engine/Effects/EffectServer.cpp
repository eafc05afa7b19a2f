/*
 * Keeps a list of effect templates, which the server destroys, and a list of running effects,
 * which it refers to but does not release. LoadEffectFile replaces the templates, FindEffectBase
 * finds one by name, and AddEffect admits an effect made from one if its priority and count allow.
 * SetActive keeps an effect's active flag and its template's live count in step as effects enter
 * and leave the list. The server also merges camera shake offers into one value, and cViewFogCopy
 * lends its fog to a viewport.
 */
#include "Libs/Engine/Effects/EffectServer.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/System/DebugOutput.h"

namespace
{
// Effects draw from the effect stream, never from the game's.
constexpr int32_t kEffectRandomStream = 0;

cEffectServer* g_EffectServer = nullptr;
cEffectBase::Maker g_EffectBaseMaker = nullptr;
bool g_DestroyRegistered = false;

void DestroyEffectServer()
{
    delete g_EffectServer;
    g_EffectServer = nullptr;
    // Lets a server created after this point register its own destruction again.
    g_DestroyRegistered = false;
}

// Compares sizes but returns the signed value: 0.2 kept and -0.5 offered give -0.5. On a tie the
// kept value stays.
float LargerMagnitude(float kept, float offered)
{
    return std::fabs(offered) > std::fabs(kept) ? offered : kept;
}

void EnsureDestroyAtExit()
{
    // The exit function deletes whichever server is current at the time, so one registration is
    // enough however often SetInstance swaps it.
    if (g_DestroyRegistered)
        return;
    RegisterAtExit(&DestroyEffectServer);
    g_DestroyRegistered = true;
}
} // namespace

// Templates

void cEffectBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cEffectBase;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Effect"));
    descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute("Name"));
    descriptor.AddProperty(cProperty::InitString<&C::GetName, &C::SetName>("Name"));
    descriptor.AddProperty(cProperty::InitString<&C::GetRefTime, &C::SetRefTime>("RefTime"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetUseOwnerModel, &C::SetUseOwnerModel>("UseOwnerModel"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetPriority, &C::SetPriority>("Priority"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetMaxNum, &C::SetMaxNum>("MaxNum"));
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetBoundingSphereRadius, &C::SetBoundingSphereRadius>("BoundingSphereRadius"));
    descriptor.AddProperty(cProperty::InitVec2<&C::GetDuration, &C::SetDuration>("Duration"));
    descriptor.AddProperty(cProperty::InitVec2<&C::GetLoop, &C::SetLoop>("Loop"));
}

QV_DEFINE_DESCRIPTOR(cEffectBase, cObject, Creatable, &cEffectBase::DescribeClass)

void cEffectBase::SetMaker(Maker maker)
{
    g_EffectBaseMaker = maker;
}

cEffectBase* cEffectBase::MakeInstance()
{
    return g_EffectBaseMaker != nullptr ? g_EffectBaseMaker() : new cEffectBase();
}

cEffect* cEffectBase::CreateEffect()
{
    return new cEffect(this);
}

// Live effects

cEffect::cEffect(cEffectBase* effectBase) : m_Template(effectBase)
{
    if (effectBase == nullptr)
        return;
    // One draw for every effect, so that the stream moves alike whatever the range.
    const tVec2& range = effectBase->GetDuration();
    const int32_t r = GetRandomInt(kEffectRandomStream, 0, 32767);
    // Maps 0 to range.x and 32767 to range.y. For a range of 2 to 4, a draw of 16384 gives about
    // 3.
    m_Duration = range.x + float(r) * (range.y - range.x) / 32767.0f;
}

// Tests the global directly because GetInstance would create a server if none existed.
cEffect::~cEffect()
{
    // An effect must not stay listed after its end; the maker should have removed it.
    if (m_Active && g_EffectServer != nullptr)
        g_EffectServer->RemoveEffect(this);
}

void cEffect::SetActive(bool active)
{
    // Without this return, setting the same state twice would change the template's live count
    // twice and upset the MaxNum check in AddEffect.
    if (active == m_Active)
        return;
    m_Active = active;
    if (cEffectBase* effectBase = GetTemplate())
        effectBase->m_LiveCount += active ? 1 : -1;
}

bool cEffect::Update(float, uint32_t, float)
{
    return true;
}

void cEffect::Reset()
{
    m_StopRequested = false;
    m_StartTime = 0.0f;
    m_CurrentTime = 0.0f;
}

void cEffect::Start(float startTime)
{
    m_StopRequested = false;
    m_StartTime = startTime;
    // The current time starts equal to the start time, so the effect's age begins at 0.
    m_CurrentTime = startTime;
}

void cEffect::Stop()
{
    m_StopRequested = true;
}

void cEffect::Kill()
{
    m_StopRequested = true;
    // Takes the effect out of the list but does not free it; its owner can add it again later.
    if (m_Active)
        cEffectServer::GetInstance()->RemoveEffect(this);
}

// The server

cEffectServer::~cEffectServer()
{
    // The effects belong to others and may outlive the server. Clearing their flags stops their
    // destructors from asking for removal from a list that is gone. The live counts are left
    // alone, as the templates holding them are destroyed next.
    for (int32_t i = 0; i < m_LiveEffects.GetCount(); ++i)
        m_LiveEffects[i]->m_Active = false;
    m_LiveEffects.SetCount(0);
    for (int32_t i = 0; i < m_Templates.GetCount(); ++i)
        m_Templates[i]->Destroy();
    m_Templates.SetCount(0);
}

cEffectServer* cEffectServer::GetInstance()
{
    if (g_EffectServer == nullptr)
    {
        g_EffectServer = new cEffectServer();
        EnsureDestroyAtExit();
    }
    return g_EffectServer;
}

void cEffectServer::SetInstance(cEffectServer* server)
{
    // Without this check, installing the current server again would delete it and then store the
    // dead pointer.
    if (server == g_EffectServer)
        return;
    cEffectServer* old = g_EffectServer;
    // Cleared before the delete, so that an effect destroyed meanwhile does not call into a server
    // that is being torn down.
    g_EffectServer = nullptr;
    delete old;
    g_EffectServer = server;
    if (server != nullptr)
        EnsureDestroyAtExit();
}

void cEffectServer::AddEffectBase(cEffectBase* effectBase)
{
    // The server takes over the template and destroys it when the list is cleared or the server
    // ends.
    if (effectBase != nullptr)
        m_Templates.Add(effectBase);
}

void cEffectServer::ClearEffectBases()
{
    // Must come first: removing an effect lowers the live count in its template, which therefore
    // still has to exist. The effects themselves survive, inactive.
    RemoveAllEffects();
    for (int32_t i = 0; i < m_Templates.GetCount(); ++i)
        m_Templates[i]->Destroy();
    m_Templates.SetCount(0);
}

void cEffectServer::LoadEffectFile(const cString& fileName)
{
    // Asking for the current file again keeps both the templates and the running effects.
    if (fileName.GetLength() == m_EffectFile.GetLength() && fileName == m_EffectFile)
        return;
    ClearEffectBases();
    // Noted before the file is opened, so a missing or unreadable file is not tried again until
    // another name has been asked for. The load counter rises in those cases too.
    m_EffectFile = fileName;
    ++m_EffectFileLoads;
    if (fileName.IsEmpty() || !FileExists(fileName))
        return;
    try
    {
        cInfFile file(fileName, true);
        cInfArchive archive;
        for (cInfSection* section = file.GetRoot().GetNextSection(); section != nullptr;
             section = file.GetRoot().GetNextSection())
        {
            cInfArchiveContext context{&archive, section, cInfArchiveContext::kReading};
            cObject* object = archive.ReadRoot(context);
            // Gives null both when no object was read and when it is of another class; only the
            // latter leaves something to delete below.
            auto* effectBase = dynamic_cast<cEffectBase*>(object);
            if (effectBase != nullptr)
            {
                m_Templates.Add(effectBase);
                continue;
            }
            Platform::DebugOutput((cString("cEffectServer: ") + fileName + ": the section \"" + section->Name +
                                   "\" holds no effect template\n")
                                      .GetText());
            if (object != nullptr)
                object->Delete();
        }
        archive.DeleteUnclaimedObjects();
    }
    catch (cException* exception)
    {
        // The templates read before the fault are kept.
        Platform::DebugOutput((cString("cEffectServer: cannot read ") + fileName + ": " + exception->GetText() + "\n")
                                  .GetText());
        delete exception;
    }
}

cEffectBase* cEffectServer::GetEffectBaseAt(int32_t index) const
{
    return m_Templates.IsValidIndex(index) ? m_Templates[index] : nullptr;
}

// Ignores case, and the first match in list order wins, so a later template with the same name is
// never returned from here.
cEffectBase* cEffectServer::FindEffectBase(const cString& name)
{
    for (int32_t i = 0; i < m_Templates.GetCount(); ++i)
    {
        const cString& candidate = m_Templates[i]->GetName();
        if (candidate.GetLength() == name.GetLength() && candidate.CompareNoCase(name) == 0)
            return m_Templates[i];
    }
    return nullptr;
}

cString cEffectServer::GetEffectNameEnumText() const
{
    // Templates named Fire and Smoke give "#Fire;Fire|#Smoke;Smoke|", with a bar after the last
    // entry as well.
    cString text;
    for (int32_t i = 0; i < m_Templates.GetCount(); ++i)
    {
        const cString& name = m_Templates[i]->GetName();
        text += "#";
        text += name;
        text += ";";
        text += name;
        text += "|";
    }
    return text;
}

bool cEffectServer::AddEffect(cEffect* effect, int32_t index)
{
    if (effect == nullptr)
        return false;
    if (cEffectBase* effectBase = effect->GetTemplate())
    {
        // A larger number means less important: with the server's level at 2, a template of
        // priority 3 is refused and one of priority 2 passes.
        if (effectBase->GetPriority() > m_EffectPriority)
            return false;
        // A MaxNum below 1 sets no limit. With a MaxNum of 2, a third effect is refused while two
        // are live.
        if (effectBase->GetMaxNum() >= 1 && effectBase->m_LiveCount >= effectBase->GetMaxNum())
            return false;
    }
    // An effect already listed also answers false, so false alone does not mean that it is not
    // running. The check keeps it from being listed twice.
    if (effect->m_Active)
        return false;
    m_LiveEffects.Insert(effect, index);
    effect->SetActive(true);
    return true;
}

void cEffectServer::RemoveAllEffects()
{
    // From the back, so that each removal leaves the entries still to visit in place.
    while (!m_LiveEffects.IsEmpty())
        RemoveEffect(m_LiveEffects[m_LiveEffects.GetCount() - 1]);
}

// An effect that is not in the list is ignored, and its flag and count stay as they are.
void cEffectServer::RemoveEffect(cEffect* effect)
{
    for (int32_t i = 0; i < m_LiveEffects.GetCount(); ++i)
    {
        if (m_LiveEffects[i] != effect)
            continue;
        effect->SetActive(false);
        m_LiveEffects.RemoveAt(i);
        return;
    }
}

void cEffectServer::OfferCameraShake(const tVec3& angles)
{
    // Each axis is judged alone: offers of (1, 0, -3) and (-2, 0.5, 1) leave (-2, 0.5, -3).
    m_CameraShake = {LargerMagnitude(m_CameraShake.x, angles.x), LargerMagnitude(m_CameraShake.y, angles.y),
                     LargerMagnitude(m_CameraShake.z, angles.z)};
}

tVec3 cEffectServer::TakeCameraShake()
{
    const tVec3 shake = m_CameraShake;
    // Taking the shake empties it, so each offer is used once and the next round starts from zero.
    m_CameraShake = tVec3::Zero;
    return shake;
}

cString cEffectNameEnumAttribute::GetEnumText(cObject*)
{
    return cEffectServer::GetInstance()->GetEffectNameEnumText();
}

// Holds the own values of a single view, so one copy must serve the same view from the first call
// with fog to the call that restores it.
void cViewFogCopy::Apply(const cEffectServer& server, cTViewport& view)
{
    uint32_t colour = 0;
    float start = 0.0f;
    float distance = 0.0f;
    if (!server.GetFrameFog(colour, start, distance))
    {
        // Restores once, when the fog ends. Later calls without fog leave the view alone, so
        // changes made to it then are kept.
        if (m_Holding)
        {
            view.m_FurtherValues[0] = m_OwnRange[0];
            view.m_FurtherValues[1] = m_OwnRange[1];
            view.m_BackgroundColor = m_OwnColour;
            m_Holding = false;
        }
        return;
    }
    // Saves only when fog begins; saving on every call would replace the view's own values with
    // the fog written by the call before.
    if (!m_Holding)
    {
        m_OwnRange[0] = view.m_FurtherValues[0];
        m_OwnRange[1] = view.m_FurtherValues[1];
        m_OwnColour = view.m_BackgroundColor;
        m_Holding = true;
    }
    view.m_FurtherValues[0] = start;
    view.m_FurtherValues[1] = distance;
    view.m_BackgroundColor = colour;
}
