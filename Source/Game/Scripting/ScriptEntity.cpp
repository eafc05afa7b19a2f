/*
 * Describes the script classes to the object system and sends the level script entity's messages.
 * Activation and deactivation change the entity's flags and then go through one Send, which
 * dispatches with the entity itself as sender. Separately, each living template counts itself and
 * holds the shared iterator clean-up.
 */
#include "Source/Game/Scripting/ScriptEntity.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Scripting/EntityNatives.h"

namespace
{
int32_t g_LiveScriptTemplates = 0;
} // namespace

void cQVScriptGlobal::DescribeClass(cClassDescriptor& descriptor)
{
    using G = cQVScriptGlobal;
    descriptor.AddProperty(cProperty::InitString<&G::GetName, &G::SetName>("Name"));
    descriptor.AddProperty(cProperty::InitString<&G::GetValue, &G::SetValue>("Value"));
}

QV_DEFINE_DESCRIPTOR(cQVScriptGlobal, cReferencedObject, Creatable, &cQVScriptGlobal::DescribeClass)

QV_DEFINE_DESCRIPTOR(cQVScriptBase, cQVEntityBase, Creatable)

cQVScriptBase::cQVScriptBase()
{
    // Count and hold go up together here and down together in the destructor. Copying is deleted,
    // so no template can appear without passing through here.
    ++g_LiveScriptTemplates;
    ScriptIterators::HoldCleanUp();
}

cQVScriptBase::~cQVScriptBase()
{
    --g_LiveScriptTemplates;
    ScriptIterators::ReleaseCleanUp();
}

int32_t cQVScriptBase::GetLiveCount()
{
    return g_LiveScriptTemplates;
}

void cQVScript::DescribeClass(cClassDescriptor& descriptor)
{
    using S = cQVScript;
    // Gives names to the numbers of the inherited message property; a new message in the
    // enumeration needs a row here to get one.
    descriptor.OverrideProperty("MessageType")
        ->SetAttribute(kAttributeEnumeration, new cValueEnumAttribute({{kQVScriptMsgInit, "Init"},
                                                                       {kQVScriptMsgDeInit, "DeInit"},
                                                                       {kQVScriptMsgActivate, "Activate"},
                                                                       {kQVScriptMsgDeActivate, "DeActivate"},
                                                                       {kQVScriptMsgTest, "Test"},
                                                                       {kQVScriptMsgTest2, "Test2"}}));
    descriptor.AddProperty(cProperty::InitObjectPtrList<&S::GetGlobalCount, &S::GetGlobal, &S::InsertGlobal,
                                                        &S::RemoveGlobalAt, &S::SwapGlobals>("Globals"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cQVScript, cQVEntity, &cQVScript::DescribeClass)

void cQVScript::ActivateScript()
{
    if (m_Active)
        return;
    // Set before anything is sent, so a listener that calls ActivateScript again during Init or
    // Activate returns at the test above.
    m_Active = true;
    if (!m_Initialised)
    {
        // Init goes out ahead of the first Activate; later activations skip it, since
        // DeActivateScript leaves m_Initialised set.
        Send(kQVScriptMsgInit);
        m_Initialised = true;
    }
    Send(kQVScriptMsgActivate);
}

void cQVScript::DeActivateScript()
{
    if (!m_Active)
        return;
    // Cleared before the message, so listeners already see the entity as inactive.
    m_Active = false;
    Send(kQVScriptMsgDeActivate);
}

void cQVScript::Send(int32_t message)
{
    tMessageParameter<float> parameter(kScriptEntityParameter);
    GetMessageManager()->Dispatch(this, int32_t(GetClassDescriptor()->GetClassId()), message, cString(), &parameter);
}
