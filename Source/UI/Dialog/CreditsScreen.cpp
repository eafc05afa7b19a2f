/*
 * Builds a flat list of sized items from a parsed file and plays it against the clock. LoadCredits
 * fills the list through AddPublisher and adds up the heights; Begin stamps the start time, and
 * Advance works out scroll and fade, draws the items in view and at last switches to the main
 * menu. State 0 rolls and state 1 fades out; the end of the list and the back keys both just set
 * 1. The first visible index and the height above it carry over between frames and are valid only
 * for the current list.
 */
#include "Source/UI/Dialog/CreditsScreen.h"

#include <algorithm>
#include <cmath>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelParts.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/TTexture.h"
#include "Source/Game/Game/GameSeams.h"

namespace
{
constexpr float kCreditsWidth = 1024.0f;
constexpr float kCreditsHeight = 768.0f;
constexpr float kCreditsLead = 5.0f;
constexpr float kCreditsTail = 10.0f;
constexpr int32_t kCreditsMusicState = 3;
constexpr const char* kCreditsLinkFont = "menu_10_white";
constexpr const char* kCreditsNameFont = "menu_18_white";

// Takes a null section, so callers can pass on a failed look-up unchecked.
cInfEntry* CreditsEntry(cInfSection* section, const char* key)
{
    return section != nullptr ? section->FindEntry(cString(key)) : nullptr;
}

// A missing section, key or value at that index gives an empty text.
cString CreditsText(cInfSection* section, const char* key, int32_t value = 0)
{
    cInfEntry* entry = CreditsEntry(section, key);
    return entry != nullptr && entry->GetValueCount() > value ? entry->GetValue(value).Text : cString();
}

float CreditsNumber(cInfSection* section, const char* key, float fallback)
{
    cInfEntry* entry = CreditsEntry(section, key);
    return entry != nullptr && entry->GetValueCount() > 0 ? entry->GetNumber(0) : fallback;
}

// Clamped before scaling, so the cast stays within a byte; the fraction is cut off, 0.5 giving
// 127.
uint8_t CreditsAlpha(float alpha) { return uint8_t(int32_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f)); }
// A switch is on when its number is at least 1 away from 0, as its whole part would be; a number past an
// integer's range, or not a number, is compared, never cast.
bool CreditsSwitch(float value)
{
    return std::fabs(value) >= 1.0f;
}
} // namespace

cCreditPicture::cCreditPicture(const cString& file)
    : m_File(file), m_Sprite(MakeVitrelSprite(file, cVitrelImage::kPictureMaterialName, false))
{
}

tVec2 cCreditPicture::GetSize()
{
    // A picture without a texture measures zero and takes no room in the list.
    const cTTexture* texture = GetVitrelSpriteTexture(m_Sprite.Get());
    return texture != nullptr ? tVec2{float(texture->GetWidth()), float(texture->GetHeight())} : tVec2{0.0f, 0.0f};
}

void cCreditPicture::Draw(tVec2 position, float alpha, float, bool)
{
    if (m_Sprite == nullptr)
        return;
    m_Sprite->m_Position = position;
    // Alpha goes in the top byte over white, which leaves the picture's colours alone: 0.5 gives
    // 0x7FFFFFFF.
    m_Sprite->m_Color = uint32_t(CreditsAlpha(alpha)) << 24 | 0x00FFFFFFu;
    m_Sprite->Draw();
}

cCreditText::cCreditText(cVitrelScreen* screen, const cString& text, const cString& font, uint32_t rgb)
    : m_Screen(screen), m_Text(text), m_Font(font), m_Rgb(rgb)
{
}

cTextRenderer* cCreditText::Renderer() const { return m_Screen != nullptr ? m_Screen->GetTextRenderer() : nullptr; }

namespace
{
int64_t g_CreditTextMeasurements = 0;
} // namespace

int64_t cCreditText::GetMeasurements() { return g_CreditTextMeasurements; }

// Measuring and drawing both go through here, so the kept size matches what is drawn, whatever
// font or wrap the renderer was last given.
void cCreditText::SetLayout(cTextRenderer& renderer) const
{
    renderer.SelectFont(m_Font);
    renderer.SetWrapWidth(kCreditsWidth);
    renderer.SetAlignment(cTextRenderer::kAlignCentre);
}

tVec2 cCreditText::GetSize()
{
    if (m_Measured)
        return m_Size;
    cTextRenderer* renderer = Renderer();
    // Not marked as measured, so a later call with a renderer still measures the text.
    if (renderer == nullptr)
        return tVec2{kCreditsWidth, 0.0f};
    SetLayout(*renderer);
    const tTextSize size = renderer->MeasureTextSize(cWString(m_Text.GetText()));
    ++g_CreditTextMeasurements;
    // Wrapped at the screen's width, a text measures at least that wide: placed at 0 it comes out centred.
    m_Size = tVec2{std::max(size.Width, kCreditsWidth), size.Height};
    m_Measured = true;
    return m_Size;
}

void cCreditText::Draw(tVec2 position, float alpha, float, bool dropShadow)
{
    // Stored before the renderer is checked, so GetDrawnText answers even when nothing can be
    // drawn.
    m_Drawn = cWString((dropShadow ? cString("#d#") + m_Text : m_Text).GetText());
    cTextRenderer* renderer = Renderer();
    if (renderer == nullptr)
        return;
    SetLayout(*renderer);
    // Each cast keeps the low byte after the shift: 0xFFE1C8 splits into 255, 225 and 200.
    renderer->SetColor(uint8_t(m_Rgb >> 16), uint8_t(m_Rgb >> 8), uint8_t(m_Rgb), CreditsAlpha(alpha));
    renderer->LayoutMarkedUpText(m_Drawn, position.x, position.y, false);
}

cCreditsScreen::cCreditsScreen(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cCreditsScreen::OnShow>(kDialogShown);
    AddScreenHandler<&cCreditsScreen::OnFrame>(kDialogAfterDraw);
    AddShortcutHandler<&cCreditsScreen::OnBack>("Back");
    AddShortcutHandler<&cCreditsScreen::OnBack>("Back2");
}

cCreditsScreen::~cCreditsScreen() { ClearCredits(); }

// The walk's index and height go together with the items, since they describe a place in that
// list.
void cCreditsScreen::ClearCredits()
{
    m_Items.clear();
    m_FirstShown = 0;
    m_HeightAbove = 0.0f;
    m_ImageTimes.clear();
    m_TotalHeight = 0.0f;
}

void cCreditsScreen::LoadCredits(const cString& file)
{
    ClearCredits();
    m_State = 0;
    m_Fade = 0.0f;
    m_ScrollSpeed = kDefaultScrollSpeed;
    m_DropShadow = false;
    if (FileExists(file))
        try
        {
            cInfFile credits(file);
            cInfSection* root = credits.GetRoot().FindSection(cString("Credits"));
            cInfSection* info = root != nullptr ? root->FindSection(cString("ScreenInfo")) : nullptr;
            // Read ahead of the "Open" test, so the names are filled even when the list stays
            // empty.
            for (int32_t i = 0; i < 3; ++i)
                m_ScreenNames[i] = CreditsText(info, "Screen", i);
            // A missing "Open" counts as on through the fallback of 1.
            if (root != nullptr && CreditsSwitch(CreditsNumber(info, "Open", 1.0f)))
            {
                m_Music = CreditsText(info, "Music");
                m_Sound = CreditsText(info, "Sound");
                const float speed = CreditsNumber(info, "ScrollSpeed", kDefaultScrollSpeed);
                // A list that never moves would never end.
                m_ScrollSpeed = speed > 0.0f && speed < 1.0e6f ? speed : kDefaultScrollSpeed;
                m_DropShadow = CreditsSwitch(CreditsNumber(info, "DropShadow", 0.0f));
                // Only entries named "Image" count; the second value is the seconds the image
                // lasts, 0 when it is missing.
                if (cInfSection* images = root->FindSection(cString("Image")))
                    for (int32_t i = 0; i < images->GetEntryCount(); ++i)
                        if (cInfEntry* entry = images->GetEntry(i); entry != nullptr && entry->Name.CompareNoCase("Image") == 0)
                            m_ImageTimes.push_back(entry->GetValueCount() > 1 ? entry->GetNumber(1) : 0.0f);
                Add(new cCreditSpace(172.0f));
                if (cInfSection* publishers = root->FindSection(cString("Publisher")))
                    for (int32_t i = 0; i < publishers->GetSectionCount(); ++i)
                        if (cInfSection* publisher = publishers->GetSection(i))
                            AddPublisher(publisher->FindSection(cString("Info")), publisher->FindSection(cString("List")));
                Add(new cCreditSpace(0.0f));
            }
        }
        catch (cException* refusal)
        {
            // The exception arrives as a pointer, so the handler has to delete it. Items added
            // before the failure are dropped, so no half-read list is shown.
            delete refusal;
            ClearCredits();
        }
    // Asking for each size here also fills the texts' kept measurements when there is a renderer.
    // An empty list leaves the total at 0.
    for (const auto& item : m_Items)
        m_TotalHeight += item->GetSize().y;
}

// Either section may be null: a null info gives no logo or links, a null list no groups.
void cCreditsScreen::AddPublisher(cInfSection* info, cInfSection* list)
{
    cVitrelScreen* screen = GetScreen();
    const cString logo = CreditsText(info, "CompanyLogo");
    if (!logo.IsEmpty())
    {
        Add(new cCreditPicture(logo));
        Add(new cCreditSpace(10.0f));
    }
    for (const char* link : {"ProductLink", "CompanyLink"})
        if (const cString text = CreditsText(info, link); !text.IsEmpty())
            Add(new cCreditLine(screen, text, cString(kCreditsLinkFont)));
    for (int32_t g = 0; list != nullptr && g < list->GetSectionCount(); ++g)
    {
        cInfSection* group = list->GetSection(g);
        if (group == nullptr)
            continue;
        // The first group stands 60 pixels below the links, later ones 30 below the group before.
        Add(new cCreditSpace(g == 0 ? 60.0f : 30.0f));
        Add(new cCreditHeading(screen, group->Name, cString(kCreditsLinkFont)));
        bool first = true;
        for (int32_t e = 0; e < group->GetEntryCount(); ++e)
        {
            cInfEntry* entry = group->GetEntry(e);
            // An entry without values is skipped, which makes reading value 0 below valid.
            if (entry == nullptr || entry->GetValueCount() == 0)
                continue;
            // Keys are matched as the format's look-ups match them: without regard to case.
            if (entry->Name.CompareNoCase("Space") == 0)
            {
                // A space that is not a finite height would leave the list without an end.
                const float height = entry->GetNumber(0);
                Add(new cCreditSpace(std::isfinite(height) && height > 0.0f && height < 1.0e6f ? height : 0.0f));
                continue;
            }
            const bool name = entry->Name.CompareNoCase("Name") == 0;
            if (!name && entry->Name.CompareNoCase("Picture") != 0)
                continue;
            // The first name or picture sits 10 pixels under the heading and later ones 5 apart. A
            // "Space" entry does not clear the flag, so a name after a leading space still gets
            // the 10.
            Add(new cCreditSpace(first ? 10.0f : 5.0f));
            first = false;
            if (name)
                Add(new cCreditLine(screen, entry->GetValue(0).Text, cString(kCreditsNameFont)));
            else
                Add(new cCreditPicture(entry->GetValue(0).Text));
        }
    }
}

// The milliseconds are scaled as a double and narrowed to float only afterwards, so the scaling
// itself loses no precision.
void cCreditsScreen::OnShow() { Begin(float(double(TimeSystem::GetTimeMs()) * 0.001)); }

void cCreditsScreen::OnFrame() { Advance(float(double(TimeSystem::GetTimeMs()) * 0.001)); }

// Only the state changes; Advance fades out over the following frames and then leaves.
void cCreditsScreen::OnBack() { m_State = 1; }

// Both times start equal, so the first frame's step covers only the time since the showing.
void cCreditsScreen::Begin(float now)
{
    m_StartTime = m_LastFrameTime = now;
    if (!m_ImageTimes.empty())
    {
        m_ImageIndex = 0;
        m_ImageTimer = m_ImageTimes[0];
    }
    m_State = 0;
    GetGameSound()->SetMusicState(kCreditsMusicState);
}

void cCreditsScreen::Advance(float now)
{
    const float elapsed = now - m_StartTime;
    const float dt = now - m_LastFrameTime;
    m_LastFrameTime = now;
    m_LastPlaces.clear();
    if (m_State == 0)
    {
        // With a height of 3000 at 30 pixels a second, the list has passed the top at 105 seconds
        // and the fade-out starts just after 110.
        if ((elapsed - kCreditsTail) * m_ScrollSpeed > m_TotalHeight)
            m_State = 1;
        m_Fade = std::min(m_Fade + dt, 1.0f);
    }
    else
    {
        m_Fade -= dt;
        if (m_Fade < 0.0f)
        {
            // The return below leaves before anything is drawn, with the last places already
            // cleared.
            if (IsShown())
                GetScreen()->DeactivateScreen();
            ShowScreen("MainMenu");
            return;
        }
    }
    if (!m_ImageTimes.empty())
    {
        m_ImageTimer -= dt;
        // At most one image change a frame, and the overshoot is not carried over. The remainder
        // wraps the index: with three images, 2 goes to 0.
        if (m_ImageTimer < 0.0f)
        {
            m_ImageIndex = (m_ImageIndex + 1) % int32_t(m_ImageTimes.size());
            m_ImageTimer = m_ImageTimes[size_t(m_ImageIndex)];
        }
    }
    // At 30 pixels a second the list's top is at 150 at the start, 0 after five seconds and -300
    // after fifteen; it stops once the whole list is above the screen.
    const float scroll = std::max(-(elapsed - kCreditsLead) * m_ScrollSpeed, -m_TotalHeight);
    // The walk starts at the first item on the screen, kept from the last frame with the heights above it
    // (the list moves a little a frame): the items above need no look.
    if (m_FirstShown > m_Items.size())
        m_FirstShown = 0, m_HeightAbove = 0.0f;
    // Walks back when the list has moved down, as on a new showing, where the scroll jumps from
    // the list's end to below the top.
    while (m_FirstShown > 0 && scroll + m_HeightAbove > 0.0f)
        m_HeightAbove -= m_Items[--m_FirstShown]->GetSize().y;
    // Passes items whose bottom edge is at or above the top. With a scroll of -120 and three
    // heights of 50, the first two are passed, the height above becomes 100 and drawing starts at
    // -20.
    while (m_FirstShown < m_Items.size())
    {
        const float height = m_Items[m_FirstShown]->GetSize().y;
        if (scroll + m_HeightAbove + height > 0.0f)
            break;
        m_HeightAbove += height;
        ++m_FirstShown;
    }
    float y = scroll + m_HeightAbove;
    for (size_t i = m_FirstShown; i < m_Items.size(); ++i)
    {
        const tVec2 size = m_Items[i]->GetSize();
        if (y + size.y > 0.0f)
        {
            // Heights are not negative, so everything after this item lies lower still.
            if (y > kCreditsHeight)
                break;
            // Centres by width: a picture 200 wide starts at 412, a text measured at 1024 starts
            // at 0.
            const tVec2 place{kCreditsWidth * 0.5f - size.x * 0.5f, y};
            // An earlier fade-out ends just below zero, and the next showing starts from that
            // value.
            m_Items[i]->Draw(place, std::max(m_Fade, 0.0f), elapsed - kCreditsLead, m_DropShadow);
            m_LastPlaces.emplace_back(int32_t(i), place);
            ++m_Drawn;
        }
        y += size.y;
    }
}
