// The in-game menus and the saved-game lists over a layout with their widgets (every other registry screen
// plain), made through the game's interface root in a fresh work folder; buttons pressed, shortcuts fired
// and the message window answered as the interface does it, the program's end request kept.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/WString.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/Dialog/tests/DialogLayoutFixture.h"

// The game, the message router and the current folder belong to the whole process, so SetUp puts
// them into a known state and TearDown takes back what points into this object. Derived cases need
// both to run around them.
class InGameScreensFixture : public DialogLayoutFixture
{
protected:
    // The buttons all lie on the same 10 by 10 square. That does no harm, as Press fires at a
    // widget found by name and not at a place on the screen.
    static std::string Buttons(std::initializer_list<const char*> names)
    {
        std::string text;
        for (const char* name : names)
            text += Widget(name, "Button", "TwoDArea = 0, 0, 10, 10\n");
        return text;
    }
    // The two lists: 4 rows of 20 in view.
    static std::string ListWidgets()
    {
        // The selection marker has the place and size of the list's first row. The list ends at x
        // = 360 and its scroll bar starts at 364. The names tie the parts together: the list
        // refers to ListScrollBar.
        return Widget("Selection", "Image", "TwoDArea = 60, 120, 300, 20\nPos = 60, 120\n") +
               Widget("List", "ListBox", "TwoDArea = 60, 120, 300, 80\nScrollBar = ListScrollBar\n") +
               Widget("ListScrollBar", "ScrollBar", "TwoDArea = 364, 120, 16, 80\n");
    }

    void SetUp() override
    {
        DialogLayoutFixture::SetUp();
        m_Saved = std::filesystem::current_path();
        // From here on relative paths, such as those given to Write or to a scenario, lead into
        // the temporary folder.
        std::filesystem::current_path(m_Work.GetPath());
        SetGameSound(&m_Sound);
        // Screens that get widgets below. The loop leaves them out, so that a name does not enter
        // the layout twice, once plain and once with its widgets. A screen given widgets here must
        // be added to this set.
        std::set<std::string> own = {"MessageWindow",  "MainMenu",          "InGameMenu",   "InGameMenu_Multiplayer",
                                     "InGameQuitMenu", "InGameRestartMenu", "LoadGameMenu", "SaveGameMenu",
                                     "InGameMenuBackground", "MultiTransferWindow", "MultiMountWindow"};
        std::set<std::string> names;
        std::string text = Screen("MainViewport") + Screen("InGameUI") + Screen("InGameUI2") + Screen("ShortCuts");
        // The registry can hold one name at two places, as it does with LoadingScreen. The insert
        // succeeds for the first of them only, so one plain screen is written for both.
        for (int32_t i = 0; i < cScreenRegistry::kScreenCount; ++i)
            if (names.insert(GetRegistryScreenName(i)).second && own.count(GetRegistryScreenName(i)) == 0)
                text += Screen(GetRegistryScreenName(i));
        text += Screen("MainMenu", Buttons({"New", "Load", "Exit"}));
        text += Screen("InGameMenuBackground", Widget("MainScene2d", "Scene", "Transparent = 1\n"));
        // The number after a shortcut's name is its key: 27 is Escape, and further down 13 is
        // Enter and 46 is Delete. The cases fire shortcuts by name, so the keys do not matter to
        // them.
        text += Screen("InGameMenu", "shortcut = Back, 27\n" + Buttons({"Back", "Quit", "Options", "Restart", "Objectives",
                                                                        "LoadGame", "SaveGame"}));
        text += Screen("InGameMenu_Multiplayer", "shortcut = Back, 27\n" + Buttons({"Back", "Quit", "Options", "Objectives"}));
        text += Screen("InGameQuitMenu", "shortcut = Back, 27\n" + Buttons({"Back", "QuitMenu", "QuitOS"}));
        text += Screen("InGameRestartMenu", "shortcut = Back, 27\n" + Buttons({"Back", "RestartManagement", "RestartNoManagement"}));
        text += Screen("LoadGameMenu", "shortcut = Back, 27\nshortcut = Delete, 46\n" + ListWidgets() +
                                           Widget("LoadName", "Text", "TwoDArea = 400, 120, 300, 20\n") +
                                           Buttons({"Load", "Delete", "Back"}));
        text += Screen("SaveGameMenu", "shortcut = Back, 27\nshortcut = Delete, 46\n" + ListWidgets() +
                                           Widget("SaveName", "EditField", "TwoDArea = 400, 120, 300, 20\n") +
                                           Buttons({"Save", "Delete", "Back"}));
        for (const char* window : {"MultiTransferWindow", "MultiMountWindow"})
            text += Screen(window, "shortcut = Ok, 13\nshortcut = Cancel, 27\n" +
                                       Widget("Name", "Text", "TwoDArea = 0, 0, 100, 20\n") +
                                       Widget("Image", "Image", "TwoDArea = 0, 20, 64, 64\n") +
                                       Widget("Amount", "EditField", "TwoDArea = 0, 90, 100, 20\n") +
                                       Widget("Cost", "Text", "TwoDArea = 0, 110, 100, 20\n") +
                                       Widget("MP", "Text", "TwoDArea = 0, 130, 100, 20\n") +
                                       Buttons({"AmountPlus", "AmountMinus", "Ok", "Max", "Cancel"}));
        // The message window last, over the screens that ask.
        text += Screen("MessageWindow", "shortcut = Escape, 27\nshortcut = Enter, 13\n" +
                                            Widget("Text", "Text", "TwoDArea = 100, 200, 300, 100\n") +
                                            Buttons({"Ok", "Yes", "No"}));
        // The layout has to be complete before the interface is made, because the interface's
        // screens look up their widgets in it.
        MakeLayout(text);
        cQVGame* game = cQVGame::GetInstance();
        // The game object outlives a case, so mode and state are reset before the new interface is
        // attached to it.
        game->SetGameMode(nullptr);
        game->SetGameState(kGameStateEditing);
        // The fixture keeps this pointer for access and does not delete it; TearDown hands the
        // game null in its place.
        m_Interface = new cUserInterface();
        game->SetUserInterface(m_Interface);
        m_Interface->Init();
        // The function captures this fixture, so it must not outlive it. TearDown removes it
        // before anything else.
        cMainMenu::SetQuitRequest([this](int32_t code) { m_Quits.push_back(code); });
    }
    void TearDown() override
    {
        cMainMenu::SetQuitRequest(nullptr);
        cQVGame* game = cQVGame::GetInstance();
        // A case may end with a menu open and the game still blocked. Without this the next case
        // would start paused.
        game->PauseForInterface(false);
        // The world goes first, while the mode and the interface it ran with are still there.
        game->DestroyWorld();
        game->SetGameMode(nullptr);
        game->SetUserInterface(nullptr);
        game->SetGameState(kGameStateEditing);
        // The sound is a member of this object, so the game must let go of the pointer before the
        // member is destroyed.
        SetGameSound(nullptr);
        DialogLayoutFixture::TearDown();
        // The old folder is restored before the members are destroyed: on some systems a folder
        // cannot be removed while it is the current one. The base's TearDown still runs inside the
        // work folder.
        std::filesystem::current_path(m_Saved);
    }

    cScreenRegistry& Registry() { return *m_Interface->GetScreenRegistry(); }
    // The name alone does not decide, since two objects can share it; the first that is also a T
    // is taken. The result is null when there is none, and most callers use it unchecked, so the
    // type must fit the name.
    template <typename T>
    T* Object(const char* name)
    {
        for (int32_t i = 0; i < Registry().GetScreenObjectCount(); ++i)
            if (Registry().GetScreenObject(i)->GetScreenName() == name)
                if (auto* found = dynamic_cast<T*>(Registry().GetScreenObject(i)))
                    return found;
        return nullptr;
    }
    static bool Shown(const char* screen) { return ScreenNamed(screen)->IsActive(); }
    static std::set<std::string> ShownScreens()
    {
        // A set, so a name that stands twice in the registry counts once and the order of the
        // registry does not matter to a comparison.
        std::set<std::string> shown;
        for (int32_t i = 0; i < cScreenRegistry::kScreenCount; ++i)
            if (Shown(GetRegistryScreenName(i)))
                shown.insert(GetRegistryScreenName(i));
        return shown;
    }
    static void HideAll()
    {
        // Only screens named in the registry are reached, the same ones that ShownScreens looks
        // at.
        for (int32_t i = 0; i < cScreenRegistry::kScreenCount; ++i)
            ScreenNamed(GetRegistryScreenName(i))->DeactivateScreen();
    }
    static void Press(const char* screen, const char* widget, int32_t event = kDialogLeftPressed)
    {
        // The event goes straight to the widget's listeners, past any test of visibility or input,
        // so a hidden or blocked screen would react too. A case has to open the right screen first
        // and check blocking with IsInputDisabled.
        ScreenNamed(screen)->FindWidget(cString(widget))->GetEvents().FireEventToListeners(event);
    }
    static void PressShortcut(const char* screen, const char* name)
    {
        // A name missing from the table fires nothing and reports nothing; the case notices it
        // only by the effect that does not come.
        cVitrelShortcutTable& table = ScreenNamed(screen)->GetShortcuts();
        for (int32_t i = 0; i < table.GetCount(); ++i)
            if (table.GetAt(i)->GetName() == name)
                table.GetAt(i)->GetHandlers().FireEventToListeners(kDialogShortcut);
    }
    // Tells the screen that a frame is about to be drawn without drawing one, for work that a
    // screen does once a frame.
    static void Frame(const char* screen) { ScreenNamed(screen)->GetEvents().FireEventToListeners(kDialogBeforeDraw); }
    static std::string MessageText()
    {
        auto* text = dynamic_cast<cVitrelText*>(ScreenNamed("MessageWindow")->FindWidget(cString("Text")));
        return text != nullptr ? std::string(cString(text->GetText()).GetText()) : std::string();
    }
    // The answer as the window's button gives it: the window closes and tells its listeners.
    void Answer(int32_t answer)
    {
        // Any value other than yes or no counts as Ok.
        cMessageWindow* window = Registry().GetMessageWindow();
        if (answer == kMessageAnswerYes)
            window->OnYes();
        else if (answer == kMessageAnswerNo)
            window->OnNo();
        else
            window->OnOk();
    }
    // The listeners the router keeps (both of a question's go with either answer).
    static int32_t Listeners()
    {
        // Dead records are purged first, so that listeners already removed do not count and the
        // differences the cases compare are exact.
        GetMessageManager()->PurgeDeadListeners();
        return GetMessageManager()->GetRecordCount();
    }
    static void Write(const std::string& path, const std::string& text)
    {
        // A bare file name has no folder to create.
        if (std::filesystem::path(path).has_parent_path())
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Line ends become CR LF, so "a\n" is written as three bytes. Callers pass plain \n, as a
        // \r\n would come out with two carriage returns. The binary stream keeps the platform from
        // translating the ends once more.
        std::string lines;
        for (char c : text)
            lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
        std::ofstream(path, std::ios::binary) << lines;
    }

    cGameSoundSeam m_Sound;
    cUserInterface* m_Interface = nullptr;
    // The exit codes asked for, in order; empty as long as nothing has asked to end the program.
    std::vector<int32_t> m_Quits;
    Platform::TemporaryDirectory m_Work;
    std::filesystem::path m_Saved;
};
