/*
 * Runs a column of text entries that opens at the pointer: it measures them, follows the pointer
 * over them, draws them and reports by events how the menu ended. The entries' GetHeight values
 * tie this together, since the hit test, the clamping, the drawing and the mouse map all sum them.
 * Open registers the menu with the root as input focus and open menu; Shut, Close and the
 * destructor clear that open-menu entry only while it still names this menu. The position given to
 * Open is kept raw until the next Draw pulls it inside the bounds.
 */
#include "Libs/Interface/VitrelPopupMenu.h"

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelMouseMap.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelWidgetText.h"
#include "Libs/Objects/InfFile.h"

namespace
{
constexpr int32_t kMeasuredCharacters = 1000;
constexpr int32_t kHeightLimit = 10000;

bool ReadFlag(cInfSection& section, const char* key)
{
    cInfEntry* entry = section.FindEntry(key);
    return entry != nullptr && entry->GetValueAsInt(0) != 0;
}

// Null when the menu has no screen or the screen has no text renderer to give, so callers test the
// result before measuring.
cTextRenderer* RendererOf(const cVitrelPopupMenu& menu)
{
    return menu.GetScreen() != nullptr ? menu.GetScreen()->GetTextRenderer() : nullptr;
}

// The range test comes first because converting a float that does not fit an int32_t is undefined.
// NaN fails both comparisons and gives 0 like negative values do; 18.9 gives 18.
int32_t Truncate(float value) { return value > 0.0f && value < 2.0e9f ? int32_t(value) : 0; }
} // namespace

int32_t cVitrelPopupMenuItem::GetHeight() const
{
    cTextRenderer* renderer = RendererOf(*m_Menu);
    if (m_Text.IsEmpty() || renderer == nullptr)
        return 0;
    // Both steps cut to whole units: a line height of 15.6 becomes 15, and with a vertical scale
    // of 1.5 the resulting 22.5 becomes 22.
    int32_t h = Truncate(VitrelFontLineHeight(*renderer, m_Menu->GetFont()));
    if (!m_Menu->GetLayout().Scales)
        h = Truncate(float(h) * VitrelScales().InterfaceY);
    return h;
}

int32_t cVitrelPopupMenuItem::GetWidth() const
{
    cTextRenderer* renderer = RendererOf(*m_Menu);
    if (m_Text.IsEmpty() || renderer == nullptr)
        return 0;
    // The measuring call takes no font, so the menu's font has to be selected in the renderer
    // first.
    renderer->SelectFont(m_Menu->GetFont());
    return Truncate(renderer->MeasurePlainText(m_Wide, kMeasuredCharacters));
}

void cVitrelPopupMenuItem::DrawText(float x, float y, bool) const
{
    // The hovered entry looks like the others.
    cTextRenderer* renderer = PrepareVitrelText(m_Menu->GetScreen(), m_Menu->GetFont(), m_Menu->GetAlign(), m_Menu->GetWidth());
    if (renderer == nullptr || m_Text.IsEmpty())
        return;
    renderer->SetColor(0xFFFFFFFFu);
    renderer->LayoutMarkedUpText(m_Wide, x, y, false, 0, kHeightLimit);
}

cVitrelPopupMenu::cVitrelPopupMenu(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : cVitrelWidget(section, screen, index), m_MenuLayout(std::make_unique<cVitrelLayout>(section))
{
    if (cInfEntry* entry = section.FindEntry("Align"))
        m_Align = entry->GetValueAsInt(0);
    if (cInfEntry* entry = section.FindEntry("Width"))
        m_Width = float(entry->GetValueAsInt(0));
    if (cInfEntry* entry = section.FindEntry("Font"))
        m_Font = VitrelValueText(*entry);
    m_LeftButtonWorks = ReadFlag(section, "LeftButtonWorks");
    m_AutoWidth = ReadFlag(section, "AutoWidth");
    // Walks all entries rather than using FindEntry, because "Text" may occur many times and each
    // occurrence with a value becomes one row, in section order.
    for (int32_t i = 0; i < section.GetEntryCount(); ++i)
    {
        const cInfEntry* entry = section.GetEntry(i);
        if (entry->Name == "Text" && entry->GetValueCount() > 0)
            AddItem(VitrelValueText(*entry), 0);
    }
    GetSoundList().AddFromKey("OnOpenSound", section);
    m_WidthComputed = false;
    // Comes last because it measures the items with m_Font, which must both be in place by now.
    ComputeAutoWidth();
}

cVitrelPopupMenu::~cVitrelPopupMenu()
{
    // The root holds a plain pointer to the open menu, which would dangle once this one is gone.
    if (cVitrel* root = cVitrel::Instance(); root != nullptr && root->GetOpenPopupMenu() == this)
        root->SetOpenPopupMenu(nullptr);
}

void cVitrelPopupMenu::AddItem(const cString& text, uint32_t value, bool disabled)
{
    // Both vectors grow together, so one index serves an entry and its disabled flag.
    m_Items.push_back(std::make_unique<cVitrelPopupMenuItem>(text, this, value));
    m_ItemDisabled.push_back(disabled ? 1 : 0);
}

void cVitrelPopupMenu::RemoveItem(int32_t index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_Items.erase(m_Items.begin() + index);
    m_ItemDisabled.erase(m_ItemDisabled.begin() + index);
    // Keeps the hover on the same entry after the shift: with entry 3 hovered, removing 1 makes it
    // 2, and removing 3 itself leaves none hovered.
    if (m_Hovered == index)
        m_Hovered = -1;
    else if (m_Hovered > index)
        --m_Hovered;
}

void cVitrelPopupMenu::ComputeAutoWidth()
{
    if (m_WidthComputed)
        return;
    // Set before the AutoWidth test, so later calls return at once in either case. Entries added
    // afterwards do not widen the menu.
    m_WidthComputed = true;
    if (!m_AutoWidth)
        return;
    // Starting from the margin makes it the minimum: entries 80 and 143 wide give 144, while
    // entries all narrower than 10 give 11.
    float w = kAutoWidthMargin;
    for (const auto& item : m_Items)
        if (float(item->GetWidth()) > w)
            w = float(item->GetWidth());
    m_Width = w + 1.0f;
}

int32_t cVitrelPopupMenu::TotalHeight() const
{
    int32_t total = 0;
    for (const auto& item : m_Items)
        total += item->GetHeight();
    return total;
}

// Needs the final m_Width. With AutoWidth the right limit is 790, so a menu 144 wide opened at x
// 700 moves to 646; without it the limit is the full 800.
void cVitrelPopupMenu::ClampOpenPosition()
{
    const float right = m_AutoWidth ? kBoundWidth - 10.0f : kBoundWidth;
    const float bottom = m_AutoWidth ? kBoundHeight - 10.0f : kBoundHeight;
    if (m_OpenPos.x + m_Width > right)
        m_OpenPos.x = right - m_Width;
    const float height = float(TotalHeight());
    if (m_OpenPos.y + height > bottom)
        m_OpenPos.y = bottom - height;
}

bool cVitrelPopupMenu::Inside(int32_t x, int32_t y) const
{
    // Left and top edges count as inside, right and bottom do not: a menu at x 100 with width 100
    // takes 100 to 199. It does not look at m_Open, so callers decide whether that matters.
    return float(x) >= m_OpenPos.x && float(y) >= m_OpenPos.y && float(x) < m_OpenPos.x + m_Width &&
           float(y) < m_OpenPos.y + float(TotalHeight());
}

void cVitrelPopupMenu::Open(float x, float y)
{
    ComputeAutoWidth();
    // Handlers run before m_Open is set, so IsOpen is still false for them. Rows they add or
    // remove count in the height, which is summed afresh on each use.
    FireEvent(kVitrelPopupOpening);
    if (GetScreen() != nullptr)
        GetScreen()->ForceHitIndexRebuild();
    GetSounds().Play("OnOpenSound");
    m_OpenPos = tVec2(x, y);
    m_Open = true;
    if (cVitrel* root = cVitrel::Instance())
    {
        root->SetInputFocus(this);
        root->SetOpenPopupMenu(this);
    }
}

void cVitrelPopupMenu::Shut()
{
    if (cVitrel* root = cVitrel::Instance(); root != nullptr && root->GetOpenPopupMenu() == this)
        root->SetOpenPopupMenu(nullptr);
    m_Open = false;
    m_Hovered = -1;
}

void cVitrelPopupMenu::Close()
{
    if (!m_Open)
        return;
    if (GetScreen() != nullptr)
        GetScreen()->ForceHitIndexRebuild();
    // Cleared before the event, so a handler that calls Close again returns at the first test and
    // the event is not fired twice.
    m_Open = false;
    FireEvent(kVitrelPopupClosed);
    if (cVitrel* root = cVitrel::Instance(); root != nullptr && root->GetOpenPopupMenu() == this)
        root->SetOpenPopupMenu(nullptr);
}

void cVitrelPopupMenu::Deactivate()
{
    cVitrelWidget::Deactivate();
    Close();
}

void cVitrelPopupMenu::OnMouseEvent(cVitrelInputEvent event)
{
    ComputeAutoWidth();
    if (!IsEnabled())
        return;
    cVitrelWidget::OnMouseEvent(event);
    cVitrel* root = cVitrel::Instance();
    if (event.Kind == kVitrelKeyReleased && event.Key == kEscape)
    {
        // Shut resets the hovered entry before the events go out, so handlers of 22 read -1, which
        // tells them nothing was chosen.
        Shut();
        FireEvent(kVitrelPopupClosed);
        FireEvent(kVitrelPopupDone);
        if (root != nullptr)
            root->SetInputFocus(nullptr);
    }
    if (event.Kind == kVitrelMousePressed)
    {
        if (!m_Open && (event.Button == 4 || m_LeftButtonWorks))
            Open(float(event.X), float(event.Y));
        else if (Inside(event.X, event.Y))
        {
            FireEvent(kVitrelPopupPressed);
            if (root != nullptr && root->GetOpenPopupMenu() == this)
                root->SetOpenPopupMenu(nullptr);
            // The handlers of 22 read the hovered entry: the choice.
            FireEvent(kVitrelPopupClosed);
            FireEvent(kVitrelPopupDone);
            // Has to follow the two events above, since it resets the hovered entry their handlers
            // read.
            Shut();
            if (root != nullptr)
                root->SetInputFocus(nullptr);
        }
        else
        {
            FireEvent(kVitrelPopupClosed);
            FireEvent(kVitrelPopupDone);
            Shut();
            if (root != nullptr)
                root->SetInputFocus(nullptr);
            m_OpenPos = tVec2(float(event.X), float(event.Y));
        }
        if (GetScreen() != nullptr)
            GetScreen()->ForceHitIndexRebuild();
    }
    if (event.Kind == kVitrelMouseLeft)
    {
        FireEvent(kVitrelEventMouseLeft);
        m_Hovered = -1;
    }
    if (event.Kind == kVitrelMouseMoved)
    {
        FireEvent(kVitrelEventMouseMoved);
        if (m_Open)
        {
            if (Inside(event.X, event.Y))
            {
                // The distance below the menu's top is matched against running height sums: with
                // rows 20 high, a pointer 25 below the top passes the first sum, 20, and stops at
                // the second, 40, giving entry 1.
                const int32_t row = int32_t(float(event.Y) - m_OpenPos.y);
                int32_t sum = 0;
                for (int32_t i = 0; i < GetItemCount(); ++i)
                {
                    sum += m_Items[size_t(i)]->GetHeight();
                    if (sum >= row)
                    {
                        if (m_ItemDisabled[size_t(i)] == 0)
                            m_Hovered = i;
                        break;
                    }
                }
            }
            else
                m_Hovered = -1;
        }
    }
    if (event.Kind == kVitrelFocusGained)
    {
        if (root != nullptr)
            root->SetFocusedWidget(this);
        FireEvent(kVitrelPopupFocusGained);
    }
    if (event.Kind == kVitrelFocusLost)
    {
        if (m_Hovered >= 0)
            FireEvent(kVitrelPopupClosed);
        FireEvent(kVitrelPopupDone);
        Shut();
        if (GetScreen() != nullptr)
            GetScreen()->ForceHitIndexRebuild();
    }
}

void cVitrelPopupMenu::Draw()
{
    if (!IsVisible())
        return;
    cVitrelWidget::Draw();
    ComputeAutoWidth();
    if (m_Open)
    {
        // Clamped before any row is drawn, so the rows and later hit tests share the corrected
        // position.
        ClampOpenPosition();
        float y = m_OpenPos.y;
        for (int32_t i = 0; i < GetItemCount(); ++i)
        {
            m_Items[size_t(i)]->DrawText(m_OpenPos.x, y, i == m_Hovered);
            y += float(m_Items[size_t(i)]->GetHeight());
        }
    }
    FireEvent(kVitrelEventAfterDraw);
}

void cVitrelPopupMenu::AddToMouseMap(cVitrelMouseMap& map)
{
    ComputeAutoWidth();
    m_MenuLayout->AddToMouseMap(map, GetIndex());
    // The open column is registered under the same index as the menu's own area, so a hit on
    // either leads to this widget. Opening and closing must therefore have the screen's map
    // rebuilt.
    if (m_Open)
        map.AddRect(m_OpenPos.x, m_OpenPos.y, m_Width, float(TotalHeight()), GetIndex());
}
