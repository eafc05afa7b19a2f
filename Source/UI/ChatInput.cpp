/*
 * Runs the multiplayer chat line of the HUD and places the sound-message text. Opening a line asks
 * the chat service for leave, shows the prefix picture and the edit field, and records the
 * audience in m_ChatMode; confirming the field sends the text by that mode and closes the line.
 * AttachChatInput must have run for a confirmed line to be sent. The service can be replaced, with
 * the multiplayer manager behind the default one.
 */
#include "Source/UI/ChatInput.h"

#include <cmath>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelEditField.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelLayout.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/InterfaceLookup.h"

namespace
{
constexpr const char* kChatPrefixWidget = "ChatPrefix";
constexpr const char* kChatInputWidget = "ChatInput";
constexpr int32_t kEditConfirmed = 33;

cChatLineService* g_ChatService = nullptr;

cChatLineService& DefaultChatService()
{
    // Built on first use, so no start-up order matters.
    static cChatLineService service;
    return service;
}

cVitrelEditField* ChatInputField()
{
    // Gives null both when the widget is missing and when it is not an edit field, so callers test
    // once.
    return dynamic_cast<cVitrelEditField*>(FindInterfaceWidget(cString(kHudScreen), cString(kChatInputWidget)));
}
} // namespace

bool cChatLineService::MayOpenChat()
{
    const cMultiplayerManager* manager = cMultiplayerManager::GetInstance();
    // Without a multiplayer manager no chat line opens.
    return manager != nullptr && manager->HasAnimTimePassed();
}

void cChatLineService::SendChatLine(const cString& line, int32_t audience)
{
    if (cMultiplayerManager* manager = cMultiplayerManager::GetInstance())
        manager->SendChatLine(line, audience);
}

cChatLineService& GetChatLineService() { return g_ChatService != nullptr ? *g_ChatService : DefaultChatService(); }

void SetChatLineService(cChatLineService* service) { g_ChatService = service; }

// A gap of 0 gives 10 and a gap of 100 gives 130; the extra 20 applies only when there is
// something below to clear.
int32_t SoundMessageLift(int32_t gap) { return gap + (gap != 0 ? 20 : 0) + 10; }

void cIngameUI::OpenChat() { OpenChatLine(cString("All"), kChatToAll); }

void cIngameUI::OpenTeamChat() { OpenChatLine(cString("Team"), kChatToSide); }

void cIngameUI::OpenChatLine(const cString& prefix, int32_t mode)
{
    if (!GetChatLineService().MayOpenChat())
        return;
    if (auto* picture = dynamic_cast<cVitrelImage*>(FindInterfaceWidget(cString(kHudScreen), cString(kChatPrefixWidget))))
    {
        picture->SetImageName(prefix);
        picture->Show(true);
    }
    if (cVitrelEditField* input = ChatInputField())
    {
        // Empties the field so that text left from an earlier line is not sent again.
        input->SetWidgetText(cString());
        input->Show(true);
        // Hands the field a focus event directly, so the player can type without clicking it
        // first.
        cVitrelInputEvent start;
        start.Kind = kVitrelFocusGained;
        start.Button = 0;
        input->OnMouseEvent(start);
    }
    m_ChatMode = mode;
}

void cIngameUI::OnChatInput()
{
    const cVitrelEditField* input = ChatInputField();
    const cString line = input != nullptr ? input->GetText() : cString();
    // An empty line sends nothing but still closes the chat.
    if (!line.IsEmpty())
    {
        if (m_ChatMode == kChatToAll)
            GetChatLineService().SendChatLine(line, kChatAudienceAll);
        else if (m_ChatMode == kChatToSide)
        {
            // The side is read when the line is sent, not when the chat was opened; without a game
            // mode it goes out as kSideUndefined.
            const cGameMode* mode = GetCurrentGameMode();
            GetChatLineService().SendChatLine(line, mode != nullptr ? mode->GetSide() : int32_t(kSideUndefined));
        }
    }
    // Has to come last, as CloseChat resets the m_ChatMode that chose the audience.
    CloseChat();
}

void cIngameUI::CloseChat()
{
    for (const char* name : {kChatPrefixWidget, kChatInputWidget})
        if (cVitrelWidget* widget = FindInterfaceWidget(cString(kHudScreen), cString(name)))
            widget->Show(false);
    m_ChatMode = kChatClosed;
}

void cIngameUI::CloseChatWithoutFocus()
{
    const cVitrelEditField* input = ChatInputField();
    const cVitrel* root = FindInterfaceRoot();
    // A hidden field is left alone. With no interface root nothing can hold the focus, so a
    // visible field is closed.
    if (input != nullptr && input->IsVisible() && (root == nullptr || root->GetFocus() != input))
        CloseChat();
}

void cIngameUI::AttachChatInput()
{
    if (cVitrelEditField* input = ChatInputField())
    {
        // Removing the old handler first keeps repeated attaching from sending a line twice.
        RemoveInterfaceHandlers<&cIngameUI::OnChatInput>(input->GetEvents(), kEditConfirmed, this);
        input->GetEvents().AddListener(kEditConfirmed, cEventListener::kAnySubId,
                                       new cEvent::cCallBackVoid(this, cEvent::Function<&cIngameUI::OnChatInput>()));
    }
}

void cIngameUI::DetachChatInput()
{
    cVitrel* root = FindInterfaceRoot();
    if (cVitrelWidget* input = root != nullptr ? root->FindWidget(kHudScreen, kChatInputWidget) : nullptr)
        RemoveInterfaceHandlers<&cIngameUI::OnChatInput>(input->GetEvents(), kEditConfirmed, this);
}

void cIngameUI::PlaceSoundMessage(int32_t offset)
{
    const float layoutHeight = kVitrelInterfaceHeight;
    if (offset < 0)
    {
        cVitrelWidget* map = FindInterfaceWidget(cString("MiniMap"), cString("MapBackground"));
        if (map == nullptr)
            return;
        const float above = layoutHeight - map->GetTop();
        // The range test comes before the cast because converting a float that int32_t cannot hold
        // is undefined; NaN fails it too and gives 0.
        offset = above > 0.0f && above < 1.0e9f ? int32_t(above) : 0;
    }
    cVitrelWidget* text = FindInterfaceWidget(cString("SoundMessage"), cString("Text"));
    if (text == nullptr)
        return;
    // In a layout 768 high, an offset of 168 lifts the text by 198, so a text 20 high gets its top
    // at 550.
    const float top = layoutHeight - text->GetHeight() - float(SoundMessageLift(offset));
    text->SetRect(text->GetLeft(), top, text->GetWidth(), text->GetHeight());
}
