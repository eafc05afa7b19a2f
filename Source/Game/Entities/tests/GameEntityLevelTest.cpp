// Template files and a level that hold every game entity class, read and written back unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"

namespace
{
// Template files as the format lays them out: one section of the template class, its keys, CR LF lines.
struct tTemplateFile
{
    // Serves three times: as the file name before ".base", as the StringID value and as the name
    // passed to GetBase.
    const char* Name;
    // Goes into the section header after the colon. The level test cuts the last four characters
    // to get the class of the placed entity, so a new row must name a class ending in "Base".
    const char* Class;
    // Each line brings its own tab and CR LF, because SetUp pastes this text between the StringID
    // line and the closing brace and adds nothing.
    const char* Keys;
};

// Row order matters: the level test places the entities in this order, 3 apart from x = 4, and
// expects the soldier of the fifth row at 4 + 4 * 3 = 16.
const tTemplateFile kTemplates[] = {
    {"Wreck", "cDamageableEntityBase", "\tRemoveObstacleOnDeath = 0\r\n\tTeam = 2\r\n"},
    {"Bunker", "cActorEntityBase", "\tPriority = 3\r\n\tFiringBehavior = 1\r\n\tHPBarSizeFactor_ = 2, 0.5\r\n"},
    {"House", "cBuildingBase", "\tDisableMasquerading = 1\r\n\tCategory = 80\r\n"},
    {"Cart", "cUnitBase", "\tSize = 2\r\n\tSightingModifier = 0.5\r\n\tAntiAirModeAnim = \"aa\"\r\n"},
    {"Rifleman", "cSoldierBase",
     "\tCategory = 40\r\n\tHero3DIcon = \"Models\\Star.bmod\"\r\n\t[MountModifier : cMountModifier]\r\n\t{\r\n\t\tAccuracy1 = 1.5\r\n"
     "\t\tSpecUnitText = \"Sniper\"\r\n\t}\r\n"},
    {"Tank", "cVehicleBase",
     "\tCategory = 70\r\n\t[MountModifiers *]\r\n\t{\r\n\t\t[: cMountModifier]\r\n\t\t{\r\n\t\t\tMaxSpeed = 0.5\r\n\t\t}\r\n\t}\r\n"
     "\t[LevelModifiers *]\r\n\t{\r\n\t\t[: cLevelModifier]\r\n\t\t{\r\n\t\t\tBodyHP = 1.25\r\n\t\t\tName = \"Veteran\"\r\n\t\t}\r\n\t}\r\n"},
    {"Stuka", "cAirplaneBase", "\tAirStrikeTime = 90\r\n"},
    {"TellerMine", "cMineBase", "\tActivationRange = 3\r\n\tDetectsSoldiers = 0\r\n"},
    {"Flag", "cHQBase", "\tFlagMiniMapIcon = \"flag.tga\"\r\n\tRadius = 12\r\n"},
    {"Crater", "cDecalBase", "\tTexture = \"crater.tga\"\r\n\tRandomRot = 0\r\n"},
    {"Noon", "cSunBase", "\tTeam = 0\r\n"},
    {"Spawn", "cStartLocationBase", "\tCategories = \"Tank|Recon\"\r\n\tTeam = 1\r\n"},
    {"Marker", "cQVEntityBase", "\tGroup = \"a b\"\r\n"},
};

// Binary mode keeps the CR LF pairs as they are on disk. A file that cannot be opened gives an
// empty string, so a caller comparing two results must also check for that.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the object as a section under the root of a file held in memory. The text is copied into
// the returned string before the local file object goes away.
std::string WriteObjectText(cObject* object)
{
    cInfArchive archive;
    cInfFile file;
    cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
    archive.WriteNamed(context, object, cString());
    return file.WriteText().GetText();
}

class GameEntityLevel : public ::testing::Test
{
protected:
    // An ASSERT that fails here skips the test body, but TearDown still runs and has to cope with
    // a setup that stopped half way.
    void SetUp() override
    {
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetLoader("PCLOADER");
        const std::string bases = m_Folder.GetPath() + "/EntityBases/";
        std::filesystem::create_directories(bases);
        // The first row becomes Wreck.base with the header "[: cDamageableEntityBase]". Each
        // stream is a temporary that closes at the end of its statement, so the files are complete
        // before the holder looks for them.
        for (const tTemplateFile& t : kTemplates)
            std::ofstream(bases + t.Name + ".base", std::ios::binary)
                << "[: " << t.Class << "]\r\n{\r\n\tStringID = \"" << t.Name << "\"\r\n" << t.Keys << "}\r\n";
        m_Holder = cGame::GetInstance()->GetBaseHolder();
        m_Holder->SetEntityBasePath(cString(bases.c_str()));
        cGame::GetInstance()->NewLevel();
        ASSERT_NE(cWorld::GetCurrent(), nullptr);
    }
    void TearDown() override
    {
        // FindInstance may give null, and then there is no world to take down. The world goes
        // before the engine stops.
        if (cGame* game = cGame::FindInstance())
            game->DestroyWorld();
        StopEngine();
    }
    std::string Path(const char* name) const { return m_Folder.GetPath() + "/" + name; }

    Platform::TemporaryDirectory m_Folder;
    cBaseHolder* m_Holder = nullptr;
};
} // namespace

TEST_F(GameEntityLevel, EveryTemplateFileIsReadWithItsValuesAndWrittenBackUnchanged)
{
    for (const tTemplateFile& t : kTemplates) {
        SCOPED_TRACE(t.Name);
        cEntityBase* base = m_Holder->GetBase(cString(t.Name));
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(std::string(base->GetDescriptor()->GetName().GetText()), t.Class);
        const std::string written = WriteObjectText(base);
        // Out of the holder, so the copy read back may take its name.
        base->Release();
        cInfFile file("Again.base", cString(written.c_str()));
        cInfArchive archive;
        cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
        cObject* again = archive.ReadRoot(context);
        ASSERT_NE(again, nullptr);
        // Compares one written text with the next, not with the template file, so a value lost or
        // altered on reading back shows as a difference between the two.
        EXPECT_EQ(WriteObjectText(again), written);
        delete again;
    }
    auto* soldier = dynamic_cast<cSoldierBase*>(m_Holder->GetBase(cString("Rifleman")));
    ASSERT_NE(soldier, nullptr);
    EXPECT_FLOAT_EQ(soldier->GetMountModifier()->GetAccuracy1(), 1.5f);
    EXPECT_EQ(soldier->GetMountModifier()->GetSpecUnitText(), cString("Sniper"));
    // The Rifleman's section sets no MaxSpeed, so 1 is what an unset factor must read as.
    EXPECT_FLOAT_EQ(soldier->GetMountModifier()->GetMaxSpeed(), 1.0f);
    auto* tank = dynamic_cast<cVehicleBase*>(m_Holder->GetBase(cString("Tank")));
    ASSERT_NE(tank, nullptr);
    ASSERT_EQ(tank->GetMountModifierCount(), 1);
    EXPECT_FLOAT_EQ(tank->GetMountModifierAt(0)->GetMaxSpeed(), 0.5f);
    ASSERT_EQ(tank->GetLevelModifierCount(), 1);
    EXPECT_EQ(tank->GetLevelModifierAt(0)->GetName(), cString("Veteran"));
}

TEST_F(GameEntityLevel, ALevelOfEveryEntityClassIsWrittenBackByteForByte)
{
    float x = 4.0f;
    for (const tTemplateFile& t : kTemplates) {
        cEntityBase* base = m_Holder->GetBase(cString(t.Name));
        ASSERT_NE(base, nullptr) << t.Name;
        cEntity* entity = base->CreateEntity(true);
        ASSERT_NE(entity, nullptr) << t.Name;
        entity->SetPos(tVec3(x, 8.0f, 0.0f));
        x += 3.0f;
    }
    cVehicle* tank = nullptr;
    for (const tObjectRef<cEntity>& e : cWorld::GetCurrent()->GetRegistry()->GetEntities())
        if (auto* v = dynamic_cast<cVehicle*>(e.Get()))
            tank = v;
    ASSERT_NE(tank, nullptr);
    tank->SetLevel(0);
    ASSERT_NE(tank->GetLevelModifier(), nullptr);
    EXPECT_EQ(tank->GetLevelModifier()->GetName(), cString("Veteran"));

    const std::string first = Path("Every.lvl");
    const std::string second = Path("Again.lvl");
    cWorld::GetCurrent()->SaveLevel(cString(first.c_str()));
    // Counted before loading, because the level read back becomes the current world and has to
    // hold as many entities.
    const int32_t entities = cWorld::GetCurrent()->GetRegistry()->GetEntities().GetCount();
    ASSERT_TRUE(cGame::GetInstance()->LoadLevel(cString(first.c_str()), false));
    cWorld* loaded = cWorld::GetCurrent();
    EXPECT_EQ(loaded->GetRegistry()->GetEntities().GetCount(), entities);
    cSoldier* rifleman = nullptr;
    for (const tObjectRef<cEntity>& e : loaded->GetRegistry()->GetEntities())
        if (auto* soldier = dynamic_cast<cSoldier*>(e.Get()))
            rifleman = soldier;
    ASSERT_NE(rifleman, nullptr);
    // Nothing above puts the rifleman on a mount, so the index has to come back as -1.
    EXPECT_EQ(rifleman->GetMountPosIndex(), -1);
    EXPECT_EQ(rifleman->GetPos(), tVec3(16.0f, 8.0f, 0.0f));
    loaded->SaveLevel(cString(second.c_str()));
    const std::string bytes = ReadBytes(first);
    // Two unreadable files would both give empty strings and compare equal, so emptiness is
    // checked as well.
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(ReadBytes(second), bytes);
    for (const tTemplateFile& t : kTemplates) {
        // "cSoldierBase" loses four characters and becomes "cSoldier". The closing bracket in the
        // search below keeps "[: cSoldierBase]" from counting as a match.
        const std::string runtime = std::string(t.Class).substr(0, std::string(t.Class).size() - 4);
        EXPECT_NE(bytes.find("[: " + runtime + "]"), std::string::npos) << runtime;
    }
}
