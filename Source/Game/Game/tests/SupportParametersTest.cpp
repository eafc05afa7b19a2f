/*
 * Tests cSupport through its property table, its defaults, the messages its counters send and its
 * text form in the inf archive, and then through its tracked plane references and the ticking of
 * its embedded messages object. Objects are driven both by their own accessors and by the
 * properties of the class descriptor, so the two routes are checked against each other. The
 * listener notes what each message carried, and Write turns an object into the text that the
 * round-trip test parses again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SupportParameters.h"
#include "Source/Game/Game/tests/GameTestSupport.h"

namespace
{
// Every message of the cSupport class, with the object it carried.
struct cSupportListener : cReferencedObject
{
    // The parameter holds a cSupport pointer, so the lookup yields a pointer to that pointer. A
    // null lookup still adds a null entry, which keeps the three vectors in step: index i
    // describes the same message in each.
    void OnMessage(cRoutedMessage* message)
    {
        cSupport** carried = GetParameterValue<cSupport*>(message->GetParameter());
        carried_.push_back(carried != nullptr ? *carried : nullptr);
        senders.push_back(message->GetSender());
        numbers.push_back(message->GetMessageNumber());
    }
    std::vector<cSupport*> carried_;
    std::vector<cReferencedObject*> senders;
    std::vector<int32_t> numbers;
};

class SupportParameters : public GameTest::cGameTest
{
protected:
    // Listens by class id with no particular object named. That suits these messages, whose sender
    // is expected to be null.
    void Listen(cSupportListener& listener)
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cSupportListener::OnMessage>(
            &listener, cMessageListener::kFilterType, nullptr, int32_t(cSupport::GetClassDescriptor()->GetClassId()),
            kSupportMsgChanged));
    }
};

// Writes the object under an empty name below the file's root, where the round-trip test finds it
// again as section 0. The std::string takes its copy of the characters before the local cInfFile
// is destroyed.
std::string Write(cSupport& support)
{
    cInfFile written;
    cInfArchive archive;
    cInfArchiveContext context{&archive, &written.GetRoot(), cInfArchiveContext::kWriting};
    archive.WriteNamed(context, &support, "");
    return written.WriteText().GetText();
}

TEST_F(SupportParameters, TheClassListsItsFifteenPropertiesInOrderWithTheirKinds)
{
    cClassDescriptor* descriptor = cClassRegistry::FindClass("cSupport");
    ASSERT_NE(descriptor, nullptr);
    EXPECT_TRUE(descriptor->IsCreatable());
    EXPECT_EQ(descriptor->GetBase(), cReferencedObject::GetClassDescriptor());
    struct Expected
    {
        const char* name;
        int32_t kind;
    };
    // The order of the rows matters: they are compared with the descriptor's names by position,
    // not just looked up.
    const Expected kExpected[] = {
        {"NAirStrikes", kPropertyInt},          {"NRecons", kPropertyInt},
        {"NArtilleryAttacks", kPropertyInt},    {"ReconPlaneBaseName", kPropertyString},
        {"ReconDelay", kPropertyFloat},         {"AirStrikePlaneBaseName", kPropertyString},
        {"AirStrikeDelay", kPropertyFloat},     {"ArtilleryBaseName", kPropertyString},
        {"ReconWaitTime", kPropertyFloat},      {"ArtilleryDelay", kPropertyFloat},
        {"ArtilleryDelayRandom", kPropertyFloat}, {"ArtilleryShotsPerAttack", kPropertyInt},
        {"SupportDisableTime", kPropertyFloat}, {"SupportMessages", kPropertyObjectPtr},
        {"Planes", kPropertyObjectRefList},
    };
    const tArray<cString>& names = descriptor->GetAllPropertyNames();
    const int32_t own = int32_t(std::size(kExpected));
    // Must stop the test here, since fewer names than expected would make the start index below
    // negative.
    ASSERT_GE(names.GetCount(), own);
    // Inherited names come first, so the class's own are the last fifteen. With 17 names in all,
    // first would be 2 and the rows would match names 2 to 16.
    const int32_t first = names.GetCount() - own;
    for (int32_t i = 0; i < own; ++i)
    {
        EXPECT_EQ(names[first + i], cString(kExpected[i].name)) << i;
        const cProperty* property = descriptor->FindProperty(kExpected[i].name);
        ASSERT_NE(property, nullptr) << kExpected[i].name;
        EXPECT_EQ(property->GetKind(), kExpected[i].kind) << kExpected[i].name;
        // Both attributes must be present on SupportMessages and absent on the other rows, because
        // presence itself is compared with this flag.
        const bool embedded = std::string(kExpected[i].name) == "SupportMessages";
        EXPECT_EQ(property->GetAttribute(kAttributeFillInPlace) != nullptr, embedded) << kExpected[i].name;
        EXPECT_EQ(property->GetAttribute(kAttributeUnchecked) != nullptr, embedded) << kExpected[i].name;
    }
}

TEST_F(SupportParameters, MadeByNameEveryCounterAndTimingIsUnsetAndEveryNameEmpty)
{
    // Created through the registry instead of the constructor, so this also shows that the
    // descriptor can make an object of the class by name.
    cObject* made = cClassRegistry::FindClass("cSupport")->CreateInstance();
    auto* support = dynamic_cast<cSupport*>(made);
    ASSERT_NE(support, nullptr);
    for (const char* name : {"NAirStrikes", "NRecons", "NArtilleryAttacks", "ArtilleryShotsPerAttack"})
        EXPECT_EQ(support->GetDescriptor()->FindProperty(name)->GetInt(support), -1) << name;
    for (const char* name :
         {"ReconDelay", "AirStrikeDelay", "ReconWaitTime", "ArtilleryDelay", "ArtilleryDelayRandom", "SupportDisableTime"})
        EXPECT_EQ(support->GetDescriptor()->FindProperty(name)->GetFloat(support), -1.0f) << name;
    for (const char* name : {"ReconPlaneBaseName", "AirStrikePlaneBaseName", "ArtilleryBaseName"})
        EXPECT_TRUE(support->GetDescriptor()->FindProperty(name)->GetString(support).IsEmpty()) << name;
    // The embedded object exists from construction on; reading fills it in place and relies on
    // that.
    EXPECT_NE(support->GetSupportMessages(), nullptr);
    EXPECT_EQ(support->GetPlaneCount(), 0);
    delete made;
}

TEST_F(SupportParameters, TheThreeCountersAnnounceEveryChangeWithTheObjectAndNothingElseDoes)
{
    cSupport support;
    cSupportListener listener;
    Listen(listener);
    support.SetNAirStrikes(2);
    // The same value again on purpose: a setter announces each assignment, not only a different
    // value. Four calls must therefore give four messages.
    support.SetNAirStrikes(2);
    support.SetNRecons(1);
    support.SetNArtilleryAttacks(0);
    EXPECT_EQ(listener.numbers.size(), 4u);
    for (size_t i = 0; i < listener.carried_.size(); ++i)
    {
        EXPECT_EQ(listener.carried_[i], &support) << i;
        // The changed object travels in the parameter, not as the sender.
        EXPECT_EQ(listener.senders[i], nullptr) << i;
        EXPECT_EQ(listener.numbers[i], kSupportMsgChanged) << i;
    }
    // Only numbers is emptied, so from here on its size alone counts the new messages; the other
    // two vectors still hold the first four.
    listener.numbers.clear();
    const cClassDescriptor* descriptor = cSupport::GetClassDescriptor();
    descriptor->FindProperty("ReconDelay")->SetFloat(&support, 3.0f);
    descriptor->FindProperty("ArtilleryShotsPerAttack")->SetInt(&support, 5);
    descriptor->FindProperty("ReconPlaneBaseName")->SetString(&support, "Storch");
    descriptor->FindProperty("SupportDisableTime")->SetFloat(&support, 10.0f);
    EXPECT_TRUE(listener.numbers.empty());
    // Through the property as the editor and the level reader set it.
    descriptor->FindProperty("NRecons")->SetInt(&support, 4);
    // One message shows that the property goes through the announcing setter and does not write
    // the field directly.
    EXPECT_EQ(listener.numbers.size(), 1u);
}

TEST_F(SupportParameters, TheDefaultsAreWrittenAndAHandWrittenSectionIsReadIntoTheEmbeddedMessages)
{
    cSupport defaults;
    const std::string text = Write(defaults);
    // The tab and the line end are part of each search, so a whole line has to match. The float
    // defaults must come out as "-1", without decimals.
    for (const char* line : {"\tNAirStrikes = -1\r\n", "\tNRecons = -1\r\n", "\tNArtilleryAttacks = -1\r\n",
                             "\tReconPlaneBaseName = \"\"\r\n", "\tReconDelay = -1\r\n", "\tArtilleryDelayRandom = -1\r\n",
                             "\tArtilleryShotsPerAttack = -1\r\n", "\tSupportDisableTime = -1\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    EXPECT_NE(text.find("[SupportMessages : cSupport::cSupportMessages]"), std::string::npos) << text;

    // NArtilleryAttacks and ReconDelay are left out, so the checks below can show that an absent
    // key keeps its default of -1.
    const cString level("[: cSupport]\r\n{\r\n"
                        "\tNAirStrikes = 3\r\n\tNRecons = 1\r\n\tAirStrikePlaneBaseName = \"Stuka\"\r\n"
                        "\tAirStrikeDelay = 12.5\r\n\tArtilleryShotsPerAttack = 6\r\n"
                        "\t[SupportMessages : cSupport::cSupportMessages]\r\n\t{\r\n\t}\r\n"
                        "\t[Planes *]\r\n\t{\r\n\t}\r\n}\r\n");
    cInfFile file("support.inf", level);
    cSupport read;
    // Taken before the read, to prove afterwards that the section was read into this very object
    // and did not replace it.
    cSupport::cSupportMessages* embedded = read.GetSupportMessages();
    cInfArchive archive;
    // Reading starts at the object's own section, while Write starts at the root and lets the
    // archive add the section.
    cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    archive.ReadObject(context, &read);
    archive.DeleteUnclaimedObjects();
    EXPECT_EQ(read.GetSupportMessages(), embedded);
    EXPECT_EQ(read.GetNAirStrikes(), 3);
    EXPECT_EQ(read.GetNRecons(), 1);
    EXPECT_EQ(read.GetNArtilleryAttacks(), -1);
    EXPECT_EQ(read.GetAirStrikePlaneBaseName(), "Stuka");
    // 12.5 has an exact binary form, so comparing for equality holds.
    EXPECT_EQ(read.GetAirStrikeDelay(), 12.5f);
    EXPECT_EQ(read.GetArtilleryShotsPerAttack(), 6);
    EXPECT_EQ(read.GetReconDelay(), -1.0f);

    // What was read is written back the same.
    cInfFile again("support.inf", cString(Write(read).c_str()));
    cSupport copy;
    cInfArchive second;
    cInfArchiveContext secondContext{&second, again.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    second.ReadObject(secondContext, &copy);
    EXPECT_EQ(copy.GetAirStrikePlaneBaseName(), "Stuka");
    EXPECT_EQ(copy.GetNAirStrikes(), 3);
}

TEST_F(SupportParameters, PlanesAreTrackedReferencesThatLetGoOfADeadPlane)
{
    cSupport support;
    // A messages object serves as the plane: the list takes it, and the test only needs something
    // that can be deleted while referenced.
    auto* plane = new cSupport::cSupportMessages();
    const cProperty* planes = cSupport::GetClassDescriptor()->FindProperty("Planes");
    ASSERT_TRUE(planes->InsertRef(&support, tObjectRef<>(plane), -1));
    EXPECT_EQ(support.GetPlaneCount(), 1);
    EXPECT_EQ(support.GetPlane(0).Get(), plane);
    delete plane;
    // Deleting the plane empties the reference but leaves its slot, so the entry still has to be
    // removed at index 0.
    EXPECT_EQ(support.GetPlane(0).Get(), nullptr);
    EXPECT_TRUE(planes->RemoveAt(&support, 0));
    EXPECT_EQ(support.GetPlaneCount(), 0);
}

TEST_F(SupportParameters, TheSupportMessagesTickOncePerSecondOfTheConstantGameTime)
{
    GetTimeManager()->SetFixedRate(10.0f);
    cSupport support;
    for (int32_t frame = 0; frame < 5; ++frame)
        GetTimeManager()->Update();
    const int32_t before = support.GetSupportMessages()->GetTickCount();
    for (int32_t frame = 0; frame < 30; ++frame)
        GetTimeManager()->Update();
    // Thirty updates at ten a second make three seconds, hence three ticks. Taking the difference
    // keeps ticks from the first five updates out of the result.
    EXPECT_EQ(support.GetSupportMessages()->GetTickCount() - before, 3);
}
} // namespace
