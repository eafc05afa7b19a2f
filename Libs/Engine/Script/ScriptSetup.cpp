#include "Libs/Engine/Script/ScriptSetup.h"

#include "Libs/Engine/EngineSettings.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/OwnedList.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"

QV_DEFINE_DESCRIPTOR(cScriptSetupElement, cReferencedObject, Creatable)

void cScriptSetupElementTimer::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitString<&cScriptSetupElementTimer::GetFunctionNameValue,
                                                 &cScriptSetupElementTimer::SetFunctionName>("FunctionName"));
    descriptor.AddProperty(cProperty::InitFloat<&cScriptSetupElementTimer::GetFrequency,
                                                &cScriptSetupElementTimer::SetFrequency>("Frequency"));
}

QV_DEFINE_DESCRIPTOR(cScriptSetupElementTimer, cScriptSetupElement, Creatable,
                     &cScriptSetupElementTimer::DescribeClass)

cScriptSetupElementTimer::~cScriptSetupElementTimer()
{
    GetTimeManager()->RemoveTimers(this);
}

void cScriptSetupElementTimer::Activate()
{
    if (IsActive())
        return;
    cScriptSetupElement::Activate();
    // A frequency of 0 or less would fire without end or never: such a timer is not registered.
    if (m_Frequency > 0.0f)
        GetTimeManager()->AddTimer(kGameLogicDomain, m_Frequency, 2, this, &cScriptSetupElementTimer::OnTimer);
}

void cScriptSetupElementTimer::Deactivate()
{
    GetTimeManager()->RemoveTimers(this);
    cScriptSetupElement::Deactivate();
}

void cScriptSetupElementTimer::OnTimer(float)
{
    if (cScript* script = GetScript(); script != nullptr && !m_FunctionName.IsEmpty())
        script->Run(m_FunctionName, 0);
}

void cScriptSetup::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&cScriptSetup::GetElementCount, &cScriptSetup::GetElementAt,
                                                  &cScriptSetup::InsertElement, &cScriptSetup::RemoveElementAt,
                                                  &cScriptSetup::SwapElements>("Elements"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cScriptSetupElement"));
}

QV_DEFINE_DESCRIPTOR(cScriptSetup, cIdentifiedObject, Creatable, &cScriptSetup::DescribeClass)

cScriptSetup::~cScriptSetup()
{
    Deactivate();
    OwnedList::DestroyAll(m_Elements);
    if (m_Script != nullptr)
        m_Script->Delete();
    m_Script = nullptr;
}

cString cScriptSetup::GetScriptFileName() const
{
    return kScriptSetupBinPathSetting.Get() + GetStringID() + "_SETUP.amx";
}

void cScriptSetup::PrepareScript()
{
    if (m_Script != nullptr)
        return;
    m_Script = CreateScript();
    m_Script->Load(GetScriptFileName());
    m_Script->SetSelf(m_Owner.Get());
}

void cScriptSetup::Activate()
{
    PrepareScript();
    for (int32_t i = 0; i < m_Elements.GetCount(); ++i)
    {
        if (cScriptSetupElement* element = m_Elements[i])
        {
            element->SetScript(m_Script);
            element->Activate();
        }
    }
}

void cScriptSetup::Deactivate()
{
    for (int32_t i = 0; i < m_Elements.GetCount(); ++i)
    {
        if (cScriptSetupElement* element = m_Elements[i])
        {
            element->Deactivate();
            element->SetScript(nullptr);
        }
    }
}

cScriptSetupElement* cScriptSetup::GetElementAt(int32_t index) const
{
    return m_Elements.IsValidIndex(index) ? m_Elements[index] : nullptr;
}

void cScriptSetup::InsertElement(cScriptSetupElement* element, int32_t index)
{
    OwnedList::Insert(m_Elements, element, index);
}

void cScriptSetup::RemoveElementAt(int32_t index)
{
    OwnedList::RemoveAt(m_Elements, index);
}

void cScriptSetup::SwapElements(int32_t i, int32_t j)
{
    OwnedList::Swap(m_Elements, i, j);
}

cScriptSetupHolder::~cScriptSetupHolder()
{
    Clear();
}

bool cScriptSetupHolder::AddSetup(cScriptSetup* setup)
{
    if (setup == nullptr || setup->GetStringID().IsEmpty() || FindSetup(setup->GetStringID()) != nullptr)
        return false;
    m_Setups.Add(setup);
    m_Index.Insert(ToLower(setup->GetStringID()), setup);
    return true;
}

bool cScriptSetupHolder::RemoveSetup(const cString& name)
{
    cScriptSetup* setup = FindSetup(name);
    if (setup == nullptr)
        return false;
    m_Index.Remove(ToLower(name), setup);
    for (int32_t i = 0; i < m_Setups.GetCount(); ++i)
    {
        if (m_Setups[i] == setup)
        {
            m_Setups.RemoveAt(i);
            break;
        }
    }
    setup->Delete();
    return true;
}

void cScriptSetupHolder::RemoveSetupAt(int32_t index)
{
    if (!m_Setups.IsValidIndex(index) || m_Setups[index] == nullptr)
        return;
    cScriptSetup* setup = m_Setups[index];
    m_Setups.RemoveAt(index);
    // Built again from the list: the setup may have been renamed since it was entered, and the index
    // must not keep a pointer to it under the old name.
    m_Index.Clear();
    for (cScriptSetup* kept : m_Setups)
        m_Index.Insert(ToLower(kept->GetStringID()), kept);
    setup->Delete();
}

void cScriptSetupHolder::Clear()
{
    m_Index.Clear();
    OwnedList::DestroyAll(m_Setups);
}

cScriptSetup* cScriptSetupHolder::FindSetup(const cString& name) const
{
    return name.IsEmpty() ? nullptr : m_Index.Find(ToLower(name));
}

cScriptSetup* cScriptSetupHolder::GetSetupAt(int32_t index) const
{
    return m_Setups.IsValidIndex(index) ? m_Setups[index] : nullptr;
}

cString cScriptSetupHolder::GetEnumText() const
{
    cString text;
    for (cScriptSetup* setup : m_Setups)
    {
        text += "#";
        text += setup->GetStringID();
        text += ";";
        text += setup->GetStringID();
        text += "|";
    }
    return text;
}

namespace
{
tScriptSetupLoader g_ScriptSetupLoader = nullptr;
} // namespace

void SetScriptSetupLoader(tScriptSetupLoader loader)
{
    g_ScriptSetupLoader = loader;
}

void LoadGameScriptSetups()
{
    cGame* game = cGame::FindInstance();
    if (g_ScriptSetupLoader != nullptr && game != nullptr && game->GetScriptSetupHolder() != nullptr)
        g_ScriptSetupLoader(*game->GetScriptSetupHolder());
}

cScriptSetup* FindScriptSetup(const cString& name)
{
    cGame* game = cGame::FindInstance();
    cScriptSetupHolder* holder = game != nullptr ? game->GetScriptSetupHolder() : nullptr;
    return holder != nullptr ? holder->FindSetup(name) : nullptr;
}

cString GetScriptSetupEnumText()
{
    cGame* game = cGame::FindInstance();
    cScriptSetupHolder* holder = game != nullptr ? game->GetScriptSetupHolder() : nullptr;
    return holder != nullptr ? holder->GetEnumText() : cString();
}
