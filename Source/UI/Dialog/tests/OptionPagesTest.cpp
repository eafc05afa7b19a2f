// The option pages as a person meets them: opened from a menu, moved between, applied, reset and left,
// each in a work folder with a fresh profile and the registry of a game's interface root. The graphics
// page's sizes come from the renderer's modes of a scripted graphics card.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraModifier.h"
#include "Libs/Engine/EngineSettings.h"
#include "Libs/Engine/Shell/Application.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelButton.h"
#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Interface/VitrelParts.h"
#include "Libs/Interface/VitrelSlider.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/RenderDriverRegistration.h"
#include "Libs/Runtime/WString.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/SoundSystem/HeadlessSoundDevice.h"
#include "Libs/SoundSystem/SoundSettings.h"
#include "Libs/SoundSystem/SoundSystem.h"
#include "TestSupport/WaveImage.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/Profile.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Libs/Net/MPApi.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "Source/Game/Sound/QVSound.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/Dialog/ControlsMenu.h"
#include "Source/UI/Dialog/GameOptionsMenu.h"
#include "Source/UI/Dialog/GraphicsOptionsMenu.h"
#include "Source/UI/Dialog/OptionsMenu2.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/SoundOptionsMenu.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/Dialog/tests/DialogLayoutFixture.h"

namespace fs = std::filesystem;

namespace
{
// Builds one slider block of layout text. Steps counts positions, so values run from 0 to Steps
// less one: the 16-step volume sliders end at 15 and the 151-step speed sliders at 150.
std::string OptionSlider(const char* name, int32_t steps)
{
    return "[" + std::string(name) + "]\n{\ntype = Slider\nTwoDArea = 0, 0, 200, 10\nSteps = " + std::to_string(steps) +
           "\n}\n";
}

// The extra text goes in just before the closing brace, so it has to be whole lines, each with its
// own line end, as the shadow box's ToolTip line is.
std::string OptionCheck(const char* name, const char* more = "")
{
    return "[" + std::string(name) + "]\n{\ntype = CheckBox\nTwoDArea = 0, 0, 10, 10\n" + more + "}\n";
}

// Builds a block for each name, all with the same group number. Click() reads that number to find
// the buttons it must uncheck, so two sets on one page need different groups; the graphics page
// uses 1, 2 and 3.
std::string OptionRadios(std::initializer_list<const char*> names, int32_t group)
{
    // Blocks are appended in the order of the names; an empty list gives empty text.
    std::string text;
    for (const char* name : names)
        text += "[" + std::string(name) + "]\n{\ntype = RadioButton\nGroup = " + std::to_string(group) +
                "\nTwoDArea = 0, 0, 10, 10\n}\n";
    return text;
}

// Three providers for the provider button, the second current.
cSoundOptionsMenu::sProviders g_Providers;
// Returns a copy of the scripted providers at the moment of the call, so a test changes what the
// device offers by assigning g_Providers before it opens the pages.
cSoundOptionsMenu::sProviders ScriptedProviders() { return g_Providers; }

// The sizes asked for by Apply, oldest first. SetUp empties the list, so an empty list at the end
// of a test means that no change was asked for.
std::vector<std::pair<int32_t, int32_t>> g_SizeChanges;
void KeepSizeChange(int32_t width, int32_t height);

// The orders carried out, as (command, parameter).
std::vector<std::pair<int32_t, int32_t>> g_ExecutedOrders;
// Installed as the execution report of orders. It keeps the command and its simple parameter,
// which is enough to tell that one speed order was carried out and with what value.
void KeepExecutedOrder(const cMultiCommand& order) { g_ExecutedOrders.emplace_back(order.GetCommand(), order.GetSimpleParam()); }

// Takes the place of the real size change: the request is written down and nothing is resized, so
// the screen size the page compares with stays as the test set it.
void KeepSizeChange(int32_t width, int32_t height) { g_SizeChanges.emplace_back(width, height); }

// Gives each test a profile, a work folder and the layout text of the screens. SetUp() only
// prepares; Start() makes the interface. Between the two a test writes the profile values that the
// pages are to find when they are made.
class OptionPagesTest : public DialogLayoutFixture
{
protected:
    // Makes no interface yet. A test that needs stored values calls Store() or WriteProfileFile()
    // after this and before Start().
    void SetUp() override
    {
        // The base fixture is set up first and torn down after this class has cleared its own
        // hooks.
        DialogLayoutFixture::SetUp();
        // Relative paths from here on fall into the temporary work folder, among them the test
        // sounds and the inf and logs folders that some tests create.
        fs::current_path(m_Work.GetPath());
        // Has to come before the registry key is set, because the profile file lies in a folder
        // named after the key below this configuration folder.
        Platform::SetConfigurationFolder(m_Configuration.GetPath());
        m_Application.SetRegistryKey("Zelmor");
        SetIngameInterface(&m_Ingame);
        // Index 1 makes "Second" the current provider, which is the label the tests expect on the
        // provider button before any step.
        g_Providers = {{cString("First"), cString("Second"), cString("Third")}, 1};
        cSoundOptionsMenu::SetProviderSource(&ScriptedProviders);
        // The provider message shows once a run and the page class remembers that beyond a single
        // page. Without this reset, an earlier test in the same process could have used the
        // message up.
        cSoundOptionsMenu::ResetProviderMessage();
        g_SizeChanges.clear();
        cGraphicsOptionsMenu::SetScreenSizeChanger(&KeepSizeChange);
        // The screens whose widgets are written out by hand below. The loop over the registry
        // leaves them out, so they do not get a second, bare block.
        const std::set<std::string> own = {"GraphicsOptionsMenu", "SoundOptionsMenu", "GameOptionsMenu",
                                           "ControlsMenu", "OptionsMenu2", "MessageWindow"};
        // Collects the names met so far; insert() reports false for a repeated one, so a name the
        // registry gives at several indices is laid out once.
        std::set<std::string> names;
        std::string text = Screen("MainViewport") + Screen("InGameUI") + Screen("InGameUI2") + Screen("ShortCuts");
        for (int32_t i = 0; i < cScreenRegistry::kScreenCount; ++i)
            if (names.insert(GetRegistryScreenName(i)).second && own.count(GetRegistryScreenName(i)) == 0)
                text += Screen(GetRegistryScreenName(i));
        // 27 is the key code of Escape. The Text widget is where MessageText() reads what a page
        // has told the person.
        text += Screen("MessageWindow", "shortcut = Escape, 27\n" + Widget("Text", "Text", "TwoDArea = 100, 200, 300, 100\n") +
                                            Buttons({"Ok", "Yes", "No"}));
        // Shared by all the option pages. Back is there twice, as a button and as a shortcut of
        // the same name on Escape, so that Press() and PressShortcut() can both leave a page.
        const std::string common = "shortcut = Back, 27\n" + Buttons({"Apply", "Default", "Back"});
        // The resolution slider is laid out with a single step; the page sets the real count from
        // the sizes it finds, as with the four steps in the test of the card's sizes. The tool tip
        // on Shadows is there to be replaced when the renderer has no shadows.
        text += Screen("GraphicsOptionsMenu",
                       common + Buttons({"Sound", "Game", "Controls", "Low", "Medium", "High"}) +
                           OptionSlider("ResolutionSlider", 1) + Widget("ResolutionValue", "Text", "TwoDArea = 0, 0, 100, 20\n") +
                           OptionCheck("Shadows", "ToolTip = \"#iSHADOWS#\"\n") + OptionCheck("Decals") + OptionCheck("Fog") +
                           OptionRadios({"TextureDetailLow", "TextureDetailMedium", "TextureDetailHigh"}, 1) +
                           OptionRadios({"ModelDetailLow", "ModelDetailMedium", "ModelDetailHigh"}, 2) +
                           OptionRadios({"ParticleDetailLow", "ParticleDetailMedium", "ParticleDetailHigh"}, 3));
        // Sixteen steps give volumes 0 to 15. The stored volume is the position times 17, so 15 is
        // stored as 255 and 3 as 51.
        text += Screen("SoundOptionsMenu",
                       common + Buttons({"Graphics", "Game", "Controls"}) + OptionSlider("MasterVolumeSlider", 16) +
                           OptionSlider("FXVolumeSlider", 16) + OptionSlider("SpeechVolumeSlider", 16) +
                           OptionSlider("MusicVolumeSlider", 16) +
                           Widget("Provider", "TextButton", "TwoDArea = 0, 0, 100, 20\n"));
        // Group 1 is used again here without harm, since Click() looks for the other buttons of a
        // group on the one screen.
        text += Screen("GameOptionsMenu",
                       common + Buttons({"Graphics", "Sound", "Controls"}) + OptionSlider("ToolTipsDelay", 21) +
                           OptionCheck("ToolTips") + OptionCheck("Hints") + OptionCheck("DisplayRanges") +
                           OptionRadios({"GameSpeedVerySlow", "GameSpeedSlow", "GameSpeedNormal", "GameSpeedFast",
                                         "GameSpeedVeryFast"},
                                        1));
        // Positions 0 to 150 stand for the stored speeds 50 to 200, the page adding fifty when it
        // stores and taking it off when it shows.
        text += Screen("ControlsMenu", common + Buttons({"Graphics", "Sound", "Game"}) +
                                           OptionSlider("MouseSensitivitySlider", 151) +
                                           OptionSlider("ScrollSpeedSlider", 151) + OptionCheck("InvertYAxis"));
        // The resolution slider here has five fixed positions and does not ask a graphics card:
        // position 0 reads 640X480, 2 reads 1024X768 and 4 reads 1600X1200.
        text += Screen("OptionsMenu2",
                       common + OptionSlider("ResolutionSlider", 5) + Widget("ResolutionValue", "Text", "TwoDArea = 0, 0, 100, 20\n") +
                           OptionSlider("BrightnessSlider", 16) + OptionSlider("MasterVolumeSlider", 16) +
                           OptionSlider("FXVolumeSlider", 16) + OptionSlider("MusicVolumeSlider", 16) +
                           OptionSlider("MouseSensitivitySlider", 16) + OptionSlider("ScrollSpeedSlider", 16) +
                           OptionRadios({"TextureDetailLow", "TextureDetailMedium", "TextureDetailHigh"}, 1) +
                           OptionRadios({"ColorDepth16", "ColorDepth32"}, 2) + OptionCheck("SwapLeftRight") +
                           OptionCheck("ToolTips"));
        // Kept as text and not loaded yet, because Start() makes the layout from it anew each time
        // a test calls it.
        m_Layout = text;
    }
    // Makes the layout and a new interface over it. Tests that go through several profiles call it
    // once for each case, after writing the profile, so that new pages read the new values.
    void Start()
    {
        MakeLayout(m_Layout);
        // The game is a single object shared by all tests in the process, so mode, state and speed
        // are set here explicitly and do not depend on what ran before.
        cQVGame* game = cQVGame::GetInstance();
        game->SetGameMode(nullptr);
        game->SetGameState(kGameStateEditing);
        game->SetGameSpeed(1.0f);
        // The game is handed the plain pointer; nothing in the fixture deletes it. m_Interface
        // stays as a shortcut for Registry() and is replaced by the next Start().
        m_Interface = new cUserInterface();
        game->SetUserInterface(m_Interface);
        m_Interface->Init();
    }
    // Undoes in the shared objects what SetUp(), Start() and the tests changed. The world goes
    // first, then the mode and the interface, and the folders are left last.
    void TearDown() override
    {
        cQVGame* game = cQVGame::GetInstance();
        game->DestroyWorld();
        game->SetGameMode(nullptr);
        game->SetUserInterface(nullptr);
        game->SetGameSpeed(1.0f);
        // A manager exists only if something made one, hence the check. Its pace rule is put back
        // to 0 because the multiplayer test changes it and the manager may outlive that test.
        if (cMultiplayerManager* manager = cMultiplayerManager::FindInstance())
            manager->GetSetup().PauseSpeedMode = 0;
        // The three hooks are cleared while their targets still exist. The in-game interface is a
        // member of this fixture, so a pointer to it must not remain after the test.
        cSoundOptionsMenu::SetProviderSource(nullptr);
        cGraphicsOptionsMenu::SetScreenSizeChanger(nullptr);
        SetIngameInterface(nullptr);
        DialogLayoutFixture::TearDown();
        // The configuration folder is a temporary directory that goes with the fixture, so the
        // platform is told to stop using it before then.
        Platform::SetConfigurationFolder({});
        // The process has to step out of the work folder before m_Work is destroyed; Windows does
        // not remove a directory that is some process's current one.
        fs::current_path(m_Saved);
    }

    // Usable only after Start(), as m_Interface is null until then.
    cScreenRegistry& Registry() { return *m_Interface->GetScreenRegistry(); }
    // Returns a registry page as its own class, for calls that its widgets do not offer, such as
    // GetResolutions() or GetEffectsTestVoice().
    template <typename T>
    T& Page(const char* name)
    {
        // The registry's reference by name is tried first. If that gives nothing of type T, the
        // made screen objects are searched for the same screen name.
        auto* page = dynamic_cast<T*>(Registry().GetReference(name));
        if (page == nullptr)
            for (int32_t i = 0; i < Registry().GetScreenObjectCount(); ++i)
                if (Registry().GetScreenObject(i)->GetScreenName() == name)
                    page = dynamic_cast<T*>(Registry().GetScreenObject(i));
        EXPECT_NE(page, nullptr) << name;
        return *page;
    }
    // Opens the options as a menu does: the graphics page becomes visible and the values of the
    // other pages are filled in as well. Tests therefore read the controls, game and sound widgets
    // without showing those pages.
    void Open() { Registry().OpenOptions(); }
    // The screen must exist in the layout, since it is looked up by name and asked directly.
    static bool Shown(const char* screen) { return ScreenNamed(screen)->IsActive(); }
    // Finds a widget by its layout name on a screen, whether or not that screen is visible at the
    // moment.
    static cVitrelWidget* WidgetOf(const char* screen, const char* widget)
    {
        return ScreenNamed(screen)->FindWidget(cString(widget));
    }
    // SetValue() on the result does the work of a drag: the page hears of it when the value really
    // changes, and a value set to what it already is stays without effect.
    static cVitrelSlider& Slider(const char* screen, const char* name)
    {
        return *dynamic_cast<cVitrelSlider*>(WidgetOf(screen, name));
    }
    // Casts to the class that check boxes and radio buttons have in common, so one helper reads
    // both.
    static bool Checked(const char* screen, const char* name)
    {
        return dynamic_cast<cVitrelCheckWidget*>(WidgetOf(screen, name))->IsChecked();
    }
    // A click as the person makes it: a check box turns over, a radio button checks itself alone.
    static void Click(const char* screen, const char* name)
    {
        cVitrelWidget* widget = WidgetOf(screen, name);
        // Sets the states directly and does not ask whether the widget is enabled. The multiplayer
        // test relies on this: it checks GameSpeedVeryFast while the buttons are disabled and then
        // sees that Default leaves it checked.
        if (auto* box = dynamic_cast<cVitrelCheckBox*>(widget))
            box->SetChecked(!box->IsChecked());
        else if (auto* radio = dynamic_cast<cVitrelRadioButton*>(widget))
            for (int32_t i = 0; i < ScreenNamed(screen)->GetWidgetCount(); ++i)
                if (auto* other = dynamic_cast<cVitrelRadioButton*>(ScreenNamed(screen)->GetWidget(i)))
                    if (other->GetGroup() == radio->GetGroup())
                        other->SetChecked(other == radio);
    }
    // Reads the words shown by a text button or a plain text widget, brought to a std::string for
    // comparison.
    static std::string Text(const char* screen, const char* name)
    {
        cVitrelWidget* widget = WidgetOf(screen, name);
        // A text button keeps its label in an inner text widget, so it is tried before the plain
        // text.
        if (auto* button = dynamic_cast<cVitrelTextButton*>(widget))
            return std::string(cString(button->GetTextWidget().GetText()).GetText());
        auto* text = dynamic_cast<cVitrelText*>(widget);
        // A widget that holds no text gives "(no text)" and not an empty string, so a test that
        // expects an empty label cannot pass on the wrong widget.
        return text != nullptr ? std::string(cString(text->GetText()).GetText()) : std::string("(no text)");
    }
    // Empty while the message window is hidden. One comparison with the expected words thus checks
    // both that the window is up and what it says.
    static std::string MessageText() { return Shown("MessageWindow") ? Text("MessageWindow", "Text") : std::string(); }
    // Needed between two messages: a window left open would make the next MessageText() find the
    // old words even if the page had said nothing new.
    static void CloseMessage() { cDialog::HideScreen("MessageWindow"); }
    Platform::Profile& Profile() { return m_Application.GetProfile(); }
    // The profile's file as a person's earlier runs left it, read again.
    void WriteProfileFile(const std::string& text)
    {
        // The path is put together from the configuration folder, the registry key and the
        // application's name: Zelmor/Qv.profile. It has to match m_Application, or the pages would
        // see an empty profile.
        const fs::path folder = fs::path(m_Configuration.GetPath()) / "Zelmor";
        fs::create_directories(folder);
        // The stream is a temporary and closes at the end of this statement, so the text is fully
        // on disk before the key is set again. Binary mode keeps the line ends as written.
        std::ofstream(folder / "Qv.profile", std::ios::binary) << text;
        // Setting the same key once more makes the application read the file again; without it the
        // values held from before would still be in use.
        m_Application.SetRegistryKey("Zelmor");
    }
    // The unusual default of -12345 stands for "no such key". It cannot be mistaken for a stored 0
    // or 1, so tests can tell an option stored as off from one never stored.
    int32_t Stored(const char* key, int32_t absent = -12345) { return Profile().GetInt("Options", key, absent); }
    // Writes through the application's profile and not through the file, so no rereading is
    // needed. Call it before the pages read the value, that is before Start() or Open().
    void Store(const char* key, int32_t value) { Profile().WriteInt("Options", key, value); }
    // A level as the options see one: a world with the camera controls of play.
    cQVWorld* LoadLevel(bool multiplayer)
    {
        // The multiplayer mode is set before the level is made, so that the level starts under it.
        // The result is null if the game has no world of the expected class, which is why callers
        // assert on it.
        cQVGame* game = cQVGame::GetInstance();
        if (multiplayer)
            game->SetGameMode(new cGameModeSeam(true, true));
        game->NewLevel();
        return dynamic_cast<cQVWorld*>(game->GetWorld());
    }

    // The layout of all screens, composed by SetUp() and turned into a layout by Start().
    std::string m_Layout;
    // Null until Start(); afterwards the interface of the latest Start().
    cUserInterface* m_Interface = nullptr;
    cIngameInterfaceSeam m_Ingame;
    Platform::TemporaryDirectory m_Work;
    Platform::TemporaryDirectory m_Configuration;
    // The name given here is also the file name of the profile, which WriteProfileFile() has to
    // follow.
    Platform::Application m_Application{"Qv"};
    // Taken while the fixture is constructed, before SetUp() moves into the work folder, so it
    // still names the folder the process began in.
    fs::path m_Saved = fs::current_path();
};

// The slider shows the stored speed less fifty, held at the slider's end: 150 gives 100, while 260
// would give 210 and is shown as 150. Anything below 50 or unreadable counts as the default speed
// of 100, position 50.
TEST_F(OptionPagesTest, TheControlsSlidersShowTheStoredSpeedsLessFiftyAndUnusableValuesAsTheDefault)
{
    struct tCase
    {
        const char* stored; // the profile line's value, null for no key
        int32_t slider;
    };
    // 49 and 50 sit on either side of the lower limit: 50 is accepted and gives position 0, 49 is
    // refused and gives the default position 50.
    const tCase cases[] = {
        {nullptr, 50}, {"49", 50}, {"50", 0}, {"150", 100}, {"260", 150},
        // Beyond 32 bits, or an unsigned 32-bit value reading negative: the default, as below 50.
        {"99999999999", 50}, {"4294967295", 50}, {"-2147483648", 50}, {"fast", 50},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "no key");
        // The same value goes to both keys, so one case covers both sliders. Without a value the
        // file is left empty and neither key exists.
        WriteProfileFile(c.stored != nullptr ? "[Options]\nRollSpeed=" + std::string(c.stored) +
                                                     "\nScrollSpeed=" + std::string(c.stored) + "\n"
                                               : std::string());
        Start();
        Open();
        EXPECT_EQ(Slider("ControlsMenu", "MouseSensitivitySlider").GetValue(), c.slider);
        EXPECT_EQ(Slider("ControlsMenu", "ScrollSpeedSlider").GetValue(), c.slider);
        EXPECT_FALSE(Checked("ControlsMenu", "InvertYAxis"));
    }
}

// Two Applies are compared: the first has no level and can only store, the second also has to
// reach the cameras of the running level.
TEST_F(OptionPagesTest, ApplyStoresTheControlsAndOnlyALoadedLevelsCameraTakesThem)
{
    Start();
    Open();
    Slider("ControlsMenu", "MouseSensitivitySlider").SetValue(0);
    Slider("ControlsMenu", "ScrollSpeedSlider").SetValue(150);
    Click("ControlsMenu", "InvertYAxis");
    // Open() shows the graphics page, so the controls page is brought up by hand before its button
    // is pressed. The sliders set above keep their positions when it appears.
    cDialog::ShowScreen("ControlsMenu");
    Press("ControlsMenu", "Apply");
    // Position 0 is stored as 0 + 50 and position 150 as 150 + 50, the two ends of the range that
    // the slider can store.
    EXPECT_EQ(Stored("RollSpeed"), 50);
    EXPECT_EQ(Stored("ScrollSpeed"), 200);
    EXPECT_EQ(Stored("InvertYAxis"), 1);
    EXPECT_EQ(MessageText(), "#iOPTIONS_APPLYFEEDBACK#");
    EXPECT_TRUE(Shown("ControlsMenu"));

    // A level loaded later plays with what is stored; one already running is told on Apply.
    cQVWorld* world = LoadLevel(false);
    ASSERT_NE(world, nullptr);
    // The roll, zoom and scroll cameras are looked up by name in the level's controller. Each is
    // asserted, as the checks below read their fields directly.
    cCameraController* camera = world->GetCameraCtrl();
    auto* roll = dynamic_cast<cRollCamera*>(camera->FindNamed(cString("Roll")));
    auto* zoom = dynamic_cast<cZoomCamera*>(camera->FindNamed(cString("Zoom")));
    auto* scroll = dynamic_cast<cScrollCamera*>(camera->FindNamed(cString("Scroll")));
    ASSERT_NE(roll, nullptr);
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(scroll, nullptr);
    // Position 150 becomes the speed 200 and position 25 the speed 75, different from the values
    // stored before, so the camera figures can only come from this second Apply.
    Slider("ControlsMenu", "MouseSensitivitySlider").SetValue(150);
    Slider("ControlsMenu", "ScrollSpeedSlider").SetValue(25);
    Press("ControlsMenu", "Apply");
    // The speed is taken in hundredths of a degree and turned into radians: 200 * 0.01 gives 2
    // degrees, about 0.0349. The scroll speed is plain hundredths, 75 becoming 0.75.
    EXPECT_FLOAT_EQ(roll->m_Sensitivity, float(200 * 0.01 * 3.14159265358979 / 180.0));
    EXPECT_FLOAT_EQ(zoom->m_Speed, 4.0f);
    EXPECT_FLOAT_EQ(scroll->m_Speed, 0.75f);
    // The box was checked before the first Apply and has not been touched since, so the running
    // camera must be inverted too.
    EXPECT_TRUE(roll->GetInvert());
}

// Default changes the widgets and not the profile, so leaving by Back loses its effect. The four
// stored values are chosen away from the defaults so that the two can be told apart.
TEST_F(OptionPagesTest, DefaultThenBackStoresNothingAndTheNextOpeningShowsTheStoredValues)
{
    Store("RollSpeed", 70);
    Store("ScrollSpeed", 120);
    Store("InvertYAxis", 1);
    Store("ToolTipsDelay", 9);
    Start();
    Open();
    // Goes to the controls page directly and not by a page button, with the graphics page hidden
    // first so that one option page is up.
    cDialog::HideScreen("GraphicsOptionsMenu");
    cDialog::ShowScreen("ControlsMenu");
    Press("ControlsMenu", "Default");
    EXPECT_EQ(MessageText(), "#iOPTIONS_DEFAULTFEEDBACK#");
    EXPECT_EQ(Slider("ControlsMenu", "MouseSensitivitySlider").GetValue(), 50);
    EXPECT_FALSE(Checked("ControlsMenu", "InvertYAxis"));
    // Default touches only its own page.
    EXPECT_EQ(Slider("GameOptionsMenu", "ToolTipsDelay").GetValue(), 9);
    CloseMessage();
    PressShortcut("ControlsMenu", "Back");
    EXPECT_EQ(Stored("RollSpeed"), 70);
    EXPECT_EQ(Stored("InvertYAxis"), 1);
    // The second opening reads the profile again: 70 shows as position 20 and 120 as position 70,
    // in place of the default positions that were on the sliders when the page was left.
    Open();
    EXPECT_EQ(Slider("ControlsMenu", "MouseSensitivitySlider").GetValue(), 20);
    EXPECT_EQ(Slider("ControlsMenu", "ScrollSpeedSlider").GetValue(), 70);
    EXPECT_TRUE(Checked("ControlsMenu", "InvertYAxis"));
}

// Goes through three situations, four pages and two ways of leaving, each with a fresh interface.
// The menu is decided by the game: none loaded gives the main menu, a level the in-game menu, a
// multiplayer level its own one.
TEST_F(OptionPagesTest, EveryPagesBackReturnsToTheMenuTheOptionsCameFrom)
{
    struct tCase
    {
        bool level;
        bool multiplayer;
        const char* target;
    };
    const tCase cases[] = {{false, false, "MainMenu"}, {true, false, "InGameMenu"}, {true, true, "InGameMenu_Multiplayer"}};
    for (const tCase& c : cases)
        for (const char* page : {"GraphicsOptionsMenu", "SoundOptionsMenu", "GameOptionsMenu", "ControlsMenu"})
            for (bool shortcut : {false, true})
            {
                SCOPED_TRACE(std::string(page) + " to " + c.target + (shortcut ? " by the key" : " by the button"));
                Start();
                if (c.level)
                {
                    ASSERT_NE(LoadLevel(c.multiplayer), nullptr);
                }
                Open();
                cDialog::HideScreen("GraphicsOptionsMenu");
                cDialog::ShowScreen(page);
                if (shortcut)
                    PressShortcut(page, "Back");
                else
                    Press(page, "Back");
                EXPECT_FALSE(Shown(page));
                // All three menus are checked, not just the wanted one, so a Back that opened two
                // of them would fail.
                for (const char* menu : {"MainMenu", "InGameMenu", "InGameMenu_Multiplayer"})
                    EXPECT_EQ(Shown(menu), std::string(menu) == c.target) << menu;
                // The game outlives the round, so its world and mode are removed here; otherwise
                // the next case without a level would still find one.
                cDialog::HideScreen(c.target);
                cQVGame::GetInstance()->DestroyWorld();
                cQVGame::GetInstance()->SetGameMode(nullptr);
            }
}

// Changes are made on two pages, then the person walks through the pages and applies on one of
// them. The values must survive the walk, stay out of the profile until then, and be stored for
// all pages together.
TEST_F(OptionPagesTest, MovingBetweenPagesKeepsUnappliedChangesAndApplyStoresEveryPage)
{
    Start();
    Open();
    EXPECT_TRUE(Shown("GraphicsOptionsMenu"));
    struct tStep
    {
        const char* from;
        const char* button;
        const char* to;
    };
    // The eight steps form one chain: each starts on the page the step before it opened. The first
    // starts on the graphics page, which Open() shows, and the last ends on the controls page,
    // where Apply is pressed.
    const tStep steps[] = {{"GraphicsOptionsMenu", "Controls", "ControlsMenu"}, {"ControlsMenu", "Game", "GameOptionsMenu"},
                           {"GameOptionsMenu", "Sound", "SoundOptionsMenu"}, {"SoundOptionsMenu", "Graphics", "GraphicsOptionsMenu"},
                           {"GraphicsOptionsMenu", "Game", "GameOptionsMenu"}, {"GameOptionsMenu", "Controls", "ControlsMenu"},
                           {"ControlsMenu", "Sound", "SoundOptionsMenu"}, {"SoundOptionsMenu", "Controls", "ControlsMenu"}};
    // Both changes are made while their pages are hidden, so the walk itself has to leave them
    // alone.
    Slider("ControlsMenu", "ScrollSpeedSlider").SetValue(10);
    Click("GameOptionsMenu", "Hints");
    for (const tStep& step : steps)
    {
        SCOPED_TRACE(std::string(step.from) + " " + step.button);
        Press(step.from, step.button);
        EXPECT_FALSE(Shown(step.from));
        EXPECT_TRUE(Shown(step.to));
    }
    EXPECT_EQ(Slider("ControlsMenu", "ScrollSpeedSlider").GetValue(), 10);
    EXPECT_FALSE(Checked("GameOptionsMenu", "Hints"));
    // No key yet: moving the slider and changing pages has written nothing.
    EXPECT_EQ(Stored("ScrollSpeed"), -12345);
    Press("ControlsMenu", "Apply");
    // Position 10 is stored as 60. Hints was on without a key and the click turned it off. The
    // texture detail was not touched at all, yet its shown level, High, is written as 2, which
    // proves that Apply covers the other pages.
    EXPECT_EQ(Stored("ScrollSpeed"), 60);
    EXPECT_EQ(Stored("Hints"), 0);
    EXPECT_EQ(Stored("TextureDetail"), 2);
    EXPECT_TRUE(Shown("ControlsMenu"));
    EXPECT_TRUE(Shown("MessageWindow"));
}

// Speeds between two buttons go to the nearer one, and a speed exactly halfway goes to the faster:
// 0.375 lies midway between 0.25 and 0.5 and shows as Slow, 0.75 as Normal, 1.5 as Fast. Beyond
// the last button, 8.0 stays VeryFast.
TEST_F(OptionPagesTest, TheSpeedButtonShowsTheGamesSpeedByTheNearestFactor)
{
    struct tCase
    {
        float speed;
        const char* button;
    };
    const tCase cases[] = {{0.25f, "GameSpeedVerySlow"}, {0.3f, "GameSpeedVerySlow"}, {0.375f, "GameSpeedSlow"},
                           {0.5f, "GameSpeedSlow"},      {0.75f, "GameSpeedNormal"},  {1.0f, "GameSpeedNormal"},
                           {1.5f, "GameSpeedFast"},      {2.0f, "GameSpeedFast"},     {3.0f, "GameSpeedVeryFast"},
                           {8.0f, "GameSpeedVeryFast"}};
    // One interface serves all the cases, because each Open() reads the game's speed anew.
    Start();
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.speed);
        cQVGame::GetInstance()->SetGameSpeed(c.speed);
        Open();
        // Goes through all the speed buttons, so exactly the wanted one may be checked; a button
        // left over from the previous case would show up here.
        for (const char* button : cGameOptionsMenu::kSpeedButtons)
            EXPECT_EQ(Checked("GameOptionsMenu", button), std::string(button) == c.button) << button;
    }
}

// With no multiplayer game there is no order to send: Apply sets the game speed itself. The tool
// tip delay is stored as shown but given to the interface root halved, in whole numbers: 7 is
// stored as 7 and acts as 3.
TEST_F(OptionPagesTest, ApplyOutsideMultiplayerSetsTheSpeedAtOnceAndGivesTheRootHalfTheDelay)
{
    Start();
    Open();
    Slider("GameOptionsMenu", "ToolTipsDelay").SetValue(7);
    Click("GameOptionsMenu", "ToolTips");
    Click("GameOptionsMenu", "GameSpeedFast");
    Click("GameOptionsMenu", "DisplayRanges");
    Press("GameOptionsMenu", "Apply");
    EXPECT_EQ(*cVitrel::Instance()->GetToolTipDelay(), 3);
    EXPECT_FALSE(*cVitrel::Instance()->GetToolTipsEnabled());
    EXPECT_EQ(Stored("ToolTipsDelay"), 7);
    EXPECT_EQ(Stored("ToolTips"), 0);
    // Hints was not clicked, so it is stored with the value it opened with. The three boxes that
    // were clicked off or left alone thus give both 0 and 1.
    EXPECT_EQ(Stored("Hints"), 1);
    EXPECT_EQ(Stored("DisplayRanges"), 0);
    EXPECT_FLOAT_EQ(cQVGame::GetInstance()->GetGameSpeed(), 2.0f);
}

// There is no Open() here on purpose of the check: making the pages in Start() is enough for the
// stored options to act. The delay 9 arrives halved as 4.
TEST_F(OptionPagesTest, TheStoredToolTipOptionsReachTheRootWhenThePagesAreMade)
{
    Store("ToolTips", 0);
    Store("ToolTipsDelay", 9);
    Start();
    EXPECT_EQ(*cVitrel::Instance()->GetToolTipDelay(), 4);
    EXPECT_FALSE(*cVitrel::Instance()->GetToolTipsEnabled());
}

// Checks the rule first as plain functions for host and client, then on the page for the client
// cases. In mode 0 only the host may change the speed, in mode 1 everyone, in mode 2 nobody.
TEST_F(OptionPagesTest, InMultiplayerThePaceRuleDecidesWhoMayChangeAndWhoSendsTheSpeed)
{
    struct tCase
    {
        int32_t mode;
        bool hosting;
        bool enabled;
        bool sends;
    };
    // The host of a game where nobody may change the pace still sends, with the speed unchanged.
    const tCase cases[] = {{0, false, false, false}, {0, true, true, true}, {1, false, true, true},
                           {1, true, true, true},    {2, false, false, false}, {2, true, false, true},
                           {7, false, true, false}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + (c.hosting ? " host" : " client"));
        EXPECT_EQ(cGameOptionsMenu::MaySetSpeed(c.mode, c.hosting), c.enabled);
        EXPECT_EQ(cGameOptionsMenu::SendsSpeedOrder(c.mode, c.hosting), c.sends);
    }
    // A client sees the buttons as its game's rule says. Without a session the lock step carries an order out
    // at once, so a sent order shows as executed.
    cMPApi::SetSettingsFile(cString(QV_SAMPLE_DATA "/inf/mplayer.inf"));
    Start();
    ASSERT_NE(LoadLevel(true), nullptr);
    // The session of this test does not host, so the page can be tried as a client only; the loop
    // below leaves the host cases to the function checks above.
    ASSERT_NE(cMultiplayerManager::GetInstance()->GetSessionState(), cMultiplayerManager::kHosting);
    // After the manager is made: it installs a report of its own.
    cMultiCommand::SetExecutionReport(&KeepExecutedOrder);
    for (const tCase& c : cases)
    {
        if (c.hosting)
            continue;
        SCOPED_TRACE(c.mode);
        // Set before Open(), since the buttons are enabled or disabled by the rule when the pages
        // open.
        cMultiplayerManager::GetInstance()->GetSetup().PauseSpeedMode = c.mode;
        cQVGame::GetInstance()->SetGameSpeed(1.0f);
        g_ExecutedOrders.clear();
        Open();
        for (const char* button : cGameOptionsMenu::kSpeedButtons)
            EXPECT_EQ(WidgetOf("GameOptionsMenu", button)->IsEnabled(), c.enabled) << button;
        // Puts the choice away from Normal first, so that Default has something to change where it
        // may.
        Click("GameOptionsMenu", "GameSpeedVeryFast");
        Press("GameOptionsMenu", "Default");
        // Default checks Normal only where the buttons may be used.
        EXPECT_EQ(Checked("GameOptionsMenu", "GameSpeedVeryFast"), !c.enabled);
        EXPECT_TRUE(Checked("GameOptionsMenu", "ToolTips"));
        // Default unchecks DisplayRanges, although without a stored key the box opens checked, as
        // the test outside multiplayer shows: there one click stores 0.
        EXPECT_FALSE(Checked("GameOptionsMenu", "DisplayRanges"));
        CloseMessage();
        // The button is checked even where it is disabled, so the cases that send nothing show
        // that Apply goes by the rule and not merely by which button is checked.
        Click("GameOptionsMenu", "GameSpeedSlow");
        Press("GameOptionsMenu", "Apply");
        if (c.sends)
        {
            EXPECT_FLOAT_EQ(cQVGame::GetInstance()->GetGameSpeed(), 0.5f) << "speed";
            // Exactly one order for one Apply. The size is asserted because the entry is read
            // right after it.
            ASSERT_EQ(g_ExecutedOrders.size(), 1u);
            EXPECT_EQ(g_ExecutedOrders[0].first, kOrderGameSpeed);
            EXPECT_EQ(g_ExecutedOrders[0].second, 2);
            EXPECT_FLOAT_EQ(cQVGame::GetInstance()->GetGameSpeed(), 0.5f);
        }
        else
        {
            // Covers two kinds of case: modes 0 and 2, where a client may not choose a speed, and
            // mode 7, where the buttons are enabled but no order goes out. In both the speed stays
            // at the 1.0 set at the top of the round.
            EXPECT_TRUE(g_ExecutedOrders.empty());
            EXPECT_FLOAT_EQ(cQVGame::GetInstance()->GetGameSpeed(), 1.0f);
        }
        // Apply leaves the page and its message open, so they are hidden before the next round
        // opens the options again.
        CloseMessage();
        cDialog::HideScreen("GameOptionsMenu");
        cDialog::HideScreen("GraphicsOptionsMenu");
    }
    // The report is a process-wide function pointer, so it is taken out again for later tests.
    cMultiCommand::SetExecutionReport(nullptr);
}

// A mode needs a width of at least 800 and a height of at least 600. The result is ordered by
// width, then height, so 1024 by 600 comes before 1024 by 768, and a size offered several times
// appears once.
TEST_F(OptionPagesTest, TheResolutionListKeepsSizesFromEightHundredBySixHundredSortedAndOnce)
{
    struct tCase
    {
        const char* name;
        std::vector<tScreenMode> modes;
        std::vector<tScreenMode> list;
    };
    const tCase cases[] = {
        {"refresh rates and a narrow mode",
         {{640, 480}, {800, 600}, {800, 600}, {1024, 768}, {1024, 600}, {1280, 1024}},
         {{800, 600}, {1024, 600}, {1024, 768}, {1280, 1024}}},
        {"largest first", {{1920, 1080}, {1280, 1024}, {800, 600}}, {{800, 600}, {1280, 1024}, {1920, 1080}}},
        {"one side too small", {{1024, 599}, {799, 1024}, {640, 480}}, {}},
        {"none", {}, {}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<tScreenMode> list = cGraphicsOptionsMenu::BuildResolutionList(c.modes);
        // Asserted before the loop, which uses the same index in both lists.
        ASSERT_EQ(list.size(), c.list.size());
        for (size_t i = 0; i < list.size(); ++i)
        {
            EXPECT_EQ(list[i].width, c.list[i].width);
            EXPECT_EQ(list[i].height, c.list[i].height);
        }
    }
    // The label is width, a capital X and height without spaces, the form that the resolution
    // texts of the other tests expect.
    EXPECT_EQ(std::string(cGraphicsOptionsMenu::FormatResolution({1280, 1024}).GetText()), "1280X1024");
}

// A missing key counts as a stored 255 for master and effects and as 128 for speech and music. At
// 17 a step, 128 gives 7 in whole numbers.
TEST_F(OptionPagesTest, WithoutVolumeKeysTheSoundPageOpensAtFullEffectsAndHalfSpeechAndMusic)
{
    Start();
    Open();
    EXPECT_EQ(Slider("SoundOptionsMenu", "MasterVolumeSlider").GetValue(), 15);
    EXPECT_EQ(Slider("SoundOptionsMenu", "FXVolumeSlider").GetValue(), 15);
    EXPECT_EQ(Slider("SoundOptionsMenu", "SpeechVolumeSlider").GetValue(), 7);
    EXPECT_EQ(Slider("SoundOptionsMenu", "MusicVolumeSlider").GetValue(), 7);
    // The opening moved the sliders of a page not shown: nothing was stored.
    EXPECT_EQ(Stored("MasterVolume"), -12345);
    EXPECT_EQ(Text("SoundOptionsMenu", "Provider"), "Second");
}

// While the page is shown, a moved slider is stored at once, and Back has to write the older
// volumes back. Apply moves the point that Back returns to.
TEST_F(OptionPagesTest, AVolumeMovedOnThePageActsAtOnceBackPutsTheLastAppliedOneBack)
{
    Store("MusicVolume", 200);
    Start();
    Open();
    // The page is reached by its button because a slider moved on a hidden page stores nothing.
    Press("GraphicsOptionsMenu", "Sound");
    Slider("SoundOptionsMenu", "MusicVolumeSlider").SetValue(3);
    EXPECT_EQ(Stored("MusicVolume"), 51);
    Slider("SoundOptionsMenu", "MasterVolumeSlider").SetValue(0);
    EXPECT_EQ(Stored("MasterVolume"), 0);
    // Applied, the silence stays; the music moved afterwards goes back to what was applied.
    Press("SoundOptionsMenu", "Apply");
    CloseMessage();
    // Moves the music after the Apply, when the applied volume is 51, position 3. Back must
    // therefore return to 51 and not to the 200 stored before the opening.
    Slider("SoundOptionsMenu", "MusicVolumeSlider").SetValue(15);
    EXPECT_EQ(Stored("MusicVolume"), 255);
    Press("SoundOptionsMenu", "Back");
    EXPECT_EQ(Stored("MasterVolume"), 0);
    EXPECT_EQ(Stored("MusicVolume"), 51);
    EXPECT_TRUE(Shown("MainMenu"));
    // Back before any Apply returns to the volumes of the opening.
    Open();
    Press("GraphicsOptionsMenu", "Sound");
    Slider("SoundOptionsMenu", "SpeechVolumeSlider").SetValue(15);
    EXPECT_EQ(Stored("SpeechVolume"), 255);
    PressShortcut("SoundOptionsMenu", "Back");
    // Speech was never moved in the first visit, so its volume at this opening is the default of
    // 128. Back returns exactly that and not 119, which position 7 times 17 would give.
    EXPECT_EQ(Stored("SpeechVolume"), 128);
}

// Default moves the sliders to 15 and the storing follows from the movement. Speech and music rise
// from 7 and are written as 255; a slider already at 15 causes no write.
TEST_F(OptionPagesTest, DefaultSetsEveryVolumeFullAndTellsSoEvenWhenNothingMoves)
{
    Start();
    Open();
    Press("GraphicsOptionsMenu", "Sound");
    Press("SoundOptionsMenu", "Default");
    EXPECT_EQ(MessageText(), "#iOPTIONS_DEFAULTFEEDBACK#");
    EXPECT_EQ(Stored("SpeechVolume"), 255);
    EXPECT_EQ(Stored("MusicVolume"), 255);
    // Master and effects stood at 15 already: their sliders did not move.
    EXPECT_EQ(Stored("MasterVolume"), -12345);
    CloseMessage();
    // With all four sliders at full, the second press changes nothing, so the message must come
    // from the button itself and not from a slider.
    Press("SoundOptionsMenu", "Default");
    EXPECT_EQ(MessageText(), "#iOPTIONS_DEFAULTFEEDBACK#");
    EXPECT_EQ(Text("SoundOptionsMenu", "Provider"), "Second");
}

// Steps go round at both ends: from index 2 one step forward gives 0, from 0 one step back gives
// 2. In the third case 1 goes to 2, 0, 1 and back to 0, "First".
TEST_F(OptionPagesTest, TheProviderStepsWrapAroundAndItsMessageShowsOnceARun)
{
    struct tCase
    {
        std::vector<cString> names;
        int32_t current;
        std::vector<int32_t> steps;
        const char* shown; // after the steps
    };
    const tCase cases[] = {
        {{"First", "Second", "Third"}, 2, {1}, "First"},
        {{"First", "Second", "Third"}, 0, {-1}, "Third"},
        {{"First", "Second", "Third"}, 1, {1, 1, 1, -1}, "First"},
        {{"Only"}, 0, {1, -1}, "Only"},
        // No current provider at the device: nothing shown, nothing to step.
        {{"First", "Second"}, -1, {1, -1}, ""},
        // A device that names no provider yet reports one current: nothing to step into.
        {{}, 0, {1, -1}, ""},
    };
    // Carried across the cases, as the message belongs to the whole run: it is expected in the
    // first case that can step and in none after it.
    bool told = false;
    Start();
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.shown);
        // Set before Open(), so that the page takes this case's names and current index when it
        // opens.
        g_Providers = {c.names, c.current};
        Open();
        Press("GraphicsOptionsMenu", "Sound");
        auto& page = Page<cSoundOptionsMenu>("SoundOptionsMenu");
        // Event 8 steps forward and event 9 back. They are fired at the button's listeners
        // directly, in place of mouse clicks.
        for (int32_t step : c.steps)
            WidgetOf("SoundOptionsMenu", "Provider")->GetEvents().FireEventToListeners(step > 0 ? 8 : 9);
        EXPECT_EQ(Text("SoundOptionsMenu", "Provider"), c.shown);
        // A step counts only with a current provider and at least one name. The last two cases
        // each lack one of these, and neither may show the message.
        const bool stepped = c.current >= 0 && !c.names.empty();
        EXPECT_EQ(MessageText() == "#iOPTIONS_PROVIDERAPPLY#", stepped && !told);
        told = told || stepped;
        CloseMessage();
        // An index of -1 from the device is kept as "none". With an empty list the reported index
        // 0 still reads as a current provider, although there is no name to show.
        EXPECT_EQ(page.GetProviderIndex() >= 0, c.current >= 0);
        PressShortcut("SoundOptionsMenu", "Back");
        cDialog::HideScreen("MainMenu");
    }
}

// The setting is written when the choice differs from the one the page opened with, so a plain
// Apply must leave the section without the key.
TEST_F(OptionPagesTest, ApplyStoresTheProviderOnlyWhenTheChoiceChanged)
{
    Start();
    const cTextSettingHandle provider = kSoundProviderSetting;
    // The settings are shared by the process; a provider left there by something else would make
    // the check for "not written" fail. The section is removed again at the end.
    GetSettings()->DeleteSection(cString("Sound"));
    Open();
    Press("GraphicsOptionsMenu", "Sound");
    Press("SoundOptionsMenu", "Apply");
    CloseMessage();
    EXPECT_EQ(provider.Find(), nullptr);
    // One step forward from "Second" gives "Third". It also brings up the provider message, which
    // is closed so that Apply is pressed with nothing open.
    WidgetOf("SoundOptionsMenu", "Provider")->GetEvents().FireEventToListeners(8);
    CloseMessage();
    Press("SoundOptionsMenu", "Apply");
    ASSERT_NE(provider.Find(), nullptr);
    EXPECT_EQ(std::string(provider.Get().GetText()), "Third");
    GetSettings()->DeleteSection(cString("Sound"));
}

// The test sounds on a running sound system: a slider's test sound never twice at once, the effects one four
// rounds long, none from a Default that moves nothing; with the sound off the volumes are still set.
TEST_F(OptionPagesTest, EachTestSoundPlaysOnceAtATimeTheEffectsOneFourRounds)
{
    // The page plays these files by fixed relative paths, so they are written below the work
    // folder before a slider can start one.
    for (const char* file : {cSoundOptionsMenu::kEffectsTestSound, cSoundOptionsMenu::kSpeechTestSound})
    {
        fs::create_directories(fs::path(file).parent_path());
        const std::vector<uint8_t> image = AudioTest::MakeWave({}, AudioTest::Sine(440.0, 0.5, 22050, 1, 0.5));
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    }
    // The switch has to be on before Init(), and it is removed by the guard below together with
    // the rest of its section.
    GetSettings()->SetNumber("Sound", "Enabled", 1.0f, kSettingUser, kSettingLocal);
    cSoundSystem* system = cSoundSystem::GetInstance();
    // However the test ends, the sound system goes off again and the switch with it.
    struct tSoundOff
    {
        ~tSoundOff()
        {
            cSoundSystem::GetInstance()->Shutdown();
            // Runs on a failed assertion as well, since that returns from the test early. The
            // voice references declared further down are destroyed before this guard, so they are
            // gone when the sound system shuts down.
            GetSettings()->DeleteSection(cString("Sound"));
        }
    } soundOff;
    // A device without output lets voices run on a machine with no sound card. It is given before
    // Init() so that the system starts on it.
    system->SetDevice(std::make_unique<cHeadlessSoundDevice>());
    ASSERT_TRUE(system->Init("Sound"));
    // Adds groups until the index kGroupSpeech exists; the test sounds are checked against the
    // interface and the speech group.
    while (system->GetGroupCount() <= kGroupSpeech)
        system->AddGroup(cString("Group"));
    Start();
    Open();
    Press("GraphicsOptionsMenu", "Sound");
    auto& page = Page<cSoundOptionsMenu>("SoundOptionsMenu");
    cVitrelSlider& effects = Slider("SoundOptionsMenu", "FXVolumeSlider");
    effects.SetValue(5);
    // Held by a counted reference, so the voice cannot be freed while the test runs and a new one
    // cannot take its address. The comparisons of pointers below depend on that.
    const tCountedRef<cSoundVoice> first(page.GetEffectsTestVoice());
    ASSERT_NE(first.Get(), nullptr);
    EXPECT_EQ(first->m_LoopCount, 4);
    EXPECT_EQ(first->m_Group.GetIndex(), int32_t(kGroupInterface));
    // Still playing: the volume changes, no second sound starts.
    effects.SetValue(6);
    // Position 6 times 17. The volume is stored although the sound of the previous move is still
    // playing.
    EXPECT_EQ(Stored("FXVolume"), 102);
    EXPECT_EQ(page.GetEffectsTestVoice(), first.Get());
    // With the first sound stopped, the next move is free to start another, which must be a
    // different voice with its own four rounds.
    system->StopVoice(first.Get(), true);
    effects.SetValue(7);
    ASSERT_NE(page.GetEffectsTestVoice(), nullptr);
    EXPECT_NE(page.GetEffectsTestVoice(), first.Get());
    EXPECT_EQ(page.GetEffectsTestVoice()->m_LoopCount, 4);
    Slider("SoundOptionsMenu", "SpeechVolumeSlider").SetValue(3);
    ASSERT_NE(page.GetSpeechTestVoice(), nullptr);
    EXPECT_EQ(page.GetSpeechTestVoice()->m_LoopCount, 1);
    EXPECT_EQ(page.GetSpeechTestVoice()->m_Group.GetIndex(), int32_t(kGroupSpeech));

    // Every slider at full and the sounds over: Default starts none.
    for (const char* slider : {"MasterVolumeSlider", "FXVolumeSlider", "SpeechVolumeSlider", "MusicVolumeSlider"})
        Slider("SoundOptionsMenu", slider).SetValue(15);
    system->StopAll(true);
    // References to whatever voices the page holds now. After Default the page must still hold the
    // same ones, which rules out a newly started sound.
    const tCountedRef<cSoundVoice> effectsBefore(page.GetEffectsTestVoice());
    const tCountedRef<cSoundVoice> speechBefore(page.GetSpeechTestVoice());
    Press("SoundOptionsMenu", "Default");
    EXPECT_EQ(page.GetEffectsTestVoice(), effectsBefore.Get());
    EXPECT_EQ(page.GetSpeechTestVoice(), speechBefore.Get());
    CloseMessage();

    // The sound off: no voice, the volumes still set and stored.
    system->Shutdown();
    // Position 2 is stored as 34, just as with the sound running.
    effects.SetValue(2);
    EXPECT_EQ(page.GetEffectsTestVoice(), nullptr);
    EXPECT_EQ(Stored("FXVolume"), 34);
}

// A value outside its range is replaced by the default and not by the nearest end: Resolution 7
// gives position 2, and MouseSensitivity 16 gives 8 where the slider ends at 15.
TEST_F(OptionPagesTest, TheCombinedPageShowsTheStoredValuesAndTheirDefaultsOutsideTheRanges)
{
    struct tCase
    {
        const char* profile;
        const char* label;
        int32_t resolution;
        const char* depth;
        int32_t master, effects, music, mouse, scroll;
        bool swap, tips;
    };
    // In the third case volumes are divided by 17, so 17 shows as 1 and 255 as 15, and a
    // SwapLeftRight of 3 counts as on. The last case takes the ends of the ranges, 4, 0 and 15,
    // which are accepted; speeds are stored here as plain positions without the added fifty.
    const tCase cases[] = {
        {"", "1024X768", 2, "ColorDepth32", 15, 15, 7, 8, 8, false, true},
        {"Resolution=7\nColorDepth=5\nMouseSensitivity=16\nScrollSpeed=-1\n", "1024X768", 2, "ColorDepth32", 15, 15, 7,
         8, 8, false, true},
        {"Resolution=-1\nColorDepth=0\nMasterVolume=0\nFXVolume=17\nMusicVolume=255\nSwapLeftRight=3\nToolTips=0\n",
         "1024X768", 2, "ColorDepth16", 0, 1, 15, 8, 8, true, false},
        {"Resolution=4\nMouseSensitivity=0\nScrollSpeed=15\n", "1600X1200", 4, "ColorDepth32", 15, 15, 7, 0, 15, false,
         true},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.profile);
        WriteProfileFile("[Options]\n" + std::string(c.profile));
        Start();
        // The combined page is shown on its own and not through Open(); showing it is what loads
        // the values.
        cDialog::ShowScreen("OptionsMenu2");
        EXPECT_EQ(Text("OptionsMenu2", "ResolutionValue"), c.label);
        EXPECT_EQ(Slider("OptionsMenu2", "ResolutionSlider").GetValue(), c.resolution);
        EXPECT_EQ(Slider("OptionsMenu2", "BrightnessSlider").GetValue(), 8);
        EXPECT_TRUE(Checked("OptionsMenu2", "TextureDetailHigh"));
        EXPECT_TRUE(Checked("OptionsMenu2", c.depth));
        EXPECT_EQ(Slider("OptionsMenu2", "MasterVolumeSlider").GetValue(), c.master);
        EXPECT_EQ(Slider("OptionsMenu2", "FXVolumeSlider").GetValue(), c.effects);
        EXPECT_EQ(Slider("OptionsMenu2", "MusicVolumeSlider").GetValue(), c.music);
        EXPECT_EQ(Slider("OptionsMenu2", "MouseSensitivitySlider").GetValue(), c.mouse);
        EXPECT_EQ(Slider("OptionsMenu2", "ScrollSpeedSlider").GetValue(), c.scroll);
        EXPECT_EQ(Checked("OptionsMenu2", "SwapLeftRight"), c.swap);
        EXPECT_EQ(Checked("OptionsMenu2", "ToolTips"), c.tips);
        EXPECT_TRUE(Page<cOptionsMenu2>("OptionsMenu2").IsLoaded());
    }
}

// Of the changes made here only the master volume reaches the profile. Back restores it to 255 and
// keeps the game state; Apply keeps the 0 and turns state 4 into 1.
TEST_F(OptionPagesTest, OnlyTheCombinedPagesVolumesActBackRestoresThemAndApplyLeavesTheFullScreen)
{
    struct tCase
    {
        const char* leave;
        int32_t state;
        bool level;
        int32_t stateAfter;
        const char* target;
        int32_t master; // stored afterwards
    };
    // The menu follows the game state and not the loaded level: both Apply cases have a level, yet
    // state 4 leads to the in-game menu and state 1 to the main menu.
    const tCase cases[] = {
        {"Apply", 4, true, 1, "InGameMenu", 0},
        {"Apply", 1, true, 1, "MainMenu", 0},
        {"Back", 4, true, 4, "InGameMenu", 255},
        {"Back", 0, false, 0, "MainMenu", 255},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.leave) + " " + std::to_string(c.state));
        WriteProfileFile("[Options]\nMasterVolume=255\n");
        Start();
        if (c.level)
        {
            ASSERT_NE(LoadLevel(false), nullptr);
        }
        cDialog::ShowScreen("OptionsMenu2");
        // Set after Start() and LoadLevel(), because Start() puts the game into the editing state.
        cQVGame::GetInstance()->SetGameState(c.state);
        // The main menu is hidden beforehand, so finding it shown afterwards proves that leaving
        // the page opened it.
        cDialog::HideScreen("MainMenu");
        cDialog::HideScreen("MainMenuBackground");
        EXPECT_TRUE(Page<cOptionsMenu2>("OptionsMenu2").IsLoaded());
        EXPECT_EQ(Slider("OptionsMenu2", "MasterVolumeSlider").GetValue(), 15);
        Slider("OptionsMenu2", "MasterVolumeSlider").SetValue(0);
        EXPECT_EQ(Stored("MasterVolume"), 0);
        Slider("OptionsMenu2", "ResolutionSlider").SetValue(0);
        EXPECT_EQ(Text("OptionsMenu2", "ResolutionValue"), "640X480");
        Click("OptionsMenu2", "SwapLeftRight");
        Press("OptionsMenu2", c.leave);
        EXPECT_EQ(cQVGame::GetInstance()->GetGameState(), c.stateAfter);
        EXPECT_TRUE(Shown(c.target));
        EXPECT_FALSE(Shown("OptionsMenu2"));
        EXPECT_EQ(Stored("MasterVolume"), c.master);
        // Neither way of leaving stores these two, although both widgets were changed.
        EXPECT_EQ(Stored("Resolution"), -12345);
        EXPECT_EQ(Stored("SwapLeftRight"), -12345);
        EXPECT_FALSE(Page<cOptionsMenu2>("OptionsMenu2").IsLoaded());
        // Back rewrites every volume of the showing; Apply leaves what was not moved unwritten.
        const int32_t music = Stored("MusicVolume");
        EXPECT_EQ(music, std::string(c.leave) == "Back" ? 128 : -12345);
        // Not loaded: a slider moved now applies nothing.
        Slider("OptionsMenu2", "MusicVolumeSlider").SetValue(15);
        EXPECT_EQ(Stored("MusicVolume"), music);
        // Start() of the next case does not remove a world, so the level is taken down here.
        cQVGame::GetInstance()->SetGameState(kGameStateEditing);
        cQVGame::GetInstance()->DestroyWorld();
    }
}

// The graphics page over a renderer opened on a scripted graphics card: the card's modes are the page's sizes.
class GraphicsOptionsTest : public OptionPagesTest
{
protected:
    // Call it before Start(), so that the graphics page is made with the renderer in place and can
    // read its modes and capabilities.
    void StartRenderer(std::vector<tScreenMode> modes, bool shadows)
    {
        // The game's own models are made before the renderer, which would keep items for them.
        cQVGame::GetInstance();
        // Relative to the work folder, so the files of the engine and the renderer stay within the
        // test. The options file is created empty.
        fs::create_directories("inf");
        fs::create_directories("logs");
        std::ofstream("inf/td3doptions.inf").flush();
        // A failure that would open a message box on a desktop becomes a failed test with its
        // text, and nothing waits for a person.
        m_Modal.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
        // The card's own list is emptied first, so the page's sizes come from the test's modes
        // alone. All get the same rate and format; equal sizes remain separate modes.
        m_Gfx.Profile().modes.clear();
        for (const tScreenMode& mode : modes)
            m_Gfx.Profile().modes.push_back({uint32_t(mode.width), uint32_t(mode.height), 60, Platform::GfxFormat::X8R8G8B8});
        // Shifting by 20 gives 512 megabytes.
        m_Gfx.Profile().videoMemoryBytes = 512ull << 20;
        // The drivers are registered before the engine starts, because the renderer is then chosen
        // by its type name.
        RegisterSceneDrivers();
        RegisterRenderDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->SetRenderer(cTD3D9Render::kTypeName);
        m_Render = static_cast<cTD3D9Render*>(g_Engine->GetRenderer());
        ASSERT_NE(m_Render, nullptr);
        // The shadow capability is forced on or off, so the test decides it and not what the
        // scripted card would report.
        if (shadows)
            m_Render->m_Capabilities |= kRenderCanShadow;
        else
            m_Render->m_Capabilities &= ~kRenderCanShadow;
        // The current size is what the page compares with: it is the size the slider opens on, and
        // choosing it again asks for no change.
        m_App.SetScreenSize(1024, 768);
    }
    void TearDown() override
    {
        // Everything that registered sprites with the renderer goes before it.
        cQVGame::GetInstance()->DestroyWorld();
        cQVGame::GetInstance()->SetUserInterface(nullptr);
        cVitrel::DestroyInstance();
        // Null when StartRenderer() was left early by a failed assertion, or was never called. The
        // renderer is shut down before the engine is stopped, as the pointer was obtained from the
        // engine.
        if (m_Render != nullptr)
            m_Render->Shutdown();
        StopEngine();
        // The base class comes last. It clears the world and the interface a second time, when
        // both are already gone.
        OptionPagesTest::TearDown();
    }
    cApplication m_App;
    Platform::GfxHost m_Gfx;
    Platform::ScriptedModalHost m_Modal;
    // Borrowed from the engine and never deleted here; valid from StartRenderer() until
    // StopEngine().
    cTD3D9Render* m_Render = nullptr;
};

// Six modes shrink to four sizes: 640 by 480 is too small and the repeated 800 by 600 counts once.
// In sorted order the current 1024 by 768 is at index 2.
TEST_F(GraphicsOptionsTest, TheSliderOffersTheCardsSizesAndApplyChangesOnlyToAnotherOne)
{
    StartRenderer({{640, 480}, {800, 600}, {800, 600}, {1024, 768}, {1024, 600}, {1280, 1024}}, true);
    Start();
    Open();
    auto& page = Page<cGraphicsOptionsMenu>("GraphicsOptionsMenu");
    ASSERT_EQ(page.GetResolutions().size(), 4u);
    cVitrelSlider& slider = Slider("GraphicsOptionsMenu", "ResolutionSlider");
    EXPECT_EQ(slider.GetSteps(), 4);
    EXPECT_EQ(slider.GetValue(), 2);
    EXPECT_EQ(Text("GraphicsOptionsMenu", "ResolutionValue"), "1024X768");
    // The size already set changes nothing about the window.
    Press("GraphicsOptionsMenu", "Apply");
    CloseMessage();
    EXPECT_TRUE(g_SizeChanges.empty());
    slider.SetValue(3);
    EXPECT_EQ(Text("GraphicsOptionsMenu", "ResolutionValue"), "1280X1024");
    Press("GraphicsOptionsMenu", "Apply");
    // One entry after two Applies: the first, with the current size chosen, added none.
    ASSERT_EQ(g_SizeChanges.size(), 1u);
    EXPECT_EQ(g_SizeChanges.back(), std::make_pair(1280, 1024));
    // Default goes to the smallest size.
    CloseMessage();
    // Moves the slider and its label to index 0, the smallest size of the list; no size change is
    // asked for until an Apply.
    Press("GraphicsOptionsMenu", "Default");
    EXPECT_EQ(slider.GetValue(), 0);
    EXPECT_EQ(Text("GraphicsOptionsMenu", "ResolutionValue"), "800X600");
}

// Both modes fail, the second by a single line of height. With an empty list the label is empty
// and neither Default nor Apply may ask for a size, while the other options are still stored.
TEST_F(GraphicsOptionsTest, ACardWithoutASizeOfEightHundredBySixHundredLeavesTheSizeAlone)
{
    StartRenderer({{640, 480}, {1024, 599}}, true);
    Start();
    Open();
    EXPECT_TRUE(Page<cGraphicsOptionsMenu>("GraphicsOptionsMenu").GetResolutions().empty());
    EXPECT_EQ(Text("GraphicsOptionsMenu", "ResolutionValue"), "");
    Press("GraphicsOptionsMenu", "Default");
    CloseMessage();
    Press("GraphicsOptionsMenu", "Apply");
    EXPECT_TRUE(g_SizeChanges.empty());
    EXPECT_EQ(Stored("Shadows"), 1);
}

// The quality buttons set shadows, decals and the three detail levels and leave the fog to the
// person. Each Apply is followed into the profile, the settings, the renderer and the game.
TEST_F(GraphicsOptionsTest, LowThenApplyStoresEverythingOffAndLeavesTheFog)
{
    StartRenderer({{800, 600}, {1024, 768}}, true);
    Start();
    Open();
    Press("GraphicsOptionsMenu", "Low");
    Press("GraphicsOptionsMenu", "Apply");
    for (const char* key : {"Shadows", "DynamicDecals", "TextureDetail", "ModelDetail", "ParticleDetail"})
        EXPECT_EQ(Stored(key), 0) << key;
    EXPECT_EQ(Stored("Fog"), 1);
    EXPECT_EQ(kEnableShadowSetting.Get(), 0.0f);
    // The renderer counts the other way round from the profile: it gets 2 less the stored level,
    // so Low, stored as 0, is a reduction of 2 and High, stored as 2, is 0.
    EXPECT_EQ(m_Render->m_TextureDetailReduction, 2);
    // The flag means that fog is off, so fog stored as 1 leaves the bit clear and fog stored as 0
    // sets it.
    EXPECT_EQ(m_Render->m_RenderFlags & cGraphicsOptionsMenu::kFogOffFlag, 0u);
    EXPECT_FALSE(cQVGame::GetInstance()->GetDynamicDecals());
    CloseMessage();
    // Medium, then High with the fog turned off.
    Press("GraphicsOptionsMenu", "Medium");
    // Medium lies between the two others: no shadows, but decals on and the middle detail levels.
    EXPECT_FALSE(Checked("GraphicsOptionsMenu", "Shadows"));
    EXPECT_TRUE(Checked("GraphicsOptionsMenu", "Decals"));
    EXPECT_TRUE(Checked("GraphicsOptionsMenu", "ModelDetailMedium"));
    Press("GraphicsOptionsMenu", "High");
    // The fog box is still checked from the opening, since Low, Medium and High did not touch it;
    // the click turns it off.
    Click("GraphicsOptionsMenu", "Fog");
    Press("GraphicsOptionsMenu", "Apply");
    for (const char* key : {"Shadows", "DynamicDecals"})
        EXPECT_EQ(Stored(key), 1) << key;
    EXPECT_EQ(Stored("Fog"), 0);
    for (const char* key : {"TextureDetail", "ModelDetail", "ParticleDetail"})
        EXPECT_EQ(Stored(key), 2) << key;
    EXPECT_EQ(kEnableShadowSetting.Get(), 1.0f);
    EXPECT_EQ(m_Render->m_TextureDetailReduction, 0);
    EXPECT_NE(m_Render->m_RenderFlags & cGraphicsOptionsMenu::kFogOffFlag, 0u);
    EXPECT_TRUE(cQVGame::GetInstance()->GetDynamicDecals());
}

// With the capability missing, the box is disabled and its layout tool tip gives way to one with
// the reason. High and Default, which would check it otherwise, must respect that.
TEST_F(GraphicsOptionsTest, WithoutShadowSupportTheBoxStaysUncheckedDisabledAndSaysWhy)
{
    StartRenderer({{800, 600}}, false);
    Start();
    Open();
    cVitrelWidget* shadows = WidgetOf("GraphicsOptionsMenu", "Shadows");
    EXPECT_FALSE(shadows->IsEnabled());
    EXPECT_FALSE(Checked("GraphicsOptionsMenu", "Shadows"));
    ASSERT_NE(shadows->GetToolTip(), nullptr);
    EXPECT_EQ(std::string(shadows->GetToolTip()->GetText().GetText()), "#iNOSHADOW#");
    Press("GraphicsOptionsMenu", "High");
    EXPECT_FALSE(Checked("GraphicsOptionsMenu", "Shadows"));
    Press("GraphicsOptionsMenu", "Default");
    EXPECT_FALSE(Checked("GraphicsOptionsMenu", "Shadows"));
    CloseMessage();
    // The stored 1 stays until an Apply writes the unchecked box.
    EXPECT_EQ(Stored("Shadows"), -12345);
    Press("GraphicsOptionsMenu", "Apply");
    EXPECT_EQ(Stored("Shadows"), 0);
}

// Levels other than 0, 1 and 2 are read as 2, on both sides of the range: 3, 5 and -1 all show
// High. The reduction is 2 less the level used, giving 0 for High, 1 for Medium and 2 for Low.
TEST_F(GraphicsOptionsTest, AStoredDetailLevelOutsideZeroToTwoShowsAndAppliesAsHigh)
{
    struct tCase
    {
        int32_t stored;
        const char* shown;
        int32_t reduction;
    };
    const tCase cases[] = {{5, "High", 0}, {3, "High", 0}, {-1, "High", 0}, {0, "Low", 2}, {1, "Medium", 1}};
    // One renderer serves all the cases while Start() makes new pages for each, so the reduction
    // has to be set anew every time; the last two cases make sure it does not simply stay at 0.
    StartRenderer({{800, 600}}, true);
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.stored);
        Store("TextureDetail", c.stored);
        Store("ModelDetail", c.stored);
        Store("ParticleDetail", c.stored);
        Start();
        // The page made at start-up gave the renderer the level already.
        EXPECT_EQ(m_Render->m_TextureDetailReduction, c.reduction);
        Open();
        // The button's name is the key followed by the level's name, as in TextureDetailHigh, so
        // one word in the table checks all three kinds.
        for (const char* kind : {"TextureDetail", "ModelDetail", "ParticleDetail"})
            EXPECT_TRUE(Checked("GraphicsOptionsMenu", (std::string(kind) + c.shown).c_str())) << kind;
    }
}
} // namespace
