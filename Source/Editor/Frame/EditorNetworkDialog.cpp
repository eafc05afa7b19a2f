/*
 * Runs a network session from the level editor through one hidden, reusable window. Start picks
 * the role, registers callbacks with the network API and either hosts at once or waits for an
 * address, which OnJoin checks and passes on. From then on the API drives the dialog: its
 * callbacks fill the client list, set the status and finally reach OnGameStarted, which reloads
 * the level and enters the game. m_Server decides how a session is left and which team is played,
 * and m_Registered records the callbacks that must be cleared before the dialog dies. Closing the
 * window merely hides it, so callbacks can still arrive afterwards.
 */
#include "Source/Editor/Frame/EditorNetworkDialog.h"

#include <algorithm>
#include <cstdio>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Net/MPApi.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Resources.h"
#include "Platform/Ui/WindowTypes.h"
#include "Source/Editor/Frame/QVEditorFunc.h"
#include "Source/Game/Multiplayer/ClientInfo.h"

namespace
{
// Shared by all dialogs, as SetReport is static. Null, the initial value, means that reports are
// dropped.
void (*g_NetworkReport)(const char*, const char*) = nullptr;

void ReportNetwork(const char* what, const char* detail)
{
    if (g_NetworkReport != nullptr)
        g_NetworkReport(what, detail);
}

// Forwards to the single cMPApi instance. Most calls go through Api(), which makes the instance if
// there is none yet, so the first of them must come after SetSettingsFile.
class cMPApiEditorNetwork : public IEditorNetworkApi
{
public:
    void SetSettingsFile(const cString& path) override { cMPApi::SetSettingsFile(path); }
    void SetCallback(int32_t code, tCallback callback) override { Api().SetCallback(code, std::move(callback)); }
    void ClearCallback(int32_t code) override
    {
        // Looks the instance up instead of calling Api(), so that clearing a callback does not
        // create the API just for that.
        if (cMPApi* api = cMPApi::FindInstance())
            api->ClearCallback(code);
    }
    void StartClientSide() override { Api().StartSearch(true); }
    void HostGame() override { Api().HostGame(true, 4); }
    void SetServerName(const cString& name) override { Api().SetGameDescription(name.GetText()); }
    // Prefers the first local address, then the first point-to-point one, and falls back to the
    // address in the settings when both lists are empty.
    uint32_t GetOwnAddress() override
    {
        cMPApi::cAddressLists lists;
        cMPApi::GetLocalAddresses(lists);
        if (!lists.Local.empty())
            return lists.Local.front();
        if (!lists.PointToPoint.empty())
            return lists.PointToPoint.front();
        return Api().GetSettings().LocalAddress;
    }
    uint16_t GetServerPort() override { return Api().GetServerPort(); }
    void Join(const std::string& address, uint32_t timeoutMs, int32_t tries) override
    {
        Api().JoinGame(address, timeoutMs, tries);
    }
    void SetLocalClientInfo(cQVClientInfo* info) override { Api().SetLocalClientInfo(info); }
    bool GetClientInfo(uint8_t clientId, cQVClientInfo& out) override { return Api().GetClientInfo(clientId, out); }
    void StartGame() override { Api().StartGame(); }
    void CloseServer() override { Api().Disconnect(); }
    void CloseClient() override
    {
        // Ends the search that StartClientSide began as well as the connection, since a client may
        // be cancelled before it has joined.
        Api().StopSearch();
        Api().Disconnect();
    }

private:
    // Made on first use, after the settings file was named.
    static cMPApi& Api() { return *cMPApi::GetInstance(); }
};

// Reads one number at the given position and moves the position past it. Leading zeros are
// accepted, so "007" gives 7.
bool ParseAddressPart(const std::string& text, size_t& at, uint32_t& value)
{
    const size_t from = at;
    value = 0;
    // Stopping after three digits keeps the value at 999 or less, so it cannot overflow.
    while (at < text.size() && at - from < 3 && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + uint32_t(text[at++] - '0');
    // Refuses an empty part, a value such as 256, and a fourth digit: "1234" stops at 123 with a
    // digit still following.
    return at > from && value <= 255 && (at == text.size() || text[at] < '0' || text[at] > '9');
}
} // namespace

std::unique_ptr<IEditorNetworkApi> MakeEditorNetworkApi()
{
    return std::make_unique<cMPApiEditorNetwork>();
}

bool ParseServerAddress(const std::string& typed, std::string& address)
{
    const size_t first = typed.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    // The blanks-only case has returned already, so the search for the last character that is not
    // blank is sure to find one.
    const std::string text = typed.substr(first, typed.find_last_not_of(" \t") + 1 - first);
    size_t at = 0;
    uint32_t parts[4] = {};
    for (int32_t i = 0; i < 4; ++i)
    {
        // The end is tested before the character is read, and the read also steps over the dot.
        // "1.2.3" fails here when the fourth part is due.
        if (i > 0 && (at >= text.size() || text[at++] != '.'))
            return false;
        if (!ParseAddressPart(text, at, parts[i]))
            return false;
    }
    if (at != text.size())
        return false;
    char made[16];
    std::snprintf(made, sizeof made, "%u.%u.%u.%u", parts[0], parts[1], parts[2], parts[3]);
    address = made;
    return true;
}

std::string NetworkClientListText(const cString& name)
{
    std::string text(name.GetText(), std::min(size_t(name.GetLength()), kNetworkClientNameBytes));
    // Works whether char is signed or not: a byte of 0x80 or more is either negative, and so below
    // 0x20, or above 0x7E. A character of several UTF-8 bytes becomes several question marks.
    for (char& c : text)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    return text.empty() ? std::string("?") : text;
}

void cEditorNetworkDialog::SetReport(void (*report)(const char* what, const char* detail))
{
    g_NetworkReport = report;
}

const Platform::DialogTemplate& cEditorNetworkDialog::GetTemplate()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const Platform::DialogTemplate layout = [] {
        Platform::DialogTemplate made;
        made.style = Platform::kStylePopup | Platform::kStyleCaption | Platform::kStyleSystemMenu;
        made.rect = {0, 0, 186, 178};
        made.caption = kNetworkServerTitle;
        made.fontName = "MS Sans Serif";
        made.fontPoints = 8;
        Platform::AddDialogControl(made, "Button", -1, "IP Address", 7, 7, 172, 30);
        Platform::AddDialogControl(made, "Edit", kNetworkAddressId, "", 14, 18, 100, 14);
        Platform::AddDialogControl(made, "Button", kNetworkJoinId, "Join", 122, 18, 50, 14);
        Platform::AddDialogControl(made, "Button", -1, "Clients", 7, 41, 172, 72);
        Platform::AddDialogControl(made, "ListBox", kNetworkClientsId, "", 14, 52, 158, 56);
        Platform::AddDialogControl(made, "Button", -1, "Status", 7, 117, 172, 30);
        Platform::AddDialogControl(made, "Static", kNetworkStatusId, "Waiting for players to join.", 14, 129, 158, 12);
        Platform::AddDialogControl(made, "Button", Platform::kDialogOk, "Start Game!", 7, 155, 80, 16);
        Platform::AddDialogControl(made, "Button", Platform::kDialogCancel, "Cancel", 99, 155, 80, 16);
        return made;
    }();
    return layout;
}

// Takes over the API object but keeps just a reference to the host, which must therefore outlive
// the dialog. No window is made until Create.
cEditorNetworkDialog::cEditorNetworkDialog(ILevelEditorHost& host, std::unique_ptr<IEditorNetworkApi> api)
    : m_Host(host), m_Api(std::move(api))
{
}

cEditorNetworkDialog::~cEditorNetworkDialog()
{
    // The API outlives the dialog: nothing may call back into it.
    UnregisterCallbacks();
}

// May be called repeatedly: once the window exists it returns true and changes nothing, which lets
// Start call it each time.
bool cEditorNetworkDialog::Create()
{
    if (GetHandle() != Platform::kNoWindow)
        return true;
    Platform::ResourceSet& resources = Platform::GetResources();
    // The built-in layout is a fallback; a template already held under this id is used as it is.
    if (resources.FindDialog(uint32_t(kNetworkDialogTemplate)) == nullptr)
        resources.AddDialog(kNetworkDialogTemplate, GetTemplate());
    const Platform::DialogTemplate* layout = resources.FindDialog(uint32_t(kNetworkDialogTemplate));
    if (layout == nullptr || !CreateDialog(*layout, Platform::kNoWindow, kNetworkDialogTemplate))
        return false;
    // The control members are tied to their windows through DoDataExchange, which has to happen
    // before Start uses them.
    UpdateData(false);
    ShowWindow(Platform::kShowHide);
    // In the middle of the screen, clear of the menu bar.
    Platform::Desktop& desktop = Platform::GetDesktop();
    Platform::UiRect outer;
    // Half of the free space goes to each side: a window 300 wide on a screen of 1024 starts at
    // 362. The two zeros for the size are ignored because of kPlaceNoSize.
    if (desktop.GetWindowRect(GetHandle(), outer))
        desktop.SetWindowPosition(GetHandle(), Platform::kNoWindow,
                                  (desktop.GetSystemMetric(Platform::kMetricScreenWidth) - outer.Width()) / 2,
                                  (desktop.GetSystemMetric(Platform::kMetricScreenHeight) - outer.Height()) / 2, 0, 0,
                                  Platform::kPlaceNoSize | Platform::kPlaceNoZOrder | Platform::kPlaceNoActivate);
    return true;
}

// Builds a line such as "address 64,25 join 147,25". A control whose rectangle cannot be read is
// left out, and without an owner window the points stay in screen coordinates.
std::string cEditorNetworkDialog::DescribeControlPlaces() const
{
    // In the main window's client area, where a person's pointer moves.
    Platform::Desktop& desktop = Platform::GetDesktop();
    const Platform::WindowId owner = m_Host.GetOwnerWindow();
    std::string text;
    const std::pair<const char*, const Platform::WindowObject*> controls[] = {
        {"address", &m_Address}, {"join", &m_Join}, {"start", &m_Start}, {"cancel", &m_Cancel}};
    for (const auto& [name, control] : controls)
    {
        Platform::UiRect rect;
        if (!control->GetWindowRect(rect))
            continue;
        Platform::UiPoint middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        if (owner != Platform::kNoWindow)
            middle = desktop.ScreenToClient(owner, middle);
        text += (text.empty() ? "" : " ") + std::string(name) + " " + std::to_string(middle.x) + "," +
                std::to_string(middle.y);
    }
    return text;
}

void cEditorNetworkDialog::DoDataExchange(Platform::DataExchange& exchange)
{
    exchange.Control(kNetworkAddressId, m_Address);
    exchange.Control(kNetworkJoinId, m_Join);
    exchange.Control(kNetworkClientsId, m_Clients);
    exchange.Control(Platform::kDialogOk, m_Start);
    exchange.Control(Platform::kDialogCancel, m_Cancel);
    exchange.Control(kNetworkStatusId, m_Status);
    exchange.Text(kNetworkAddressId, m_AddressText);
}

void cEditorNetworkDialog::SetStatus(const char* text)
{
    m_Status.SetWindowText(text);
    ReportNetwork("status", text);
}

namespace
{
// Clears the disabled bit before setting it again if needed, so the other style bits survive and
// repeated calls do no harm.
void EnableControl(Platform::PlainControl& control, bool enabled)
{
    const uint32_t style = control.GetStyle() & ~Platform::kStyleDisabled;
    control.SetStyle(enabled ? style : style | Platform::kStyleDisabled);
}
} // namespace

// The address box and the join button change together. The focus moves as well, so that the
// keyboard does not stay with a control that has just been disabled.
void cEditorNetworkDialog::EnableAddress(bool enabled)
{
    EnableControl(m_Address, enabled);
    EnableControl(m_Join, enabled);
    if (enabled)
        m_Address.SetFocus();
    else
        m_Clients.SetFocus();
}

void cEditorNetworkDialog::Register(int32_t code, void (*handler)(cEditorNetworkDialog&, void*, int32_t))
{
    // The callback holds a bare pointer to this dialog, so it must be cleared before the dialog is
    // destroyed. The handler is a plain function pointer, which is why the lambdas passed in
    // capture nothing and get the dialog as an argument.
    m_Api->SetCallback(code, [this, handler](void* argument, int32_t value) {
        if (handler != nullptr)
            handler(*this, argument, value);
    });
    // Start can run again on the same dialog, so a code is noted once, however often it is
    // registered.
    if (std::find(m_Registered.begin(), m_Registered.end(), code) == m_Registered.end())
        m_Registered.push_back(code);
}

void cEditorNetworkDialog::UnregisterCallbacks()
{
    for (const int32_t code : m_Registered)
        m_Api->ClearCallback(code);
    m_Registered.clear();
}

void cEditorNetworkDialog::Start(bool asServer)
{
    if (!Create())
        return;
    // Set before any callback is registered, because OnGameStarted and LeaveSession choose their
    // path by it.
    m_Server = asServer;
    m_Clients.ResetContent();
    // Emptied together with the list box: entry n holds the client id of line n.
    m_ListedIds.clear();
    ShowWindow(Platform::kShowShow);
    ReportNetwork("shown", DescribeControlPlaces().c_str());
    // Has to come before the first Register, which is the first call here that may create the API
    // and so needs the settings file named.
    m_Api->SetSettingsFile(cString(kNetworkSettingsFile));
    // Registered before hosting or joining begins, so that an event from early in the session
    // finds its handler.
    Register(kGameStartedCode, [](cEditorNetworkDialog& self, void*, int32_t) { self.OnGameStarted(); });
    Register(kDroppedCode, nullptr);
    Register(kClientJoinedCode, [](cEditorNetworkDialog& self, void*, int32_t id) { self.OnClientJoined(id); });
    Register(kListCode, nullptr);
    if (!asServer)
    {
        SetWindowText(kNetworkClientTitle);
        EnableAddress(true);
        SetStatus(kNetworkEnterAddress);
        m_Api->StartClientSide();
        // Starting the game is left to the server, so a client has this button disabled.
        EnableControl(m_Start, false);
        Register(kConnectionLostCode, [](cEditorNetworkDialog& self, void*, int32_t) { self.OnConnectionLost(); });
        Register(kJoinResultCode, [](cEditorNetworkDialog& self, void*, int32_t joined) { self.OnJoinResult(joined != 0); });
        return;
    }
    SetWindowText(kNetworkServerTitle);
    EnableAddress(false);
    SetStatus(kNetworkWaitingForClients);
    EnableControl(m_Start, true);
    const uint32_t address = m_Api->GetOwnAddress();
    const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned(bytes[0]), unsigned(bytes[1]), unsigned(bytes[2]),
                  unsigned(bytes[3]));
    m_AddressText = text;
    m_Address.SetText(text);
    auto* info = new cQVClientInfo;
    info->SetName(cString(kNetworkServerName));
    // Named before HostGame, so that the session is announced under this name from the start.
    m_Api->SetServerName(info->GetName());
    info->SetServer(true);
    info->SetFirstSending(true);
    m_Api->HostGame();
    m_Api->SetLocalClientInfo(info);
    // The API took its own reference in SetLocalClientInfo; this gives up the one from new. The
    // record must not be used after this line.
    info->Release();
    char port[8];
    // Asked for after HostGame, so it is the port of the running session. Five digits at most and
    // the closing zero fit the buffer.
    std::snprintf(port, sizeof port, "%u", unsigned(m_Api->GetServerPort()));
    ReportNetwork("hosting on port", port);
}

// Checks the typed address and starts joining with 3 tries of 500 ms each. The outcome arrives
// later in OnJoinResult; until then the address stays locked against a second attempt.
void cEditorNetworkDialog::OnJoin()
{
    m_AddressText = m_Address.GetWindowText();
    std::string address;
    // A text that is no address would only run out the tries: it is told at once.
    if (!ParseServerAddress(m_AddressText, address))
    {
        EnableAddress(true);
        SetStatus(kNetworkJoinFailed);
        return;
    }
    m_Api->Join(address, kJoinTimeoutMs, kJoinTries);
    EnableAddress(false);
    SetStatus(kNetworkJoining);
    auto* info = new cQVClientInfo;
    info->SetName(cString(address.c_str()));
    info->SetServer(false);
    info->SetFirstSending(true);
    m_Api->SetLocalClientInfo(info);
    info->Release();
}

// Success leaves the address locked while the client waits for the server. Failure unlocks it, so
// another address can be tried without reopening the window.
void cEditorNetworkDialog::OnJoinResult(bool joined)
{
    if (joined)
    {
        SetStatus(kNetworkJoined);
        return;
    }
    EnableAddress(true);
    SetStatus(kNetworkJoinFailed);
}

void cEditorNetworkDialog::OnClientJoined(int32_t clientId)
{
    // The range is checked before the id is narrowed to a byte, where 256 would turn into client
    // 0.
    if (clientId < 0 || clientId > 255 || m_Clients.GetHandle() == Platform::kNoWindow)
        return;
    auto* info = new cQVClientInfo;
    if (m_Api->GetClientInfo(uint8_t(clientId), *info))
    {
        // A record sent again (a changed one) keeps its line.
        const std::string text = NetworkClientListText(info->GetName());
        const auto listed = std::find(m_ListedIds.begin(), m_ListedIds.end(), clientId);
        if (listed != m_ListedIds.end())
        {
            const int32_t line = int32_t(listed - m_ListedIds.begin());
            m_Clients.DeleteString(line);
            m_Clients.InsertString(line, text);
        }
        else
        {
            m_Clients.AddString(text);
            m_ListedIds.push_back(clientId);
        }
        ReportNetwork("client joined", text.c_str());
    }
    // Reached whether or not the API knew the client, so the temporary record is freed in both
    // cases.
    info->Release();
}

void cEditorNetworkDialog::OnConnectionLost()
{
    // Lines and ids are cleared together to keep them matched; otherwise a client of the next
    // session could be taken for one already listed.
    m_Clients.ResetContent();
    m_ListedIds.clear();
    EnableAddress(true);
    SetStatus(kNetworkConnectionLost);
}

// Only asks the API to start. The level is reloaded in OnGameStarted, when the API reports the
// start, and that callback still works because Close leaves the callbacks registered.
void cEditorNetworkDialog::OnOK()
{
    m_Api->StartGame();
    Close();
}

// Hides the window without destroying it or ending the session; a caller that wants to leave the
// session calls LeaveSession first.
void cEditorNetworkDialog::Close()
{
    ShowWindow(Platform::kShowHide);
}

void cEditorNetworkDialog::Unregister(int32_t code)
{
    m_Api->ClearCallback(code);
    // Also forgets the code, so that UnregisterCallbacks does not clear it a second time.
    m_Registered.erase(std::remove(m_Registered.begin(), m_Registered.end(), code), m_Registered.end());
}

void cEditorNetworkDialog::LeaveSession()
{
    if (m_Server)
        m_Api->CloseServer();
    else
        m_Api->CloseClient();
}

void cEditorNetworkDialog::OnCancel()
{
    for (const int32_t code : {kGameStartedCode, kDroppedCode, kClientJoinedCode, kListCode})
        Unregister(code);
    if (!m_Server)
        Unregister(kConnectionLostCode);
    LeaveSession();
    Close();
}

void cEditorNetworkDialog::OnGameStarted()
{
    // Every peer numbers the entities of the level it loads from 0, so that the same entity has the same id
    // on every machine.
    GetIdGenerator().ResetCounters(cEntity::GetClassDescriptor());
    // Held in a local string, since the path is still needed after the reload, for EnterGame and
    // the reports.
    const cString level = m_Host.GetLevelPath();
    // The selection refers to entities of the level about to be replaced, so it is dropped before
    // the reload.
    m_Host.ClearSelection();
    if (!m_Host.ReloadLevelForNetworkGame(level))
    {
        // Cleared before the session is left, so that leaving it cannot trigger OnConnectionLost
        // and overwrite the status set below.
        UnregisterCallbacks();
        LeaveSession();
        // The server's closed at "Start Game!": the person sees why the editor stayed.
        ShowWindow(Platform::kShowShow);
        // A client may enter an address again; a server has none to enter, so its box stays
        // disabled.
        EnableAddress(!m_Server);
        SetStatus(kNetworkReloadFailed);
        ReportNetwork("game left", level.GetText());
        return;
    }
    m_Host.CopyGameCameraToView();
    // The server plays on team 1, and every client on team 2.
    m_Host.SetPlayerTeam(m_Server ? kServerTeam : kClientTeam);
    m_Host.EnterGame(level);
    Close();
    ReportNetwork(m_Server ? "game started as server" : "game started as client", level.GetText());
}

bool cEditorNetworkDialog::OnCommand(uintptr_t wParam, intptr_t lParam)
{
    const int32_t id = int32_t(Platform::LowWord(wParam));
    // The cast to 16 bits with a sign keeps negative codes negative: 0xFFFF becomes -1 rather than
    // 65535. Notifications other than a click go to the base class, even if they come from one of
    // the ids below.
    const int32_t code = int16_t(Platform::HighWord(wParam));
    if (code == Platform::kButtonClicked)
    {
        switch (id)
        {
        case kNetworkJoinId:
            OnJoin();
            return true;
        case Platform::kDialogOk:
            OnOK();
            return true;
        case Platform::kDialogCancel:
            OnCancel();
            return true;
        default:
            break;
        }
    }
    return Platform::DialogWindow::OnCommand(wParam, lParam);
}

intptr_t cEditorNetworkDialog::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The caption's close is Cancel.
    if (message == Platform::kMessageClose)
    {
        // Returning without calling the base class keeps the window alive, so a later Start can
        // show it again.
        OnCancel();
        return 0;
    }
    return Platform::DialogWindow::WindowProc(message, wParam, lParam);
}
