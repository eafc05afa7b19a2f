/*
 * Pins down two things that stored data relies on: the numeric ids of the sound classes and the
 * text form of a sound-effect template. The first test looks classes up by name in the registry
 * and compares their ids; the second parses a section text, lets the archive build the object from
 * it and reads the values back through the slot.
 */
#include <gtest/gtest.h>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Source/Game/Sound/SoundEffectSet.h"

namespace
{
// The game sound's classes take their ids in one fixed order after every game list, so that the game's
// ids stay as they were.
TEST(SoundClasses, ClassIdsFollowTheRegistrationOrderAfterTheGamesLists)
{
    const char* const order[] = {"cQVSound", "cSoundEffectSetBase::cProspect", "cSoundEffectSetBase::cSoundEffectInfo",
                                 "cSoundEffectSetBase", "cSoundEffectSet",
                                 "cAmbientSound", "cWorldAmbientSound", "cCpAmbientSoundBase", "cCpAmbientSound",
                                 "cCpSoundEffectSetBase", "cCpSoundEffectSet", "cSpeechActor::cSpeechSet",
                                 "cSpeechActor", "cCpSpeakerBase", "cCpSpeaker", "cQVLocalAmbientSoundBase",
                                 "cQVLocalAmbientSound::cProspect", "cQVLocalAmbientSound", "cQVAmbientSound",
                                 "cSpeechSetBase", "cSpeechSet"};
    // Ids are checked relative to the first sound class, so classes added to earlier lists may
    // shift the whole block. Within it no gap is allowed: the last of the 21 names must have this
    // id plus 20.
    const uint32_t first = cClassRegistry::FindClass(cString("cQVSound"))->GetClassId();
    uint32_t expected = first;
    for (const char* name : order)
    {
        const cClassDescriptor* descriptor = cClassRegistry::FindClass(cString(name));
        ASSERT_NE(descriptor, nullptr) << name;
        EXPECT_EQ(descriptor->GetClassId(), expected++) << name;
    }
    // A sample of classes from outside the block, which must all have lower ids than its first
    // class.
    for (const char* earlier : {"cStartLocation", "cSoundSystem", "cFlammability", "cUnitController"})
        EXPECT_LT(cClassRegistry::FindClass(cString(earlier))->GetClassId(), first) << earlier;
    EXPECT_FALSE(cClassRegistry::FindClass(cString("cQVSound"))->IsCreatable());
}

// A template's sound-effect set as a ".base" file writes it: the slots' descriptions with their samples.
TEST(SoundClasses, ASoundEffectSetReadsFromItsTemplateText)
{
    // The second sample names a class that is not registered. The reader has to skip that section
    // and go on, because Volume and MaxDistance come after it and are checked too.
    const char* text = "[: cSoundEffectSetBase]\r\n{\r\n"
                       "\t[Move : cSoundEffectSetBase::cSoundEffectInfo]\r\n\t{\r\n"
                       "\t\t[Samples *]\r\n\t\t{\r\n"
                       "\t\t\t[: cSoundEffectSetBase::cProspect]\r\n\t\t\t{\r\n\t\t\t\tFileName = \"a.wav\"\r\n\t\t\t\tChance = 2\r\n\t\t\t}\r\n"
                       "\t\t\t[: cSoundEffectInfoNot]\r\n\t\t\t{\r\n\t\t\t}\r\n"
                       "\t\t}\r\n\t\tVolume = 8\r\n\t\tMaxDistance = 40\r\n\t}\r\n}\r\n";
    cInfFile file(cString("test.base"), cString(text));
    cInfArchive archive;
    cInfSection* section = file.GetRoot().GetSection(0);
    ASSERT_NE(section, nullptr);
    cInfArchiveContext context{&archive, section, cInfArchiveContext::kReading};
    cObject* object = archive.ReadRoot(context);
    auto* sounds = dynamic_cast<cSoundEffectSetBase*>(object);
    ASSERT_NE(sounds, nullptr);
    const cSoundEffectSetBase::cSoundEffectInfo* move = sounds->GetSlotInfo(kSoundEventMove);
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->GetVolume(), 8.0f);
    EXPECT_FLOAT_EQ(move->GetMaxDistance(), 40.0f);
    ASSERT_EQ(move->GetSampleCount(), 1) << "a section of a class nobody knows is left out";
    EXPECT_EQ(move->GetProspect(0)->GetFileName(), "a.wav");
    EXPECT_FLOAT_EQ(move->GetProspect(0)->GetChance(), 2.0f);
    // Reading alone creates just the slots that the text names, so Stand is still null here.
    EXPECT_EQ(sounds->GetSlotInfo(kSoundEventStand), nullptr) << "filled when the template joins an entity template";
    object->Delete();
}
} // namespace
