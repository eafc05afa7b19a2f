#include "Libs/Interface/VitrelLongText.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <string>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/VitrelWidgetText.h"
#include "Libs/Objects/InfFile.h"
#include "Platform/System/DebugOutput.h"

namespace
{
std::atomic<bool> g_ReportedLongTextBar{false};

// Fonts without a line height, each reported once.
void ReportFontWithoutHeight(const cString& font)
{
    static std::set<std::string> reported;
    if (!reported.insert(font.GetText()).second)
        return;
    const cString line = cString("Vitrel: the font ") + font + cString(" has no line height: a long text in it shows no lines\n");
    Platform::DebugOutput(line.GetText());
}
} // namespace

cVitrelLongText::cVitrelLongText(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : cVitrelText(section, screen, index)
{
    if (cInfEntry* entry = section.FindEntry("ScrollBar"))
        m_ScrollBar = VitrelValueText(*entry);
    // Unlike a text, a long text takes the mouse unless its layout says otherwise.
    const cInfEntry* transparent = section.FindEntry("Transparent");
    SetTransparent(transparent != nullptr && transparent->GetValueAsInt(0) != 0);
    cTextRenderer* renderer = screen != nullptr ? screen->GetTextRenderer() : nullptr;
    // A line is the font's character height and one more.
    float h = renderer != nullptr ? renderer->GetFontSize(GetFont()) : 0.0f;
    h = h > 0.0f ? h + 1.0f : 0.0f;
    if (!GetLayout().Scales)
        h *= VitrelScales().InterfaceY;
    const tVitrelRect* rect = GetLayout().GetMainRect();
    m_LineHeight = h >= 1.0f && h < 1.0e6f ? int32_t(h) : 0;
    if (h > 0.0f)
    {
        // Held to what a layout can count (a rectangle of 1e38 or NaN would not fit 32 bits).
        const float lines = rect != nullptr ? rect->h / h : 0.0f;
        m_VisibleLines = lines >= 1.0f ? int32_t(std::min(lines, 1.0e6f)) : 0;
    }
    else
    {
        // An unknown font has no height: no line fits, instead of a division by zero.
        m_VisibleLines = 0;
        ReportFontWithoutHeight(GetFont());
    }
    m_FirstLine = 0;
}

cVitrelLongText::~cVitrelLongText() = default;

cTextRenderer* cVitrelLongText::PrepareRenderer() const
{
    cTextRenderer* renderer = GetScreen() != nullptr ? GetScreen()->GetTextRenderer() : nullptr;
    if (renderer == nullptr)
        return nullptr;
    renderer->SelectFont(GetFont());
    renderer->SetAlignment(GetAlign());
    const tVitrelRect* rect = GetLayout().GetMainRect();
    renderer->SetWrapWidth(rect != nullptr ? rect->w : 0.0f);
    return renderer;
}

int32_t cVitrelLongText::CountSteps()
{
    cTextRenderer* renderer = PrepareRenderer();
    int32_t lines = 0;
    if (renderer != nullptr && !GetText().IsEmpty())
    {
        renderer->MeasureMarkedUpText(GetText());
        lines = renderer->GetLineCount();
    }
    const int32_t n = lines - m_VisibleLines + 1;
    return n < 1 ? 1 : n;
}

void cVitrelLongText::UpdateScrollRange()
{
    const int32_t n = CountSteps();
    if (m_ScrollBarWidget == nullptr)
        return;
    if (n <= 1)
        m_ScrollBarWidget->Deactivate();
    else
        m_ScrollBarWidget->Activate();
    m_ScrollBarWidget->SetSteps(n);
    if (float(n) <= m_ScrollBarWidget->GetValue())
        m_ScrollBarWidget->SetValue(float(n - 1));
}

void cVitrelLongText::UpdateSprites()
{
    if (!m_ScrollBar.IsEmpty() && GetScreen() != nullptr)
    {
        cVitrelWidget* widget = GetScreen()->FindWidget(m_ScrollBar);
        m_ScrollBarWidget = dynamic_cast<cVitrelScrollBar*>(widget);
        if (m_ScrollBarWidget == nullptr && !g_ReportedLongTextBar.exchange(true))
        {
            const cString line = cString("Vitrel: the long text ") + GetName() + cString(" names the scroll bar ") +
                                 m_ScrollBar + cString(", which its screen does not hold\n");
            Platform::DebugOutput(line.GetText());
        }
        if (m_ScrollBarWidget != nullptr)
        {
            m_ScrollBarWidget->ReplaceEventHandler(kVitrelScrollChanged, new cVitrelCall(this, [this] { OnScrollBarChanged(); }));
            const int32_t n = CountSteps();
            m_ScrollBarWidget->SetSteps(n);
            if (float(n) <= m_ScrollBarWidget->GetValue())
                m_ScrollBarWidget->SetValue(float(n - 1));
            m_ScrollBarWidget->SetPageSize(m_VisibleLines);
            AddChild(m_ScrollBar);
        }
    }
    UpdateScrollRange();
}

void cVitrelLongText::SetText(const cWString& text)
{
    cVitrelText::SetText(text);
    UpdateScrollRange();
}

void cVitrelLongText::SetFirstLine(int32_t line)
{
    m_FirstLine = line;
    if (m_ScrollBarWidget != nullptr)
        m_ScrollBarWidget->SetValue(float(line));
}

int32_t cVitrelLongText::GetTextHeight()
{
    cTextRenderer* renderer = PrepareRenderer();
    if (renderer == nullptr || GetText().IsEmpty())
        return 0;
    renderer->MeasureMarkedUpText(GetText());
    const float height = renderer->GetHeight();
    return height > 0.0f && height < 2.0e9f ? int32_t(height) : 0;
}

int32_t cVitrelLongText::GetLayoutTextHeight()
{
    const int64_t shown = int64_t(m_VisibleLines) * m_LineHeight;
    return int32_t(std::min<int64_t>(GetTextHeight(), shown));
}

void cVitrelLongText::SetTextScroll(int32_t pixels)
{
    SetFirstLine(m_LineHeight > 0 && pixels > 0 ? pixels / m_LineHeight : 0);
}

int32_t cVitrelLongText::GetTextScroll() const
{
    return int32_t(std::min<int64_t>(int64_t(m_FirstLine) * m_LineHeight, INT32_MAX));
}

void cVitrelLongText::OnScrollBarChanged()
{
    if (m_ScrollBarWidget == nullptr)
        return;
    m_FirstLine = int32_t(m_ScrollBarWidget->GetValue() + 0.5f);
    FireEvent(kVitrelScrollChanged);
}

void cVitrelLongText::OnMouseEvent(cVitrelInputEvent event)
{
    if (!IsEnabled())
        return;
    cVitrelWidget::OnMouseEvent(event);
    if (event.Kind == kVitrelFocusGained && m_ScrollBarWidget != nullptr)
        m_ScrollBarWidget->OnMouseEvent(event);
}

void cVitrelLongText::Draw()
{
    cVitrelWidget::Draw();
    cTextRenderer* renderer = PrepareRenderer();
    const tVitrelRect* rect = GetLayout().GetMainRect();
    if (renderer != nullptr && rect != nullptr && !GetText().IsEmpty())
    {
        renderer->SetColor(GetTextColor());
        renderer->LayoutMarkedUpText(GetText(), rect->x, rect->y, false, m_FirstLine, int32_t(rect->h));
    }
    FireEvent(kVitrelEventAfterDraw);
}
