// The sample battle, played with the game's own services and computer players, saved while its units fight
// and loaded back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/InfFile.h"
#include "Source/Game/AI/ComputerPlayer.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Controllers/DestructionManager.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/UnitOrders.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Scripting/GameScript.h"
#include "Source/Game/Scripting/NativeSeams.h"
#include "Source/Game/Game/SaveGames.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/HitManager.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"
#include "Source/tests/CrowdedSample.h"
#include "TestSupport/ExceptionTest.h"

namespace
{
class SampleBattleSave : public WorldTest::cSampleLevelTest
{
protected:
    void SetUp() override
    {
        InstallMovementService();
        InstallUnitOrders();
        InstallComputerPlayers();
        InstallGameScripts();
        InstallMissionScriptStage();
        InstallHitManager();
        InstallHumanMovements();
        InstallDestructionReceiverSeam();
        WorldTest::cSampleLevelTest::SetUp();
        StartModelEngine();
        Game()->SetGameMode(new cGameModeSeam(false, true));
        Game()->SetGameState(kGameStatePlaying);
    }
    void TearDown() override
    {
        StopModelEngine();
        UninstallUnitOrders();
        SetMovementServiceMaker(nullptr);
        WorldTest::cSampleLevelTest::TearDown();
        UninstallMissionScriptStage();
        SetMovementLists(nullptr);
    }
    static int32_t EntityCount() { return World()->GetRegistry()->GetEntities().GetCount(); }
};

uint32_t IdOf(const cEntity* entity) { return entity != nullptr ? entity->GetId() : 0u; }

// What each unit AI knows of the units around it, by its unit's id: every record's unit and fields.
std::map<uint32_t, std::string> UnitAIRecords(cWorld& world)
{
    std::map<uint32_t, std::string> records;
    for (const tObjectRef<cEntity>& entity : world.GetRegistry()->GetEntities())
        if (cUnitAIComponent* ai = cUnitAIComponent::Of(entity.Get()))
        {
            std::ostringstream text;
            text.precision(9);
            for (int32_t i = 0; i < ai->GetEnemyCount(); ++i)
                if (const cEnemyUnit* enemy = ai->GetEnemyAt(i))
                {
                    text << "enemy " << IdOf(enemy->GetUnit()) << ' ' << enemy->GetThreat() << ' ' << enemy->GetPower()
                         << ' ' << enemy->GetAttacker() << ' ' << enemy->GetTimeSinceLastSeen() << ' '
                         << enemy->GetLastSeenPos().x << ' ' << enemy->GetLastSeenPos().y << " states";
                    for (int32_t j = 0; j < enemy->GetTargetStateCount(); ++j)
                        text << ' ' << enemy->GetTargetStateAt(j)->GetValue();
                    text << '\n';
                }
                else
                    text << "enemy none\n";
            for (int32_t i = 0; i < ai->GetFriendlyCount(); ++i)
                if (const cFriendlyUnit* friendly = ai->GetFriendlyAt(i))
                    text << "friend " << IdOf(friendly->GetUnit()) << ' ' << friendly->GetPower() << '\n';
                else
                    text << "friend none\n";
            for (int32_t i = 0; i < ai->GetMountTargetCount(); ++i)
                if (const cMountTarget* target = ai->GetMountTargetAt(i))
                    text << "mount " << IdOf(target->GetUnit()) << ' ' << target->GetScore() << '\n';
            records[entity->GetId()] = text.str();
        }
    return records;
}

// Each running unit AI's anchors, chosen place and heading and refresh rate, by its unit's id.
std::map<uint32_t, std::string> UnitAIChoices(cWorld& world)
{
    std::map<uint32_t, std::string> choices;
    for (const tObjectRef<cEntity>& entity : world.GetRegistry()->GetEntities())
        if (cUnitAIComponent* ai = cUnitAIComponent::Of(entity.Get()); ai != nullptr && ai->IsRunning())
        {
            std::ostringstream text;
            text.precision(9);
            text << "anchor " << ai->GetAnchor().x << ' ' << ai->GetAnchor().y << ' ' << ai->GetDirAnchor() << " best "
                 << ai->GetBestPos().x << ' ' << ai->GetBestPos().y << ' ' << ai->GetBestDir() << " rate "
                 << ai->GetRefreshFrequencyMultiplier();
            choices[entity->GetId()] = text.str();
        }
    return choices;
}

cUnitController* UnitControllerOf(cEntity* entity)
{
    return entity != nullptr ? dynamic_cast<cUnitController*>(entity->GetComponent(cUnitController::GetClassDescriptor()))
                             : nullptr;
}

// Each unit controller's clock and the pose it smooths between, by its unit's id.
std::map<uint32_t, std::string> UnitControllerPoses(cWorld& world)
{
    std::map<uint32_t, std::string> poses;
    for (const tObjectRef<cEntity>& entity : world.GetRegistry()->GetEntities())
        if (cUnitController* controller = UnitControllerOf(entity.Get()))
        {
            const cPoseInterpolator& pose = controller->GetPoseInterpolator();
            std::ostringstream text;
            text.precision(9);
            text << "clock " << controller->GetTargetTime() << ' ' << controller->GetActTime() << ' '
                 << controller->GetTimeOffset() << " samples " << pose.PrevTime << ' ' << pose.CurTime << ' '
                 << pose.PrevPos.z << ' ' << pose.CurPos.x << ' ' << pose.CurPos.y << ' ' << pose.CurPos.z
                 << " working " << pose.TargetPos.x << ' ' << pose.TargetPos.y << ' ' << pose.TargetPos.z << ' '
                 << pose.Heading << ' ' << pose.TargetRot.w << ' ' << pose.CurSpeed << " target heading "
                 << controller->GetStoredTargetHeading() << " ground " << controller->GetGroundSamplePos().z << ' '
                 << controller->GetFrontHeight();
            poses[entity->GetId()] = text.str();
        }
    return poses;
}

std::map<uint32_t, float> UnitHeights(cWorld& world)
{
    std::map<uint32_t, float> heights;
    for (const tObjectRef<cEntity>& entity : world.GetRegistry()->GetEntities())
        if (UnitControllerOf(entity.Get()) != nullptr)
            heights[entity->GetId()] = entity->GetPos().z;
    return heights;
}

// The entries of two such tables that differ, one line each, "" when they agree.
std::string Differences(const std::map<uint32_t, std::string>& now, const std::map<uint32_t, std::string>& saved)
{
    std::string lines;
    for (const auto& [id, text] : saved)
    {
        const auto found = now.find(id);
        if (found == now.end())
            lines += std::to_string(id) + ": gone\n";
        else if (found->second != text)
            lines += std::to_string(id) + ": " + found->second + " against " + text + "\n";
    }
    for (const auto& [id, text] : now)
        if (saved.count(id) == 0)
            lines += std::to_string(id) + ": new " + text + "\n";
    return lines;
}

int32_t DeepestSection(const cInfSection& section)
{
    int32_t deepest = 0;
    for (int32_t i = 0; i < section.GetSectionCount(); ++i)
        deepest = std::max(deepest, 1 + DeepestSection(*section.GetSection(i)));
    return deepest;
}
} // namespace

TEST_F(SampleBattleSave, ARunningBattleSavesEachEntityAsALevelSectionOfItsOwnAndLoadsBack)
{
    // The sample as it is, and crowded: the save's depth is what an entity owns, whoever sees whom.
    for (const int extra : {0, 60})
    {
        SCOPED_TRACE(extra);
        const std::string name = "levels/Crowd" + std::to_string(extra) + ".lvl";
        std::ofstream(name, std::ios::binary)
            << CrowdedSample::WithRiflemen(WorkFolderTest::ReadBytes(WorldTest::kSampleLevel), extra);
        for (const char* companion : {"maps", "res", "desc"})
            std::filesystem::copy_file(std::string("levels/Sample.") + companion,
                                       "levels/Crowd" + std::to_string(extra) + "." + companion,
                                       std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(Game()->LoadLevel(cString(name.c_str()), false));
        World()->Activate();
        // Six seconds in, the two sides see each other and their unit AIs hold records of each other.
        Run(150);
        const int32_t entities = EntityCount();
        ASSERT_GT(entities, 50 + extra);
        ASSERT_TRUE(Game()->SaveGame("battle", kSavePlayer)) << QvTest::ToStdString(GetLastSaveGameError());

        cInfFile level("Save/Save01.save");
        EXPECT_NO_THROW(CheckSavedLevelTree(level));
        const cInfSection& root = level.GetRoot();
        int32_t entitySections = 0;
        int32_t deepest = 0;
        for (int32_t i = 0; i < root.GetSectionCount(); ++i)
        {
            const std::string section = QvTest::ToStdString(root.GetSection(i)->Name);
            if (section.rfind(": ", 0) == 0 && section != ": cScript" && section != ": cGameScript")
                ++entitySections;
            deepest = std::max(deepest, DeepestSection(*root.GetSection(i)));
        }
        EXPECT_EQ(entitySections, entities);
        // What an entity owns nests; the units it knows do not.
        EXPECT_LE(deepest, 12);

        Game()->DestroyWorld();
        ASSERT_TRUE(Game()->LoadGame("Save/Save01.desc")) << QvTest::ToStdString(GetLastSaveGameError());
        EXPECT_EQ(EntityCount(), entities);
        World()->Activate();
        Run(25);
        Game()->DeleteSave("Save01.desc");
    }
}

TEST_F(SampleBattleSave, EveryFiftiethCutOfASavedBattleIsRefusedAndTheRunningBattleGoesOn)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    World()->Activate();
    Run(150);
    ASSERT_TRUE(Game()->SaveGame("battle", kSavePlayer)) << QvTest::ToStdString(GetLastSaveGameError());
    const std::string level = WorkFolderTest::ReadBytes("Save/Save01.save");
    ASSERT_GT(level.size(), 50'000u);
    Run(5);
    cWorld* world = World();
    const uint32_t checksum = World()->ComputeChecksum();
    const int32_t entities = EntityCount();
    for (size_t part = 1; part < 50; ++part)
    {
        SCOPED_TRACE(part);
        std::ofstream(std::string("Save/Save01.save"), std::ios::binary | std::ios::trunc)
            << level.substr(0, level.size() * part / 50);
        EXPECT_FALSE(Game()->LoadGame("Save/Save01.desc"));
        EXPECT_EQ(World(), world);
        EXPECT_EQ(World()->ComputeChecksum(), checksum);
        EXPECT_EQ(EntityCount(), entities);
    }
    std::ofstream(std::string("Save/Save01.save"), std::ios::binary | std::ios::trunc) << level;
    EXPECT_TRUE(Game()->LoadGame("Save/Save01.desc")) << QvTest::ToStdString(GetLastSaveGameError());
    Game()->DeleteSave("Save01.desc");
}

// Six seconds in, the two sides know each other: the records each unit AI keeps of the units around it come back
// with the save, and are its own (the load's leak check sees none left behind).
TEST_F(SampleBattleSave, ALoadedBattlesUnitAIsKnowTheUnitsAroundThemAsTheSavedOnesDid)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    World()->Activate();
    Run(150);
    const std::map<uint32_t, std::string> saved = UnitAIRecords(*World());
    int32_t enemies = 0;
    for (const auto& [id, text] : saved)
        enemies += text.find("enemy ") != std::string::npos ? 1 : 0;
    ASSERT_GT(enemies, 5);
    ASSERT_TRUE(Game()->SaveGame("battle", kSavePlayer)) << QvTest::ToStdString(GetLastSaveGameError());
    Game()->DestroyWorld();
    ASSERT_TRUE(Game()->LoadGame("Save/Save01.desc")) << QvTest::ToStdString(GetLastSaveGameError());
    EXPECT_EQ(Differences(UnitAIRecords(*World()), saved), "");
    World()->Activate();
    Run(5);
    Game()->DeleteSave("Save01.desc");
}

// Starting the loaded battle's unit AIs does not choose anew: they go on from the anchors, places, headings and
// refresh rates they were saved with, and their records stay as the save left them until their timers come.
TEST_F(SampleBattleSave, ALoadedBattlesUnitAIsGoOnWithTheAnchorsChoicesAndRatesTheyWereSavedWith)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    World()->Activate();
    Run(150);
    const std::map<uint32_t, std::string> choices = UnitAIChoices(*World());
    const std::map<uint32_t, std::string> records = UnitAIRecords(*World());
    ASSERT_GT(choices.size(), 15u);
    ASSERT_TRUE(Game()->SaveGame("battle", kSavePlayer)) << QvTest::ToStdString(GetLastSaveGameError());
    Game()->DestroyWorld();
    ASSERT_TRUE(Game()->LoadGame("Save/Save01.desc")) << QvTest::ToStdString(GetLastSaveGameError());
    World()->Activate();
    EXPECT_EQ(Differences(UnitAIChoices(*World()), choices), "");
    EXPECT_EQ(Differences(UnitAIRecords(*World()), records), "");
    Run(5);
    Game()->DeleteSave("Save01.desc");
}

// A loaded battle's unit controllers go on with the clock and working pose they were saved with (the entity
// holds the smoothed pose, one interval behind), so in the frames after the load every unit stands where it
// stood in the battle played on from the save.
TEST_F(SampleBattleSave, ALoadedBattlesUnitControllersKeepTheirClockAndPoseAndNoUnitJumps)
{
    constexpr int32_t kFramesAfter = 4;
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    World()->Activate();
    Run(150);
    const std::map<uint32_t, std::string> poses = UnitControllerPoses(*World());
    ASSERT_GT(poses.size(), 20u);
    ASSERT_TRUE(Game()->SaveGame("battle", kSavePlayer)) << QvTest::ToStdString(GetLastSaveGameError());
    std::map<uint32_t, float> playedOn[kFramesAfter];
    for (std::map<uint32_t, float>& heights : playedOn)
    {
        Run(1);
        heights = UnitHeights(*World());
    }
    Game()->DestroyWorld();
    ASSERT_TRUE(Game()->LoadGame("Save/Save01.desc")) << QvTest::ToStdString(GetLastSaveGameError());
    World()->Activate();
    EXPECT_EQ(Differences(UnitControllerPoses(*World()), poses), "");
    for (int32_t frame = 0; frame < kFramesAfter; ++frame)
    {
        Run(1);
        std::string jumps;
        for (const auto& [id, height] : UnitHeights(*World()))
            if (const auto unbroken = playedOn[frame].find(id);
                unbroken != playedOn[frame].end() && std::fabs(height - unbroken->second) > 0.25f)
                jumps += std::to_string(id) + ": " + std::to_string(height) + " against " +
                         std::to_string(unbroken->second) + "\n";
        EXPECT_EQ(jumps, "") << "frame " << frame + 1 << " after the load";
    }
    Game()->DeleteSave("Save01.desc");
}

// A vehicle's weapons stay as they were saved: reading its lost turret back does not switch them off, nor
// would reading a whole one switch them on.
TEST_F(SampleBattleSave, ALoadedBattlesVehicleWeaponsKeepTheStateTheyWereSavedInWhateverItsTurret)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    World()->Activate();
    Run(50);
    std::map<uint32_t, bool> saved;
    for (const tObjectRef<cEntity>& entity : World()->GetRegistry()->GetEntities())
    {
        auto* damage = FindComponentKind<cDRVehicle>(entity.Get());
        auto* manager = FindComponentKind<cWeaponManager>(entity.Get());
        if (damage == nullptr || manager == nullptr)
            continue;
        const bool lost = saved.size() % 2 == 0;
        damage->SetTurretPercent(lost ? 0.0f : 1.0f);
        manager->SetActive(lost);
        saved[entity->GetId()] = lost;
    }
    ASSERT_GE(saved.size(), 2u);
    ASSERT_TRUE(Game()->SaveGame("battle", kSavePlayer)) << QvTest::ToStdString(GetLastSaveGameError());
    Game()->DestroyWorld();
    ASSERT_TRUE(Game()->LoadGame("Save/Save01.desc")) << QvTest::ToStdString(GetLastSaveGameError());
    World()->Activate();
    for (const auto& [id, active] : saved)
    {
        cEntity* entity = World()->GetRegistry()->FindById(id);
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(FindComponentKind<cWeaponManager>(entity)->GetActive(), active) << id;
        EXPECT_EQ(FindComponentKind<cDRVehicle>(entity)->GetTurretPercent(), active ? 0.0f : 1.0f) << id;
    }
    Game()->DeleteSave("Save01.desc");
}

namespace
{
// The save's text with each unit AI's friend rows written as an older save writes them: a "Friendlies" list
// of one cFriendlyUnit section each, naming its unit by the number of the unit's section; the rest of the
// rows ("KnownUnits" as a whole) left out. The entities' ids to their numbers come from the save itself.
std::string WithFriendsAsSections(const std::string& save)
{
    std::map<uint32_t, std::string> numbers;
    for (size_t at = save.find("\n\t_RefID = "); at != std::string::npos; at = save.find("\n\t_RefID = ", at + 1))
    {
        const size_t begin = at + 11;
        const std::string number = save.substr(begin, save.find_first_of("\r\n", begin) - begin);
        const size_t id = save.find("\n\tId = \"", begin);
        const size_t next = save.find("\n\t_RefID = ", begin);
        if (id != std::string::npos && (next == std::string::npos || id < next))
            numbers[uint32_t(std::stoul(save.substr(id + 8, save.find('"', id + 8) - id - 8)))] = number;
    }
    std::string out;
    size_t at = 0;
    for (size_t entry = save.find("KnownUnits = \"", at); entry != std::string::npos;
         entry = save.find("KnownUnits = \"", at))
    {
        const size_t line = save.rfind('\n', entry) + 1;
        const std::string indent = save.substr(line, entry - line);
        const size_t end = save.find('"', entry + 14);
        std::istringstream words(save.substr(entry + 14, end - entry - 14));
        std::string sections = "[Friendlies *]\r\n" + indent + "{\r\n";
        std::string word;
        if (words >> word && word == "f")
        {
            size_t count = 0;
            words >> std::hex >> count;
            int64_t id = 0;
            for (size_t made = 0; made < count && words >> word;)
            {
                const size_t times = word.find('x');
                const int64_t step = std::stoll(word.substr(0, times), nullptr, 16);
                const size_t run = times == std::string::npos ? 1 : std::stoul(word.substr(times + 1), nullptr, 16);
                for (size_t i = 0; i < run; ++i, ++made)
                {
                    id += step;
                    const std::string unit = id != 0 ? "[Unit - " + numbers[uint32_t(id)] + "]" : "[Unit : NULL]";
                    sections += indent + "\t[: cFriendlyUnit]\r\n" + indent + "\t{\r\n" + indent + "\t\tPower = 0\r\n" +
                                indent + "\t\tHealScore = 0\r\n" + indent + "\t\t" + unit + "\r\n" + indent +
                                "\t\t{\r\n" + indent + "\t\t}\r\n" + indent + "\t}\r\n";
                }
            }
        }
        // The entries end at a blank line, where the AI's sections begin.
        const size_t after = save.find('\n', end) + 1;
        const size_t blank = save.find("\r\n\r\n", end) + 4;
        out += save.substr(at, line - at) + save.substr(after, blank - after) + indent + sections + indent + "}\r\n";
        at = blank;
    }
    return out + save.substr(at);
}

// What each unit AI knows of its friends only, by its unit's id.
std::map<uint32_t, std::string> FriendRecords(cWorld& world)
{
    std::map<uint32_t, std::string> friends;
    for (const auto& [id, text] : UnitAIRecords(world))
    {
        std::string lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("friend ", 0) == 0)
                lines += line + "\n";
        friends[id] = lines;
    }
    return friends;
}
} // namespace

// A save of before the records became rows: each unit AI's friends as sections of their own, one a record.
// It still loads, every AI knowing the friends it knew, and the next save writes them as rows again.
TEST_F(SampleBattleSave, AnOlderSaveWithARecordSectionEachLoadsItsUnitAIsFriendsAndTheNextSaveWritesThemAsRows)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    World()->Activate();
    Run(150);
    const std::map<uint32_t, std::string> friends = FriendRecords(*World());
    size_t known = 0;
    for (const auto& [id, text] : friends)
        known += size_t(std::count(text.begin(), text.end(), '\n'));
    ASSERT_GT(known, 50u);
    ASSERT_TRUE(Game()->SaveGame("battle", kSavePlayer)) << QvTest::ToStdString(GetLastSaveGameError());
    const std::string older = WithFriendsAsSections(WorkFolderTest::ReadBytes("Save/Save01.save"));
    ASSERT_EQ(older.find("KnownUnits"), std::string::npos);
    ASSERT_NE(older.find("[: cFriendlyUnit]"), std::string::npos);
    std::ofstream(std::string("Save/Save01.save"), std::ios::binary | std::ios::trunc) << older;
    // A save from before the records became rows is from before its description summed its files too.
    std::string desc = WorkFolderTest::ReadBytes("Save/Save01.desc");
    const size_t sums = desc.find("\tFiles = ");
    ASSERT_NE(sums, std::string::npos);
    desc.erase(sums, desc.find('\n', sums) + 1 - sums);
    std::ofstream(std::string("Save/Save01.desc"), std::ios::binary | std::ios::trunc) << desc;
    Game()->DestroyWorld();
    ASSERT_TRUE(Game()->LoadGame("Save/Save01.desc")) << QvTest::ToStdString(GetLastSaveGameError());
    EXPECT_EQ(Differences(FriendRecords(*World()), friends), "");
    World()->Activate();
    ASSERT_TRUE(Game()->SaveGame("again", kSavePlayer)) << QvTest::ToStdString(GetLastSaveGameError());
    const std::string again = WorkFolderTest::ReadBytes("Save/Save02.save");
    EXPECT_EQ(again.find("cFriendlyUnit"), std::string::npos);
    EXPECT_NE(again.find("KnownUnits = \"f "), std::string::npos);
    Game()->DeleteSave("Save01.desc");
    Game()->DeleteSave("Save02.desc");
}
