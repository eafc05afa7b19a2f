// cEditorNetworkDialog: the level editor's window (template 139) that tries the level being edited as a
// network game, as the server ("&Create server") or as a client joining a server by its address ("&Join to a
// server"). Made once, modeless and hidden, by the level commands; it drives the multiplayer API through
// IEditorNetworkApi and, once the server starts the game, every peer loads the level again with its entity
// ids counted from 0, so that all number their entities alike, and leaves the editor for the game.
// A peer whose level does not load again leaves the session and stays in the editor: it would play on the
// old world while the others play the new one. The API calls it back from the main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Runtime/String.h"
#include "Platform/Ui/Controls.h"
#include "Platform/Ui/Dialogs.h"

class cQVClientInfo;
class ILevelEditorHost;

constexpr uint32_t kLevelCommandCreateServer = 32839;
constexpr uint32_t kLevelCommandJoinServer = 32840;

constexpr int32_t kNetworkDialogTemplate = 139;
constexpr int32_t kNetworkClientsId = 2029;
constexpr int32_t kNetworkJoinId = 2030;
constexpr int32_t kNetworkAddressId = 2033;
constexpr int32_t kNetworkStatusId = 2034;

inline constexpr const char* kNetworkSettingsFile = "inf/mplayer.inf";
inline constexpr const char* kNetworkServerName = "Server";
inline constexpr const char* kNetworkServerTitle = "Create server";
inline constexpr const char* kNetworkClientTitle = "Join to a game";
inline constexpr const char* kNetworkEnterAddress = "Enter server address.";
inline constexpr const char* kNetworkWaitingForClients = "Waiting for clients to join.";
inline constexpr const char* kNetworkJoining = "Joining...";
inline constexpr const char* kNetworkJoined = "Joined, waiting for server to start the game";
inline constexpr const char* kNetworkJoinFailed = "Join failed, enter valid server address";
inline constexpr const char* kNetworkConnectionLost = "Connection lost, enter valid server address";
inline constexpr const char* kNetworkReloadFailed = "The level did not load again: the game was left";

// The longest client name the list shows, in bytes: a peer's record may carry any.
constexpr size_t kNetworkClientNameBytes = 63;

// What the dialog asks of the multiplayer API (cMPApi behind MakeEditorNetworkApi; tests hand their own).
class IEditorNetworkApi
{
public:
    using tCallback = std::function<void(void* argument, int32_t value)>;
    virtual ~IEditorNetworkApi() = default;
    virtual void SetSettingsFile(const cString& path) = 0;
    virtual void SetCallback(int32_t code, tCallback callback) = 0;
    virtual void ClearCallback(int32_t code) = 0;
    // The client side, listening for announced games.
    virtual void StartClientSide() = 0;
    // Hosts the session (announced) and joins it itself.
    virtual void HostGame() = 0;
    // The name the announced game goes by.
    virtual void SetServerName(const cString& name) = 0;
    // The machine's own IPv4 address in network byte order, 0 for none.
    virtual uint32_t GetOwnAddress() = 0;
    virtual uint16_t GetServerPort() = 0;
    virtual void Join(const std::string& address, uint32_t timeoutMs, int32_t tries) = 0;
    // Takes a reference of its own.
    virtual void SetLocalClientInfo(cQVClientInfo* info) = 0;
    virtual bool GetClientInfo(uint8_t clientId, cQVClientInfo& out) = 0;
    virtual void StartGame() = 0;
    virtual void CloseServer() = 0;
    virtual void CloseClient() = 0;
};

std::unique_ptr<IEditorNetworkApi> MakeEditorNetworkApi();

// The address a person typed as the API takes it: four decimal numbers of 0..255 apart by dots, blanks
// around it dropped; false for anything else (a name, a port, a fifth number).
bool ParseServerAddress(const std::string& typed, std::string& address);
// A peer's name as the Clients list shows it: at most kNetworkClientNameBytes bytes, every byte outside
// printable ASCII as "?", "?" for an empty name.
std::string NetworkClientListText(const cString& name);

class cEditorNetworkDialog : public Platform::DialogWindow
{
public:
    // The API's codes this dialog answers.
    static constexpr int32_t kListCode = 0;
    static constexpr int32_t kJoinResultCode = 1;
    static constexpr int32_t kGameStartedCode = 2;
    static constexpr int32_t kClientJoinedCode = 5;
    static constexpr int32_t kConnectionLostCode = 6;
    static constexpr int32_t kDroppedCode = 8;
    static constexpr uint32_t kJoinTimeoutMs = 500;
    static constexpr int32_t kJoinTries = 3;
    static constexpr int32_t kServerTeam = 1;
    static constexpr int32_t kClientTeam = 2;

    static const Platform::DialogTemplate& GetTemplate();

    cEditorNetworkDialog(ILevelEditorHost& host, std::unique_ptr<IEditorNetworkApi> api);
    ~cEditorNetworkDialog() override;

    // The hidden window; false when it cannot be made.
    bool Create();
    void Start(bool asServer);
    void OnJoin();
    void OnJoinResult(bool joined);
    void OnClientJoined(int32_t clientId);
    void OnConnectionLost();
    // "Start Game!".
    void OnOK();
    void OnCancel();
    void OnGameStarted();

    bool IsServer() const { return m_Server; }
    std::string GetStatusText() const { return m_Status.GetWindowText(); }
    Platform::EditControl& GetAddressEdit() { return m_Address; }
    Platform::ButtonControl& GetJoinButton() { return m_Join; }
    Platform::ButtonControl& GetStartButton() { return m_Start; }
    Platform::ButtonControl& GetCancelButton() { return m_Cancel; }
    Platform::ListBoxControl& GetClients() { return m_Clients; }
    IEditorNetworkApi& GetApi() { return *m_Api; }
    // The middle of each button and of the address box on the screen ("address X,Y join X,Y ..."), as a
    // person's script aims at them.
    std::string DescribeControlPlaces() const;

    bool OnCommand(uintptr_t wParam, intptr_t lParam) override;
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Told of each status and each step of the game's start (a run's report for a person's script).
    static void SetReport(void (*report)(const char* what, const char* detail));

protected:
    void DoDataExchange(Platform::DataExchange& exchange) override;

private:
    void SetStatus(const char* text);
    void EnableAddress(bool enabled);
    void UnregisterCallbacks();
    void Unregister(int32_t code);
    void LeaveSession();
    // Null registers an empty handler.
    void Register(int32_t code, void (*handler)(cEditorNetworkDialog& self, void* argument, int32_t value));
    void Close();

    ILevelEditorHost& m_Host;
    std::unique_ptr<IEditorNetworkApi> m_Api;
    Platform::EditControl m_Address;
    Platform::ButtonControl m_Join;
    Platform::ListBoxControl m_Clients;
    Platform::ButtonControl m_Start;
    Platform::ButtonControl m_Cancel;
    Platform::StaticControl m_Status;
    std::string m_AddressText;
    bool m_Server = false;
    // The codes registered with the API and not cleared yet.
    std::vector<int32_t> m_Registered;
    // The clients listed, by id.
    std::vector<int32_t> m_ListedIds;
};
