// The network game's screens as a person meets them before a game: the player's name, the join list fed
// by hosts' announcements (outside input), the password and version checks, the connection status, and
// the setup screen's maps, options, message box and nationality rule. Each test runs in a work folder of
// its own with a fresh profile and the registry of a game's interface root.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>
#include <thread>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Libs/Interface/TextServer.h"
#include "Libs/Net/MPApi.h"
#include "Libs/Net/SessionTransport.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelButton.h"
#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Interface/VitrelListBox.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/tests/LockitFixture.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Runtime/WString.h"
#include "Platform/Net/Sockets.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Profile.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Game/NationalityTable.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/Game/Multiplayer/GameMessages.h"
#include "Libs/Net/NetworkMessage.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/UI/Dialog/ConnectionStatus.h"
#include "Source/UI/Dialog/GameSetup/ConquerModeScreen.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"
#include "Source/UI/Dialog/GameSetup/MultiplayerScreens.h"
#include "Source/UI/Dialog/JoinGame.h"
#include "Source/UI/Dialog/MPEvaluationDialog.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/MultiplayerMenu.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/Dialog/tests/DialogLayoutFixture.h"

namespace fs = std::filesystem;

namespace
{
// Gives an own std::string copy, so that gtest compares contents and prints both sides on a
// mismatch; comparing the raw character pointers would compare addresses.
std::string Text(const cString& text) { return text.GetText(); }

// Composes one layout section per name, ten by ten at the origin. The position does not matter
// here, since the tests press buttons through their events and not by screen coordinates. The
// names are copied into the result, so their pointers need to live only until the call returns.
std::string TextButtons(std::initializer_list<const char*> names)
{
    std::string text;
    for (const char* name : names)
        text += "[" + std::string(name) + "]\n{\ntype = TextButton\nTwoDArea = 0, 0, 10, 10\n}\n";
    return text;
}

// SetUp composes the layout as text in m_Layout, and Start writes it out and builds the interface
// from it. The gap between the two is where a test puts level files into the work folder and a
// derived fixture swaps sections of the layout; a change made after Start would miss the screens
// already built. Tests then drive the screens through the static helpers, which look widgets up by
// screen and widget name.
class MultiplayerScreensTest : public DialogLayoutFixture
{
protected:
    // Leaves the interface unbuilt on purpose: a test has to call Start itself, or derive from a
    // fixture whose SetUp does so.
    void SetUp() override
    {
        DialogLayoutFixture::SetUp();
        // Relative paths such as levels/multiplayer/Hill.level resolve inside the temporary folder
        // from here on. TearDown must go back to m_Saved before that folder is destroyed.
        fs::current_path(m_Work.GetPath());
        Platform::SetConfigurationFolder(m_Configuration.GetPath());
        m_Application.SetRegistryKey("Zelmor");
        // Screens that get widgets of their own further down. The loop over the registry skips
        // these names, since it would otherwise add an empty section of the same name in front of
        // the filled one.
        const std::set<std::string> own = {"MessageWindow", "MultiplayerMenu", "StartServerDialog", "JoinGameDialog",
                                           "PasswordDialog", "ConnectionStatusScreen", "GameSetupDialog"};
        std::set<std::string> names;
        std::string text = Screen("MainViewport") + Screen("InGameUI") + Screen("InGameUI2") + Screen("ShortCuts");
        // Several registry indexes may carry the same screen name; insert().second is true only
        // for the first, so a repeated name is written once. The remaining screens get an empty
        // section, which is enough for them to be shown and hidden.
        for (int32_t i = 0; i < cScreenRegistry::kScreenCount; ++i)
            if (names.insert(GetRegistryScreenName(i)).second && own.count(GetRegistryScreenName(i)) == 0)
                text += Screen(GetRegistryScreenName(i));
        text += Screen("MessageWindow", Widget("Text", "Text", "TwoDArea = 100, 200, 300, 100\n") + TextButtons({"Ok", "Yes", "No"}));
        text += Screen("MultiplayerMenu", "shortcut = Back, 27\n" + Widget("UserName", "EditField", "MaxLength = 16\n") +
                                              TextButtons({"CreateGame", "JoinGame", "Back"}));
        text += Screen("StartServerDialog", Widget("GameName", "EditField") + Widget("Password", "EditField") +
                                                TextButtons({"Start", "Back"}));
        // HasCursor matters here: the join tests pick a game with SetCursor before they call
        // OnJoin.
        text += Screen("JoinGameDialog", Widget("GameList", "ListBox", "TwoDArea = 0, 0, 800, 400\nHasCursor = 1\n") +
                                             Widget("IPAddress", "EditField") + TextButtons({"JoinByIPAddress", "Join", "Back"}));
        text += Screen("PasswordDialog", Widget("Password", "EditField") + TextButtons({"OK", "Cancel"}));
        text += Screen("ConnectionStatusScreen", Widget("Status", "Text", "TwoDArea = 0, 0, 300, 30\n") + TextButtons({"Cancel"}));
        std::string setup = Widget("MapList", "ListBox", "TwoDArea = 0, 0, 300, 60\nHasCursor = 1\n") +
                            Widget("Messages", "LongText", "TwoDArea = 0, 100, 500, 200\n") +
                            Widget("MissionPoints", "EditField") + Widget("MessageInput", "EditField") +
                            Widget("GameSpeed", "Slider", "TwoDArea = 0, 0, 100, 10\nSteps = 16\n") +
                            Widget("Artillery", "CheckBox", "TwoDArea = 0, 0, 10, 10\n") +
                            Widget("AirStrike", "CheckBox", "TwoDArea = 0, 0, 10, 10\n") +
                            Widget("Recon", "CheckBox", "TwoDArea = 0, 0, 10, 10\n") +
                            TextButtons({"ConquerMode", "ConquerModePull", "PauseSpeedMode", "ReinforcementLevel",
                                     "SupplyLimit", "CaptureHQ", "Basic", "Advanced", "Start", "Back"});
        // The suffix runs from 1 to 4, the numbering the player rows are looked up by (PlayerName1
        // to PlayerName4). A test that shows fewer players expects the remaining rows blank.
        for (int32_t n = 1; n <= 4; ++n)
        {
            const std::string row = std::to_string(n);
            setup += Widget("PlayerName" + row, "EditField") + Widget("PlayerExtraMissionPoints" + row, "EditField") +
                     Widget("PlayerFlag" + row, "Image", "TwoDArea = 0, 0, 10, 10\n") +
                     Widget("PlayerReady" + row, "Image", "TwoDArea = 0, 0, 10, 10\n") +
                     TextButtons({("PlayerSide" + row).c_str(), ("PlayerNationality" + row).c_str()});
        }
        text += Screen("GameSetupDialog", setup);
        m_Layout = text;
    }
    // Call it once per test, after the files and the layout are complete. The setup screen reads
    // the map folder while the interface is being made, so a level written later is not in its
    // list.
    void Start()
    {
        MakeLayout(m_Layout);
        cQVGame* game = cQVGame::GetInstance();
        // The game object is shared by the tests of this process, so mode and state are set to
        // known values before the screens are built; a test may have ended in another state.
        game->SetGameMode(nullptr);
        game->SetGameState(kGameStateEditing);
        m_Interface = new cUserInterface();
        game->SetUserInterface(m_Interface);
        m_Interface->Init();
    }
    // Undoes SetUp and Start from the inside out: first the session, while the screens it reports
    // to still exist, then the game's mode and interface, then the base fixture, and last the
    // process-wide configuration folder and working folder.
    void TearDown() override
    {
        // FindInstance may return null, which is the normal case for a test that had nothing to do
        // with the manager; then there is no session to leave.
        if (cMultiplayerManager* manager = cMultiplayerManager::FindInstance())
            manager->LeaveSession();
        cQVGame* game = cQVGame::GetInstance();
        game->SetGameMode(nullptr);
        game->SetUserInterface(nullptr);
        DialogLayoutFixture::TearDown();
        Platform::SetConfigurationFolder({});
        // The temporary folders are members and are destroyed after TearDown, so the process must
        // have moved out of the work folder by now. Some platforms refuse to remove a folder that
        // is in use as the working folder.
        fs::current_path(m_Saved);
    }
    // Creates the parent folders as needed; a bare file name has no parent and skips that step.
    // Binary mode keeps the line ends exactly as given, which matters for the files written with
    // carriage returns.
    static void Write(const std::string& path, const std::string& text)
    {
        if (fs::path(path).has_parent_path())
            fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Finds a screen's object in two ways: by its reference name in the registry and, when that
    // gives no object of type T, by walking the registered objects and comparing their screen
    // names. The walk does not stop at a hit, so with several objects of one name the last
    // decides. A failed lookup is reported with the name asked for.
    template <typename T>
    T& Object(const char* name)
    {
        auto* found = dynamic_cast<T*>(m_Interface->GetScreenRegistry()->GetReference(name));
        if (found == nullptr)
            for (int32_t i = 0; i < m_Interface->GetScreenRegistry()->GetScreenObjectCount(); ++i)
                if (m_Interface->GetScreenRegistry()->GetScreenObject(i)->GetScreenName() == name)
                    found = dynamic_cast<T*>(m_Interface->GetScreenRegistry()->GetScreenObject(i));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    static bool Shown(const char* screen) { return ScreenNamed(screen)->IsActive(); }
    // Reads the message window's current text, narrowed from wide characters. An empty result can
    // mean an empty text or a missing Text widget, so tests compare it with the exact expected
    // message. The text stays after the window closes; check Shown as well to know that the
    // message is on screen.
    static std::string MessageText()
    {
        auto* text = dynamic_cast<cVitrelText*>(ScreenNamed("MessageWindow")->FindWidget(cString("Text")));
        return text != nullptr ? Text(NarrowText(text->GetText())) : std::string();
    }
    static cVitrelListBox& List(const char* screen, const char* widget)
    {
        return *dynamic_cast<cVitrelListBox*>(ScreenNamed(screen)->FindWidget(cString(widget)));
    }
    // Reads a text button's caption. A missing widget, or one that is not a text button, also
    // gives an empty string, so an expected empty caption does not by itself prove that the button
    // exists.
    static std::string Label(const char* screen, const char* widget)
    {
        auto* button = dynamic_cast<cVitrelTextButton*>(ScreenNamed(screen)->FindWidget(cString(widget)));
        return button != nullptr ? Text(NarrowText(button->GetTextWidget().GetText())) : std::string();
    }

    // Read by Start only; derived fixtures edit it between the base SetUp and Start.
    std::string m_Layout;
    // Null until Start has run, and Object depends on it. The fixture does not delete it: Start
    // hands it to the game and TearDown takes it away there.
    cUserInterface* m_Interface = nullptr;
    Platform::TemporaryDirectory m_Work;
    Platform::TemporaryDirectory m_Configuration;
    // Declared after the two folders and therefore destroyed before them, so the application and
    // its profile are gone when the folders are removed.
    Platform::Application m_Application{"Qv"};
    // Taken while the fixture is constructed, before SetUp changes the working folder.
    // Initialising it any later would save the temporary folder instead.
    fs::path m_Saved = fs::current_path();
};

// A name counts as blank when it is empty or holds just spaces and tabs; a line feed is not blank
// and is kept. Nothing is trimmed: " Ann " keeps both its spaces, so the rule replaces a whole
// name or leaves it alone.
TEST(MultiplayerNameTest, BlankNamesBecomeUnnamedAndOthersStayAsTyped)
{
    struct
    {
        const char* typed;
        const char* name;
    } cases[] = {
        {"", "Unnamed"}, {"   ", "Unnamed"}, {"\t \t", "Unnamed"}, {" Ann ", " Ann "}, {"Bob", "Bob"}, {"\n", "\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(NormalisePlayerName(cString(c.typed))), c.name) << "'" << c.typed << "'";
}

// The same typed text, three spaces, takes two routes. Creating a game stores the normalised name,
// because other players will see it; going back stores the text as it stands in the field. The
// first check shows that a profile without a name is presented as "Unnamed" at once.
TEST_F(MultiplayerScreensTest, TheMenuStoresANormalisedNameOnJoinAndTheTypedOneOnBack)
{
    Start();
    cDialog::ShowScreen("MultiplayerMenu");
    EXPECT_EQ(Text(GetWidgetText("MultiplayerMenu", "UserName")), "Unnamed");
    SetWidgetText("MultiplayerMenu", "UserName", cString("   "));
    Object<cMultiplayerMenu>("MultiplayerMenu").OnCreateGame();
    EXPECT_EQ(Text(ReadProfileText(ProfileKeys::kUserName)), "Unnamed");
    EXPECT_TRUE(Shown("StartServerDialog"));
    EXPECT_FALSE(Shown("MultiplayerMenu"));

    // The first half left the menu for the server screen. The second half needs the menu active
    // again and the blanks typed anew, since showing the menu fills the field from the profile.
    cDialog::HideScreen("StartServerDialog");
    cDialog::ShowScreen("MultiplayerMenu");
    SetWidgetText("MultiplayerMenu", "UserName", cString("   "));
    Object<cMultiplayerMenu>("MultiplayerMenu").OnBack();
    EXPECT_EQ(Text(ReadProfileText(ProfileKeys::kUserName)), "   ");
    EXPECT_TRUE(Shown("MainMenu"));
}

// The Start button's visibility is worked out in OnFrame, not when the text changes, so the test
// calls OnFrame by hand after each edit. A single space is enough of a name here: unlike a
// player's name, a game's name is not checked for blanks.
TEST_F(MultiplayerScreensTest, StartShowsOnlyWhileTheGameHasANameAndBackKeepsWhatWasTyped)
{
    Start();
    cDialog::ShowScreen("StartServerDialog");
    auto& dialog = Object<cStartServerDialog>("StartServerDialog");
    const cVitrelWidget* start = ScreenNamed("StartServerDialog")->FindWidget(cString("Start"));
    dialog.OnFrame();
    EXPECT_FALSE(start->IsVisible());
    SetWidgetText("StartServerDialog", "GameName", cString(" "));
    dialog.OnFrame();
    EXPECT_TRUE(start->IsVisible());

    SetWidgetText("StartServerDialog", "GameName", cString("Duel night"));
    SetWidgetText("StartServerDialog", "Password", cString("pw"));
    dialog.OnBack();
    // Back has led to the multiplayer menu, which is closed first so that the server screen is
    // shown alone, as on a fresh visit. Its two fields then have to be refilled from what Back
    // stored.
    cDialog::HideScreen("MultiplayerMenu");
    cDialog::ShowScreen("StartServerDialog");
    EXPECT_EQ(Text(GetWidgetText("StartServerDialog", "GameName")), "Duel night");
    EXPECT_EQ(Text(GetWidgetText("StartServerDialog", "Password")), "pw");
    // The password is kept sealed, not as typed.
    EXPECT_NE(m_Application.GetProfile().GetString("Multiplayer", "Password", ""), "pw");
}

TEST(GameAnnouncementTest, LinesArePiecedAndDamagedOnesDroppedOrSaturated)
{
    // 300 characters against a limit of 128: the name is cut while the password and version behind
    // it are still read from their proper places, so the cut happens after the line has been
    // split.
    const std::string longName(300, 'n');
    struct
    {
        // A std::string with an explicit length, because two cases hold a zero byte in the middle.
        // In the 18-byte one the zero ends the line after "G|p", which leaves the password "p" and
        // the version 0. In the 9-byte one the zero comes first, so the line is as good as empty
        // and is dropped.
        std::string line;
        bool kept;
        const char* address;
        std::string name;
        const char* password;
        int32_t version;
        const char* map;
        const char* type;
    } cases[] = {
        {"127.0.0.2 Duel||23|Hill|#iGAMESETUP_TYPE_CONQUER#", true, "127.0.0.2", "Duel", "", 23, "Hill", "#iGAMESETUP_TYPE_CONQUER#"},
        {"127.0.0.2 Duel|pw|22", true, "127.0.0.2", "Duel", "pw", 22, "", ""},
        {"127.0.0.2 Duel", true, "127.0.0.2", "Duel", "", 0, "", ""},
        {"127.0.0.2 ", true, "127.0.0.2", "", "", 0, "", ""},
        {"127.0.0.2 G|p|99999999999|M|T", true, "127.0.0.2", "G", "p", INT32_MAX, "M", "T"},
        {"127.0.0.2 G|p|23abc|M|T|extra", true, "127.0.0.2", "G", "p", 23, "M", "T"},
        {"127.0.0.2 " + longName + "|p|23", true, "127.0.0.2", std::string(128, 'n'), "p", 23, "", ""},
        {"127.0.0.2", false, "", "", "", 0, "", ""},
        {std::string("127.0.0.2 G|p\0w|23", 18), true, "127.0.0.2", "G", "p", 0, "", ""},
        {std::string("\0l G|p|23", 9), false, "", "", "", 0, "", ""},
        {" Duel||23", false, "", "", "", 0, "", ""},
        {"", false, "", "", "", 0, "", ""},
    };
    for (const auto& c : cases)
    {
        tGameAnnouncement game;
        // The return value is asserted before the fields are looked at, as they mean something
        // only for a line that was kept.
        ASSERT_EQ(ParseGameAnnouncement(c.line, game), c.kept) << c.line;
        if (!c.kept)
            continue;
        EXPECT_EQ(game.Address, c.address) << c.line;
        EXPECT_EQ(game.Name, c.name) << c.line;
        EXPECT_EQ(game.Password, c.password) << c.line;
        EXPECT_EQ(game.Version, c.version) << c.line;
        EXPECT_EQ(game.MapName, c.map) << c.line;
        EXPECT_EQ(game.TypeText, c.type) << c.line;
    }
}

// A row belongs to an address, not to a game's name: two hosts both calling their game "Duel" get
// two rows. AddOrUpdateGame returns true when it added or changed a row, and false for a repeat or
// an unreadable line. The password stays out of the row's text.
TEST_F(MultiplayerScreensTest, AnAnnouncementUpdatesItsRowInPlaceAndOnlyWhenItChanged)
{
    Start();
    cDialog::ShowScreen("JoinGameDialog");
    auto& join = Object<cJoinGameDialog>("JoinGameDialog");
    cVitrelListBox& list = List("JoinGameDialog", "GameList");
    EXPECT_TRUE(join.AddOrUpdateGame(cString("127.0.0.2 Duel||23||")));
    EXPECT_TRUE(join.AddOrUpdateGame(cString("127.0.0.3 Duel|x|23|Hill|#iGAMESETUP_TYPE_DEATHMATCH#")));
    // The row is name, map, type and address with a column mark before each of the last three. Map
    // and type were empty in the announcement, so the three marks stand next to each other.
    EXPECT_EQ(Text(list.GetItemText(0)), "Duel#t204##t431##t651#127.0.0.2");
    // The count of drawn rows is noted before the same line arrives again. Hosts repeat their
    // announcements, and an unchanged one must not cause another drawing.
    const int64_t drawn = join.GetRowsDrawn();
    EXPECT_FALSE(join.AddOrUpdateGame(cString("127.0.0.2 Duel||23||")));
    EXPECT_EQ(join.GetRowsDrawn(), drawn);
    EXPECT_TRUE(join.AddOrUpdateGame(cString("127.0.0.2 Duel||23|Hill|#iGAMESETUP_TYPE_CONQUER#")));
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(Text(list.GetItemText(0)), "Duel#t204#Hill#t431##iGAMESETUP_TYPE_CONQUER##t651#127.0.0.2");
    EXPECT_EQ(Text(list.GetItemText(1)), "Duel#t204#Hill#t431##iGAMESETUP_TYPE_DEATHMATCH##t651#127.0.0.3");
    EXPECT_FALSE(join.AddOrUpdateGame(cString("no-space-here")));
    EXPECT_EQ(list.GetItemCount(), 2);

    // Showing the screen again empties the list.
    cDialog::HideScreen("JoinGameDialog");
    cDialog::ShowScreen("JoinGameDialog");
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_TRUE(join.GetGames().empty());
}

// Announcements come from outside, so the list has a fixed upper bound, and games beyond it are
// turned away with one line on the error stream for the lot, not one each.
TEST_F(MultiplayerScreensTest, TheListHoldsSixtyFourGamesAndSaysSoOnce)
{
    Start();
    cDialog::ShowScreen("JoinGameDialog");
    auto& join = Object<cJoinGameDialog>("JoinGameDialog");
    testing::internal::CaptureStderr();
    // Ten more distinct addresses than the list can hold, so the limit is hit ten times while the
    // notice must appear once.
    for (int32_t i = 0; i < kMaxListedGames + 10; ++i)
        join.AddOrUpdateGame(cString(("127.0.1." + std::to_string(i) + " Game|p|23|M|T").c_str()));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(List("JoinGameDialog", "GameList").GetItemCount(), kMaxListedGames);
    EXPECT_EQ(join.GetGames().size(), size_t(kMaxListedGames));
    size_t count = 0;
    // Continues one character after each hit, so that repeated notices would be counted one by
    // one.
    for (size_t at = told.find("more announced games"); at != std::string::npos; at = told.find("more announced games", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << told;
    // A listed game still takes its changes.
    EXPECT_TRUE(join.AddOrUpdateGame(cString("127.0.1.0 Game|p|23|Other|T")));
}

// Three games cover the three routes through OnJoin. "Old" has both another version and a
// password, and gets the version message with no password question, which proves the order of the
// checks. "Duel night" asks for its password, and "Open" asks for nothing.
TEST_F(MultiplayerScreensTest, TheVersionComesBeforeThePasswordWhichMustMatchExactly)
{
    Start();
    cDialog::ShowScreen("JoinGameDialog");
    auto& join = Object<cJoinGameDialog>("JoinGameDialog");
    join.AddOrUpdateGame(cString("127.0.0.2 Old|pw|22|Hill|T"));
    join.AddOrUpdateGame(cString("127.0.0.3 Duel night|pw|23|Hill|T"));
    join.AddOrUpdateGame(cString("127.0.0.4 Open||23|Hill|T"));
    cVitrelListBox& list = List("JoinGameDialog", "GameList");

    // Rows stand in the order of the announcements, so cursor 0 is "Old", 1 is "Duel night" and 2
    // is "Open".
    list.SetCursor(0);
    join.OnJoin();
    EXPECT_TRUE(Shown("MessageWindow"));
    EXPECT_EQ(MessageText(), "#iJOINGAME_DIFFVERSION#");
    EXPECT_FALSE(Shown("PasswordDialog"));
    cDialog::HideScreen("MessageWindow");

    list.SetCursor(1);
    join.OnJoin();
    EXPECT_TRUE(Shown("PasswordDialog"));
    EXPECT_EQ(Text(GetWidgetText("PasswordDialog", "Password")), "");
    // Only the case differs from "pw", and it is refused: the comparison is exact.
    SetWidgetText("PasswordDialog", "Password", cString("PW"));
    // Fires the event that a press of OK sends to its listeners, so the wiring between the
    // password screen and the join screen is tested along with the comparison.
    ScreenNamed("PasswordDialog")->FindWidget(cString("OK"))->GetEvents().FireEventToListeners(kDialogLeftPressed);
    EXPECT_FALSE(Shown("PasswordDialog"));
    EXPECT_TRUE(Shown("MessageWindow"));
    EXPECT_EQ(MessageText(), "#iJOINGAME_WRONGPASSWORD#");
    cDialog::HideScreen("MessageWindow");

    // A second showing starts empty; the right password goes on to the connection (which cannot start
    // without a search, so its screen closes again and the list stays).
    join.OnJoin();
    // The field must not keep "PW" from the refused attempt; the cursor, though, is still on the
    // same game.
    EXPECT_EQ(Text(GetWidgetText("PasswordDialog", "Password")), "");
    SetWidgetText("PasswordDialog", "Password", cString("pw"));
    ScreenNamed("PasswordDialog")->FindWidget(cString("OK"))->GetEvents().FireEventToListeners(kDialogLeftPressed);
    EXPECT_FALSE(Shown("MessageWindow"));
    EXPECT_FALSE(Shown("ConnectionStatusScreen"));
    EXPECT_TRUE(Shown("JoinGameDialog"));

    list.SetCursor(2);
    join.OnJoin();
    EXPECT_FALSE(Shown("PasswordDialog"));
    EXPECT_FALSE(Shown("MessageWindow"));
}

// The number of dots is the frame count modulo 600, divided by 100. 1450 leaves 250 and gives two
// dots, 1250 leaves 50 and gives none, and INT32_MAX leaves 247 and gives two, so the count may
// grow to the end of its range without trouble.
TEST(ConnectionStatusTest, OneDotForEachHundredFramesStartingAgainAtSixHundred)
{
    struct
    {
        int32_t frames;
        const char* text;
    } cases[] = {
        {0, "#iCONNECTING#"},       {99, "#iCONNECTING#"},      {100, "#iCONNECTING#."},
        {199, "#iCONNECTING#."},    {599, "#iCONNECTING#....."}, {600, "#iCONNECTING#"},
        {1250, "#iCONNECTING#"},    {1450, "#iCONNECTING#.."},  {INT32_MAX, "#iCONNECTING#.."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(ConnectingText(c.frames)), c.text) << c.frames;
}

// OnUpdate counts frames and writes the dotted text until OnConnectFailed is called; after that
// the failure text has to survive further updates. Showing the screen again clears both the
// failure and the count, so one update later the count is 1.
TEST_F(MultiplayerScreensTest, AFailedConnectionKeepsItsTextUntilShownAgain)
{
    Start();
    auto& status = Object<cConnectionStatusScreen>("ConnectionStatusScreen");
    cDialog::ShowScreen("ConnectionStatusScreen");
    // 250 frames give two dots, which shows that the counter is running before the failure stops
    // the text.
    for (int32_t i = 0; i < 250; ++i)
        status.OnUpdate();
    EXPECT_EQ(Text(GetWidgetText("ConnectionStatusScreen", "Status")), "#iCONNECTING#..");
    status.OnConnectFailed();
    for (int32_t i = 0; i < 300; ++i)
        status.OnUpdate();
    EXPECT_EQ(Text(GetWidgetText("ConnectionStatusScreen", "Status")), "#iFAILED_TO_CONNECT#");
    cDialog::HideScreen("ConnectionStatusScreen");
    cDialog::ShowScreen("ConnectionStatusScreen");
    status.OnUpdate();
    EXPECT_FALSE(status.HasFailed());
    EXPECT_EQ(status.GetFrameCount(), 1);
    // Cancelling with no join under way goes back to the menu.
    status.OnCancel();
    EXPECT_TRUE(Shown("MultiplayerMenu"));
    EXPECT_FALSE(Shown("ConnectionStatusScreen"));
}

// Name, Type and Players are required; without one of them the entry is refused with a reason. The
// points limit passed in, 300, is both the default for MaxMP and its upper bound: 500 becomes 300,
// 120 stays, and -5 stays because only the top is capped. HQLimit and TimeLimit default to 5. Type
// 2 fixes HQLimit at 2 even where the file says 7, but leaves its TimeLimit of 30.
TEST(MultiplayerMapListTest, DescriptionsTakeTheirDefaultsCapAndTypeRule)
{
    struct
    {
        const char* info;
        bool kept;
        int32_t maxMP, hqLimit, timeLimit, mp, sizeX, sizeY;
    } cases[] = {
        {"Name = \"A\"\nType = 1\nPlayers = 2\nMaxMP = 500\n", true, 300, 5, 5, 0, 0, 0},
        {"Name = \"A\"\nType = 1\nPlayers = 2\nMaxMP = 120\n", true, 120, 5, 5, 0, 0, 0},
        {"Name = \"A\"\nType = 1\nPlayers = 2\n", true, 300, 5, 5, 0, 0, 0},
        {"Name = \"A\"\nType = 2\nPlayers = 2\nHQLimit = 7\nTimeLimit = 30\n", true, 300, 2, 30, 0, 0, 0},
        {"name = \"A\"\ntype = 0\nplayers = 4\nMP = 250.9\nSize = 128, 96\n", true, 300, 5, 5, 250, 128, 96},
        {"Name = \"A\"\nType = 1\nPlayers = 2\nMaxMP = -5\n", true, -5, 5, 5, 0, 0, 0},
        {"Type = 1\nPlayers = 2\n", false, 0, 0, 0, 0, 0, 0},
        {"Name = \"A\"\nPlayers = 2\n", false, 0, 0, 0, 0, 0, 0},
        {"Name = \"A\"\nType = 1\n", false, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        tMultiplayerMapEntry entry;
        cString reason;
        // The cases hold only the lines between the braces; the section around them is added here.
        // Key names are matched without regard to case, as the lower-case row shows, and 250.9
        // points are cut to 250.
        const std::string text = std::string("[Info]\n{\n") + c.info + "}\n";
        ASSERT_EQ(ReadMultiplayerMapEntry(cString("Hill.level"), cString(text.c_str()), 300, entry, reason), c.kept) << c.info;
        if (!c.kept)
        {
            // A refused description has to say why, because the folder's reader needs something to
            // report. The entry's values are not looked at in that case.
            EXPECT_FALSE(reason.IsEmpty());
            continue;
        }
        EXPECT_EQ(Text(entry.FileName), "Hill.level");
        EXPECT_EQ(entry.MaxMP, c.maxMP) << c.info;
        EXPECT_EQ(entry.HQLimit, c.hqLimit) << c.info;
        EXPECT_EQ(entry.TimeLimit, c.timeLimit) << c.info;
        EXPECT_EQ(entry.MP, c.mp) << c.info;
        EXPECT_EQ(entry.SizeX, c.sizeX) << c.info;
        EXPECT_EQ(entry.SizeY, c.sizeY) << c.info;
    }
    tMultiplayerMapEntry entry;
    cString reason;
    // Two more ways to be refused: a readable text without an Info section, and a text that breaks
    // off inside a quoted value.
    EXPECT_FALSE(ReadMultiplayerMapEntry(cString("Hill.level"), cString("[Other]\n{\n}\n"), 300, entry, reason));
    EXPECT_FALSE(ReadMultiplayerMapEntry(cString("Hill.level"), cString("[Info]\n{\nName = \"A"), 300, entry, reason));
}

// Sorting goes by byte value, so capitals come before small letters and "a" comes before "a1". The
// order does not depend on the machine's language settings.
TEST(MultiplayerMapListTest, NamesSortByBytesAndRowsNameTheirType)
{
    std::vector<tMultiplayerMapEntry> entries;
    for (const char* name : {"b", "a1", "B", "a", "A"})
    {
        tMultiplayerMapEntry entry;
        entry.Name = name;
        entries.push_back(entry);
    }
    SortMultiplayerMaps(entries);
    std::vector<std::string> sorted;
    for (const auto& entry : entries)
        sorted.push_back(Text(entry.Name));
    EXPECT_EQ(sorted, (std::vector<std::string>{"A", "B", "a", "a1", "b"}));

    // One entry serves all the rows and only its type changes. Types 0 to 2 have names; 3 and -1
    // stand for whatever else a description may hold, and get the unknown text.
    tMultiplayerMapEntry entry;
    entry.Name = "Hill";
    entry.Players = 4;
    const struct
    {
        int32_t type;
        const char* row;
    } rows[] = {{0, "Hill(4)#t245##iGAMESETUP_TYPE_DEATHMATCH#"},
                {1, "Hill(4)#t245##iGAMESETUP_TYPE_CONQUER#"},
                {2, "Hill(4)#t245##iGAMESETUP_TYPE_T2EA#"},
                {3, "Hill(4)#t245##iGAMESETUP_TYPE_UNKNOWN#"},
                {-1, "Hill(4)#t245##iGAMESETUP_TYPE_UNKNOWN#"}};
    for (const auto& r : rows)
    {
        entry.Type = r.type;
        EXPECT_EQ(Text(MapRowText(entry)), r.row);
    }
}

// Five levels, of which two are listed. Alone has no description and Bare has one without an Info
// section; both are left out in silence. Cut has the section but lacks its type and players, so it
// counts as damaged and is reported. Hill and Avenue come back sorted by name, not in the order
// they were written.
TEST_F(MultiplayerScreensTest, TheFolderListsLevelsWithUsableDescriptionsAndTellsADamagedOneOnce)
{
    Write("levels/multiplayer/Hill.level", "");
    Write("levels/multiplayer/Hill.desc", "[Info]\n{\nName = \"Hill\"\nType = 1\nPlayers = 2\n}\n");
    Write("levels/multiplayer/Alone.level", "");
    Write("levels/multiplayer/Bare.level", "");
    Write("levels/multiplayer/Bare.desc", "[Other]\n{\n}\n");
    Write("levels/multiplayer/Cut.level", "");
    Write("levels/multiplayer/Cut.desc", "[Info]\n{\nName = \"Cut\"\n}\n");
    Write("levels/multiplayer/Avenue.level", "");
    Write("levels/multiplayer/Avenue.desc", "[Info]\n{\nName = \"Avenue\"\nType = 0\nPlayers = 4\n}\n");
    // Capturing begins before Start, because building the setup screen reads the folder too.
    // Together with the two direct calls the folder is read three times, and Cut.desc must still
    // be named once over all of them.
    testing::internal::CaptureStderr();
    Start();
    std::vector<tMultiplayerMapEntry> maps = ReadMultiplayerMaps(cString(kMultiplayerMapFolder), 300);
    ReadMultiplayerMaps(cString(kMultiplayerMapFolder), 300);
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(Text(maps[0].FileName), "Avenue.level");
    EXPECT_EQ(Text(maps[1].FileName), "Hill.level");
    EXPECT_NE(told.find("Cut.desc"), std::string::npos) << told;
    // First and last occurrence at the same place means exactly one. The check before it is
    // needed, since both searches would also agree if the name were missing altogether.
    EXPECT_EQ(told.find("Cut.desc"), told.rfind("Cut.desc")) << told;
    EXPECT_EQ(told.find("Bare"), std::string::npos) << told;

    // The setup screen made with the interface lists them in the same order, the first selected.
    auto& setup = Object<cGameSetupDialog>("GameSetupDialog");
    ASSERT_EQ(setup.GetMapEntries().size(), 2u);
    EXPECT_EQ(Text(setup.GetSelectedMapPath(false)), "Avenue.level");
    EXPECT_EQ(Text(setup.GetSelectedMapPath(true)), "levels/multiplayer/Avenue.level");
    // File names are compared with their case: "hill.level" matches nothing, and a name without a
    // match leaves the selection where it was.
    setup.SelectMap(cString("hill.level"));
    EXPECT_EQ(Text(setup.GetSelectedMapPath(false)), "Avenue.level");
    setup.SelectMap(cString("Hill.level"));
    EXPECT_EQ(Text(setup.GetSelectedMapPath(false)), "Hill.level");
}

// Arguments are the row, the first visible row and the number of visible rows; -1 means that no
// scrolling is needed. A row below moves in as the last visible one, row - visible + 1, so row 8
// with 5 visible gives 8 - 5 + 1 = 4. A row above becomes the first one. With no visible rows the
// target is the row itself, unless the list already stands there.
TEST(MultiplayerMapListTest, ASelectedRowOutOfSightScrollsIntoItsNearestEdge)
{
    const struct
    {
        int32_t row, top, visible, scroll;
    } cases[] = {
        {8, 0, 5, 4},  // below: the last visible row
        {5, 0, 5, 1},  // the first row after the visible ones
        {4, 0, 5, -1}, // the last visible row: no scrolling
        {0, 0, 5, -1}, {2, 3, 5, 2}, // above: the first visible row
        {3, 3, 5, -1}, {0, 0, 0, -1}, {3, 0, 0, 3}, // no visible rows (a list without a font)
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapListScrollTarget(c.row, c.top, c.visible), c.scroll) << c.row << " " << c.top << " " << c.visible;
}

// A line break is put between lines, not after them, so an empty box takes its first line bare.
// The optional third argument is the number of lines to keep; older ones are cut from the front,
// as "a" is when "d" joins a box of three.
TEST(GameSetupMessagesTest, LinesAreJoinedByOneLineBreakAndTheBoxKeepsItsLastLines)
{
    EXPECT_EQ(Text(AppendMessageLine(cString(), cString("one"))), "one");
    EXPECT_EQ(Text(AppendMessageLine(cString("one"), cString("two"))), "one\r\ntwo");
    EXPECT_EQ(Text(AppendMessageLine(cString("a\r\nb\r\nc"), cString("d"), 3)), "b\r\nc\r\nd");
    cString box;
    for (int32_t i = 0; i < kMessageBoxLines + 20; ++i)
        box = AppendMessageLine(box, cString(("line " + std::to_string(i)).c_str()));
    // Starts at 1 because a text has one line more than it has breaks. The loop stops one
    // character early, as each test looks at a pair.
    int32_t lines = 1;
    for (int32_t i = 0; i + 1 < box.GetLength(); ++i)
        lines += box[i] == '\r' && box[i + 1] == '\n';
    EXPECT_EQ(lines, kMessageBoxLines);
    EXPECT_EQ(Text(box.Left(7)), "line 20");
}

// The box works with wide characters while messages and these checks are narrow, so earlier
// content must come through the narrowing when a new line is added behind it.
TEST_F(MultiplayerScreensTest, AMessageGoesToTheBoxWithItsCharactersNarrowedAndTheBoxScrolledToItsEnd)
{
    Start();
    auto& setup = Object<cGameSetupDialog>("GameSetupDialog");
    auto* messages = dynamic_cast<cVitrelText*>(ScreenNamed("GameSetupDialog")->FindWidget(cString("Messages")));
    ASSERT_NE(messages, nullptr);
    cWString wide;
    // Narrowing keeps the low byte: 0x141 becomes 0x41, the letter A, which is why the expected
    // text starts with "A".
    wide += char16_t(0x141);
    messages->SetText(wide);
    setup.AddMessage(cString("#c0,255,0#<Ann> hello"));
    EXPECT_EQ(Text(GetWidgetText("GameSetupDialog", "Messages")), "A\r\n#c0,255,0#<Ann> hello");
}

// The box keeps its lines apart, but reads back as the joined text always did: past its limit, with
// messages of several lines and empty ones, and after a text set whole.
TEST_F(MultiplayerScreensTest, TheBoxReadsBackAsTheJoinedMessagesPastItsLimit)
{
    Start();
    auto& setup = Object<cGameSetupDialog>("GameSetupDialog");
    // An empty line into an empty box leaves it empty: the next line has no line break before it.
    SetWidgetText("GameSetupDialog", "Messages", cString());
    setup.AddMessage(cString());
    setup.AddMessage(cString("first"));
    EXPECT_EQ(Text(GetWidgetText("GameSetupDialog", "Messages")), "first");
    SetWidgetText("GameSetupDialog", "Messages", cString("set\r\nwhole"));
    cString expected("set\r\nwhole");
    for (int32_t i = 0; i < kMessageBoxLines + 40; ++i)
    {
        // Mixes the shapes that could upset line counting: a message holding a break of its own (i
        // = 7, 57, ...), an empty one (i = 9, 59, ...), and ordinary chat lines for the rest.
        const std::string line = i % 50 == 7 ? "two\r\nlines " + std::to_string(i) : i % 50 == 9 ? "" : "#c0,255,0#<P> " + std::to_string(i);
        setup.AddMessage(cString(line.c_str()));
        // The expected text is built with AppendMessageLine on one whole string. The screen stores
        // its lines separately, so the two ways check each other.
        expected = AppendMessageLine(expected, cString(line.c_str()));
        // Compares now and then while the box fills, and after each message from just before
        // kMessageBoxLines onwards, where old lines start to drop out and a miscount would show.
        if (i % 97 == 0 || i >= kMessageBoxLines - 2)
        {
            ASSERT_EQ(Text(GetWidgetText("GameSetupDialog", "Messages")), Text(expected)) << i;
        }
    }
}

// ParseMissionPoints skips leading blanks, takes a sign, and stops at the first character that is
// not a digit; no digits give 0 and large values are held at the ends of the 32-bit range. A text
// typed into the field or sent by a peer therefore yields a defined number in every listed case.
TEST(GameSetupOptionsTest, NumbersAndLanguageFormatsAreReadSoundly)
{
    const struct
    {
        const char* text;
        int32_t points;
    } points[] = {{"250x", 250}, {"", 0}, {"  -5", -5}, {"+7", 7}, {"abc", 0}, {"99999999999", INT32_MAX},
                  {"-99999999999", INT32_MIN}, {" 12 34", 12}};
    for (const auto& p : points)
        EXPECT_EQ(ParseMissionPoints(cString(p.text)), p.points) << p.text;
    const struct
    {
        const char* format;
        const char* text;
    } formats[] = {{"%d headquarters", "3 headquarters"}, {"%d and %d", "3 and %d"}, {"%s %d %n", "%s 3 %n"},
                   {"no number", "no number"}, {"100%", "100%"}};
    // Only the first %d is replaced. A second one, and marks such as %s or %n, stay as plain
    // characters, so a language text is not run as a format that would ask for arguments nobody
    // passed.
    for (const auto& f : formats)
        EXPECT_EQ(Text(FormatFirstNumber(cString(f.format), 3)), f.text) << f.format;
    // Conditions 0 and 4 carry no number, so the two limits passed along leave no trace in their
    // texts. Values outside 0 to 4 give an empty text, which callers can take as a sign to keep
    // the old label.
    EXPECT_EQ(Text(VictoryConditionText(0, 3, 20)), "#iGAMESETUP_MODE_KILLEMALL#");
    EXPECT_EQ(Text(VictoryConditionText(4, 3, 20)), "#iGAMESETUP_MODE_CONQUERALL#");
    EXPECT_TRUE(VictoryConditionText(5, 3, 20).IsEmpty());
    EXPECT_TRUE(VictoryConditionText(-1, 3, 20).IsEmpty());
}

// Setters of the setup screen first compare the new value with the current one. An equal value
// does nothing; a different one is stored in the manager's setup and brings up the tab that shows
// the option. A value without a caption is stored all the same while the button keeps its last
// caption, since such numbers can come from a peer.
TEST_F(MultiplayerScreensTest, SettersCompareFirstAndAPeersStrangeValuesKeepTheLabels)
{
    Start();
    auto& setup = Object<cGameSetupDialog>("GameSetupDialog");
    cDialog::ShowScreen("GameSetupDialog");
    // Puts the options to their defaults, which the next checks list one by one.
    setup.PrepareSession();
    EXPECT_EQ(Label("GameSetupDialog", "ReinforcementLevel"), "#iGAMESETUP_REINF_DEFAULT#");
    EXPECT_EQ(Label("GameSetupDialog", "PauseSpeedMode"), "#iGAMESETUP_PAUSESPEED_EVERYBODY#");
    EXPECT_EQ(Label("GameSetupDialog", "SupplyLimit"), "50 %");
    EXPECT_EQ(Label("GameSetupDialog", "CaptureHQ"), "#iGAMESETUP_CAPTUREHQ_INFANTRY#");
    EXPECT_EQ(Text(GetWidgetText("GameSetupDialog", "MissionPoints")), "100");
    EXPECT_TRUE(setup.GetArtillery() && setup.GetAirStrike() && setup.GetRecon());
    EXPECT_EQ(setup.GetGameSpeed(), 8);
    EXPECT_EQ(setup.GetConquerMode(), 2);
    EXPECT_TRUE(setup.IsBasicTabShown());

    // An equal value changes neither the widget nor the tab.
    setup.SetReinforcementLevel(3);
    setup.SetGameSpeed(8);
    setup.SetArtillery(true);
    EXPECT_TRUE(setup.IsBasicTabShown());
    // "250x" reads as 250, so setting 250 is no change and the typed text stays untouched.
    // Rewriting it would disturb a player in the middle of typing.
    SetWidgetText("GameSetupDialog", "MissionPoints", cString("250x"));
    setup.SetMissionPoints(250);
    EXPECT_EQ(Text(GetWidgetText("GameSetupDialog", "MissionPoints")), "250x");

    // 3 is the default level checked above and has a caption; 4 has none. The value reaches the
    // manager, the caption stays, and the tab switches to the advanced one because this is a real
    // change.
    setup.SetReinforcementLevel(4);
    EXPECT_EQ(cMultiplayerManager::GetInstance()->GetSetup().ReinforcementLevel, 4);
    EXPECT_EQ(Label("GameSetupDialog", "ReinforcementLevel"), "#iGAMESETUP_REINF_DEFAULT#");
    EXPECT_FALSE(setup.IsBasicTabShown());
    // The victory condition is on the basic tab, so changing it switches back there.
    setup.SetConquerMode(0);
    EXPECT_TRUE(setup.IsBasicTabShown());
    EXPECT_EQ(Label("GameSetupDialog", "ConquerMode"), "#iGAMESETUP_MODE_KILLEMALL#");
    setup.SetConquerMode(9);
    EXPECT_EQ(setup.GetConquerMode(), 9);
    EXPECT_EQ(Label("GameSetupDialog", "ConquerMode"), "#iGAMESETUP_MODE_KILLEMALL#");
}

// ApplyState copies the host's values over the joiner's own in one go. The map is the exception:
// it is looked up by file name in the joiner's own list, and a name that is not there leaves the
// selection as it was, with the other values applied regardless.
TEST_F(MultiplayerScreensTest, AJoinerTakesTheHostsStateWhollyAndAMissingMapLeavesTheSelection)
{
    Write("levels/multiplayer/Hill.level", "");
    Write("levels/multiplayer/Hill.desc", "[Info]\n{\nName = \"Hill\"\nType = 1\nPlayers = 2\n}\n");
    Start();
    auto& setup = Object<cGameSetupDialog>("GameSetupDialog");
    setup.PrepareSession();
    cMsgState state;
    // No such level was written to the folder. Hill, the one map present, was selected from the
    // start and must remain so.
    state.SetSelectedMap(cString("Valley.level"));
    state.SetConquerMode(1);
    state.SetArtillery(false);
    state.SetAirStrike(true);
    state.SetRecon(false);
    state.SetMissionPoints(400);
    state.SetGameSpeed(3);
    state.SetPauseSpeedMode(0);
    state.SetReinforcementLevel(2);
    state.SetSupplyLimit(2);
    state.SetCaptureHQ(0);
    state.SetFrozen(true);
    setup.ApplyState(state);
    EXPECT_EQ(Text(setup.GetSelectedMapPath(false)), "Hill.level");
    EXPECT_EQ(setup.GetConquerMode(), 1);
    EXPECT_FALSE(setup.GetArtillery());
    EXPECT_FALSE(setup.GetRecon());
    EXPECT_EQ(setup.GetMissionPoints(), 400);
    EXPECT_EQ(setup.GetGameSpeed(), 3);
    // Reads the manager's copy for the options that this test has no getter for on the screen;
    // both have to follow the host.
    const tMultiplayerSetup& kept = cMultiplayerManager::GetInstance()->GetSetup();
    EXPECT_EQ(kept.PauseSpeedMode, 0);
    EXPECT_EQ(kept.ReinforcementLevel, 2);
    EXPECT_EQ(kept.SupplyLimit, 2);
    EXPECT_EQ(kept.CaptureHQ, 0);
    EXPECT_TRUE(setup.GetFrozen());
    EXPECT_EQ(Label("GameSetupDialog", "PauseSpeedMode"), "#iGAMESETUP_PAUSESPEEDMODE_SERVER#");
}

// The state as the host sends it, written from the message format: the class id, then the properties in
// order (a string and its zero, a bool as one byte, an int as four, little-endian).
std::vector<uint8_t> HandWrittenState(uint32_t classId)
{
    std::vector<uint8_t> bytes;
    // Appends the lowest byte first: 400 is 0x190 and becomes 90 01 00 00.
    const auto u32 = [&](uint32_t v) {
        for (int32_t i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    u32(classId);
    // The name has no length in front of it; the zero pushed after the loop is what ends it. With
    // that the whole message has 4 + 11 + 4 + 3 + 24 + 1 = 47 bytes.
    for (char c : std::string("Hill.level"))
        bytes.push_back(uint8_t(c));
    bytes.push_back(0);
    u32(1);                       // ConquerMode
    bytes.insert(bytes.end(), {0, 1, 0}); // Artillery, AirStrike, Recon
    for (uint32_t v : {400u, 3u, 0u, 2u, 2u, 0u})
        u32(v);                   // MissionPoints, GameSpeed, PauseSpeedMode, ReinforcementLevel, SupplyLimit, CaptureHQ
    bytes.push_back(1);           // Frozen
    return bytes;
}

// Follows one state from raw bytes to the screen. The bytes written by hand must equal the stored
// sample, must be read back as a state message to the last byte, and must then change the screen's
// options. Reordering or resizing a property of the message breaks the first or second step, which
// is the sign that older peers could no longer read it.
TEST_F(MultiplayerScreensTest, TheHostsStateTravelsInPropertyOrderAndAppliesAsSent)
{
    Write("levels/multiplayer/Hill.level", "");
    Write("levels/multiplayer/Hill.desc", "[Info]\n{\nName = \"Hill\"\nType = 1\nPlayers = 2\n}\n");
    Write("levels/multiplayer/Avenue.level", "");
    Write("levels/multiplayer/Avenue.desc", "[Info]\n{\nName = \"Avenue\"\nType = 0\nPlayers = 2\n}\n");
    Start();
    const std::vector<uint8_t> bytes = HandWrittenState(cMsgState::GetClassDescriptor()->GetClassId());
    std::ifstream seed(std::string(QV_TEST_DATA_DIR) + "/messages/state-frozen.bin", std::ios::binary);
    // Compares the whole file at once. If it cannot be opened the iterator yields nothing, and the
    // comparison fails on an empty vector.
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(seed), {}), bytes);
    const uint8_t* cursor = bytes.data();
    cNetworkMessage* message = ReadNetworkMessage(cursor, bytes.data() + bytes.size());
    auto* state = dynamic_cast<cMsgState*>(message);
    ASSERT_NE(state, nullptr);
    // The reader moves the cursor forward as it reads. Standing at the end shows that no bytes
    // were left over and none were missing.
    EXPECT_EQ(cursor, bytes.data() + bytes.size());
    auto& setup = Object<cGameSetupDialog>("GameSetupDialog");
    setup.PrepareSession();
    // Avenue sorts first and is selected before the state is applied, so the later check for Hill
    // proves that the state changed the selection.
    EXPECT_EQ(Text(setup.GetSelectedMapPath(false)), "Avenue.level");
    setup.ApplyState(*state);
    // The message is given back before the checks, which read only what the screen and the manager
    // keep for themselves.
    message->Release();
    EXPECT_EQ(Text(setup.GetSelectedMapPath(false)), "Hill.level");
    EXPECT_EQ(setup.GetMissionPoints(), 400);
    EXPECT_FALSE(setup.GetArtillery());
    EXPECT_TRUE(setup.GetAirStrike());
    EXPECT_EQ(setup.GetGameSpeed(), 3);
    EXPECT_EQ(cMultiplayerManager::GetInstance()->GetSetup().SupplyLimit, 2);
    EXPECT_TRUE(setup.GetFrozen());
}

// A table of four: two Axis, two Allied, in file order.
class NationalityRuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first element names std::pair so that the list's type can be deduced; the others
        // then convert to it. German and Italian have race 1, British and American race 2.
        for (auto [name, race] : {std::pair{"German", 1}, {"Italian", 1}, {"British", 2}, {"American", 2}})
        {
            auto* item = new cNationalityItem;
            item->SetName(cString(name));
            item->SetRace(race);
            item->SetDisplayedName(cString(name));
            item->SetFlag(cString(("gfx/flags/" + std::string(name) + ".v1.tga").c_str()));
            m_Table.InsertNationality(item, -1);
        }
    }
    cNationalityTable m_Table;
};

// Side 0 goes with race 1 and side 1 with race 2. A free nationality of the right race is kept. A
// taken one is left by moving in the direction of step to the next free one of that race: German
// steps to Italian, and Italian with -1 back to German. When none is free, the side's first one is
// used although it is taken.
TEST_F(NationalityRuleTest, AFreeNationalityIsKeptATakenOneStepsOnAndNoneLeftFallsBackToTheDefault)
{
    const struct
    {
        int32_t side;
        const char* own;
        int32_t step;
        std::vector<tTakenNationality> others;
        const char* result;
    } cases[] = {
        {0, "German", 1, {}, "German"},
        {0, "German", 1, {{cString("Bob"), cString("German")}}, "Italian"},
        {0, "Italian", -1, {{cString("Bob"), cString("Italian")}}, "German"},
        {0, "German", 1, {{cString("Bob"), cString("German")}, {cString("Cy"), cString("Italian")}}, "German"},
        // The own record under the same name does not count as another player.
        {0, "German", 1, {{cString("Ann"), cString("German")}}, "German"},
        // An Axis player holding an Allied nationality moves to the Axis.
        {0, "British", 1, {}, "German"},
        {1, "British", 1, {{cString("Bob"), cString("British")}}, "American"},
        {1, "Unknown", 1, {}, "British"},
        // A side outside 0-1 has no race: the default item.
        {2, "American", 1, {}, "German"},
    };
    for (const auto& c : cases)
    {
        // The player is called Ann throughout. The rule tells her own entry among the others by
        // that name, so an entry called Ann does not block her nationality.
        cQVClientInfo info;
        info.SetName(cString("Ann"));
        info.SetSide(c.side);
        info.SetNationality(cString(c.own));
        EnsureFreeNationality(info, c.step, m_Table, c.others);
        EXPECT_EQ(Text(info.GetNationality()), c.result) << c.side << " " << c.own;
    }
    // With an empty table there is nothing to move to, and the nationality must come out
    // unchanged.
    cNationalityTable empty;
    cQVClientInfo info;
    info.SetSide(0);
    info.SetNationality(cString("Kept"));
    EnsureFreeNationality(info, 1, empty, {});
    EXPECT_EQ(Text(info.GetNationality()), "Kept");
}

// A game hosted for real over 127.0.0.1 with the screens as the manager's: the multiplayer API's one
// instance reads settings written into a fresh folder and hosts on a port the system chooses; a second
// player joins through a session client of this process. The game's clock runs in real time, every wait
// bounded; each test leaves the session again.
class HostedSetupTest : public MultiplayerScreensTest
{
protected:
    // The multiplayer API is made by the first of these tests and lives on, so the settings file
    // is written once and later tests skip the block. The screens are installed afresh for each
    // test, because TearDown removes them again.
    void SetUp() override
    {
        MultiplayerScreensTest::SetUp();
        if (cMPApi::FindInstance() == nullptr)
        {
            TimeSystem::Get()->Init();
            const fs::path file = fs::path(m_Settings.GetPath()) / "mplayer.inf";
            // The announcements go to a port drawn for this run, so that no search elsewhere on the machine
            // (another test's) finds this game.
            const int finder = 40000 + int(std::random_device()() % 20000u);
            std::ofstream(file, std::ios::binary)
                << "SERVERPORT = 2000\r\nFINDERPORT = " << finder << "\r\nMAXPLAYERNUM = 4\r\nTRANSTYPE = 1\r\n"
                << "LOCALADDRESS = \"127.0.0.1\"\r\nBROADCASTADDRESS = \"127.255.255.255\"\r\n";
            cMPApi::SetSettingsFile(cString(file.string().c_str()));
            // The override has to be in place while GetInstance creates the API, and is set back
            // right after. Port 0 asks the system for a free port, so the file's SERVERPORT is not
            // used and runs side by side do not collide.
            cMPApi::SetPortOverride(0);
            cMPApi::GetInstance();
            cMPApi::SetPortOverride(cMPApi::kPortOfFile);
        }
        InstallMultiplayerScreens();
    }
    // Leaves the session while the screens are still installed, then detaches them, and only then
    // lets the base fixture take the interface down. Detaching later would leave the manager
    // pointing at screens that are gone.
    void TearDown() override
    {
        cMultiplayerManager::GetInstance()->LeaveSession();
        SetMultiplayerScreens(nullptr);
        MultiplayerScreensTest::TearDown();
    }
    // Runs the game's clock until the condition holds and returns whether it did in time. The
    // condition is tested before the first update, so one that already holds costs nothing. Each
    // round updates the time manager and rests 5 ms. A condition that stays false simply lets the
    // game run for the given time, which is how a test waits to see that nothing happens.
    static bool RunUntil(const std::function<bool()>& condition, int32_t ms = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            GetTimeManager()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // A field of the own record as the session holds it.
    template <typename Field>
    static auto Own(Field field)
    {
        cQVClientInfo record;
        cMPApi::GetInstance()->GetOwnClientInfo(record);
        return field(record);
    }
    static cString OwnName() { return Own([](const cQVClientInfo& r) { return r.GetName(); }); }
    static int32_t OwnSide() { return Own([](const cQVClientInfo& r) { return r.GetSide(); }); }
    static bool OwnReady() { return Own([](const cQVClientInfo& r) { return r.GetReady(); }); }
    static std::string Row(int32_t n) { return Text(GetWidgetText("GameSetupDialog", ("PlayerName" + std::to_string(n)).c_str())); }

    Platform::TemporaryDirectory m_Settings;
};

// Edits to the own row travel through the session: the handler asks for the change, the record
// comes back, and the row is then redrawn. Hence the waits after accepted edits. Refused edits put
// the old name back at once and need no wait.
TEST_F(HostedSetupTest, TheOwnNameAndSideAreEditedThroughTheSessionsRecords)
{
    Start();
    SetWidgetText("StartServerDialog", "GameName", cString("Duel night"));
    SetWidgetText("StartServerDialog", "Password", cString("pw"));
    // The name is taken from the profile when hosting begins, so it has to be written first.
    WriteProfileText(ProfileKeys::kUserName, cString("Ann"));
    ASSERT_TRUE(Object<cStartServerDialog>("StartServerDialog").StartHosting());
    EXPECT_TRUE(Shown("GameSetupDialog"));
    auto& setup = Object<cGameSetupDialog>("GameSetupDialog");
    ASSERT_TRUE(RunUntil([&] { return Row(1) == "Ann"; }));
    EXPECT_EQ(Label("GameSetupDialog", "PlayerSide1"), "#iALLIED_DISPLAY#");

    // An empty name, and one another player holds, put the current one back.
    cMPApi* api = cMPApi::GetInstance();
    const uint16_t port = Platform::Net::ToNetworkOrder16(api->GetServerPort());
    // The client and its transport hold pointers to each other. The transport is declared second
    // and so is destroyed first, while the client it refers to still exists.
    Network::cSessionClient player;
    Network::cClientTransport wire(&player, 1);
    player.SetTransport(&wire);
    ASSERT_TRUE(wire.Connect("127.0.0.1", port, Platform::Net::MakeIPv4(127, 0, 0, 1)));
    ASSERT_TRUE(RunUntil([&] { return player.IsJoined(); }));
    auto* bob = new cQVClientInfo;
    bob->SetName(cString("Bob"));
    // The id is the one the session gave out on joining, which is why the test waits for IsJoined
    // before filling in the record.
    bob->SetId(player.GetOwnClientId());
    bob->SetSide(0);
    bob->SetNationality(cString("German"));
    bob->SetReady(true);
    player.SetLocalClientInfo(bob);
    // Gives up the test's own reference once the record is handed over; the record is not touched
    // after this.
    bob->Release();
    ASSERT_TRUE(RunUntil([&] { return Row(2) == "Bob"; }));
    EXPECT_EQ(Label("GameSetupDialog", "PlayerSide2"), "#iAXIS_DISPLAY#");
    // Bob is ready, Ann is not: she is told once.
    EXPECT_TRUE(setup.IsReadyWarningShown());
    // Both names are refused within the call itself, so the row can be checked straight away: the
    // empty one, and the one that Bob holds.
    for (const char* typed : {"", "Bob"})
    {
        SetWidgetText("GameSetupDialog", "PlayerName1", cString(typed));
        setup.OnPlayerNameEdited();
        EXPECT_EQ(Row(1), "Ann") << typed;
    }
    // "Anne" is neither empty nor taken. It reaches the session's record and is also stored in the
    // profile as the name for the next game.
    SetWidgetText("GameSetupDialog", "PlayerName1", cString("Anne"));
    setup.OnPlayerNameEdited();
    ASSERT_TRUE(RunUntil([&] { return OwnName() == "Anne"; }));
    EXPECT_EQ(Text(ReadProfileText(ProfileKeys::kUserName)), "Anne");

    // To the Axis: the side's nationality, no longer ready; and back.
    setup.OnDone();
    ASSERT_TRUE(RunUntil([&] { return OwnReady(); }));
    // A click switches between sides 1 and 0. Readiness is withdrawn together with the switch, so
    // once the side has changed the ready flag can be checked without another wait.
    setup.OnSideClicked();
    ASSERT_TRUE(RunUntil([&] { return OwnSide() == 0; }));
    EXPECT_FALSE(OwnReady());
    ASSERT_TRUE(RunUntil([&] { return Label("GameSetupDialog", "PlayerSide1") == "#iAXIS_DISPLAY#"; }));
    setup.OnSideClicked();
    ASSERT_TRUE(RunUntil([&] { return OwnSide() == 1; }));
    // Disconnects the client while both of its objects are still alive and before the fixture
    // leaves the session.
    wire.Close(player);
}

// The game's own table holds the four nationalities while the test runs.
class GameSetupPlayersTest : public MultiplayerScreensTest
{
protected:
    void SetUp() override
    {
        MultiplayerScreensTest::SetUp();
        cNationalityTable& table = GetNationalityTable();
        // The table is shared by the whole process and may already hold entries. Its size is noted
        // so that TearDown can tell the added ones from those.
        m_Before = table.GetCount();
        for (auto [name, race] : {std::pair{"German", 1}, {"Italian", 1}, {"British", 2}, {"American", 2}})
        {
            auto* item = new cNationalityItem;
            item->SetName(cString(name));
            item->SetRace(race);
            item->SetDisplayedName(cString(name));
            item->SetFlag(cString(("gfx/flags/" + std::string(name) + ".tga").c_str()));
            table.InsertNationality(item, -1);
        }
    }
    void TearDown() override
    {
        cNationalityTable& table = GetNationalityTable();
        // The new items were added at the end, so removing from the end down to the old count
        // takes away exactly these and leaves earlier entries with their indexes.
        while (table.GetCount() > m_Before)
            table.RemoveNationalityAt(table.GetCount() - 1);
        MultiplayerScreensTest::TearDown();
    }
    // Builds the record in place. A deque does not move its elements when it grows at the end, so
    // records already in it stay where they are.
    static void AddPlayer(std::deque<cQVClientInfo>& infos, int32_t id, const char* name, int32_t side,
                          const char* nationality, bool ready)
    {
        cQVClientInfo& info = infos.emplace_back();
        info.SetId(id);
        info.SetName(cString(name));
        info.SetSide(side);
        info.SetNationality(cString(nationality));
        info.SetReady(ready);
    }
    static bool Visible(const char* widget)
    {
        return ScreenNamed("GameSetupDialog")->FindWidget(cString(widget))->IsVisible();
    }
    int32_t m_Before = 0;
};

// ShowPlayers draws the rows straight from a list of records, so no session is needed. The second
// argument is the own record, which the function may change; with null there is nothing to change
// and it returns false.
TEST_F(GameSetupPlayersTest, RowsFollowTheRecordsAndTheLastOneNotReadyIsWarnedOnce)
{
    Start();
    auto& setup = Object<cGameSetupDialog>("GameSetupDialog");
    cDialog::ShowScreen("GameSetupDialog");
    std::deque<cQVClientInfo> infos;
    AddPlayer(infos, 0, "Ann", 1, "British", false);
    EXPECT_FALSE(setup.ShowPlayers(infos, nullptr));
    EXPECT_EQ(Text(GetWidgetText("GameSetupDialog", "PlayerName1")), "Ann");
    EXPECT_EQ(Label("GameSetupDialog", "PlayerSide1"), "#iALLIED_DISPLAY#");
    EXPECT_EQ(Label("GameSetupDialog", "PlayerNationality1"), "British");
    EXPECT_TRUE(Visible("PlayerFlag1"));
    for (const char* empty : {"PlayerName2", "PlayerName3", "PlayerName4", "PlayerExtraMissionPoints4"})
        EXPECT_EQ(Text(GetWidgetText("GameSetupDialog", empty)), "") << empty;
    EXPECT_EQ(Label("GameSetupDialog", "PlayerSide4"), "");
    EXPECT_FALSE(Visible("PlayerFlag2"));
    EXPECT_FALSE(Visible("PlayerReady2"));
    // Ann is not ready, but she is alone. The warning is for a player whom others are waiting for.
    EXPECT_FALSE(setup.IsReadyWarningShown());

    // A peer's side outside 0-1 shows undefined; an unknown nationality shows its name without a flag.
    AddPlayer(infos, 1, "Bob", 7, "Martian", true);
    infos[1].SetExtraMP(25);
    setup.ShowPlayers(infos, nullptr);
    EXPECT_EQ(Label("GameSetupDialog", "PlayerSide2"), "#iUNDEFINED_DISPLAY#");
    EXPECT_EQ(Label("GameSetupDialog", "PlayerNationality2"), "Martian");
    EXPECT_FALSE(Visible("PlayerFlag2"));
    EXPECT_EQ(Text(GetWidgetText("GameSetupDialog", "PlayerExtraMissionPoints2")), "25");
    // Bob is ready and Ann is now the single one who is not, which sets off the warning. The
    // following call shows the same records again and must add no second line, as the exact text
    // of the box proves.
    EXPECT_TRUE(setup.IsReadyWarningShown());
    setup.ShowPlayers(infos, nullptr);
    const std::string messages = Text(GetWidgetText("GameSetupDialog", "Messages"));
    EXPECT_EQ(messages, "#c255,0,255##iGAMESETUP_READYWARNING#");
    // Preparing a new session forgets that the warning was given, so the same records bring it up
    // once more.
    setup.PrepareSession();
    EXPECT_FALSE(setup.IsReadyWarningShown());
    setup.ShowPlayers(infos, nullptr);
    EXPECT_TRUE(setup.IsReadyWarningShown());
}

// Both players would see the clash at the same moment. If both gave way they could clash again, so
// the ids decide: 2 against 1 moves on to Italian, while 1 against 2 stays German. The return
// value tells the caller that its own record was changed.
TEST_F(GameSetupPlayersTest, OfTwoPlayersWithOneNationalityTheHigherIdGivesWay)
{
    Start();
    auto& setup = Object<cGameSetupDialog>("GameSetupDialog");
    const struct
    {
        int32_t ownId, otherId;
        bool gives;
        const char* nationality;
    } cases[] = {{2, 1, true, "Italian"}, {1, 2, false, "German"}};
    for (const auto& c : cases)
    {
        std::deque<cQVClientInfo> infos;
        AddPlayer(infos, c.ownId, "Ann", 0, "German", false);
        AddPlayer(infos, c.otherId, "Bob", 0, "German", false);
        cQVClientInfo own;
        // The own record is a copy apart from the list, since ShowPlayers writes the new
        // nationality into it while reading the others.
        own.InitFrom(infos[0]);
        EXPECT_EQ(setup.ShowPlayers(infos, &own), c.gives) << c.ownId;
        EXPECT_EQ(Text(own.GetNationality()), c.nationality) << c.ownId;
    }
}

// Sides other than 0 and 1 share the undefined text. The picture name is the flag's path up to and
// including its last dot, so "a.b.tga" keeps "a.b."; a name without a dot gets one added.
TEST(GameSetupNamesTest, SidesAndFlagsAreNamedSoundly)
{
    const struct
    {
        int32_t side;
        const char* text;
    } sides[] = {{0, "#iAXIS_DISPLAY#"}, {1, "#iALLIED_DISPLAY#"}, {2, "#iUNDEFINED_DISPLAY#"}, {7, "#iUNDEFINED_DISPLAY#"},
                 {-3, "#iUNDEFINED_DISPLAY#"}};
    for (const auto& s : sides)
        EXPECT_EQ(Text(SideDisplayText(s.side)), s.text) << s.side;
    EXPECT_EQ(Text(FlagPictureName(cString("gfx/flags/german.tga"))), "gfx/flags/german.");
    EXPECT_EQ(Text(FlagPictureName(cString("gfx/flags/a.b.tga"))), "gfx/flags/a.b.");
    EXPECT_EQ(Text(FlagPictureName(cString("flag"))), "flag.");
}

// The host's "ReplayGame" on the evaluation: the offer reaches the joined player, then the game is hosted
// anew and its setup screen shows; a host whose session was lost meanwhile hosts anew all the same.
TEST_F(HostedSetupTest, TheHostsReplayOffersTheGameAgainAndHostsItAnew)
{
    Start();
    SetWidgetText("StartServerDialog", "GameName", cString("Duel night"));
    WriteProfileText(ProfileKeys::kUserName, cString("Ann"));
    // Two rounds: one with the session still running, and one where it was left before the replay.
    // Client and transport are made inside the loop, so the second round starts with a fresh pair.
    for (const bool lost : {false, true})
    {
        SCOPED_TRACE(lost ? "session lost" : "session on");
        ASSERT_TRUE(Object<cStartServerDialog>("StartServerDialog").StartHosting());
        ASSERT_TRUE(RunUntil([&] { return Row(1) == "Ann"; }));
        cMPApi* api = cMPApi::GetInstance();
        Network::cSessionClient player;
        Network::cClientTransport wire(&player, 1);
        player.SetTransport(&wire);
        ASSERT_TRUE(wire.Connect("127.0.0.1", Platform::Net::ToNetworkOrder16(api->GetServerPort()),
                                 Platform::Net::MakeIPv4(127, 0, 0, 1)));
        ASSERT_TRUE(RunUntil([&] { return player.IsJoined(); }));
        cDialog::HideScreen("GameSetupDialog");
        auto& evaluation = Object<cMPEvaluationDialog>("MPEvaluationDialog");
        evaluation.SetResult(kEvaluationWon);
        evaluation.ShowEvaluation();
        if (lost)
            cMultiplayerManager::GetInstance()->LeaveSession();
        // Empties the client's queue of what came in while joining, so that a replay offer found
        // later can only stem from OnReplayGame.
        while (player.PopNotice() != nullptr)
        {
        }
        evaluation.OnReplayGame();
        EXPECT_EQ(cMultiplayerManager::GetInstance()->GetSessionState(), cMultiplayerManager::kHosting);
        EXPECT_TRUE(Shown("GameSetupDialog"));
        EXPECT_FALSE(Shown("MainMenu"));
        EXPECT_EQ(cQVGame::GetInstance()->GetGameState(), kRegistryStateFrontEnd);
        // Takes notices until one carries the offer. In the lost round no offer may arrive, so the
        // wait has to run out; it is shortened to one second because that is the expected course
        // there.
        const bool offered = RunUntil(
            [&] {
                while (std::unique_ptr<Network::cSessionNotice> notice = player.PopNotice())
                    if (dynamic_cast<cMsgReplayGame*>(notice->Message) != nullptr)
                        return true;
                return false;
            },
            lost ? 1000 : 10000);
        EXPECT_EQ(offered, !lost);
        // The replay is hosting again by now. Leaving lets the next round start its own game from
        // a clean state.
        cMultiplayerManager::GetInstance()->LeaveSession();
    }
}

// After a game: the evaluation's screen with its two row files, written by hand as the layout files read: one section per
// widget, the row's names then numbered.
class MPEvaluationScreenTest : public MultiplayerScreensTest
{
protected:
    // Works in the order the files need: replace the empty evaluation section by one with a
    // shortcut, write the two row files, then call Start, which reads them. The tests of this
    // fixture therefore find the interface built and must not call Start again.
    void SetUp() override
    {
        MultiplayerScreensTest::SetUp();
        const std::string plain = Screen("MPEvaluationDialog");
        m_Layout.replace(m_Layout.find(plain), plain.size(), Screen("MPEvaluationDialog", "shortcut = Next, 13\n"));
        Write("Inf/Vitrel/MPEvaluationItem.inf",
              CrLf(Widget("Name", "Text", "TwoDArea = 40, 0, 180, 28\n") + Widget("HQs", "Text", "TwoDArea = 810, 0, 70, 28\n")));
        Write("Inf/Vitrel/MPEvaluationEnd.inf",
              CrLf(Widget("Result", "Text", "TwoDArea = 312, 60, 400, 40\n") + Widget("Messages", "Text", "TwoDArea = 40, 450, 560, 190\n") +
                   Widget("MessageInput", "EditField", "MaxLength = 80\n") +
                   Widget("MessagesToAll", "RadioButton", "TwoDArea = 510, 650, 110, 16\nGroup = 1\n") +
                   Widget("MessagesToTeamMates", "RadioButton", "TwoDArea = 510, 670, 110, 16\nGroup = 1\n") +
                   Buttons({"ReplayGame", "Next"})));
        Start();
    }
    // Turns each line feed into a carriage return and line feed, the line ends the two row files
    // are written with.
    static std::string CrLf(const std::string& text)
    {
        std::string lines;
        for (char c : text)
            lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return lines;
    }
    cMPEvaluationDialog& Evaluation() { return Object<cMPEvaluationDialog>("MPEvaluationDialog"); }
    // Finds a widget of the evaluation screen, or null. Its name hides the base fixture's function
    // that composes layout text; the using declaration after it brings that one back, and the
    // argument lists tell the two apart.
    static cVitrelWidget* Widget(const char* name) { return ScreenNamed("MPEvaluationDialog")->FindWidget(cString(name)); }
    using DialogLayoutFixture::Widget;
    // Inside this fixture the name stands for a widget's text on the evaluation screen and hides
    // the free function that converts a cString.
    static std::string Text(const char* widget) { return GetWidgetText("MPEvaluationDialog", widget).GetText(); }
};

// One row file serves four rows. Its widgets are made four times with _1 to _4 added to their
// names and moved down to 270, 310, 350 and 390, while their left edge stays at the file's 40. The
// plain name "Name" must not exist, as it would be an extra row.
TEST_F(MPEvaluationScreenTest, TheRowFilesGiveFourNumberedRowsMovedDownAndTheScreenIsTheManagersEvaluation)
{
    cMPEvaluationDialog& evaluation = Evaluation();
    EXPECT_EQ(GetMultiplayerEvaluation(), &evaluation);
    const float offsets[] = {270.0f, 310.0f, 350.0f, 390.0f};
    for (int32_t row = 1; row <= 4; ++row)
    {
        const std::string suffix = "_" + std::to_string(row);
        cVitrelWidget* name = Widget(("Name" + suffix).c_str());
        ASSERT_NE(name, nullptr) << row;
        ASSERT_NE(Widget(("HQs" + suffix).c_str()), nullptr) << row;
        EXPECT_FLOAT_EQ(name->GetTop(), offsets[row - 1]) << row;
        EXPECT_FLOAT_EQ(name->GetLeft(), 40.0f) << row;
    }
    EXPECT_EQ(Widget("Name"), nullptr);
    EXPECT_EQ(Widget("Name_5"), nullptr);
    // The rest keeps its names.
    EXPECT_NE(Widget("ReplayGame"), nullptr);
    EXPECT_NE(Widget("MessageInput"), nullptr);
}

TEST_F(MPEvaluationScreenTest, ShowEvaluationFillsTheRowsOfTheTeamsHidesTheRestAndStartsTheChatToAll)
{
    cMPEvaluationDialog& evaluation = Evaluation();
    // Left over from an earlier game, as it were: ShowEvaluation has to clear the box before the
    // new chat.
    SetWidgetText("MPEvaluationDialog", "Messages", cString("old line"));
    evaluation.SetResult(kEvaluationWon);
    evaluation.ShowEvaluation();
    EXPECT_EQ(Text("Result"), "#iMPEVALUATION_WON#");
    // No game: no records, every row hidden.
    for (int32_t row = 1; row <= 4; ++row)
        EXPECT_FALSE(Widget(("Name_" + std::to_string(row)).c_str())->IsVisible()) << row;
    EXPECT_EQ(Text("Messages"), "");
    EXPECT_TRUE(dynamic_cast<cVitrelCheckWidget*>(Widget("MessagesToAll"))->IsChecked());
    EXPECT_FALSE(dynamic_cast<cVitrelCheckWidget*>(Widget("MessagesToTeamMates"))->IsChecked());
    // Two teams: their rows filled and shown, the two below hidden.
    tMPEvaluationRow ann;
    ann.Team = 1;
    ann.Name = cString("Ann");
    ann.HQs = 2;
    // Starts as a copy of Ann's row and changes the fields that differ. Teams 1 and 4 still fill
    // rows 1 and 2, so rows go by position in the list and not by team number. Bob's 0
    // headquarters must be written as "0", while an unused row has an empty text.
    tMPEvaluationRow bob = ann;
    bob.Team = 4;
    bob.Name = cString("Bob");
    bob.HQs = 0;
    evaluation.ShowRows({ann, bob});
    const struct
    {
        const char* name;
        const char* hqs;
        bool shown;
    } rows[] = {{"Ann", "2", true}, {"Bob", "0", true}, {"", "", false}, {"", "", false}};
    for (int32_t row = 1; row <= 4; ++row)
    {
        const std::string suffix = "_" + std::to_string(row);
        EXPECT_EQ(Text(("Name" + suffix).c_str()), rows[row - 1].name) << row;
        EXPECT_EQ(Text(("HQs" + suffix).c_str()), rows[row - 1].hqs) << row;
        EXPECT_EQ(Widget(("Name" + suffix).c_str())->IsVisible(), rows[row - 1].shown) << row;
        EXPECT_EQ(Widget(("HQs" + suffix).c_str())->IsVisible(), rows[row - 1].shown) << row;
    }
    // Another code leaves the text as it was.
    evaluation.SetResult(7);
    evaluation.ShowEvaluation();
    EXPECT_EQ(Text("Result"), "#iMPEVALUATION_WON#");
}

// The lost-session case runs first and an ordinary defeat second, so the second also proves that
// the chat is switched on again and not left off.
TEST_F(MPEvaluationScreenTest, ALostSessionTurnsTheChatOffAndSendsNothing)
{
    cMPEvaluationDialog& evaluation = Evaluation();
    const struct
    {
        int32_t result;
        bool chat;
    } cases[] = {{kEvaluationSessionLost, false}, {kEvaluationLost, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.result);
        evaluation.SetResult(c.result);
        evaluation.ShowEvaluation();
        // The input's state is set when the screen is shown, so it is hidden and shown anew for
        // each result.
        cDialog::HideScreen("MPEvaluationDialog");
        cDialog::ShowScreen("MPEvaluationDialog");
        EXPECT_EQ(Widget("MessageInput")->IsEnabled(), c.chat);
        // The focus is given in the frame handler, and only with the chat on does the input field
        // receive it.
        evaluation.OnFrame();
        EXPECT_EQ(cVitrel::Instance()->GetFocus() == Widget("MessageInput"), c.chat);
    }
    evaluation.SetResult(kEvaluationSessionLost);
    SetWidgetText("MPEvaluationDialog", "MessageInput", cString("hello"));
    // With the session lost nothing can be sent, and the typed text must stay in the field. An
    // emptied field would look like a line that had gone out.
    evaluation.SendChat();
    EXPECT_EQ(Text("MessageInput"), "hello");
}

// A joiner cannot restart the game alone, so the button stays hidden until the host's offer comes
// in. The offer is read from stored bytes and passed to the manager as an arriving message, which
// covers the whole way from the wire to the button and the chat box.
TEST_F(MPEvaluationScreenTest, AJoinerGetsTheReplayButtonAndTheGreenLineWhenTheHostsOfferArrives)
{
    cMPEvaluationDialog& evaluation = Evaluation();
    evaluation.SetResult(kEvaluationLost);
    evaluation.ShowEvaluation();
    evaluation.SetReplayAvailable(false);
    cDialog::ShowScreen("MPEvaluationDialog");
    EXPECT_FALSE(Widget("ReplayGame")->IsVisible());
    evaluation.AddChatLine(cString("#c0,255,0#<A>#c255,255,255# gg"));
    // The host's offer as it travels: its class id alone, the message having no properties.
    std::ifstream seed(std::string(QV_TEST_DATA_DIR) + "/messages/replay-game.bin", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(seed), {}};
    const uint32_t id = cMsgReplayGame::GetClassDescriptor()->GetClassId();
    // Four bytes, the lowest first, the same order as in the state message. Asserted, because the
    // reading below makes sense only for these bytes.
    ASSERT_EQ(bytes, (std::vector<uint8_t>{uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24)}));
    const uint8_t* cursor = bytes.data();
    cNetworkMessage* offer = ReadNetworkMessage(cursor, bytes.data() + bytes.size());
    ASSERT_NE(dynamic_cast<cMsgReplayGame*>(offer), nullptr);
    EXPECT_EQ(cursor, bytes.data() + bytes.size());
    cMultiplayerManager::GetInstance()->OnReliableMessage(offer, 0);
    offer->Release();
    EXPECT_TRUE(evaluation.IsReplayAvailable());
    EXPECT_TRUE(Widget("ReplayGame")->IsVisible());
    EXPECT_EQ(Text("Messages"), "#c0,255,0#<A>#c255,255,255# gg\r\n#c0,255,0##iREPLAYGAMEMESSAGE#");
}

// The players' chat goes on while the evaluation shows; before it shows, its box is not fed.
TEST_F(MPEvaluationScreenTest, ChatLinesArrivingWhileTheEvaluationShowsJoinItsBox)
{
    cMPEvaluationDialog& evaluation = Evaluation();
    evaluation.SetResult(kEvaluationDraw);
    evaluation.ShowEvaluation();
    // Passes a chat message to the manager as if it had come from a peer, then gives back the
    // test's reference. Side 2 marks a line for everybody.
    const auto arrive = [](const char* text) {
        auto* chat = new cMsgChat;
        chat->SetMessage(cString(text));
        chat->SetSide(2);
        cMultiplayerManager::GetInstance()->OnReliableMessage(chat, 0);
        chat->Release();
    };
    // ShowEvaluation has filled the screen but it is not on display yet, so this line must not
    // appear in the box. After ShowScreen the same route delivers the next two.
    arrive("early");
    EXPECT_EQ(Text("Messages"), "");
    cDialog::ShowScreen("MPEvaluationDialog");
    arrive("gg");
    arrive("again?");
    EXPECT_EQ(Text("Messages"), "gg\r\nagain?");
}

// The shortcut and the button must end alike: back in the front-end state with no game mode.
TEST_F(MPEvaluationScreenTest, NextByKeyLeavesAsTheButtonDoes)
{
    for (const bool key : {true, false})
    {
        SCOPED_TRACE(key ? "key" : "button");
        cQVGame* game = cQVGame::GetInstance();
        // Moves away from the front-end state first; otherwise the check after the press would
        // hold even if nothing had happened. The second round needs this again.
        game->SetGameState(3);
        ASSERT_EQ(game->GetGameState(), 3);
        if (key)
            PressShortcut("MPEvaluationDialog", "Next");
        else
            Press("MPEvaluationDialog", "Next");
        EXPECT_EQ(game->GetGameState(), kRegistryStateFrontEnd);
        EXPECT_EQ(game->GetGameMode(), nullptr);
    }
}

// A person's lost connection: its window answered, the game goes back to state 0 and the multiplayer menu
// shows in place of the main menu (the unattended run would end there).
TEST_F(MPEvaluationScreenTest, ALostConnectionLeadsAPersonBackToTheMultiplayerMenu)
{
    // The manager answers through the installed screens, so they are put in place for this one
    // call and detached directly after it. The checks below need only the interface.
    InstallMultiplayerScreens();
    cMultiplayerManager::GetInstance()->OnDisconnectWindowClosed();
    SetMultiplayerScreens(nullptr);
    EXPECT_EQ(cQVGame::GetInstance()->GetGameState(), kRegistryStateFrontEnd);
    EXPECT_TRUE(ScreenNamed("MultiplayerMenu")->IsActive());
    EXPECT_FALSE(ScreenNamed("MainMenu")->IsActive());
    EXPECT_TRUE(ScreenNamed("MainMenuBackground")->IsActive());
}
// Freezing and starting, the mission points and their limit, the victory-condition chooser and the army
// screen's chat.
TEST(GameSetupFreezeTest, TheFirstFailingCheckIsTheOneMessageAndOnlySidesZeroAndOneCount)
{
    tMultiplayerMapEntry four;
    four.Players = 4;
    const struct
    {
        const tMultiplayerMapEntry* map;
        std::vector<int32_t> sides;
        const char* message;
    } cases[] = {
        {nullptr, {0, 1}, "#c255,0,0##iGAMESETUP_MSG_NOMAP#"},
        // Without a map nothing else is checked, however wrong the rest is.
        {nullptr, {0, 0, 0, 0, 0}, "#c255,0,0##iGAMESETUP_MSG_NOMAP#"},
        {&four, {0, 1, 0, 1, 0}, "#c255,0,0##iPLAYER_LIMIT#"},
        {&four, {1}, "#c255,0,0##iGAMESETUP_MSG_ALONE#"},
        {&four, {}, "#c255,0,0##iGAMESETUP_MSG_ALONE#"},
        {&four, {0, 0}, "#c255,0,0##iGAMESETUP_MSG_ONESIDE#"},
        // A side a peer sent outside 0-1 is a player of no side: counted in the total only.
        {&four, {0, 7}, "#c255,0,0##iGAMESETUP_MSG_ALONE#"},
        {&four, {0, 7, -1, 1, 5}, "#c255,0,0##iPLAYER_LIMIT#"},
        {&four, {0, 0, 7, 0}, "#c255,0,0##iGAMESETUP_MSG_ONESIDE#"},
        {&four, {0, 1}, ""},
        {&four, {1, 0, 1, 0}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(FreezeRefusal(c.map, c.sides)), c.message) << c.sides.size() << (c.map != nullptr);
}

// Three small rules of a newly chosen map. Its size is shown only when both numbers are other than
// 0. Its own points, if not 0, replace what was typed, even above its maximum: 50 wins over a
// MaxMP of 10. Without own points the typed value stays, held to the maximum, so 300 becomes 200
// and 150 remains.
TEST(GameSetupFreezeTest, ANewMapsSizePointsAndButtonsFollowItsValues)
{
    const struct
    {
        int32_t x, y;
        const char* text;
    } sizes[] = {{0, 0, ""}, {64, 0, ""}, {64, 32, "64x32"}, {65536, 65536, "65536x65536"}, {-2, 3, "-2x3"}};
    for (const auto& c : sizes)
    {
        tMultiplayerMapEntry map;
        map.SizeX = c.x;
        map.SizeY = c.y;
        EXPECT_EQ(Text(MapSizeText(map)), c.text) << c.x << "x" << c.y;
    }
    const struct
    {
        int32_t mp, maxMP, typed, left;
    } points[] = {{50, 300, 300, 50}, {50, 10, 7, 50}, {0, 200, 300, 200}, {0, 200, 150, 150}, {0, 200, 200, 200}};
    for (const auto& c : points)
    {
        tMultiplayerMapEntry map;
        map.MP = c.mp;
        map.MaxMP = c.maxMP;
        EXPECT_EQ(TakenOverMissionPoints(map, c.typed), c.left) << c.mp << " " << c.maxMP << " " << c.typed;
    }
    // Freeze and Defrost belong to the host, depending on whether the setup is frozen. The army
    // can be set up only once frozen; Done needs an army that is not empty as well. A player who
    // is ready has Cancel in place of both. Before the freeze a joiner sees none of the five.
    const struct
    {
        bool host, frozen, ready, armyEmpty;
        tSetupButtons shown;
    } buttons[] = {
        {true, false, false, true, {true, false, false, false, false}},
        {false, false, true, false, {false, false, false, false, false}},
        {true, true, false, true, {false, true, true, false, false}},
        {false, true, false, false, {false, false, true, true, false}},
        {true, true, true, false, {false, true, false, false, true}},
    };
    for (const auto& c : buttons)
    {
        const tSetupButtons b = SetupActionButtons(c.host, c.frozen, c.ready, c.armyEmpty);
        const std::string where = std::to_string(c.host) + std::to_string(c.frozen) + std::to_string(c.ready) +
                                  std::to_string(c.armyEmpty);
        EXPECT_EQ(b.Freeze, c.shown.Freeze) << where;
        EXPECT_EQ(b.Defrost, c.shown.Defrost) << where;
        EXPECT_EQ(b.SetupArmy, c.shown.SetupArmy) << where;
        EXPECT_EQ(b.Done, c.shown.Done) << where;
        EXPECT_EQ(b.Cancel, c.shown.Cancel) << where;
    }
}

// The common points count for each side, so a side's extras may add up to limit - common. With 300
// and 100 that leaves 200. Extras of 250 and 20 are 70 too many; with row 0 edited, row 1 gives
// its 20 first and row 0 the other 50, leaving 200 and 0. Common points are themselves held
// between 0 and the limit, and a negative extra becomes 0. Each side is treated on its own.
TEST(GameSetupPointsTest, EachSideStaysUnderTheLimitTakingFromItsLastRowsFirstAndTheEditedRowLast)
{
    const struct
    {
        const char* what;
        int32_t limit, common;
        std::vector<std::pair<bool, int32_t>> rows; // (axis, points)
        // Index of the row the player has just edited, or -1 for none. That row gives way last, so
        // a typed value survives as far as the others can make room for it.
        int32_t changed;
        int32_t commonLeft;
        std::vector<int32_t> left;
    } cases[] = {
        {"nothing edited", 300, 100, {{true, 150}, {true, 80}}, -1, 100, {150, 50}},
        {"first edited", 300, 100, {{true, 150}, {true, 80}}, 0, 100, {150, 50}},
        {"the edited row gives last", 300, 100, {{true, 250}, {true, 20}}, 0, 100, {200, 0}},
        {"the last row edited", 300, 100, {{true, 80}, {true, 150}}, 1, 100, {50, 150}},
        {"common points over the limit", 300, 500, {{true, 0}, {false, 0}}, -1, 300, {0, 0}},
        {"negative extras count as none", 300, 100, {{true, -40}, {false, -1}}, -1, 100, {0, 0}},
        {"the fitting side is untouched", 300, 100, {{true, 150}, {false, 300}, {true, 50}, {false, 20}}, -1, 100,
         {150, 200, 50, 0}},
        {"the edited row of the other side", 300, 100, {{false, 250}, {true, 10}, {false, 100}}, 0, 100, {200, 10, 0}},
        // Typed values beyond 32 bits' sums: held to the limit, no overflow.
        {"huge extras", 300, INT32_MAX, {{true, INT32_MAX}, {true, INT32_MAX}}, 1, 300, {0, 0}},
        {"negative common", 300, -50, {{true, 310}}, -1, 0, {300}},
        {"a negative limit holds everything to 0", -5, 100, {{true, 10}}, 0, 0, {0}},
    };
    for (const auto& c : cases)
    {
        std::vector<tExtraPointsRow> rows;
        for (auto [axis, points] : c.rows)
            rows.push_back({cString("p"), points, axis});
        // Changes the rows in place and returns the common points that remain, so both results
        // have to be checked.
        EXPECT_EQ(LimitExtraMissionPoints(c.limit, c.common, rows, c.changed), c.commonLeft) << c.what;
        std::vector<int32_t> left;
        for (const tExtraPointsRow& row : rows)
            left.push_back(row.Points);
        EXPECT_EQ(left, c.left) << c.what;
    }
}

// A budget is the common points divided by the players of the side, rounded down, plus the own
// extra: 100 / 3 + 20 = 53. A count below 1 is taken as 1, and the sum is held within 32 bits
// instead of running over.
TEST(GameSetupPointsTest, BudgetsShareTheCommonPointsAndStepsWrap)
{
    const struct
    {
        int32_t common, mates, extra, budget;
    } budgets[] = {{100, 3, 20, 53}, {100, 4, 0, 25}, {101, 4, 7, 32}, {100, 0, 0, 100}, {100, -2, 1, 101},
                   {INT32_MAX, 1, INT32_MAX, INT32_MAX}, {INT32_MIN, 1, -5, INT32_MIN}};
    for (const auto& c : budgets)
        EXPECT_EQ(OwnMissionPointBudget(c.common, c.mates, c.extra), c.budget) << c.common << "/" << c.mates << "+" << c.extra;
    // Stepping past either end goes to the other end. A value already out of range is brought back
    // the same way and not by a remainder: 7 of 3 stepped up gives 0, where 8 modulo 3 would give
    // 2.
    const struct
    {
        int32_t value, count, step, next;
    } steps[] = {{0, 3, -1, 2}, {1, 2, 1, 0}, {1, 4, 1, 2}, {2, 3, 1, 0}, {7, 3, 1, 0}, {-5, 3, 1, 2}, {3, 4, -1, 2}};
    for (const auto& c : steps)
        EXPECT_EQ(StepWrapped(c.value, c.count, c.step), c.next) << c.value << "+" << c.step << " of " << c.count;
}

// The basic tab has the map list and the mission points, the advanced one the support options,
// game speed and pause rule. The victory condition is shown for maps of type 1 on the basic tab,
// with its pull-down button for the host alone. On the advanced tab the type 1 options follow the
// selected map: with shown type 1 but selected type -1 they stay hidden.
TEST(GameSetupPointsTest, TheTabsShowTheirWidgetsAndTheFirstTypesOptionsOnlyOnItsMaps)
{
    const struct
    {
        bool basic;
        int32_t shownType, selectedType;
        bool host;
        bool mapList, support, conquer, pull, typeOne;
    } cases[] = {
        {true, 1, 1, true, true, false, true, true, false},
        {true, 1, 1, false, true, false, true, false, false},
        {true, 0, 0, true, true, false, false, false, false},
        {true, -1, -1, true, true, false, false, false, false},
        {false, 1, 1, true, false, true, false, false, true},
        {false, 0, 0, true, false, true, false, false, false},
        {false, 2, 2, true, false, true, false, false, false},
        {false, 1, -1, true, false, true, false, false, false},
    };
    for (const auto& c : cases)
    {
        const tOptionTabView v = OptionTabView(c.basic, c.shownType, c.selectedType, c.host);
        const std::string where = std::to_string(c.basic) + " " + std::to_string(c.shownType) + " " + std::to_string(c.host);
        EXPECT_EQ(v.MapList, c.mapList) << where;
        EXPECT_EQ(v.MissionPoints, c.basic) << where;
        EXPECT_EQ(v.Support, c.support) << where;
        EXPECT_EQ(v.GameSpeed, !c.basic) << where;
        EXPECT_EQ(v.PauseSpeedMode, !c.basic) << where;
        EXPECT_EQ(v.ConquerMode, c.conquer) << where;
        EXPECT_EQ(v.ConquerModePull, c.pull) << where;
        EXPECT_EQ(v.TypeOneOptions, c.typeOne) << where;
    }
}

// The setup screen with the chooser's and the army screen's chat widgets.
class GameSetupPhasesTest : public MultiplayerScreensTest
{
protected:
    void SetUp() override
    {
        MultiplayerScreensTest::SetUp();
        // The pattern is the whole empty section, so it finds the screen of this name and not the
        // setup screen's button called ConquerMode, whose section has lines inside.
        Replace("[ConquerMode]\n{\n}\n",
                Screen("ConquerMode", TextButtons({"ConquerMode1", "ConquerMode2", "ConquerMode3", "ConquerMode4"}) +
                                          Widget("Background", "Image", "TwoDArea = 0, 0, 1024, 768\n")));
        Replace("[Management]\n{\n}\n",
                Screen("Management", Widget("Messages", "LongText", "TwoDArea = 0, 100, 500, 200\n") +
                                         Widget("MessagesScrollBar", "ScrollBar", "TwoDArea = 0, 0, 10, 100\n") +
                                         Widget("MessageInput", "EditField")));
        // Both tabs get the same colour of their own, which lets a test compare either caption
        // with one remembered value.
        Replace("[Basic]\n{\ntype = TextButton\n", "[Basic]\n{\ntype = TextButton\nColor = 255, 10, 20, 30\n");
        Replace("[Advanced]\n{\ntype = TextButton\n", "[Advanced]\n{\ntype = TextButton\nColor = 255, 10, 20, 30\n");
    }
    // Replaces the first occurrence in the layout, so it must run before Start. A pattern that is
    // not found is reported with its text; the assertion leaves this helper only, and SetUp goes
    // on.
    void Replace(const std::string& from, const std::string& to)
    {
        const size_t at = m_Layout.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        m_Layout.replace(at, from.size(), to);
    }
    static std::string Messages(const char* screen) { return Text(GetWidgetText(screen, "Messages")); }
    // Counts the places where the part occurs. The tests use it to tell one message from a
    // repeated one, which a plain search could not.
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

// A change of the frozen state writes one line into the box, and setting the same state again
// writes none. That matters because a joiner receives the host's whole state again and again, with
// the flag in it.
TEST_F(GameSetupPhasesTest, FreezingTwiceSaysSoOnceAndUnfreezingBringsThePlayerBackFromHisArmy)
{
    Start();
    auto& setup = Object<cGameSetupDialog>("GameSetupDialog");
    cDialog::ShowScreen("GameSetupDialog");
    setup.SetFrozen(true);
    setup.SetFrozen(true);
    EXPECT_EQ(Count(Messages("GameSetupDialog"), "#c0,255,0##iGAMESETUP_MSG_LOCKED#"), 1u);
    EXPECT_TRUE(setup.GetFrozen());

    // The player is buying his army when the host unfreezes.
    ScreenNamed("GameSetupDialog")->DeactivateScreen();
    cDialog::ShowScreen("Management");
    setup.SetFrozen(false);
    EXPECT_FALSE(Shown("Management"));
    EXPECT_TRUE(Shown("GameSetupDialog"));
    EXPECT_TRUE(Shown("MessageWindow"));
    EXPECT_EQ(MessageText(), "#iGAMESETUP_MSG_DEFROZEN#");
    EXPECT_EQ(Count(Messages("GameSetupDialog"), "#c0,255,0##iGAMESETUP_MSG_UNLOCKED#"), 1u);
    setup.SetFrozen(false);
    EXPECT_EQ(Count(Messages("GameSetupDialog"), "#c0,255,0##iGAMESETUP_MSG_UNLOCKED#"), 1u);
}

// The message window is shared by many questions, so whoever asks must stop listening once an
// answer is given, whether Yes or No. Otherwise a Yes to some later question would throw the
// player out of his game. The test checks this after both answers.
TEST_F(GameSetupPhasesTest, BackAsksAndNoLeavesTheScreenWhileALaterBackAsksAfresh)
{
    Start();
    cDialog::ShowScreen("GameSetupDialog");
    auto& window = Object<cMessageWindow>("MessageWindow");
    Press("GameSetupDialog", "Back");
    EXPECT_TRUE(Shown("MessageWindow"));
    EXPECT_EQ(MessageText(), "#iGAMESETUP_MSG_REALLYDISCONNECT#");
    window.OnNo();
    EXPECT_TRUE(Shown("GameSetupDialog"));
    EXPECT_FALSE(Shown("MultiplayerMenu"));
    // After No nobody listens: another question's Yes leaves nothing.
    cDialog::ShowScreen("MessageWindow");
    window.OnYes();
    EXPECT_TRUE(Shown("GameSetupDialog"));
    EXPECT_FALSE(Shown("MultiplayerMenu"));
    // A second Back and Yes: one leave, to the multiplayer menu.
    Press("GameSetupDialog", "Back");
    Press("GameSetupDialog", "Back");
    window.OnYes();
    EXPECT_FALSE(Shown("GameSetupDialog"));
    EXPECT_TRUE(Shown("MultiplayerMenu"));
    // The answers' listeners are gone: a later Yes of the window leaves nothing again.
    cDialog::ShowScreen("GameSetupDialog");
    cDialog::HideScreen("MultiplayerMenu");
    cDialog::ShowScreen("MessageWindow");
    window.OnYes();
    EXPECT_TRUE(Shown("GameSetupDialog"));
    EXPECT_FALSE(Shown("MultiplayerMenu"));
}

TEST_F(GameSetupPhasesTest, TheChosenTabsCaptionIsLitAndTheOtherKeepsItsOwnColour)
{
    Start();
    auto& setup = Object<cGameSetupDialog>("GameSetupDialog");
    cDialog::ShowScreen("GameSetupDialog");
    auto colour = [](const char* tab) {
        return dynamic_cast<cVitrelTextButton*>(ScreenNamed("GameSetupDialog")->FindWidget(cString(tab)))->GetTextWidget().GetTextColor();
    };
    // Taken before any tab has been lit by a call. As both tabs have the same colour in the
    // layout, this value also serves for the Basic caption further down.
    const uint32_t own = colour("Advanced");
    setup.ShowAdvancedOptions();
    EXPECT_EQ(colour("Advanced"), 0xFFFFFFC0u);
    EXPECT_EQ(colour("Basic"), own);
    EXPECT_FALSE(ScreenNamed("GameSetupDialog")->FindWidget(cString("MapList"))->IsVisible());
    EXPECT_TRUE(ScreenNamed("GameSetupDialog")->FindWidget(cString("Recon"))->IsVisible());
    // No map of the first type selected: its options stay hidden.
    EXPECT_FALSE(ScreenNamed("GameSetupDialog")->FindWidget(cString("CaptureHQ"))->IsVisible());
    setup.ShowBasicOptions();
    EXPECT_EQ(colour("Basic"), 0xFFFFFFC0u);
    EXPECT_EQ(colour("Advanced"), own);
    EXPECT_TRUE(ScreenNamed("GameSetupDialog")->FindWidget(cString("MapList"))->IsVisible());
}

// Buttons are numbered from 1 and conditions from 0, so ConquerMode2 sets condition 1 and
// ConquerMode4 sets condition 3. A press on the background closes the chooser and sets nothing.
TEST_F(GameSetupPhasesTest, TheChooserShowsTheLimitsSetsTheConditionAndABesideClickChangesNothing)
{
    const std::string language = m_Work.GetPath() + "/language";
    fs::create_directories(language);
    // Only the two texts with a number are defined. The first condition has no entry in this file,
    // so its button shows the bare key, while the other two show the limits passed to
    // SetLimitTexts.
    LockitFixture::Write(language + "/LockitText.txt",
                         LockitFixture::Build({{u"GAMESETUP_MODE_SOMEHQS", u"%d headquarters"},
                                               {u"GAMESETUP_MODE_TIMELIMIT", u"%d minutes"}}));
    GetTextServer()->LoadTexts(cString(language.c_str()));
    Start();
    auto& setup = Object<cGameSetupDialog>("GameSetupDialog");
    auto& chooser = Object<cConquerModeScreen>("ConquerMode");
    cDialog::ShowScreen("GameSetupDialog");
    EXPECT_EQ(Label("ConquerMode", "ConquerMode1"), "#iGAMESETUP_MODE_KILLEMALL#");
    chooser.SetLimitTexts(3, 20);
    EXPECT_EQ(Label("ConquerMode", "ConquerMode3"), "3 headquarters");
    EXPECT_EQ(Label("ConquerMode", "ConquerMode4"), "20 minutes");

    // The condition already set: closed, the label as it was.
    cDialog::ShowScreen("ConquerMode");
    // Set beforehand to the very condition that the next press chooses: the chooser must still
    // close although nothing changes.
    setup.SetConquerMode(1);
    const std::string before = Label("GameSetupDialog", "ConquerMode");
    Press("ConquerMode", "ConquerMode2");
    EXPECT_FALSE(Shown("ConquerMode"));
    EXPECT_EQ(setup.GetConquerMode(), 1);
    EXPECT_EQ(Label("GameSetupDialog", "ConquerMode"), before);
    EXPECT_EQ(cMultiplayerManager::GetInstance()->GetSetup().ConquerMode, 1);

    cDialog::ShowScreen("ConquerMode");
    Press("ConquerMode", "Background");
    EXPECT_FALSE(Shown("ConquerMode"));
    EXPECT_EQ(setup.GetConquerMode(), 1);
    cDialog::ShowScreen("ConquerMode");
    Press("ConquerMode", "ConquerMode4");
    EXPECT_EQ(setup.GetConquerMode(), 3);
    EXPECT_EQ(cMultiplayerManager::GetInstance()->GetSetup().ConquerMode, 3);
    GetTextServer()->LoadTexts(cString(language.c_str()));
    // The text server outlives the test. Loading an empty file takes these texts out again, so
    // later tests find the bare keys they compare with.
    LockitFixture::Write(language + "/LockitText.txt", LockitFixture::Build({}));
    GetTextServer()->LoadTexts(cString(language.c_str()));
}

// The sample's language has a text for every message of the setup and the army screen, and the two
// conditions with a limit put their number into theirs.
TEST_F(GameSetupPhasesTest, TheSamplesLanguageHasTheSetupAndArmyScreensTexts)
{
    GetTextServer()->LoadTexts(cString(QV_SAMPLE_DATA "/Local/English"));
    const char* const ids[] = {
        "#iGAMESETUP_MODE_KILLEMALL#",        "#iGAMESETUP_MODE_CONQUERALL#",     "#iGAMESETUP_CAPTUREHQ_ALL#",
        "#iGAMESETUP_CAPTUREHQ_INFANTRY#",    "#iGAMESETUP_MSG_NOMAP#",           "#iGAMESETUP_MSG_ALONE#",
        "#iGAMESETUP_MSG_ONESIDE#",           "#iGAMESETUP_MSG_LOCKED#",          "#iGAMESETUP_MSG_UNLOCKED#",
        "#iGAMESETUP_MSG_NOTREADY#",          "#iGAMESETUP_MSG_DEFROZEN#",        "#iGAMESETUP_MSG_REALLYDESTROY#",
        "#iGAMESETUP_MSG_REALLYDISCONNECT#",  "#iGAMESETUP_READYWARNING#",        "#iGAMESETUP_PAUSESPEEDMODE_SERVER#",
        "#iGAMESETUP_PAUSESPEED_EVERYBODY#",  "#iGAMESETUP_PAUSESPEED_NOBODY#",   "#iGAMESETUP_REINF_LOW#",
        "#iGAMESETUP_REINF_MEDIUM#",          "#iGAMESETUP_REINF_HIGH#",          "#iGAMESETUP_REINF_DEFAULT#",
        "#iGAMESETUP_TYPE_DEATHMATCH#",       "#iGAMESETUP_TYPE_CONQUER#",        "#iGAMESETUP_TYPE_T2EA#",
        "#iGAMESETUP_TYPE_UNKNOWN#",          "#iPLAYER_LIMIT#",                  "#iUNDEFINED_DISPLAY#",
        "#iMANAGEMENT_NOTENOUGHRM#",          "#iMANAGEMENT_REALLYCLEAR#",        "#iMANAGEMENT_REALLYDEFAULT#",
        "#iMANAGEMENT_RIFLEMAN#",             "#iMANAGEMENT_SPECIALS#",           "#iMANAGEMENT_TOOLTIP_MP#",
        "#iMANAGEMENT_TOOLTIP_PPLIMIT#",      "#iMANAGEMENT_TOOLTIP_ACTPP#",      "#iARMOR_TOOLTIP#",
        "#iDMG#",                             "#iRNG#",                           "#iEMPTY#",
        "#iEMPTY_UNIT#",                      "#iNOWEAPON#",                      "#iNO_UNITS#",
        "#iONLY_REINFORCEMENT#",              "#iSHORT_HITPOINTS#",               "#iSHORT_SPEED#",
        "#iSHORT_DETECTION#",
    };
    for (const char* id : ids)
        EXPECT_FALSE(GetTextServer()->GetText(cString(id)).IsEmpty()) << id;
    // Condition 2 uses the first number, the headquarters, and condition 3 the second, the
    // minutes. The unused one is given as 0, so a mix-up would show in the text.
    EXPECT_EQ(std::string(VictoryConditionText(2, 3, 0).GetText()), "Hold 3 headquarters");
    EXPECT_EQ(std::string(VictoryConditionText(3, 0, 20).GetText()), "Most headquarters after 20 minutes");
    const std::string language = m_Work.GetPath() + "/language";
    fs::create_directories(language);
    // Replaces the sample's texts by an empty set, for the same reason as in the chooser's test:
    // the other tests expect keys, not sentences.
    LockitFixture::Write(language + "/LockitText.txt", LockitFixture::Build({}));
    GetTextServer()->LoadTexts(cString(language.c_str()));
}

// The army screen shows the same chat as the setup screen, in a box with a scroll bar that has to
// jump to the end with each new line.
TEST_F(GameSetupPhasesTest, TheArmyScreensBoxJoinsLinesAndShowsItsEndAfterEveryLine)
{
    Start();
    auto& army = Object<cManagementDialog>("Management");
    auto* bar = dynamic_cast<cVitrelScrollBar*>(ScreenNamed("Management")->FindWidget(cString("MessagesScrollBar")));
    ASSERT_NE(bar, nullptr);
    // Six steps run from 0 to 5, so 5 is the end that the bar must reach.
    bar->SetSteps(6);
    army.AddMessage(cString("#c0,255,0#<Ann> hello"));
    EXPECT_EQ(Messages("Management"), "#c0,255,0#<Ann> hello");
    EXPECT_EQ(bar->GetValue(), 5.0f);
    // The player scrolled up: the next line brings the end back.
    bar->SetValue(1.0f);
    army.AddMessage(cString("<Bob> hi"));
    EXPECT_EQ(Messages("Management"), "#c0,255,0#<Ann> hello\r\n<Bob> hi");
    EXPECT_EQ(bar->GetValue(), 5.0f);
    // A peer's line reaches both boxes alike.
    InstallMultiplayerScreens();
    GetMultiplayerScreens().OnChatLine(cString("<Cy> third"));
    SetMultiplayerScreens(nullptr);
    EXPECT_EQ(Messages("Management"), "#c0,255,0#<Ann> hello\r\n<Bob> hi\r\n<Cy> third");
    EXPECT_EQ(Count(Messages("GameSetupDialog"), "<Cy> third"), 1u);
}
// The army screen's chat in a hosted game: a line for the own side only carries its tag, the next within a
// second stays in the field, and a line for everybody carries none.
class HostedArmyChatTest : public HostedSetupTest
{
protected:
    // Swaps the empty army screen for one with a chat box, an input field and the two recipient
    // buttons. The two share one group, so choosing one releases the other. Start has not run yet,
    // so the change is still in time.
    void SetUp() override
    {
        HostedSetupTest::SetUp();
        const std::string from = "[Management]\n{\n}\n";
        const size_t at = m_Layout.find(from);
        ASSERT_NE(at, std::string::npos);
        m_Layout.replace(at, from.size(),
                         Screen("Management", Widget("Messages", "LongText", "TwoDArea = 0, 100, 500, 200\n") +
                                                  Widget("MessageInput", "EditField") +
                                                  Widget("MessagesToAll", "RadioButton", "TwoDArea = 0, 0, 10, 10\nGroup = 1\n") +
                                                  Widget("MessagesToTeamMates", "RadioButton", "TwoDArea = 0, 20, 10, 10\nGroup = 1\n")));
    }
};

// An emptied input field is the sign that a line was sent. The line itself comes back through the
// session and is waited for, so the box shows what was really delivered.
TEST_F(HostedArmyChatTest, ALineGoesToTheOwnSideOrToEverybodyAndTheNextWaitsASecond)
{
    Start();
    SetWidgetText("StartServerDialog", "GameName", cString("Duel night"));
    SetWidgetText("StartServerDialog", "Password", cString("pw"));
    WriteProfileText(ProfileKeys::kUserName, cString("Ann"));
    ASSERT_TRUE(Object<cStartServerDialog>("StartServerDialog").StartHosting());
    ASSERT_TRUE(RunUntil([&] { return Row(1) == "Ann"; }));
    auto& army = Object<cManagementDialog>("Management");
    auto messages = [] { return Text(GetWidgetText("Management", "Messages")); };
    auto input = [] { return Text(GetWidgetText("Management", "MessageInput")); };

    // The first flag stands for the own side and the second for everybody; the two sends below use
    // one each.
    army.TakeChatRecipients(true, false);
    SetWidgetText("Management", "MessageInput", cString("to my side"));
    army.OnChatEntered();
    EXPECT_EQ(input(), "");
    SetWidgetText("Management", "MessageInput", cString("again"));
    // Sent straight after the first line, so the one-second pause still holds it back. The text
    // stays in the field and the player need not type it again.
    army.OnChatEntered();
    EXPECT_EQ(input(), "again");
    // Composed with the manager's own function, so the test does not depend on how the tag looks.
    // 1 is Ann's side; 2, further down, stands for everybody.
    const std::string own = Text(cMultiplayerManager::ComposeChatLine(cString("Ann"), 1, cString("to my side")));
    ASSERT_TRUE(RunUntil([&] { return messages() == own; })) << messages();

    ASSERT_TRUE(RunUntil([] { return cMultiplayerManager::GetInstance()->HasAnimTimePassed(); }));
    army.TakeChatRecipients(false, true);
    // Nothing was typed in between: the "again" that was held back goes out now that the pause is
    // over.
    army.OnChatEntered();
    EXPECT_EQ(input(), "");
    const std::string all = Text(cMultiplayerManager::ComposeChatLine(cString("Ann"), 2, cString("again")));
    ASSERT_TRUE(RunUntil([&] { return messages() == own + "\r\n" + all; })) << messages();
    // An empty line sends nothing.
    ASSERT_TRUE(RunUntil([] { return cMultiplayerManager::GetInstance()->HasAnimTimePassed(); }));
    army.OnChatEntered();
    // Lets the game run on for 300 ms, so that a line sent by mistake would have time to arrive
    // before the box is compared.
    RunUntil([] { return false; }, 300);
    EXPECT_EQ(messages(), own + "\r\n" + all);
}
} // namespace
