// The process-wide list of the speech actors (Libs/Engine/Sound/SpeechActor.h); the level editor's
// speech-actor list shows it, makes, deletes and renames actors in it. The list knows the actors only as
// reflected objects: their class is "cSpeechActor" (kSpeechActorClass), their name their reflected string
// property "Name". The list is empty at start-up;
// at exit only its storage is freed (the actors themselves are not destroyed there). Main thread only.
#pragma once

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

inline constexpr const char* kSpeechActorClass = "cSpeechActor";

using tSpeechActorList = tPtrArray<cReferencedObject*>;

// The list, made on first use (growth mode 1).
tSpeechActorList& SpeechActorList();

// The actor's "Name", or the empty text for an object without one.
cString GetSpeechActorName(cObject* actor);
// Sets "Name" through the class's own setter; false for an object without a string property "Name".
bool SetSpeechActorName(cObject* actor, const cString& name);
// A new actor of the registered speech-actor class, or null while no such class is registered.
cReferencedObject* CreateSpeechActor();
