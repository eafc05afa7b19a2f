/*
 * Drives the editor's network dialog through its real controls while a fake multiplayer API and a
 * recording host write down what the dialog asks of them. A test opens the dialog with Start,
 * clicks and types through the desktop or plays the network's part by calling a kept callback,
 * then compares the recorded calls, the codes that still have a handler and the state of the
 * controls. The dialog owns the API object and the fixture only points at it, so Remake replaces
 * both together. The last test goes through the editor's command handler instead, which makes the
 * dialog itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Platform/Ui/tests/ControlTestSupport.h"
#include "Source/Editor/Frame/EditorNetworkDialog.h"
#include "Source/Editor/tests/LevelEditorHostStub.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Multiplayer/ClientInfo.h"

namespace
{
using tCalls = std::vector<std::string>;

// The multiplayer API as the dialog sees it: every call written down, the callbacks kept for the test to call.
class cFakeNetworkApi : public IEditorNetworkApi
{
public:
    void SetSettingsFile(const cString& path) override { calls.push_back(std::string("settings ") + path.GetText()); }
    // A second registration for a code replaces the first, so Codes tells which codes have a
    // handler, not how often one was set.
    void SetCallback(int32_t code, tCallback callback) override { callbacks[code] = std::move(callback); }
    void ClearCallback(int32_t code) override { callbacks.erase(code); }
    void StartClientSide() override { calls.push_back("client side"); }
    void HostGame() override { calls.push_back("host"); }
    void SetServerName(const cString& name) override { calls.push_back(std::string("server name ") + name.GetText()); }
    uint32_t GetOwnAddress() override { return ownAddress; }
    uint16_t GetServerPort() override { return 2301; }
    void Join(const std::string& address, uint32_t timeoutMs, int32_t tries) override
    {
        calls.push_back("join " + address + " " + std::to_string(timeoutMs) + " " + std::to_string(tries));
    }
    // The info is read during the call and the pointer is not kept. Both flags are written as 0 or
    // 1, so one string such as "local Server server 1 first 1" checks the name and the flags
    // together.
    void SetLocalClientInfo(cQVClientInfo* info) override
    {
        calls.push_back(std::string("local ") + info->GetName().GetText() + " server " +
                        std::to_string(int(info->GetServer())) + " first " + std::to_string(int(info->GetFirstSending())));
    }
    // An id without an entry in names answers false and leaves out as it was, which is how a test
    // plays a client that has no record.
    bool GetClientInfo(uint8_t clientId, cQVClientInfo& out) override
    {
        const auto found = names.find(clientId);
        if (found == names.end())
            return false;
        out.SetName(cString(found->second.c_str()));
        return true;
    }
    void StartGame() override { calls.push_back("start game"); }
    void CloseServer() override { calls.push_back("close server"); }
    void CloseClient() override { calls.push_back("close client"); }

    // The map is sorted by code, so the result is ascending whatever order the dialog registers
    // in; expected lists have to be written in ascending order too.
    std::vector<int32_t> Codes() const
    {
        std::vector<int32_t> codes;
        for (const auto& entry : callbacks)
            codes.push_back(entry.first);
        return codes;
    }
    // Plays the network's part. A code without a handler fails the assertion and returns from this
    // helper only, so the calling test goes on to its own checks.
    void Call(int32_t code, int32_t value)
    {
        ASSERT_TRUE(callbacks.count(code)) << code;
        // Calls a copy, because a handler may clear its own code while it runs: a failed reload
        // leaves the session and clears them all. Erasing the map entry would otherwise destroy
        // the function being executed.
        const tCallback callback = callbacks[code];
        callback(nullptr, value);
    }

    tCalls calls;
    std::map<int32_t, tCallback> callbacks;
    // The records by client id that GetClientInfo answers from; a test changes an entry between
    // two calls to rename a client.
    std::map<uint8_t, std::string> names;
    // 127.1.2.3, in network order.
    uint32_t ownAddress = 0x0302017Fu;
};

// Writes down, in one ordered list, what the dialog asks of the editor when a game starts. No
// level is loaded: the answer to a reload is the reloads flag, which a test clears to play a level
// that fails.
class cNetworkGameHost : public cStubLevelEditorHost
{
public:
    void ClearSelection() override { calls.push_back("clear selection"); }
    // The counters are read at the moment of the reload, so "from 0/0" shows that they were reset
    // before it and not after. The first number is cEntity's, the second cQVEntity's.
    bool ReloadLevelForNetworkGame(const cString& path) override
    {
        // What the level's entities will be numbered from.
        calls.push_back(std::string("reload ") + path.GetText() + " from " +
                        std::to_string(GetIdGenerator().GetCounter(cEntity::GetClassDescriptor())) + "/" +
                        std::to_string(GetIdGenerator().GetCounter(cQVEntity::GetClassDescriptor())));
        return reloads;
    }
    void CopyGameCameraToView() override { calls.push_back("camera"); }
    void SetPlayerTeam(int32_t team) override { calls.push_back("team " + std::to_string(team)); }
    void EnterGame(const cString& level) override { calls.push_back(std::string("game ") + level.GetText()); }

    tCalls calls;
    bool reloads = true;
};

// Gives each test a created dialog over a recording host and API, with helpers that work its
// controls as a person would.
class EditorNetworkDialogTest : public UiTest::ControlTest
{
protected:
    void SetUp() override
    {
        UiTest::ControlTest::SetUp();
        Remake();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the dialog and the API it owns go while the base class's set-up
        // still stands.
        dialog.reset();
        UiTest::ControlTest::TearDown();
    }
    // A new dialog over a new API, for the next case.
    void Remake()
    {
        dialog.reset();
        // Cleared after the old dialog is gone, so nothing it may still ask of the host on its way
        // out lands in the next case's list.
        host.calls.clear();
        host.reloads = true;
        host.levelPath = "levels/Sample.level";
        auto made = std::make_unique<cFakeNetworkApi>();
        // Taken before the move, since made is null afterwards. The pointer is good only as long
        // as the dialog that owns the object, so it must be set anew with each dialog.
        api = made.get();
        dialog = std::make_unique<cEditorNetworkDialog>(host, std::move(made));
        ASSERT_TRUE(dialog->Create());
    }

    // A person's click in the middle of a button.
    void ClickButton(Platform::ButtonControl& button)
    {
        Platform::UiRect rect;
        ASSERT_TRUE(button.GetClientRect(rect));
        // The client rectangle starts at 0, 0, so half of right and bottom is the middle.
        Click(button.GetHandle(), {rect.right / 2, rect.bottom / 2});
    }
    // The address typed into the edit box the dialog gave the focus, then "Join" clicked.
    void TypeAndJoin(const std::string& typed)
    {
        // Type is given no target, so the focus has to be in the address box already. A dialog
        // that puts it elsewhere fails here, rather than later as an address that seems to be
        // missing.
        ASSERT_EQ(Platform::GetDesktop().GetFocus(), dialog->GetAddressEdit().GetHandle());
        Type(typed);
        ClickButton(dialog->GetJoinButton());
    }
    // The lines from top to bottom, so that a comparison checks their order as well.
    std::vector<std::string> ListedClients()
    {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < dialog->GetClients().GetCount(); ++i)
            lines.push_back(dialog->GetClients().GetText(i));
        return lines;
    }

    cNetworkGameHost host;
    cFakeNetworkApi* api = nullptr;
    std::unique_ptr<cEditorNetworkDialog> dialog;
};
} // namespace

// A server hosts at once, shows its own address and can start the game straight away; a client
// only brings up its side and waits for an address, so its focus is in the box. The client has
// handlers for two more codes than the server, 1 and 6, which bring the answer to a join and the
// loss of the connection.
TEST_F(EditorNetworkDialogTest, ServerAndClientStartInTheirOwnStates)
{
    const struct
    {
        bool server;
        const char* title;
        const char* status;
        bool addressEnabled;
        bool startEnabled;
        std::string address;
        tCalls calls;
        std::vector<int32_t> codes;
    } cases[] = {
        {true, "Create server", "Waiting for clients to join.", false, true, "127.1.2.3",
         {"settings inf/mplayer.inf", "server name Server", "host", "local Server server 1 first 1"}, {0, 2, 5, 8}},
        {false, "Join to a game", "Enter server address.", true, false, "",
         {"settings inf/mplayer.inf", "client side"}, {0, 1, 2, 5, 6, 8}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        Remake();
        // A list left from an earlier session goes.
        dialog->GetClients().AddString("old");
        dialog->Start(c.server);
        EXPECT_TRUE(dialog->IsWindowVisible());
        EXPECT_EQ(dialog->GetWindowText(), c.title);
        EXPECT_EQ(dialog->GetStatusText(), c.status);
        EXPECT_EQ(dialog->GetAddressEdit().IsEnabled(), c.addressEnabled);
        EXPECT_EQ(dialog->GetJoinButton().IsEnabled(), c.addressEnabled);
        EXPECT_EQ(dialog->GetStartButton().IsEnabled(), c.startEnabled);
        EXPECT_EQ(dialog->GetAddressEdit().GetWindowText(), c.address);
        EXPECT_EQ(Platform::GetDesktop().GetFocus(), c.addressEnabled ? dialog->GetAddressEdit().GetHandle()
                                                                       : dialog->GetClients().GetHandle());
        // The lists are compared whole, so the order counts: the settings file comes first, the
        // server's name is set before hosting, and the local client is described last.
        EXPECT_EQ(api->calls, c.calls);
        EXPECT_EQ(api->Codes(), c.codes);
        EXPECT_EQ(dialog->GetClients().GetCount(), 0);
    }
}

// What a person types before "Join": only a dotted IPv4 address is asked for; anything else is told at once
// and the address can be typed again.
TEST_F(EditorNetworkDialogTest, JoinAsksForTheTypedAddressAndTellsABadOneAtOnce)
{
    const struct
    {
        const char* typed;
        const char* joined; // null: refused
    } cases[] = {
        {"127.0.0.1", "127.0.0.1"}, {"  127.7.0.20 ", "127.7.0.20"}, {"127.0.0.0", "127.0.0.0"},
        {"", nullptr},             {"localhost", nullptr},               {"127.0.0", nullptr},
        {"127.0.0.1.5", nullptr},  {"256.0.0.1", nullptr},               {"127.0.0.1:2000", nullptr},
        {"0127.0.0.1", nullptr},   {"127..0.1", nullptr},                  {"127.0.0.-1", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        Remake();
        dialog->Start(false);
        // Start has already recorded the settings file and the client side; without this they
        // would stand before the calls that Join makes.
        api->calls.clear();
        TypeAndJoin(c.typed);
        if (c.joined == nullptr)
        {
            // Not one call reaches the API, so the dialog has judged the text by itself.
            EXPECT_EQ(api->calls, tCalls{});
            EXPECT_EQ(dialog->GetStatusText(), "Join failed, enter valid server address");
            EXPECT_TRUE(dialog->GetAddressEdit().IsEnabled());
            EXPECT_TRUE(dialog->GetJoinButton().IsEnabled());
            continue;
        }
        // The join carries a timeout of 500 ms and 3 tries. The local record is named by the
        // trimmed address, with the server flag 0.
        EXPECT_EQ(api->calls, (tCalls{std::string("join ") + c.joined + " 500 3",
                                      std::string("local ") + c.joined + " server 0 first 1"}));
        EXPECT_EQ(dialog->GetStatusText(), "Joining...");
        // The controls are locked while the answer is awaited, so a second join cannot be started
        // meanwhile. The address box opens again when code 1 answers 0, as the next test shows.
        EXPECT_FALSE(dialog->GetAddressEdit().IsEnabled());
        EXPECT_FALSE(dialog->GetJoinButton().IsEnabled());
        EXPECT_FALSE(dialog->GetStartButton().IsEnabled());
    }
}

// The API's answers to a joining client, in turn: a join that failed, one that went through, the server's
// players listed by their records, a lost connection.
TEST_F(EditorNetworkDialogTest, TheClientFollowsTheApisAnswers)
{
    // Ids 2 and 3 have names the list cannot show as they are: one holds two unprintable bytes,
    // each shown as "?", and one is 100 characters long and gets cut to kNetworkClientNameBytes.
    api->names = {{0, "Server"}, {1, "127.0.0.1"}, {2, "Bad\x01name\xff"}, {3, std::string(100, 'n')}};
    dialog->Start(false);
    TypeAndJoin("127.0.0.1");
    // The steps run on one dialog and build on each other, so their order matters, and each row
    // holds the whole list as it stands after its step. Code 1 answers the join, 5 announces the
    // record of the client whose id is the value, and 6 reports the lost connection, which empties
    // the list.
    const struct
    {
        int32_t code;
        int32_t value;
        const char* status;
        bool addressEnabled;
        std::vector<std::string> listed;
        // A change to the names the records answer before the call.
        int32_t renamed;
    } steps[] = {
        {1, 0, "Join failed, enter valid server address", true, {}, -1},
        {1, 1, "Joined, waiting for server to start the game", true, {}, -1},
        {5, 0, "Joined, waiting for server to start the game", true, {"Server"}, -1},
        {5, 1, "Joined, waiting for server to start the game", true, {"Server", "127.0.0.1"}, -1},
        // A record sent again keeps its line; a client without one, or an id no client has, adds none.
        {5, 0, "Joined, waiting for server to start the game", true, {"Host", "127.0.0.1"}, 0},
        {5, 9, "Joined, waiting for server to start the game", true, {"Host", "127.0.0.1"}, -1},
        {5, -1, "Joined, waiting for server to start the game", true, {"Host", "127.0.0.1"}, -1},
        // What a peer names itself is shown bounded and printable.
        {5, 2, "Joined, waiting for server to start the game", true, {"Host", "127.0.0.1", "Bad?name?"}, -1},
        {5, 3, "Joined, waiting for server to start the game", true,
         {"Host", "127.0.0.1", "Bad?name?", std::string(kNetworkClientNameBytes, 'n')}, -1},
        {6, 0, "Connection lost, enter valid server address", true, {}, -1},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.code) + " " + std::to_string(step.value));
        // Here renamed is the id whose record changes before the call, or -1 for none. When code 5
        // comes for id 0 a second time, its record has turned from "Server" to "Host", and the
        // first line changes in place.
        if (step.renamed >= 0)
            api->names[uint8_t(step.renamed)] = "Host";
        api->Call(step.code, step.value);
        EXPECT_EQ(dialog->GetStatusText(), step.status);
        EXPECT_EQ(dialog->GetAddressEdit().IsEnabled(), step.addressEnabled);
        EXPECT_EQ(ListedClients(), step.listed);
    }
}

// The game's start on every peer, in order: ids from 0, the level again, the camera, the side, the game.
// A peer whose level does not load again leaves the session and stays in the editor.
TEST_F(EditorNetworkDialogTest, TheGameStartsOnTheLevelLoadedAgainWithIdsFromZero)
{
    // The side decides the team: 1 for the server, 2 for a client. A start that works asks nothing
    // more of the API and keeps the handlers; one whose reload fails stops right after the reload,
    // closes its own end and leaves no handler behind.
    const struct
    {
        bool server;
        bool reloads;
        tCalls host;
        tCalls api;
        bool shown;
        std::vector<int32_t> codes;
    } cases[] = {
        {true, true, {"clear selection", "reload levels/Sample.level from 0/0", "camera", "team 1", "game levels/Sample.level"}, {},
         false, {0, 2, 5, 8}},
        {false, true, {"clear selection", "reload levels/Sample.level from 0/0", "camera", "team 2", "game levels/Sample.level"}, {},
         false, {0, 1, 2, 5, 6, 8}},
        {true, false, {"clear selection", "reload levels/Sample.level from 0/0"}, {"close server"}, true, {}},
        {false, false, {"clear selection", "reload levels/Sample.level from 0/0"}, {"close client"}, true, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.server ? "server" : "client") + (c.reloads ? "" : ", no reload"));
        Remake();
        // Set after Remake, which puts the flag back to true.
        host.reloads = c.reloads;
        dialog->Start(c.server);
        // The server's dialog closed at "Start Game!".
        if (c.server)
            dialog->ShowWindow(Platform::kShowHide);
        api->calls.clear();
        // The editor's own level took ids before.
        GetIdGenerator().SetCounter(cEntity::GetClassDescriptor(), 57);
        // The two counters get different values above 0, so a reset that missed either class would
        // show in the recorded "from" numbers.
        GetIdGenerator().SetCounter(cQVEntity::GetClassDescriptor(), 91);
        // The server's game starts through this callback as well, not straight from its button, so
        // both sides go through the same steps.
        api->Call(cEditorNetworkDialog::kGameStartedCode, -1);
        EXPECT_EQ(host.calls, c.host);
        EXPECT_EQ(api->calls, c.api);
        // After a failed reload the dialog is on screen even on the server, where it had been
        // hidden; otherwise the reason in its status text would go unseen.
        EXPECT_EQ(dialog->IsWindowVisible(), c.shown);
        EXPECT_EQ(api->Codes(), c.codes);
        if (!c.reloads)
        {
            EXPECT_EQ(dialog->GetStatusText(), kNetworkReloadFailed);
        }
    }
}

// "Start Game!" starts the game and closes; Cancel leaves the session, the join result's handler kept.
TEST_F(EditorNetworkDialogTest, StartGameAndCancelCloseTheDialog)
{
    // A server that starts the game keeps its handlers, because the start itself still has to come
    // back through one of them. A server that cancels keeps none, and a client that cancels keeps
    // only code 1.
    const struct
    {
        bool server;
        int32_t button;
        tCalls calls;
        std::vector<int32_t> codes;
    } cases[] = {
        {true, Platform::kDialogOk, {"start game"}, {0, 2, 5, 8}},
        {true, Platform::kDialogCancel, {"close server"}, {}},
        {false, Platform::kDialogCancel, {"close client"}, {1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.button) + (c.server ? " server" : " client"));
        Remake();
        dialog->Start(c.server);
        api->calls.clear();
        ClickButton(c.button == Platform::kDialogOk ? dialog->GetStartButton() : dialog->GetCancelButton());
        EXPECT_EQ(api->calls, c.calls);
        EXPECT_EQ(api->Codes(), c.codes);
        EXPECT_FALSE(dialog->IsWindowVisible());
    }
}

// The dialog does not exist until a command asks for it; later commands use the same one again and
// only switch its mode.
TEST_F(EditorNetworkDialogTest, CreateServerAndJoinOpenOneDialogInTheirMode)
{
    cQVEditorFunc commands(host);
    // A maker is given rather than an API object, because the dialog that will own the API is made
    // only at the first command.
    commands.SetNetworkApiMaker([]() -> std::unique_ptr<IEditorNetworkApi> { return std::make_unique<cFakeNetworkApi>(); });
    EXPECT_EQ(commands.GetNetworkDialog(), nullptr);
    EXPECT_TRUE(commands.OnCommandMessage(kLevelCommandJoinServer, Platform::kCommandNotify, nullptr));
    cEditorNetworkDialog* dialog = commands.GetNetworkDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsServer());
    EXPECT_EQ(dialog->GetWindowText(), "Join to a game");
    EXPECT_TRUE(commands.OnCommandMessage(kLevelCommandCreateServer, Platform::kCommandNotify, nullptr));
    // The same pointer after going from joining to serving: the title and the mode change, but no
    // second dialog is made.
    EXPECT_EQ(commands.GetNetworkDialog(), dialog);
    EXPECT_TRUE(dialog->IsServer());
    EXPECT_EQ(dialog->GetWindowText(), "Create server");
}
