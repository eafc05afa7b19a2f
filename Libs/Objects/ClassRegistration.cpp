/*
 * Builds the library's descriptors by calling their getters one after another. A getter builds its
 * descriptor on the first call and afterwards returns the stored one, so the position of a first
 * call decides the class id. Moving or inserting a line shifts the ids of the classes first built
 * after it.
 */
#include "Libs/Objects/ClassRegistration.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Event.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Objects/LogProperty.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/Object.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Objects/SchedulerDump.h"
#include "Libs/Objects/Sender.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"

void RegisterObjectsClasses()
{
    // The bases of the object model first, then the attributes, then everything else in the order
    // it was added.
    cObject::GetClassDescriptor();
    cReferencedObject::GetClassDescriptor();
    cIdentifiedObject::GetClassDescriptor();
    cAttribute::GetClassDescriptor();
    // Were this line ahead of cAttribute's, the getter would still build cAttribute first, because
    // it asks for the base before taking its own id.
    cClassAttribute::GetClassDescriptor();
    cEnumAttribute::GetClassDescriptor();
    // cNameAttribute has no line here, since it declares no descriptor of its own and answers with
    // cAttribute's.
    cMinMaxAttribute::GetClassDescriptor();
    cSender::GetClassDescriptor();
    cSender1::GetClassDescriptor();
    cSender2::GetClassDescriptor();
    cEditorAttribute::GetClassDescriptor();
    cFileNameAttribute::GetClassDescriptor();
    cDirNameAttribute::GetClassDescriptor();
    cColorEditAttribute::GetClassDescriptor();
    cSetting::GetClassDescriptor();
    cStringSetting::GetClassDescriptor();
    cStringSettingDir::GetClassDescriptor();
    cStringSettingFile::GetClassDescriptor();
    cNumberSetting::GetClassDescriptor();
    cColorSetting::GetClassDescriptor();
    cSettings::GetClassDescriptor();
    cLogProperty::GetClassDescriptor();
    cMessageParameter::GetClassDescriptor();
    cEvent::cCallBack::GetClassDescriptor();
    cEvent::cCallBackVoid::GetClassDescriptor();
    cEvent::cCallBackDWord::GetClassDescriptor();
    cEvent::cCallBackRoot::GetClassDescriptor();
    cEvent::cCallBackObject::GetClassDescriptor();
    // The boxes take their ids before their describe functions run, so a class first asked for
    // while describing would get a later id than the box.
    cInt::GetClassDescriptor();
    cFloato::GetClassDescriptor();
    cStringo::GetClassDescriptor();
    cVec3o::GetClassDescriptor();
    cBoolo::GetClassDescriptor();
    cSchedulerDump::GetClassDescriptor();
    cVirtualTimeManagerDump::GetClassDescriptor();
    cTargetClassDump::GetClassDescriptor();
    cTimerGroupDump::GetClassDescriptor();
    cRandom::GetClassDescriptor();
}
