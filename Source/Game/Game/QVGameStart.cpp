// The game's one-time start, its frame through the interface's scene widgets, the making of its worlds and
// the level load that swaps worlds only on success.
#include <memory>
#include <vector>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Script/ScriptSetup.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/World/LineBatch.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Interface/VitrelScene.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/Ui/ModalHost.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"

#include <vector>

#include "Source/Game/Game/SampleShowcase.h"

namespace
{
tGameWorldMaker g_WorldMaker = nullptr;
tUserInterfaceMaker g_UserInterfaceMaker = nullptr;

constexpr const char* kEffectFile = "Gfx/Effects/QV_effects.fx";
constexpr const char* kSelectionSlotLayout = "Inf/Vitrel/SelectionSlot.inf";
constexpr const char* kSelectionWeaponLayout = "Inf/Vitrel/SelectionWeapon.inf";
constexpr const char* kEndPanelLayout = "Inf/Vitrel/InGameUIEnd.inf";
constexpr const char* kDamageTableFile = "inf/damagetable.dat";
constexpr const char* kHitEffectTableFile = "inf/hiteffecttable.dat";
constexpr const char* kNationalityTableFile = "inf/NationalityTable.inf";
constexpr const char* kGameFile = "inf/Game.inf";

void Report(cException* error)
{
    const cString text = error->GetText() + "\n";
    Platform::DebugOutput(text.GetText());
    delete error;
}

// Creates the layout's widgets on the screen under the pattern's names ("%s" or "%s_<n>"); a layout that
// cannot be read is reported (a missing one once, not once per copy) and adds nothing.
void CreateWidgets(const char* layout, const char* screenName, int32_t copy)
{
    cVitrelScreen* screen = GetInterfaceRoot()->FindScreen(screenName);
    if (screen == nullptr)
        return;
    if (!FileExists(layout))
    {
        if (copy <= 1)
        {
            cString line;
            line.Format("cQVGame: the layout %s is missing\n", layout);
            Platform::DebugOutput(line.GetText());
        }
        return;
    }
    try
    {
        cInfFile file{cString(layout)};
        cString format("%s");
        if (copy > 0)
            format.Format("%%s_%d", copy);
        screen->CreateWidgets(file.GetRoot(), format, nullptr);
    }
    catch (cException* error)
    {
        Report(error);
    }
}

template <typename TTable>
void ReadBinaryTable(const char* fileName, TTable& table)
{
    if (!FileExists(fileName))
        return;
    try
    {
        cFile file(fileName, cFile::kAccessRead);
        table.Serialize(file);
    }
    catch (cException* error)
    {
        // The table keeps its defaults; a game played on them is not the one its files describe.
        const auto* fileError = dynamic_cast<cFileException*>(error);
        cInfProblemLog::Report(fileName, 0, fileError != nullptr ? fileError->GetDetail() : error->GetText(), true);
        Report(error);
    }
}
} // namespace

void SetGameWorldMaker(tGameWorldMaker maker) { g_WorldMaker = maker; }
void SetUserInterfaceMaker(tUserInterfaceMaker maker) { g_UserInterfaceMaker = maker; }

void cQVGame::Start()
{
    if (!m_Initialised)
        Init();
}

void cQVGame::Init()
{
    m_Initialised = true;
    SetEffectDataBase(kEffectFile);
    // The graphics options screen sets this when the screens are made; until there is one, the profile's
    // value is taken here, so decals made in play (craters, hit marks) follow the player's option.
    SetDynamicDecals(ReadProfileInt(ProfileKeys::kDynamicDecals) != 0);
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 6; ++column)
            CreateWidgets(kSelectionSlotLayout, "InGameUI", 6 * row + column + 1);
    for (int32_t copy = 1; copy <= 2; ++copy)
        CreateWidgets(kSelectionWeaponLayout, "InGameUI", copy);
    CreateWidgets(kEndPanelLayout, "InGameUI", 0);
    // The interface root binds the screens completed above.
    if (g_UserInterfaceMaker != nullptr)
        SetUserInterface(g_UserInterfaceMaker());

    cVitrel* root = GetInterfaceRoot();
    if (cVitrelWidget* scene = root->FindWidget("MainViewport", "MainScene"))
    {
        scene->GetEvents().AddListener(kSceneEventPrepare, cEventListener::kAnySubId,
                                       new cEvent::cCallBackVoid(this, cEvent::Function<&cQVGame::OnMainScenePrepare>()));
        scene->GetEvents().AddListener(kSceneEventViewBegun, cEventListener::kAnySubId,
                                       new cEvent::cCallBackVoid(this, cEvent::Function<&cQVGame::OnMainSceneView>()));
    }
    if (cVitrelWidget* overlay = root->FindWidget("InGameUI2", "MainScene2d"))
        overlay->GetEvents().AddListener(kSceneEventSceneDrawn, cEventListener::kAnySubId,
                                         new cEvent::cCallBackVoid(this, cEvent::Function<&cQVGame::OnOverlaySceneDrawn>()));

    ReadBinaryTable(kDamageTableFile, GetDamageTable());
    ReadBinaryTable(kHitEffectTableFile, GetHitEffectTable());
    if (FileExists(kNationalityTableFile))
    {
        try
        {
            cInfFile file{cString(kNationalityTableFile)};
            GetNationalityTable().Read(file.GetRoot());
        }
        catch (cException* error)
        {
            Report(error);
        }
    }
    bool markersMade = false;
    if (FileExists(kGameFile))
    {
        try
        {
            cInfFile file{cString(kGameFile)};
            if (GameMarkersLoader loader = GetGameMarkersLoader())
            {
                markersMade = true;
                loader(*this, &file.GetRoot());
            }
            // Section names are matched without regard to case.
            cInfSection& gameRoot = file.GetRoot();
            cInfSection* melee = nullptr;
            for (int32_t i = 0; i < gameRoot.GetSectionCount() && melee == nullptr; ++i)
                if (gameRoot.GetSection(i)->Name.CompareNoCase("MeleeIcon") == 0)
                    melee = gameRoot.GetSection(i);
            if (melee != nullptr)
            {
                for (int32_t i = 0; i < melee->GetEntryCount(); ++i)
                {
                    cInfEntry* entry = melee->GetEntry(i);
                    if (entry->Name.CompareNoCase("Name") == 0)
                        SetMeleeIcon(entry->GetValue(0).Text);
                    else if (entry->Name.CompareNoCase("Speed") == 0)
                        SetMeleeIconSpeed(entry->GetNumber(0));
                    else if (entry->Name.CompareNoCase("Front") == 0)
                        SetMeleeIconFront(entry->GetValueAsInt(0) != 0);
                }
            }
        }
        catch (cException* error)
        {
            Report(error);
        }
    }
    if (!markersMade)
        if (GameMarkersLoader loader = GetGameMarkersLoader())
            loader(*this, nullptr);
    SendGameMessage(kQVGameMsgInitDone);
}

void cQVGame::Render()
{
    // Without a world the sample models fill the screen behind the interface.
    if (GetWorld() == nullptr)
    {
        if (!m_Showcase)
            m_Showcase = std::make_unique<cSampleShowcase>();
        m_Showcase->Render();
    }
    else
        m_Showcase.reset();
    // The camera's render step comes before the view begins: the view takes the camera as it stands then.
    if (cWorld* world = GetWorld())
        if (cCameraController* camera = world->GetCameraCtrl())
            camera->ApplyToCamera(GetTimeManager()->GetTime(kAnimLogicDomain));
    cVitrel* root = GetInterfaceRoot();
    if (cVitrelScene* scene = FindSceneWidget("MainViewport", "MainScene"))
        scene->SetViewport(GetWorld() != nullptr ? GetWorld()->GetMainView() : nullptr);
    root->UpdateHover();
    root->DrawScreens();
    SendGameMessage(kQVGameMsgInterfaceDrawn);
}

void cQVGame::OnMainSceneView()
{
    if (GetWorld() != nullptr)
        GetWorld()->Update();
    if (cLineBatch* lines = GetLineBatch())
    {
        lines->Flush();
        lines->DrawWorldLines();
    }
}

void cQVGame::OnOverlaySceneDrawn()
{
    if (cLineBatch* lines = GetLineBatch())
    {
        lines->Flush();
        lines->DrawScreenLines();
        lines->Clear();
    }
}

cWorld* cQVGame::CreateWorld()
{
    if (g_WorldMaker == nullptr)
        return cGame::CreateWorld();
    cWorld* world = g_WorldMaker();
    SetWorld(world);
    return world;
}

bool cQVGame::LoadLevel(const cString& levelName, bool synchronised)
{
    cWorld* previous = GetWorld();
    // The running level goes on giving out the ids it would have if the new one fails.
    const cIdGenerator::sState counters = GetIdGenerator().GetState();
    // A running level keeps its clocks: a load that fails goes back to it.
    if (previous == nullptr)
        BeginGameClocksAnew();
    // The new world is the game's while it loads, so what it reads finds it; the previous one waits.
    SetWorld(nullptr);
    cWorld* world = CreateWorld();
    world->SetSynchronised(synchronised);
    world->PrepareLevel();
    LoadGameScriptSetups();
    try
    {
        world->LoadLevel(levelName);
    }
    catch (cException* error)
    {
        const cString text = error->GetText();
        delete error;
        world->DestroyContents();
        // The running level is the game's again while the failed one dies, so what the dying world lets go
        // of is only its own.
        SetWorld(previous);
        delete world;
        GetIdGenerator().SetState(counters);
        Platform::ShowMessageBox(Platform::kNoWindow, text.GetText(), kLevelLoadErrorCaption, Platform::kBoxOk);
        return false;
    }
    SetWorld(previous);
    DestroyWorld();
    SetWorld(world);
    world->AssignId();
    PostGameMessage(kGameMsgWorldReady);
    return true;
}
