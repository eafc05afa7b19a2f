// The sample battle with 300 more riflemen, all of them the player's, loaded once for the benchmark program
// (the headless game is one per process): the pick's and the interface frame's benchmarks share it. The
// input state is the program's.
#pragma once

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/InputState.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/tests/CrowdedSample.h"
#include "Source/tests/HeadlessSampleGame.h"

struct tCrowdedBattle
{
    static constexpr int32_t kExtraRiflemen = 300;
    static constexpr int kPlayerTeam = 1;

    tCrowdedBattle()
        : game((TimeSystem::Get()->Init(), QvClassLists::RegisterThrough<QvClassLists::eCut::InterfaceMode>(),
                QV_BENCH_SAMPLE_DATA))
    {
        std::ifstream in("levels/Sample.level", std::ios::binary);
        const std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream("levels/Crowd.level", std::ios::binary)
            << CrowdedSample::OnTeams(CrowdedSample::WithRiflemen(sample, kExtraRiflemen), kPlayerTeam, kPlayerTeam);
        for (const char* companion : {"maps", "res", "desc"})
            std::filesystem::copy_file(std::string("levels/Sample.") + companion, std::string("levels/Crowd.") + companion,
                                       std::filesystem::copy_options::overwrite_existing);
        cQVGame* qv = cQVGame::GetInstance();
        qv->SetGameMode(new cGameModeSeam(false, true));
        loaded = qv->LoadLevel(cString("levels/Crowd.level"), false);
        if (!loaded)
            return;
        qv->SetGameState(kGameStatePlaying);
        qv->GetWorld()->Activate();
        ShowOnlyTheBattlesScreens();
        game.Play<cQVWorld>(10);
        SetInputFeed(&input);
        SetInputQuery(&input);
    }

    // As in the program's battle: without the screens' registry every screen of the layout is on, and the
    // front end's menus would lie over the view and take the hover.
    static void ShowOnlyTheBattlesScreens()
    {
        static constexpr std::array<std::string_view, 10> kBattleScreens = {
            "MainViewport", "InGameUI",    "InGameUI2",   "ShortCuts", "MiniMap", "MiniMapClip", "MiniMapButtonScreen",
            "MainScene2d",  "PointerBack", "Pointer"};
        cVitrel* root = GetInterfaceRoot();
        for (int32_t i = 0; i < root->GetScreenCount(); ++i)
            if (std::find(kBattleScreens.begin(), kBattleScreens.end(),
                          std::string_view(root->GetScreen(i)->GetName().GetText())) == kBattleScreens.end())
                root->GetScreen(i)->DeactivateScreen();
    }

    tHeadlessSampleGame game;
    cInputState input;
    bool loaded = false;
};

inline tCrowdedBattle& CrowdedBattle()
{
    static auto* battle = new tCrowdedBattle;
    return *battle;
}
