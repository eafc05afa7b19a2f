/*
 * Keeps one shared list of actors and reaches their names and their class through reflection
 * alone, so nothing here depends on the concrete actor type. The list is made on first use, which
 * also books its release at exit. Creating an actor does not list it: the caller adds it, and from
 * then on the exit handler destroys it.
 */
#include "Libs/Engine/Editor/SpeechActorList.h"

#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/ExitList.h"

namespace
{
tSpeechActorList* g_SpeechActors = nullptr;

// The list owns its actors: those still listed at exit go with it.
void FreeSpeechActorList()
{
    if (g_SpeechActors == nullptr)
        return;
    // Off the list first: an actor's end may look for itself in it.
    std::vector<cReferencedObject*> actors;
    for (int32_t i = 0; i < g_SpeechActors->GetCount(); ++i)
        actors.push_back((*g_SpeechActors)[i]);
    g_SpeechActors->SetCount(0);
    // The global stays set until all are destroyed, so SpeechActorList called from an actor's end
    // returns this emptied list and makes no new one.
    for (cReferencedObject* actor : actors)
        if (actor != nullptr)
            actor->Destroy();
    delete g_SpeechActors;
    g_SpeechActors = nullptr;
}

const cProperty* FindNameProperty(cObject* actor)
{
    if (actor == nullptr)
        return nullptr;
    const cProperty* property = actor->GetDescriptor()->FindProperty("Name");
    // A "Name" of another kind counts as missing, which keeps GetString and SetString to string
    // properties.
    return property != nullptr && property->GetKind() == kPropertyString ? property : nullptr;
}
} // namespace

tSpeechActorList& SpeechActorList()
{
    if (g_SpeechActors == nullptr)
    {
        g_SpeechActors = new tSpeechActorList(1);
        RegisterAtExit(&FreeSpeechActorList);
    }
    return *g_SpeechActors;
}

cString GetSpeechActorName(cObject* actor)
{
    const cProperty* property = FindNameProperty(actor);
    return property != nullptr ? property->GetString(actor) : cString();
}

bool SetSpeechActorName(cObject* actor, const cString& name)
{
    const cProperty* property = FindNameProperty(actor);
    return property != nullptr && property->SetString(actor, name);
}

cReferencedObject* CreateSpeechActor()
{
    cClassDescriptor* descriptor = cClassRegistry::FindClass(kSpeechActorClass);
    if (descriptor == nullptr)
        return nullptr;
    cObject* object = descriptor->CreateInstance();
    auto* actor = dynamic_cast<cReferencedObject*>(object);
    // An instance of a class not derived from cReferencedObject cannot be returned, so it is
    // destroyed here.
    if (actor == nullptr && object != nullptr)
        object->Destroy();
    return actor;
}
