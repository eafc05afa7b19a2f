/*
 * Shows the game's messages in two ways. cMessagePanel displays one long text, takes the picture
 * tags out of it as anchors, shows the picture nearest to the scroll position and counts a reading
 * time before it posts that the speech has finished. cShortMessagePanel keeps recent lines in a
 * ring and drops them by age while its screen is shown. Both run on timers that call back into the
 * panel, so each destructor removes its timer.
 */
#include "Source/UI/MessagePanels.h"

#include <algorithm>
#include <cstdlib>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelLongText.h"
#include "Libs/Interface/VitrelParts.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Event.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/UI/InterfaceLookup.h"

namespace
{
constexpr int32_t kReadingMode = 3;
constexpr int32_t kAgeMode = 1;
constexpr const char kPictureMarker[] = "#image=";
// The number of characters in kPictureMarker without its closing zero; the two must change
// together, since the picture's name is taken to start this far after the "#".
constexpr int32_t kPictureMarkerLength = 7;
constexpr const char* kWorldMessageProperty = "MessagePanel";

cWString WidenedBytes(const cString& text) { return cWString(text.GetText()); }

// The world keeps the text last shown (a save carries it); without a world there is nowhere to keep it.
void HandToWorld(const cString& text)
{
    cGame* game = cGame::FindInstance();
    cWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    if (world == nullptr)
        return;
    // The property is found by name at run time, so its kind is checked before a string is written
    // to it.
    const cProperty* property = world->GetDescriptor()->FindProperty(kWorldMessageProperty);
    if (property != nullptr && property->GetKind() == kPropertyString)
        property->SetString(world, text);
}

// The picture's name as a texture: without its extension, with the dot kept.
cString PictureTextureName(const cString& picture)
{
    // A name that TextureName returns unchanged gets the dot added here.
    const cString named = cVitrelImageSet::TextureName(picture);
    return named == picture ? picture + "." : named;
}
} // namespace

// cMessagePanel

cMessagePanel::cMessagePanel(const cString& background, const cString& image, const cString& text,
                             const cString& button)
    : cHUDMessagePanel(background, image, text, button, tWithoutTable{})
{
    // Either cast gives null when the layout has no such widget or one of another class. The text
    // then does without heights and scrolling, or the message without its picture.
    m_LongText = dynamic_cast<cVitrelLongText*>(GetText());
    m_Picture = dynamic_cast<cVitrelImage*>(GetImage());
}

cMessagePanel::~cMessagePanel()
{
    GetTimeManager()->RemoveTimer(this, &cMessagePanel::OnReadingTime);
    DropAnchors();
}

void cMessagePanel::DropAnchors()
{
    // The list holds plain pointers that the panel owns, so they are deleted before the count
    // drops to 0.
    for (cMessagePictureAnchor* anchor : m_Anchors)
        delete anchor;
    m_Anchors.SetCount(0);
}

bool cMessagePanel::ShowMessage(const cString& text)
{
    // Kept with its tags, because the messages posted later carry this text and not the one shown.
    m_MessageText = text;
    SetMessageText(text);
    m_Limit = kReadingTime;
    m_Elapsed = 0.0f;
    // Elapsed and limit are one count: a second message restarts it instead of running a second timer beside it.
    StopReading();
    GetTimeManager()->AddTimer(kGameLogicDomain, kReadingRate, kReadingMode, this, &cMessagePanel::OnReadingTime);
    // Set after StopReading, which clears the flag.
    m_Reading = true;
    return true;
}

// Splits the text into shown text and picture anchors. "Hi #image=a.tga#there" has its tag at 3
// and the name from 10 to 14; reading goes on at 16, the widget gets "Hi there", and the anchor
// stands at the height of "Hi ".
void cMessagePanel::SetMessageText(const cString& text)
{
    SetVisible(true);
    DropAnchors();
    m_Chosen = -1;
    cString shown;
    const char* bytes = text.GetText();
    const int32_t length = text.GetLength();
    int32_t at = 0;
    while (at < length)
    {
        // The length test comes first, so the comparison of the six characters after "#" stays
        // inside the text.
        if (bytes[at] == '#' && at + kPictureMarkerLength <= length &&
            std::equal(kPictureMarker + 1, kPictureMarker + kPictureMarkerLength, bytes + at + 1))
        {
            int32_t position = 0;
            if (m_LongText != nullptr)
            {
                // Only the text before the tag is set here, so its height is the place of the
                // picture in the message. The full text replaces it after the loop.
                m_LongText->SetText(WidenedBytes(shown));
                position = m_LongText->GetTextHeight();
            }
            const int32_t nameStart = at + kPictureMarkerLength;
            int32_t nameEnd = nameStart;
            // Without a closing "#" the name runs to the end of the text and the loop ends.
            while (nameEnd < length && bytes[nameEnd] != '#')
                ++nameEnd;
            AddPictureAnchor(position, text.Mid(nameStart, nameEnd - nameStart));
            at = nameEnd < length ? nameEnd + 1 : length;
            continue;
        }
        // Up to the next "#": other tags reach the widget as they are written.
        int32_t next = at + 1;
        while (next < length && bytes[next] != '#')
            ++next;
        shown += text.Mid(at, next - at);
        at = next;
    }
    if (GetText() != nullptr)
        GetText()->SetText(WidenedBytes(shown));
    if (m_LongText != nullptr)
        m_LongText->SetTextScroll(0);
    // The world receives the text as it came in, tags included, so showing it again can rebuild
    // the pictures.
    HandToWorld(text);
}

void cMessagePanel::AddPictureAnchor(int32_t position, const cString& picture)
{
    // Keeps the anchors sorted by position. The search stops at an equal position, so a new anchor
    // goes in front of those already there.
    int32_t index = 0;
    while (index < m_Anchors.GetCount() && m_Anchors[index]->Position < position)
        ++index;
    auto* anchor = new cMessagePictureAnchor{position, picture};
    m_Anchors.Insert(anchor, index);
    PickPicture();
}

int32_t cMessagePanel::TextHeight() const { return m_LongText != nullptr ? m_LongText->GetTextHeight() : 0; }

void cMessagePanel::PickPicture()
{
    // Starting one above the text height rules out an anchor further away than the whole text is
    // high.
    int64_t best = int64_t(TextHeight()) + 1;
    m_Chosen = -1;
    const int64_t line = m_LongText != nullptr
                             ? int64_t(m_LongText->GetLayoutTextHeight() / 2) + m_LongText->GetTextScroll()
                             : 0;
    for (int32_t i = 0; i < m_Anchors.GetCount(); ++i)
    {
        const int64_t d = std::llabs(line - int64_t(m_Anchors[i]->Position));
        // On a tie the earlier index stays. Without a long text widget, SetMessageText places all
        // anchors at 0, so the tag added last, which was inserted in front, is the one chosen.
        if (d < best)
        {
            best = d;
            m_Chosen = i;
        }
    }
    if (m_Picture == nullptr)
        return;
    if (m_Chosen < 0)
    {
        m_Picture->Show(false);
        return;
    }
    m_Picture->SetImageFile(PictureTextureName(m_Anchors[m_Chosen]->Picture));
    // The size is read after SetImageFile, because it must come from the new picture's sprite.
    // Without a texture the rectangle has no size.
    const cTTexture* texture = GetVitrelSpriteTexture(m_Picture->GetCurrentSprite().Get());
    const float w = texture != nullptr ? float(texture->GetWidth()) : 0.0f;
    const float h = texture != nullptr ? float(texture->GetHeight()) : 0.0f;
    // With the centre at 200, 150 and a texture of 128 by 64, the corner is 136, 118.
    const tVec2 corner(GetImageCentre().x - w / 2.0f, GetImageCentre().y - h / 2.0f);
    // Drawn at its own size round the laid-out centre.
    m_Picture->SetRect(corner.x, corner.y, w, h);
    // The call takes an offset, so the current image position is subtracted from the wanted one.
    m_Picture->MoveImagePos(corner - m_Picture->GetImagePos());
    m_Picture->Show(true);
}

void cMessagePanel::SetVisible(bool visible)
{
    // A call that changes nothing returns early and leaves the widgets alone, including a picture
    // that PickPicture has hidden.
    if (visible == GetVisible())
        return;
    cHUDPanel::SetVisible(visible);
    for (cVitrelWidget* widget :
         {GetBackground(), static_cast<cVitrelWidget*>(GetText()), GetImage(), GetButton()})
        if (widget != nullptr)
            widget->Show(visible);
}

// Hides the panel and ends the count without posting a message, unlike the OK button or the end of
// the reading time.
void cMessagePanel::Reset()
{
    SetVisible(false);
    StopReading();
}

void cMessagePanel::OnOkPressed()
{
    // The reading timer is not stopped here, so the speech-finished message can still follow the
    // OK message.
    SetVisible(false);
    PostWithText(kHUDPanelMsgOkPressed);
}

void cMessagePanel::OnReadingTime(float elapsed)
{
    m_Elapsed += elapsed;
    // A limit of 0 means the reading time does not run out.
    if (m_Limit != 0.0f && m_Elapsed > m_Limit)
    {
        // Stopped before posting, so a receiver that answers with a new ShowMessage keeps the
        // timer it has just started.
        StopReading();
        PostWithText(kHUDPanelMsgSpeechFinished);
    }
}

void cMessagePanel::StopReading()
{
    GetTimeManager()->RemoveTimer(this, &cMessagePanel::OnReadingTime);
    m_Reading = false;
}

void cMessagePanel::PostWithText(int32_t number)
{
    // The parameter lives on the stack and ends with this call, so a receiver that needs the text
    // later must copy it.
    cMessageStringParameter text(m_MessageText);
    GetMessageManager()->Dispatch(this, int32_t(cHUDPanel::GetClassDescriptor()->GetClassId()), number, cString(),
                                  &text);
}

// cShortMessagePanel

cShortMessagePanel::cShortMessagePanel(const cString& widget) : m_WidgetName(widget)
{
    m_TextWidget = dynamic_cast<cVitrelText*>(FindInterfaceWidget(kHudScreen, widget));
    // Without the screen nothing starts the ageing timer, and lines then leave only when newer
    // ones push them out or Clear is called.
    if (cVitrelScreen* screen = FindInterfaceScreen(kHudScreen))
    {
        screen->GetEvents().AddListener(
            kVitrelScreenActivating, cEventListener::kAnySubId,
            new cEvent::cCallBackVoid(this, cEvent::Function<&cShortMessagePanel::OnScreenShown>()));
        screen->GetEvents().AddListener(
            kVitrelScreenDeactivating, cEventListener::kAnySubId,
            new cEvent::cCallBackVoid(this, cEvent::Function<&cShortMessagePanel::OnScreenHidden>()));
        // The game shows its screens when it starts: one already shown hears no event 25 from us.
        if (screen->IsActive())
            OnScreenShown();
    }
}

cShortMessagePanel::~cShortMessagePanel()
{
    GetTimeManager()->RemoveTimer(this, &cShortMessagePanel::OnAgeTick);
    // The interface may have gone first (the exit list).
    cVitrel* root = FindInterfaceRoot();
    // A missing root gives a null screen, and there are then no handlers to take away.
    if (cVitrelScreen* screen = root != nullptr ? root->FindScreen(kHudScreen) : nullptr)
    {
        RemoveInterfaceHandlers<&cShortMessagePanel::OnScreenShown>(screen->GetEvents(), kVitrelScreenActivating, this);
        RemoveInterfaceHandlers<&cShortMessagePanel::OnScreenHidden>(screen->GetEvents(), kVitrelScreenDeactivating,
                                                                     this);
    }
}

void cShortMessagePanel::AddMessageLine(const cWString& line)
{
    // A full ring gives up its oldest line by moving the head on. If kLines were 4 and the head 3,
    // the head would become 4 and wrap to 0, the count would drop to 3, and the new line would go
    // to slot 3, where the oldest was.
    if (m_Count == kLines)
    {
        ++m_Head;
        m_Count = kLines - 1;
    }
    if (m_Head == kLines)
        m_Head = 0;
    int32_t index = m_Head + m_Count;
    if (index >= kLines)
        index -= kLines;
    m_Lines[index] = {line, 0};
    ++m_Count;
    RebuildText();
}

void cShortMessagePanel::Clear()
{
    // The head can stay where it is, since an empty ring may start at any slot.
    m_Count = 0;
    RebuildText();
}

void cShortMessagePanel::OnScreenShown()
{

    // Shown twice without a hide in between: still one ageing timer.
    GetTimeManager()->RemoveTimer(this, &cShortMessagePanel::OnAgeTick);
    GetTimeManager()->AddTimer(kGameLogicConstDomain, kAgeRate, kAgeMode, this, &cShortMessagePanel::OnAgeTick);
}

// With the timer gone, the lines keep their ages while the screen is hidden.
void cShortMessagePanel::OnScreenHidden() { GetTimeManager()->RemoveTimer(this, &cShortMessagePanel::OnAgeTick); }

void cShortMessagePanel::OnAgeTick(float)
{

    bool removed = false;
    // The count is copied because m_Count falls inside the loop. The walk also has its own index,
    // so moving the head does not make it skip a line.
    const int32_t held = m_Count;
    for (int32_t i = 0, at = m_Head; i < held; ++i, at = at + 1 == kLines ? 0 : at + 1)
    {
        // A line leaves on the tick that brings its age to kLifetime.
        if (++m_Lines[at].Age < kLifetime)
            continue;
        // Ages fall from the oldest line on: the line reaching the end is the oldest held.
        m_Head = m_Head + 1 == kLines ? 0 : m_Head + 1;
        --m_Count;
        removed = true;
    }
    // Ageing alone does not change the text, so the widget is set again only after a line has
    // gone.
    if (removed)
        RebuildText();
}

void cShortMessagePanel::RebuildText()
{
    // Built from nothing each time, with a line break after each line including the last; an empty
    // ring clears the widget.
    m_Shown = cWString();
    for (int32_t i = 0; i < m_Count; ++i)
    {
        m_Shown += GetLine(i).Text;
        m_Shown += u'\n';
    }
    if (m_TextWidget != nullptr)
        m_TextWidget->SetText(m_Shown);
}
