// Unit templates that carry a unit-AI template: every input is an entity template as a ".base" file holds
// it; three units are made from it on two sides in a started game, their unit AIs start, refresh their
// lists, rate each other and take a shot nearby, whatever settings, weapons and receivers the file gave.
#include <cstdint>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Clock.h"
#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Weapons/Shot.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/World/QVWorld.h"
#include "TestSupport/FuzzSupport.h"

// Runs once, before the first input, and leaves a started game and a level whose world has sector
// grids. That world is shared by every later input and is not rebuilt between them, so each input
// has to take its own units out again.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TimeSystem::Get()->Init();
    QvClassLists::RegisterThrough<QvClassLists::eCut::AI>();
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    game->NewLevel();
    if (cQVWorld* world = cQVWorld::GetCurrentQVWorld()) {
        world->BuildSectorGrids(129.0f, 129.0f);
        world->SetGameStarted(true);
    }
    return 0;
}

// Reads one template, places up to three units from it, drives their AIs and deletes what it made.
// Text that yields no entity template ends the run early, and the result is 0 on every path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (world == nullptr)
        return 0;
    // Declared outside the lambda so that the result outlives the archive and file; it stays null
    // when the text has no section.
    cObject* object = nullptr;
    QvFuzz::ReadTolerating([&] {
        cInfFile file("Fuzz.base", QvFuzz::ToText(data, size));
        if (file.GetRoot().GetSectionCount() == 0)
            return;
        cInfArchive archive;
        cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
        object = archive.ReadRoot(context);
    });
    // The text chooses the class of the root object, so it may be something other than an entity
    // template; that object is deleted here, and deleting null does nothing.
    auto* base = dynamic_cast<cEntityBase*>(object);
    if (base == nullptr) {
        delete object;
        return 0;
    }
    std::vector<tObjectRef<cEntity>> units;
    // The first two units share team 2 and stand 4 apart; the third, on team 3, is 20 from the
    // first and 16 from the second.
    const tVec3 places[] = {{20.0f, 20.0f, 0.0f}, {24.0f, 20.0f, 0.0f}, {40.0f, 20.0f, 0.0f}};
    const int32_t teams[] = {2, 2, 3};
    cSectorGrid* grid = world->GetSectorGrid();
    for (int32_t i = 0; i < 3; ++i) {
        auto* actor = dynamic_cast<cActorEntity*>(base->CreateEntity(true));
        if (actor == nullptr)
            break;
        actor->SetPosition(places[i]);
        actor->SetTeam(teams[i]);
        actor->NotifyComponents();
        actor->Activate();
        if (cSectorCell* cell = grid != nullptr ? grid->GetCellAt(places[i]) : nullptr)
            grid->LinkMember(actor->GetSectorRecord(), *cell);
        units.emplace_back(actor);
    }
    // A second loop, so that all units are placed before the first AI refreshes its lists.
    for (const tObjectRef<cEntity>& unit : units) {
        cUnitAIComponent* ai = cUnitAIComponent::Of(unit.Get());
        if (ai == nullptr)
            continue;
        ai->RefreshLists(0.5f, 0, nullptr);
        ai->UpdateRefreshMultiplier(0.1f);
        ai->Refresh(6.0f, 0);
        // The list includes the unit itself, so an AI also rates itself and is told that it
        // attacked itself.
        for (const tObjectRef<cEntity>& other : units) {
            ai->GetThreat(other.Get());
            ai->GetStrength();
            ai->OnAttackedBy(other.Get(), true);
        }
        ai->OnCombatEvent(true);
        ai->UpdateEnemies(20.0f);
        cWeaponManager* manager = dynamic_cast<cActorEntity*>(unit.Get()) != nullptr
                                      ? static_cast<cActorEntity*>(unit.Get())->GetWeaponManager()
                                      : nullptr;
        if (manager != nullptr && manager->GetWeaponCount() > 0 && manager->GetWeaponAt(0)->GetTemplate() != nullptr)
            if (cShotBase* shotBase = manager->GetWeaponAt(0)->GetTemplate()->GetShotBase())
                if (cShot* shot = shotBase->CreateShot()) {
                    shot->SetWeapon(manager->GetWeaponAt(0));
                    // Every unit with an AI hears of the shot, the shooter included, before the
                    // shot is deleted.
                    for (const tObjectRef<cEntity>& other : units)
                        if (cUnitAIComponent* target = cUnitAIComponent::Of(other.Get()))
                            target->OnShotNearby(shot);
                    delete shot;
                }
    }
    // Units go before the template they were made from, and a reference that has become null is
    // skipped.
    for (const tObjectRef<cEntity>& unit : units)
        if (cEntity* entity = unit.Get())
            entity->Delete();
    base->Delete();
    return 0;
}
