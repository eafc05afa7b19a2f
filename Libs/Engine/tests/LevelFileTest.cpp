// Level files and their resource lists: round trips in text and binary form, the ".res" name, the message
// sequence of a load, our sample level, and what a load that fails leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/Ui/ModalHost.h"
#include "TestSupport/ExceptionTest.h"
#include "TestSupport/TestData.h"
#include "WorldTestSupport.h"

using namespace WorldSupport;

namespace
{
// Binary mode keeps the carriage returns and control bytes of a level as they are on disk, so two
// files can be compared byte by byte. A file that cannot be opened gives an empty string, not an
// error.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers whether the file starts with the four marker bytes of the binary form. The size is
// checked first so that a shorter file is not indexed past its end, and the casts are needed
// because a signed char holding 0xAD would compare as a negative number.
bool IsBinary(const std::string& bytes)
{
    return bytes.size() >= 4 && uint8_t(bytes[0]) == 0xAD && uint8_t(bytes[1]) == 0xA5 && uint8_t(bytes[2]) == 0xFF &&
           uint8_t(bytes[3]) == 0xFF;
}

// Takes the first value of each entry, in file order. A missing section gives an empty list here,
// so it shows up as a difference in the caller's comparison and not as a crash.
std::vector<std::string> SectionNames(const std::string& path, const char* title)
{
    cInfFile file(path.c_str());
    std::vector<std::string> names;
    cInfSection* section = file.GetRoot().FindSection(title);
    for (int32_t i = 0; section != nullptr && i < section->GetEntryCount(); ++i)
        names.push_back(QvTest::ToStdString(section->GetEntry(i)->GetValue(0).Text));
    return names;
}

// One entity a line: class, StringID, template, position.
std::vector<std::string> DescribeEntities(cWorld& world)
{
    // The lines follow the registry's order, so comparing two descriptions also checks that a load
    // keeps the order of the entities. Positions are rounded to two decimals.
    std::vector<std::string> lines;
    for (const tObjectRef<cEntity>& entity : world.GetRegistry()->GetEntities())
    {
        cString line;
        const tVec3 pos = entity->GetPos();
        line.Format("%s %s %s %.2f %.2f %.2f", entity->GetDescriptor()->GetName().GetText(),
                    entity->GetStringID().GetText(), entity->GetEntityBaseName().GetText(), pos.x, pos.y, pos.z);
        lines.push_back(QvTest::ToStdString(line));
    }
    return lines;
}

// An entity whose reading fails as a damaged file would.
class cFailingEntity : public cEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cFailingEntity)
    void Serialize(cInfArchiveContext& context) override
    {
        // Only reading fails. Saving goes through cEntity as usual, so a test can write a whole,
        // well-formed level with this entity in it and have the failure come in the middle of the
        // load.
        if (context.Direction == cInfArchiveContext::kReading)
            throw new cFileException("failing.lvl", "Damaged entity");
        cEntity::Serialize(context);
    }
};
QV_DEFINE_ENTITY_DESCRIPTOR(cFailingEntity, cEntity)

class LevelFileTest : public WorldFixture
{
protected:
    // Builds four entities from three templates. Tank is placed twice on purpose: the resource
    // list must name it once, while the entity descriptions must show both.
    cWorld& MakeLevel()
    {
        cWorld& world = NewWorld();
        Place("Tank", tVec3(10, 20, 0));
        Place("Tank", tVec3(-5, 3, 1));
        Place("Scout", tVec3(7, -7, 0));
        Place("Crate", tVec3(0, 0, 0));
        world.SetLevelScriptName("Scripts\\mission.amx");
        return world;
    }
};
} // namespace

TEST(ResourceListName, ReplacesOnlyTheExtensionOfTheFileItself)
{
    struct Case
    {
        const char* level;
        const char* list;
    };
    // Only a dot behind the last separator, slash or backslash, starts an extension, and of
    // several such dots the last one counts: "Mission.1.lvl" loses ".lvl" and keeps ".1". A name
    // without an extension gets ".res" appended.
    const Case cases[] = {
        {"Levels\\Mission1.lvl", "Levels\\Mission1.res"},
        {"Mission1", "Mission1.res"},
        {"Saves/Game.sav", "Saves/Game.res"},
        {"Levels.v2\\Mission1", "Levels.v2\\Mission1.res"},
        {"Levels.v2/Mission1", "Levels.v2/Mission1.res"},
        {"Levels.v2\\Mission.1.lvl", "Levels.v2\\Mission.1.res"},
        {"", ".res"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QvTest::ToStdString(GetResourceListName(c.level)), c.list) << c.level;
}

TEST_F(LevelFileTest, RoundTripsInTextAndBinaryFormWithItsResourceList)
{
    // The same round trip runs twice, first with text files and then with binary ones. The file
    // names differ between the passes, so no pass reads what the other wrote.
    for (const float binary : {0.0f, 1.0f})
    {
        SetBinaryInfFiles(binary);
        cWorld& world = MakeLevel();
        SeedRandom(1, 4711);
        // The seed is read back instead of assumed to be 4711, since the comparison after loading
        // needs the value the generator reports.
        const int32_t seed = GetRandomSeed(1);
        const std::vector<std::string> before = DescribeEntities(world);
        ASSERT_EQ(before.size(), 4u);
        const std::string first = TempPath(binary == 1.0f ? "bin.lvl" : "text.lvl");
        const std::string second = TempPath(binary == 1.0f ? "bin2.lvl" : "text2.lvl");
        // The function is given the level's name and derives the list's name itself, which is why
        // the list is looked up below under the same name with ".res".
        world.WriteResourceList(first.c_str());
        world.SaveLevel(first.c_str());
        EXPECT_EQ(QvTest::ToStdString(world.GetLevelFileName()), first);
        EXPECT_EQ(IsBinary(ReadBytes(first)), binary == 1.0f);
        const std::string list = TempPath(binary == 1.0f ? "bin.res" : "text.res");
        // The list is expected in binary form in both passes; the setting that chooses the level's
        // form does not govern it.
        EXPECT_TRUE(IsBinary(ReadBytes(list)));
        // Names come sorted and without repeats: Tank, Tank, Scout, Crate becomes Crate, Scout,
        // Tank. Crate adds neither a model nor a texture, so the next two sections have two names
        // each.
        EXPECT_EQ(SectionNames(list, "EntityBases"), (std::vector<std::string>{"Crate", "Scout", "Tank"}));
        EXPECT_EQ(SectionNames(list, "Groups"), (std::vector<std::string>{"SCOUT.TMOD", "TANK.TMOD"}));
        EXPECT_EQ(SectionNames(list, "Textures"),
                  (std::vector<std::string>{"SCOUT.TMOD_SKIN.TGA.", "TANK.TMOD_SKIN.TGA."}));

        // Moves the generator away from the saved state. Without this the seed check below would
        // pass even if the load restored nothing.
        SeedRandom(1, 1);
        ASSERT_TRUE(Game().LoadLevel(first.c_str(), false));
        // The world is fetched from the game again because loading replaces the old one; the
        // reference from MakeLevel must not be used after the load.
        cWorld& loaded = *Game().GetWorld();
        EXPECT_EQ(DescribeEntities(loaded), before);
        EXPECT_EQ(GetRandomSeed(1), seed);
        EXPECT_EQ(QvTest::ToStdString(loaded.GetLevelScriptName()), "Scripts\\mission.amx");
        EXPECT_FALSE(loaded.IsGameStarted());
        // Saving the loaded world again and comparing the bytes also catches losses that the
        // descriptions do not show, such as a property dropped or written in another order.
        loaded.SaveLevel(second.c_str());
        EXPECT_EQ(ReadBytes(second), ReadBytes(first)) << "binary " << binary;
    }
}

TEST_F(LevelFileTest, LoadingPostsProgressThenOneMessagePerObjectSection)
{
    cWorld& world = MakeLevel();
    const std::string level = TempPath("order.lvl");
    world.WriteResourceList(level.c_str());
    world.SaveLevel(level.c_str());

    // The log starts after both files are written, so it holds the messages of the load alone.
    cMessageLog log;
    ASSERT_TRUE(Game().LoadLevel(level.c_str(), true));
    std::vector<int32_t> numbers = log.WorldNumbers();
    // The old world goes first (4, 3), then the resource list's progress, then the file's sections:
    // world, random, four entities and the script.
    ASSERT_GE(numbers.size(), 4u);
    EXPECT_EQ(numbers[0], 4);
    EXPECT_EQ(numbers[1], 3);
    size_t i = 2;
    // The names are three templates, two models and two textures. The loop stops at the first
    // other number, so a progress message arriving later would stay in the rest and fail the
    // comparison there.
    int32_t progress = 0;
    for (; i < numbers.size() && numbers[i] == 5; ++i)
        ++progress;
    // Seven names: every one of them is at least one more percent.
    EXPECT_EQ(progress, 7);
    const std::vector<int32_t> rest(numbers.begin() + std::ptrdiff_t(i), numbers.end());
    EXPECT_EQ(rest, (std::vector<int32_t>{1, 12, 12, 12, 12, 12, 2}));
    for (const LoggedMessage& message : log.messages)
    {
        if (message.fromWorld && message.number == kWorldMsgLoadSection)
        {
            // The value is the same 7 in each message, the total of the sections listed above, and
            // not a running index. It is larger than the number of these messages.
            EXPECT_EQ(message.value, 7);
        }
    }
    // The ready message comes from the game, not from the world, and must be the last one, after
    // everything has been read.
    EXPECT_EQ(log.messages.back(), (LoggedMessage{false, kGameMsgWorldReady, 0}));
}

TEST_F(LevelFileTest, AnEmptyLevelWritesThreeEmptySectionsAndPostsNoProgress)
{
    cWorld& world = NewWorld();
    const std::string level = TempPath("empty.lvl");
    world.WriteResourceList(level.c_str());
    world.SaveLevel(level.c_str());
    cInfFile list(TempPath("empty.res").c_str());
    // The sections are written even when they have no entries, so a reader finds the same layout
    // in each list.
    ASSERT_EQ(list.GetRoot().GetSectionCount(), 3);
    for (int32_t s = 0; s < 3; ++s)
        EXPECT_EQ(list.GetRoot().GetSection(s)->GetEntryCount(), 0);
    cMessageLog log;
    // Resources are loaded directly, without a level load around it, so a progress message in the
    // log could only come from the list.
    world.LoadResources(level.c_str());
    EXPECT_EQ(log.Count(kWorldMsgResourceProgress), 0);
}

TEST_F(LevelFileTest, AStartedGameIsNotStartedAgainAfterLoading)
{
    // The host has to exist before the world is activated, or the calls made at the start of the
    // game would go unrecorded.
    cRecordingScriptHost host;
    cWorld& world = MakeLevel();
    world.Activate();
    ASSERT_EQ(host.calls.size(), 2u);
    const std::string level = TempPath("started.lvl");
    // Saved after Activate, so the file carries the started state. The round trip above saves a
    // world that was not activated and expects the opposite after loading.
    world.SaveLevel(level.c_str());
    ASSERT_TRUE(Game().LoadLevel(level.c_str(), false));
    // Begun after the load, so only the second Activate is measured. It must post neither start
    // message, and the host must still show the two calls of the first start.
    cMessageLog log;
    Game().GetWorld()->Activate();
    EXPECT_TRUE(Game().GetWorld()->IsGameStarted());
    EXPECT_EQ(log.Count(kWorldMsgGameStart), 0);
    EXPECT_EQ(log.Count(kWorldMsgStartEntity), 0);
    EXPECT_EQ(host.calls.size(), 2u);
}

TEST_F(LevelFileTest, ListOfALevelInADottedFolderStaysInThatFolder)
{
    const std::filesystem::path folder = std::filesystem::path(m_Temp.GetPath()) / "Campaign.v1";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    cWorld& world = MakeLevel();
    // The level has no extension, so the dot in the folder's name is the nearest one. Cutting
    // there would turn "Campaign.v1/Mission" into "Campaign.res" one folder higher, which the last
    // check rules out.
    const std::string level = (folder / "Mission").string();
    world.WriteResourceList(level.c_str());
    EXPECT_TRUE(std::filesystem::exists(folder / "Mission.res"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(m_Temp.GetPath()) / "Campaign.res"));
}

TEST_F(LevelFileTest, SampleLevelLoadsItsEntitiesAndDropsTheOneWithoutTemplate)
{
    // ghost1 names the template Ghost, which has no file: it is read, listed as invalid and released.
    cMessageLog log;
    ASSERT_TRUE(Game().LoadLevel(QvTest::DataPath("Levels/Sample.lvl").c_str(), false));
    cWorld& world = *Game().GetWorld();
    // More messages than entities that remain: ghost1 has a section too and is counted while being
    // read, although it is dropped afterwards.
    EXPECT_EQ(log.Count(kWorldMsgLoadSection), 6);
    EXPECT_EQ(DescribeEntities(world),
              (std::vector<std::string>{"cSectorizedEntity tank1 Tank 10.00 20.00 0.00",
                                        "cSectorizedEntity tank2 Tank -5.00 3.00 1.00",
                                        "cSectorizedEntity scout1 Scout 7.00 -7.00 0.00",
                                        "cEntity crate1 Crate 0.00 0.00 0.00"}));
    EXPECT_TRUE(world.GetInvalidEntities().IsEmpty());
    EXPECT_EQ(world.GetRegistry()->FindByStringID("ghost1"), nullptr);
    EXPECT_EQ(QvTest::ToStdString(world.GetLevelScriptName()), "Scripts\\sample.amx");
    // The resource list beside it preloaded the templates.
    EXPECT_NE(Game().GetBaseHolder()->FindBase("Crate"), nullptr);
}

TEST_F(LevelFileTest, AMissingOrDamagedFileLeavesTheWorldAsItWas)
{
    cWorld& world = MakeLevel();
    const std::string good = TempPath("good.lvl");
    world.SaveLevel(good.c_str());
    const std::string damaged = TempPath("damaged.lvl");
    {
        SetBinaryInfFiles(1.0f);
        world.SaveLevel(damaged.c_str());
        const std::string bytes = ReadBytes(damaged);
        // The temporary stream is closed at the end of this statement, so the shortened file is
        // complete on disk before it is loaded.
        std::ofstream(damaged, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        // Saving made the damaged file the world's level name. Setting it back to the good one
        // lets the loop tell an unchanged name from one taken over by a failed load.
        world.SetLevelFileName(good.c_str());
    }
    for (const std::string& path : {TempPath("missing.lvl"), damaged})
    {
        EXPECT_TRUE(QvTest::ThrowsException<cFileException>([&] { world.LoadLevel(path.c_str()); }, "FileException",
                                                             "", QvTest::TextMatch::Contains))
            << path;
        // All four entities survive because these files fail before the world is emptied. A
        // failure among the objects themselves behaves differently and is tested further down.
        EXPECT_EQ(world.GetRegistry()->GetCount(), 4);
        EXPECT_EQ(QvTest::ToStdString(world.GetLevelFileName()), good);
    }
}

TEST_F(LevelFileTest, AModelThatCannotBePreloadedOrAnEmptyEntryOnlyLosesItsPreloading)
{
    cWorld& world = MakeLevel();
    const std::string level = TempPath("preload.lvl");
    world.SaveLevel(level.c_str());
    {
        // The list is built by hand, since WriteResourceList would only name resources the level
        // really uses. Each section ends with a good name, placed behind the bad ones to show that
        // a failure does not stop the loop.
        cInfFile list;
        const auto section = [&](const char* title, std::initializer_list<const char*> names) {
            cInfSection* added = list.GetRoot().AddSection(title, &list);
            for (const char* name : names)
                added->AddEntry("Entry")->AddValue(cString(name));
        };
        section("Textures", {"", "SCOUT.TMOD_SKIN.TGA."});
        section("Groups", {"", "NOTMODEL.TMOD", "BROKEN.TMOD", "TANK.TMOD"});
        section("EntityBases", {"", "Barrel"});
        list.WriteBinaryFile(TempPath("preload.res").c_str());
    }
    // No entity of the level uses Barrel, and it is not loaded yet, so finding it after the load
    // proves that the list brought it in.
    ASSERT_EQ(Game().GetBaseHolder()->FindBase("Barrel"), nullptr);
    cMessageLog log;
    ASSERT_TRUE(Game().LoadLevel(level.c_str(), false));
    EXPECT_EQ(Game().GetWorld()->GetRegistry()->GetCount(), 4);
    // The names behind the failures were still preloaded, and every entry was one step.
    EXPECT_NE(Game().GetBaseHolder()->FindBase("Barrel"), nullptr);
    // Two textures, four models and two templates make 8 steps; entries that could not be loaded
    // count as well.
    EXPECT_EQ(log.Count(kWorldMsgResourceProgress), 8);
    cTObjectManager* manager = g_Engine->GetObjectManager();
    EXPECT_FALSE(manager->Find(cTTexture::GetClassDescriptor(), cString()));
    EXPECT_TRUE(manager->Find(cTTexture::GetClassDescriptor(), "SCOUT.TMOD_SKIN.TGA."));
}

TEST_F(LevelFileTest, AnEntityNestedInTheWorldSectionIsDroppedWithoutHarm)
{
    struct Case
    {
        const char* name;
        const char* bytes;
    };
    const Case cases[] = {
        // The 35 bytes as found: unclosed, an entity without template inside the world's section.
        {"unclosed", "[World]{[:cEntity]{EntityBaseName=r"},
        {"closed, missing template", "[World]{[:cEntity]{EntityBaseName=r}}"},
        {"closed, known template", "[World]{[:cSectorizedEntity]{EntityBaseName=Tank}}"},
        {"numbered", "[World]{[:cEntity]{_RefID=7\r\nEntityBaseName=r}}"},
    };
    for (const Case& c : cases)
    {
        const std::string level = TempPath("nested.lvl");
        std::ofstream(level, std::ios::binary) << c.bytes;
        // The result is left unchecked, because the cases differ in how well-formed they are. What
        // matters is the state afterwards: a world exists and holds no entity, not even the one
        // whose template is known.
        Game().LoadLevel(level.c_str(), false);
        ASSERT_NE(Game().GetWorld(), nullptr) << c.name;
        EXPECT_TRUE(Game().GetWorld()->GetInvalidEntities().IsEmpty()) << c.name;
        EXPECT_EQ(Game().GetWorld()->GetRegistry()->GetCount(), 0) << c.name;
        // Destroying the world inside the loop makes any harm from the nested entity appear in the
        // case that caused it, and gives the next case a fresh start.
        Game().DestroyWorld();
    }
}

TEST_F(LevelFileTest, AFailureAmidTheObjectsEmptiesTheWorldAndTellsTheUser)
{
    cWorld& world = MakeLevel();
    auto* failing = new cFailingEntity();
    failing->AssignId();
    const std::string level = TempPath("failing.lvl");
    world.SaveLevel(level.c_str());

    // Read straight into the world: the exception reaches the caller, the world is empty and names
    // the level it had before.
    world.SetLevelFileName("before.lvl");
    EXPECT_TRUE(QvTest::ThrowsException<cFileException>([&] { world.LoadLevel(level.c_str()); }, "FileException",
                                                         "Damaged entity", QvTest::TextMatch::Contains));
    EXPECT_EQ(world.GetRegistry()->GetCount(), 0);
    EXPECT_TRUE(world.GetInvalidEntities().IsEmpty());
    EXPECT_EQ(QvTest::ToStdString(world.GetLevelFileName()), "before.lvl");

    // Through the game mode the user is told.
    Platform::ScriptedModalHost modal;
    modal.onFailure = [](const std::string&) {}; // the box is inspected below
    cMessageLog log;
    // Here the exception does not reach the caller: the load answers false and its text appears in
    // one message box. The game still has a world afterwards, an empty one.
    EXPECT_FALSE(Game().LoadLevel(level.c_str(), false));
    ASSERT_EQ(modal.GetRequests().size(), 1u);
    EXPECT_EQ(modal.GetRequests()[0].caption, "Level load error!");
    EXPECT_NE(modal.GetRequests()[0].text.find("Damaged entity"), std::string::npos);
    ASSERT_NE(Game().GetWorld(), nullptr);
    EXPECT_EQ(Game().GetWorld()->GetRegistry()->GetCount(), 0);
    // The empty world is not announced as a loaded one.
    for (const LoggedMessage& message : log.messages)
        EXPECT_FALSE(!message.fromWorld && message.number == kGameMsgWorldReady);
}

// A top-level section that names the world, numbered as a save numbers it, hands nothing over: the world is
// neither deleted there nor taken from the game (such a level once freed the world and went on with it).
TEST_F(LevelFileTest, ASectionNamingTheWorldLeavesTheWorldWithTheGame)
{
    const std::string level = TempPath("self.lvl");
    // The world is numbered 1, and two sections refer to that number. The second reference
    // matters: had the first one released the world, the second would meet a deleted object.
    std::ofstream(level, std::ios::binary)
        << "[World]\r\n{\r\n\t_RefID = 1\r\n}\r\n[- 1]\r\n{\r\n}\r\n[- 1]\r\n{\r\n}\r\n";
    Game().LoadLevel(level.c_str(), false);
    ASSERT_NE(Game().GetWorld(), nullptr);
    EXPECT_EQ(Game().GetWorld()->GetRegistry()->GetCount(), 0);
    Game().DestroyWorld();
}
