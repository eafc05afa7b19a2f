// The registry's screens over a layout of every screen it names (the briefing's, the loading screen's and the
// message window's with their widgets), made through the game's interface root as the program makes them; the
// work folder a fresh one, the game's sound a seam that keeps the music states asked for.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/Dialog/tests/DialogLayoutFixture.h"

// A derived test changes the layout by overriding OwnScreens and calls this SetUp first if it has
// its own. m_Root is null until SetUp has run, so Registry, RegistryScreen and Shown work only
// after it.
class FrontScreensFixture : public DialogLayoutFixture
{
protected:
    // Each long text has a scroll bar with the same top and height just right of it: the text runs
    // from 40 to 40 + 400 = 440 and its bar begins at 444. Move or resize the two together.
    static std::string BriefingScreen()
    {
        return Screen("Briefing", "shortcut = Next, 13\nshortcut = Back, 27\n" + Widget("Background", "Image") +
                                      Widget("Map", "Image") + Widget("MissionName", "Text") +
                                      Widget("Briefing", "LongText", "TwoDArea = 40, 100, 400, 200\n") +
                                      Widget("Info", "LongText", "TwoDArea = 40, 320, 400, 100\n") +
                                      Widget("History", "LongText", "TwoDArea = 40, 440, 400, 100\n") +
                                      Widget("BriefingScrollBar", "ScrollBar", "TwoDArea = 444, 100, 16, 200\n") +
                                      Widget("InfoScrollBar", "ScrollBar", "TwoDArea = 444, 320, 16, 100\n") +
                                      Widget("HistoryScrollBar", "ScrollBar", "TwoDArea = 444, 440, 16, 100\n") +
                                      Widget("Next", "Button") + Widget("Back", "Button") + Widget("Menu", "Button"));
    }
    static std::string LoadingScreen()
    {
        return Screen("LoadingScreen", Widget("Text", "Text", "TwoDArea = 100, 600, 800, 40\n") +
                                           Widget("ByteKolbasz", "Text", "TwoDArea = 112, 700, 800, 12\nColor = 200, 180, 40, 160\n") +
                                           Widget("MainScene2d", "Scene", "Transparent = 1\n"));
    }

    void SetUp() override
    {
        DialogLayoutFixture::SetUp();
        // Read before the change below, as TearDown needs it to put the process's working folder
        // back.
        m_PreviousFolder = Platform::GetCurrentDirectory();
        Platform::SetCurrentDirectory(m_Work.GetPath());
        SetGameSound(&m_Sound);
        // Holds the names already written into the text, so that the registry loop below adds a
        // plain screen only for a name still missing.
        std::set<std::string> names;
        std::string text = Screen("MainViewport") + BriefingScreen() + LoadingScreen() +
                           Screen("MessageWindow", "shortcut = Escape, 27\nshortcut = Enter, 13\n" +
                                                       Widget("Text", "Text", "TwoDArea = 100, 200, 300, 100\n") +
                                                       Widget("Ok", "Button") + Widget("Yes", "Button") + Widget("No", "Button"));
        names.insert({"Briefing", "LoadingScreen", "MessageWindow"});
        // A test's own screens with their widgets, in place of the plain ones.
        for (const auto& [name, body] : OwnScreens())
        {
            // Appended whatever the set holds, so an override of OwnScreens must not return one of
            // the three names above, or the layout would have that screen twice.
            text += Screen(name, body);
            names.insert(name);
        }
        // insert().second is false for a name already there: "Briefing" keeps its full layout,
        // while a name not met before gets a screen without widgets. After this loop every name of
        // the registry has a screen, which Shown and HideAll rely on.
        for (int32_t i = 0; i < cScreenRegistry::kScreenCount; ++i)
            if (names.insert(GetRegistryScreenName(i)).second)
                text += Screen(GetRegistryScreenName(i));
        // The pointer's screen comes last, over every other, as in the sample's layout.
        MakeLayout(text + Screen("Pointer", Widget("DefaultPointer", "Image", "Visible = 0\n")));
        cQVGame* game = cQVGame::GetInstance();
        game->SetGameMode(nullptr);
        game->SetGameState(kGameStateEditing);
        // Made only now, when the layout with the registry's screens is in place and the game's
        // mode and state are set.
        m_Root = new cUserInterface();
        game->SetUserInterface(m_Root);
    }
    void TearDown() override
    {
        cQVGame* game = cQVGame::GetInstance();
        // The world goes first, while the game still has its interface and the sound seam.
        game->DestroyWorld();
        game->SetGameMode(nullptr);
        game->SetUserInterface(nullptr);
        game->SetGameState(kGameStateEditing);
        // m_Sound is a member of the fixture, so the game must let go of its address before the
        // fixture is destroyed.
        SetGameSound(nullptr);
        Platform::SetCurrentDirectory(m_PreviousFolder);
        DialogLayoutFixture::TearDown();
    }

    cScreenRegistry& Registry() { return *m_Root->GetScreenRegistry(); }
    // Compares the names one by one and returns the first match, or null when no registry object
    // has that name; a test should check for null before using the result.
    cDialog* RegistryScreen(const char* name)
    {
        for (int32_t i = 0; i < Registry().GetScreenObjectCount(); ++i)
            if (Registry().GetScreenObject(i)->GetScreenName() == name)
                return Registry().GetScreenObject(i);
        return nullptr;
    }
    // The names of the registry screens now shown.
    std::set<std::string> Shown() const
    {
        // A set, so a test can compare it with the expected names in any order. ScreenNamed's
        // result is used unchecked, which holds because SetUp gave each registry name a screen.
        std::set<std::string> shown;
        for (int32_t i = 0; i < cScreenRegistry::kScreenCount; ++i)
            if (ScreenNamed(GetRegistryScreenName(i))->IsActive())
                shown.insert(GetRegistryScreenName(i));
        return shown;
    }
    void HideAll()
    {
        for (int32_t i = 0; i < cScreenRegistry::kScreenCount; ++i)
            ScreenNamed(GetRegistryScreenName(i))->DeactivateScreen();
    }
    const std::string& WorkFolder() const { return m_Work.GetPath(); }
    // Pairs of a screen's name and its body, the body in the form Screen takes: shortcut lines and
    // widgets. SetUp calls this, so an override can't use anything a derived SetUp prepares after
    // the base call.
    virtual std::vector<std::pair<std::string, std::string>> OwnScreens() const { return {}; }

    cGameSoundSeam m_Sound;
    cUserInterface* m_Root = nullptr;

private:
    Platform::TemporaryDirectory m_Work;
    std::string m_PreviousFolder;
};
