/*
 * Keeps a list of text rows in parallel vectors and draws those that fit in its rectangle from
 * m_TopLine on, with m_Cursor as the selected row. Row height comes from the font, and the number
 * of visible rows from the rectangle and that height. UpdateSprites finds the scroll bar by name
 * and hooks its change event, through which the bar moves m_TopLine. Adding, removing and clearing
 * items leave the bar's steps alone; UpdateScrollBar brings them up to date.
 */
#include "Libs/Interface/VitrelListBox.h"

#include <algorithm>
#include <cmath>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/VitrelWidgetText.h"
#include "Libs/Objects/InfFile.h"

cVitrelListBox::cVitrelListBox(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : cVitrelWidget(section, screen, index)
{
    m_Color = ReadVitrelColor(section.FindEntry("Color"));
    m_SelectedColor = ReadVitrelColor(section.FindEntry("SelectedColor"), 0xFF00FFFFu);
    if (cInfEntry* entry = section.FindEntry("Align"))
        m_Align = entry->GetValueAsInt(0);
    if (cInfEntry* entry = section.FindEntry("HasCursor"))
        m_HasCursor = entry->GetValueAsInt(0) != 0;
    if (cInfEntry* entry = section.FindEntry("Font"))
        m_Font = VitrelValueText(*entry);
    if (cInfEntry* entry = section.FindEntry("ScrollBar"))
        m_ScrollBar = VitrelValueText(*entry);
    for (int32_t i = 0; i < section.GetEntryCount(); ++i)
    {
        const cInfEntry* entry = section.GetEntry(i);
        if (entry->Name == "Text" && entry->GetValueCount() > 0)
            AddItem(VitrelValueText(*entry), 0);
    }
    GetSoundList().AddFromKey("OnClickSound", section);
    if (cInfEntry* entry = section.FindEntry("Fade"))
        m_Fade = entry->GetValueAsInt(0);
    cTextRenderer* renderer = screen != nullptr ? screen->GetTextRenderer() : nullptr;
    m_RowHeight = renderer != nullptr ? VitrelFontLineHeight(*renderer, m_Font) : 0.0f;
    // Rectangles of a non-scaling layout are already converted, so the row height needs the same
    // scale: with InterfaceY 0.5 a line height of 20 becomes 10.
    if (!GetLayout().Scales)
        m_RowHeight *= VitrelScales().InterfaceY;
    const tVitrelRect* rect = GetLayout().GetMainRect();
    const float rows = rect != nullptr && m_RowHeight > 0.0f ? rect->h / m_RowHeight : 0.0f;
    // An unknown font has no row height: no row is visible, instead of a division by zero.
    m_VisibleLines = rows >= 1.0f ? int32_t(std::min(rows, 1.0e6f)) : 0;
    if (!(m_RowHeight > 0.0f))
        ReportVitrelMissingWidget(*this, "Font", m_Font, "has no line height: the list shows no rows");
    m_TopLine = 0;
    // -1 means no selected row. A list with a cursor starts at row 0 even while empty, so readers
    // check the item count as well.
    m_Cursor = m_HasCursor ? 0 : -1;
}

cVitrelListBox::~cVitrelListBox() = default;

// One index serves all four vectors, so they must grow and shrink together. The wide copy spares
// Draw a conversion for each row.
void cVitrelListBox::AddItem(const cString& text, uint32_t value)
{
    m_ItemTexts.push_back(text);
    m_ItemValues.push_back(value);
    m_ItemAuxTexts.emplace_back();
    m_WideTexts.emplace_back(text.GetText());
}

// The index is not checked and must name an existing item.
void cVitrelListBox::SetItemText(int32_t i, const cString& text)
{
    m_ItemTexts[size_t(i)] = text;
    m_WideTexts[size_t(i)] = cWString(text.GetText());
}

void cVitrelListBox::Clear()
{
    m_ItemTexts.clear();
    m_ItemValues.clear();
    m_ItemAuxTexts.clear();
    m_WideTexts.clear();
    m_TopLine = 0;
    m_Cursor = -1;
}

// The pointer leads into the item vector, so it holds only until items are added, removed or
// cleared.
const cString* cVitrelListBox::GetCursorItem() const
{
    return m_Cursor >= 0 && m_Cursor < GetItemCount() ? &m_ItemTexts[size_t(m_Cursor)] : nullptr;
}

void cVitrelListBox::RemoveItem(int32_t index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_ItemTexts.erase(m_ItemTexts.begin() + index);
    m_ItemValues.erase(m_ItemValues.begin() + index);
    m_ItemAuxTexts.erase(m_ItemAuxTexts.begin() + index);
    m_WideTexts.erase(m_WideTexts.begin() + index);
    if (index > m_Cursor)
        return;
    // Removing the selected row keeps the cursor's number when another row moves up into its
    // place. Otherwise the cursor steps back: with the cursor at 2, removing row 0 gives 1, which
    // is still the same item. With the cursor at 0 and the last item gone, it stays 0 in a list
    // with a cursor and becomes -1 in one without.
    if (!(index == m_Cursor && index < GetItemCount()))
    {
        if (m_Cursor > 0)
            --m_Cursor;
        else if (!m_HasCursor)
            m_Cursor = -1;
    }
    FireEvent(kVitrelListCursorMoved);
}

// Needs a scroll bar and at least one step. Values run from 0 to steps - 1, so with 5 steps a
// value of 7 is pulled back to 4.
void cVitrelListBox::SetScrollSteps(int32_t steps)
{
    m_ScrollBarWidget->SetSteps(steps);
    if (float(steps) <= m_ScrollBarWidget->GetValue())
        m_ScrollBarWidget->SetValue(float(steps - 1));
}

void cVitrelListBox::UpdateSprites()
{
    // Cleared first, so a failed lookup leaves no pointer from an earlier call. The bar has to be
    // on the screen by the time this runs.
    m_ScrollBarWidget = nullptr;
    if (m_ScrollBar.IsEmpty())
        return;
    cVitrelWidget* widget = GetScreen() != nullptr ? GetScreen()->FindWidget(m_ScrollBar) : nullptr;
    m_ScrollBarWidget = dynamic_cast<cVitrelScrollBar*>(widget);
    if (m_ScrollBarWidget == nullptr)
    {
        ReportVitrelMissingWidget(*this, "ScrollBar", m_ScrollBar);
        return;
    }
    m_ScrollBarWidget->ReplaceEventHandler(kVitrelScrollChanged, new cVitrelCall(this, [this] { OnScrollBarChanged(); }));
    SetScrollSteps(std::max(CountSteps(), 1));
}

void cVitrelListBox::UpdateScrollBar()
{
    int32_t n = CountSteps();
    if (n < 1)
    {
        if (m_ScrollBarWidget != nullptr)
            m_ScrollBarWidget->Deactivate();
        // Even a deactivated bar gets one step, which pulls a value of 1 or more back to 0 and so
        // the list to its top.
        n = 1;
    }
    else if (m_ScrollBarWidget != nullptr)
        m_ScrollBarWidget->Activate();
    if (m_ScrollBarWidget != nullptr)
        SetScrollSteps(n);
}

void cVitrelListBox::OnScrollBarChanged()
{
    // Adding 0.5 rounds to the nearest row: 2.4 gives 2 and 2.6 gives 3.
    if (m_ScrollBarWidget != nullptr)
        m_TopLine = int32_t(m_ScrollBarWidget->GetValue() + 0.5f);
}

void cVitrelListBox::OnActivate()
{
    cVitrelWidget::OnActivate();
    if (Fades())
        m_FadeAlpha = 0;
}

void cVitrelListBox::Deactivate()
{
    cVitrelWidget::Deactivate();
    if (m_ScrollBarWidget != nullptr)
        m_ScrollBarWidget->Deactivate();
}

void cVitrelListBox::Activate()
{
    cVitrelWidget::Activate();
    if (m_ScrollBarWidget != nullptr)
        m_ScrollBarWidget->Activate();
}

void cVitrelListBox::OnMouseEvent(cVitrelInputEvent event)
{
    if (!IsEnabled())
        return;
    cVitrelWidget::OnMouseEvent(event);
    if (event.Kind == kVitrelMousePressed || event.Kind == kVitrelDoubleClick)
    {
        if (m_HasCursor)
        {
            GetSounds().Play("OnClickSound");
            const tVitrelRect* rect = GetLayout().GetMainRect();
            if (rect != nullptr && m_RowHeight > 0.0f)
            {
                const float at = (float(event.Y) - rect->y) / m_RowHeight + float(m_TopLine);
                // Converting a float outside the int range is undefined, so such a value becomes
                // -1, which is no row.
                const int32_t line = std::isfinite(at) && std::fabs(at) < 2.0e9f ? int32_t(at) : -1;
                if (line >= m_TopLine && line < m_TopLine + m_VisibleLines && line < GetItemCount() && line != m_Cursor)
                {
                    m_Cursor = line;
                    FireEvent(kVitrelListCursorMoved);
                }
            }
        }
        // Fired after the cursor has moved, so a handler reads the new row. It also fires in a
        // list without a cursor and for a press that hits no item.
        FireEvent(event.Kind == kVitrelMousePressed ? kVitrelListPressed : kVitrelListDoubleClicked);
    }
    else if (event.Kind == kVitrelFocusGained && m_ScrollBarWidget != nullptr)
        m_ScrollBarWidget->OnMouseEvent(event);
}

void cVitrelListBox::Draw()
{
    cVitrelWidget::Draw();
    const tVitrelRect* rect = GetLayout().GetMainRect();
    cTextRenderer* renderer = PrepareVitrelText(GetScreen(), m_Font, m_Align, rect != nullptr ? rect->w : 0.0f);
    uint32_t color = m_Color;
    if (Fades())
    {
        // Each draw raises the alpha by one step until it would reach that of m_Color, which is
        // then used unchanged. The selected row keeps its own color and does not fade.
        const int32_t a = m_FadeAlpha + kFadeStep;
        if (a < int32_t(m_Color >> 24))
        {
            m_FadeAlpha = a;
            color = (m_Color & 0x00FFFFFFu) | (uint32_t(a) << 24);
        }
    }
    m_DrawnColors.clear();
    const int32_t rows = std::min(GetItemCount() - m_TopLine, m_VisibleLines);
    for (int32_t i = std::max(m_TopLine, 0); i < m_TopLine + rows; ++i)
    {
        const uint32_t c = i == m_Cursor ? m_SelectedColor : color;
        // Recorded before the renderer check, so the colors are known even when no text can be
        // drawn.
        m_DrawnColors.push_back(c);
        if (renderer == nullptr || rect == nullptr)
            continue;
        renderer->SetColor(c);
        renderer->LayoutMarkedUpText(m_WideTexts[size_t(i)], rect->x, rect->y + float(i - m_TopLine) * m_RowHeight, false, 0,
                                     int32_t(rect->h));
    }
    FireEvent(kVitrelEventAfterDraw);
}
