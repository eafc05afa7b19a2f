// The army screen's chat in a network game: the same lines as the setup screen's box, and the line the
// player types goes to everybody or to his own side.
#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Net/MPApi.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"

void cManagementDialog::OnChatEntered()
{
    cMultiplayerManager* manager = cMultiplayerManager::GetInstance();
    if (!manager->HasAnimTimePassed())
        return;
    const char* screen = GetScreenName().GetText();
    const cString text = ::GetWidgetText(screen, "MessageInput");
    if (text.IsEmpty())
        return;
    auto* toAll = dynamic_cast<cVitrelCheckWidget*>(GetScreen() != nullptr ? GetScreen()->FindWidget(cString("MessagesToAll")) : nullptr);
    int32_t side = 2;
    if (toAll == nullptr || !toAll->IsChecked())
    {
        // Not in the session: a new record's side.
        cQVClientInfo own;
        if (cMPApi* api = cMPApi::FindInstance())
            api->GetClientInfo(uint8_t(api->GetLocalClientId()), own);
        side = own.GetSide();
    }
    manager->SendChatLine(text, side);
    ::SetWidgetText(screen, "MessageInput", cString());
}

void cManagementDialog::AddMessage(const cString& line)
{
    AddMessageBoxLine(GetScreenName().GetText(), line);
}

void cManagementDialog::TakeChatRecipients(bool toTeamMates, bool toAll)
{
    for (const auto& [name, on] : {std::pair{"MessagesToTeamMates", toTeamMates}, std::pair{"MessagesToAll", toAll}})
        if (auto* radio = dynamic_cast<cVitrelRadioButton*>(GetScreen() != nullptr ? GetScreen()->FindWidget(cString(name)) : nullptr))
            radio->SetChecked(on);
}
