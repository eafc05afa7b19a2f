/*
 * Shows a marked-up text inside the main rectangle from a given line on, held either as one whole
 * text or as a ring of separate lines. SetText selects the whole text, and AppendLine turns it
 * into the ring and then adds to that. Before a ring is counted or drawn, MeasureRing brings the
 * stored line measures up to date, so these calls change state although they look like queries.
 * CountSteps turns the line count into steps for the scroll bar, and the bar's change event brings
 * the chosen step back through OnScrollBarChanged into m_FirstLine, where Draw starts.
 */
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
// Shared by all long texts: the first one whose bar is not found is reported, and later ones stay
// silent.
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
    // The height is cut to whole pixels here, while the visible lines below divide by the uncut h.
    // A font height of 12 gives 13, which a scale of 1.5 makes 19.5: the line height is 19, and a
    // rectangle 100 high shows 100 / 19.5, so 5 lines. NaN fails both comparisons and gives 0.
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

// The renderer belongs to the screen, so font, alignment and wrap width are set again before each
// measuring or drawing. MeasureRing reads the three back from the renderer, so it needs this call
// first.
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

// Measures the text as it stands now. The ring's sum counts its last line as if another followed,
// so that line's share is taken out and put back as RingLineCount gives it.
int32_t cVitrelLongText::CountSteps()
{
    cTextRenderer* renderer = PrepareRenderer();
    int32_t lines = 0;
    if (m_UsesRing)
    {
        if (renderer != nullptr && MeasureRing(*renderer) && m_RingCount > 0)
            lines = int32_t(std::min<int64_t>(m_RingLines - RingLine(m_RingCount - 1).Lines +
                                                  RingLineCount(m_RingCount - 1),
                                              INT32_MAX));
    }
    else if (renderer != nullptr && !GetText().IsEmpty())
    {
        renderer->MeasureMarkedUpText(GetText());
        lines = renderer->GetLineCount();
    }
    const int32_t n = lines - m_VisibleLines + 1;
    return n < 1 ? 1 : n;
}

// Run after each change of the text. A bar with a single step has nothing to scroll and is
// deactivated.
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
    // The bar's values run from 0 to n - 1. When a text shrinks from 7 steps to 3, a value of 6 is
    // pulled back to 2.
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
            // This handler is the way back from the bar: without it a moved bar would leave
            // m_FirstLine where it was.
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

// The ring is left before the new text is measured, so that CountSteps takes the one-text path.
// The slots of m_Ring stay allocated, and a later StartRing with the same limit uses them again.
void cVitrelLongText::SetText(const cWString& text)
{
    m_UsesRing = false;
    m_RingCount = 0;
    cVitrelText::SetText(text);
    UpdateScrollRange();
}

namespace
{
// Colour is left out on purpose, because it does not move a line break: MeasureRing treats a
// changed colour by itself, without a new layout.
bool SameLayoutStart(const cTextRenderer::tTextFlow& a, const cTextRenderer::tTextFlow& b)
{
    return a.Font == b.Font && a.WrapWidth == b.WrapWidth && a.Alignment == b.Alignment;
}

// The mask holds the colour bits the line sets itself; the others pass through from its start. A
// start of 0xFFFFFFFF with mask 0x00FFFFFF and value 0x0000FF00 ends in 0xFF00FF00.
uint32_t ColourAfter(uint32_t start, const cTextRenderer::tLineFigures& figures)
{
    return (start & ~figures.ColourMask) | (figures.ColourValue & figures.ColourMask);
}

// The line's units up to its first NUL, as the widget text of a narrow text always ended there.
int32_t NarrowUnits(const cString& line)
{
    const char* text = line.GetText();
    int32_t n = 0;
    while (n < line.GetLength() && text[n] != '\0')
        ++n;
    return n;
}
} // namespace

// Makes the ring exactly keptLines long. The count must be at least 1, which BeginLine sees to,
// because RingLine takes a remainder by the ring's size.
void cVitrelLongText::StartRing(int32_t keptLines)
{
    if (!m_UsesRing)
    {
        // A text set whole goes into the ring as its lines.
        const cWString text = GetText();
        m_UsesRing = true;
        m_RingCount = 0;
        m_RingFirst = 0;
        ForgetRingMeasures();
        if (m_Ring.size() != size_t(keptLines))
            m_Ring.assign(size_t(keptLines), tRingLine{});
        // A text with more lines than the ring has slots keeps its last ones, as PushRingLine
        // drops the oldest. An empty text leaves the ring with no line at all.
        if (!text.IsEmpty())
            AppendLineUnits(text.GetText(), text.GetLength());
        return;
    }
    if (m_Ring.size() == size_t(keptLines))
        return;
    // Another limit: the newest lines move into a ring of the new size, to be measured again.
    std::vector<tRingLine> lines(static_cast<size_t>(keptLines));
    const int32_t kept = std::min(m_RingCount, keptLines);
    for (int32_t i = 0; i < kept; ++i)
        lines[size_t(i)].Text = RingLine(m_RingCount - kept + i).Text;
    m_Ring = std::move(lines);
    m_RingFirst = 0;
    m_RingCount = kept;
    ForgetRingMeasures();
}

// m_RingLines and m_RingHeight are the sums over the first m_RingMeasured lines, so the counts and
// the sums must be reset together. Figures left in the slots do no harm: a line at or beyond
// m_RingMeasured is laid out before they are used.
void cVitrelLongText::ForgetRingMeasures()
{
    m_RingChecked = 0;
    m_RingMeasured = 0;
    m_RingLines = 0;
    m_RingHeight = 0.0;
}

// Takes its characters from units when wide is set and from narrow otherwise; the other pointer is
// null. In a full ring the oldest line gives way first.
void cVitrelLongText::PushRingLine(const char16_t* units, int32_t count, bool wide, const char* narrow)
{
    if (m_RingCount == int32_t(m_Ring.size()))
    {
        const tRingLine& oldest = RingLine(0);
        // Measured lines are the first ones in the ring, so a count above 0 means the oldest is
        // among them and its share must leave the sums.
        if (m_RingMeasured > 0)
        {
            m_RingLines -= oldest.Lines;
            m_RingHeight -= double(oldest.Height);
            --m_RingMeasured;
        }
        m_RingFirst = (m_RingFirst + 1) % int32_t(m_Ring.size());
        --m_RingCount;
        // The new first line starts from the widget's own state: checked again.
        m_RingChecked = 0;
    }
    // In a full ring this is the slot the oldest line just left. Its old figures remain until
    // MeasureRing reaches it, which it does because the new index is not below m_RingMeasured.
    tRingLine& line = RingLine(m_RingCount++);
    // The slot's buffer is reused: a full ring takes a line without a heap object.
    char16_t* out = line.Text.GetBufferSetLength(count);
    // Narrow characters pass through unsigned char, so that 0xE9 becomes 0x00E9 and not 0xFFE9
    // where char is signed.
    if (wide)
        std::copy(units, units + count, out);
    else
        for (int32_t i = 0; i < count; ++i)
            out[i] = char16_t(static_cast<unsigned char>(narrow[i]));
}

template <typename tChar>
void cVitrelLongText::AppendLineUnits(const tChar* units, int32_t count)
{
    // Lines are what CR LF parts: a lone CR or LF stays inside its line, as the joined text counts them.
    int32_t from = 0;
    for (const tChar* at = units; (at = std::char_traits<tChar>::find(at, size_t(units + count - at), tChar('\r'))) != nullptr;)
    {
        // A CR as the last unit stays in the line; at[1] would lie beyond the counted units.
        if (at + 1 == units + count)
            break;
        if (at[1] != tChar('\n'))
        {
            ++at;
            continue;
        }
        PushRingPart(units + from, int32_t(at - units) - from);
        from = int32_t(at - units) + 2;
        at += 2;
    }
    // The rest is pushed even when it is empty: "a", CR, LF gives the two lines "a" and "", and an
    // empty text gives one empty line.
    PushRingPart(units + from, count - from);
}

void cVitrelLongText::BeginLine(int32_t keptLines)
{
    StartRing(std::max(keptLines, 1));
    // An empty text takes the line as it is, without a line before it.
    if (m_RingCount == 1 && RingLine(0).Text.IsEmpty())
    {
        // Appending "" and then "a" therefore leaves one line. The measures must go too, because
        // the count drops here without PushRingLine taking the line out of the sums.
        m_RingCount = 0;
        ForgetRingMeasures();
    }
}

// The joined text is marked stale and not rebuilt here, so the cost of a line does not grow with
// the text; JoinText does the joining.
void cVitrelLongText::EndLine()
{
    MarkTextStale();
    SetTypedCount(0.0f);
    UpdateScrollRange();
}

void cVitrelLongText::AppendLine(const cWString& line, int32_t keptLines)
{
    BeginLine(keptLines);
    AppendLineUnits(line.GetText(), line.GetLength());
    EndLine();
}

void cVitrelLongText::AppendLine(const cString& line, int32_t keptLines)
{
    BeginLine(keptLines);
    AppendLineUnits(line.GetText(), NarrowUnits(line));
    EndLine();
}

// CR LF goes between the lines and not after the last, so splitting the result again gives the
// same lines.
void cVitrelLongText::JoinText() const
{
    cWString joined;
    for (int32_t i = 0; i < m_RingCount; ++i)
    {
        if (i > 0)
            joined.AppendChars(u"\r\n", 2);
        joined.AppendString(RingLine(i).Text);
    }
    SetJoinedText(joined);
}

// Each line starts in the state the line before it ended in. The walk compares that state with the
// one a line was measured from, and lays out anew just the lines whose font, width or alignment
// differ. After one more line in a ring with room, that line alone is measured.
bool cVitrelLongText::MeasureRing(cTextRenderer& renderer)
{
    cTextRenderer::tTextFlow origin;
    origin.Color = GetTextColor();
    origin.Font = renderer.GetCurrentFont();
    origin.WrapWidth = renderer.GetWrapWidth();
    origin.Alignment = renderer.GetAlignment();
    if (!SameLayoutStart(origin, m_RingOrigin) || origin.Color != m_RingOrigin.Color)
    {
        // Another font, width, alignment or colour: every line from its new start.
        m_RingOrigin = origin;
        ForgetRingMeasures();
    }
    cTextRenderer::tTextFlow expected = m_RingChecked > 0 ? RingLine(m_RingChecked - 1).End : origin;
    for (int32_t i = m_RingChecked; i < m_RingCount; ++i)
    {
        tRingLine& line = RingLine(i);
        if (i < m_RingMeasured && SameLayoutStart(line.Start, expected))
        {
            // When a dropped line had set a colour, the next one now starts in the widget's own.
            // The change is handed down line by line until a line starts in the colour it was
            // measured with; the remaining measured lines then still hold and are skipped.
            if (line.Start.Color == expected.Color)
            {
                // From here on every measured line followed from the one before it.
                i = m_RingMeasured - 1;
                expected = RingLine(i).End;
                continue;
            }
            // Only the colour it starts in differs: its layout stands, its colours follow.
            line.Start.Color = expected.Color;
            line.End.Color = ColourAfter(expected.Color, line.Figures);
        }
        else
        {
            // The old figures leave the sums before the new ones are added, or the line would
            // count twice.
            if (i < m_RingMeasured)
            {
                m_RingLines -= line.Lines;
                m_RingHeight -= double(line.Height);
            }
            cTextRenderer::tTextFlow flow = expected;
            flow.Y = 0.0f;
            flow.HeightUsed = 0.0f;
            line.Start = flow;
            // Measured as if lines stood before and after it, wherever it is. So a line keeps its
            // measure when another is appended behind it, and RingLineCount and RingLineHeight
            // make up the difference for the last one.
            renderer.LayoutTextLine(line.Text, 0.0f, flow, true, true, true, 0, cTextRenderer::kNoHeightLimit,
                                    cTextRenderer::kNoShadow);
            line.End = flow;
            line.Figures = renderer.GetLineFigures();
            line.Lines = renderer.GetLineCount();
            line.Height = renderer.GetHeight();
            m_RingLines += line.Lines;
            m_RingHeight += double(line.Height);
            if (i >= m_RingMeasured)
                m_RingMeasured = i + 1;
        }
        expected = line.End;
    }
    // With nothing changed, the next call finds no line left to check.
    m_RingChecked = m_RingCount;
    return true;
}

// A line measured as 3 with an empty tail counts 2 while it is last, and 3 once another line
// follows.
int32_t cVitrelLongText::RingLineCount(int32_t i) const
{
    const tRingLine& line = RingLine(i);
    if (i < m_RingCount - 1)
        return line.Lines;
    if (line.Text.IsEmpty())
        return 0;
    // The last line: its empty tail is there only when a line follows it (or it made no line at all).
    return line.Lines - (line.Figures.EndsEmpty && (i > 0 || line.Figures.MadeLine) ? 1 : 0);
}

// The same rule as RingLineCount, in pixels. The two must change together, or height and scroll
// range would disagree.
float cVitrelLongText::RingLineHeight(int32_t i) const
{
    const tRingLine& line = RingLine(i);
    if (i < m_RingCount - 1)
        return line.Height;
    if (line.Text.IsEmpty())
        return 0.0f;
    return line.Height - (line.Figures.EndsEmpty && (i > 0 || line.Figures.MadeLine) ? line.Figures.EmptyTailHeight : 0.0f);
}

// Draws from the states and counts MeasureRing stored, so that must have run first. With lines of
// 2, 3 and 1 rows and m_FirstLine 3, it starts in the second line with before at 2 and skips one
// row of it.
void cVitrelLongText::DrawRing(cTextRenderer& renderer, float x, float y, int32_t maximumHeight)
{
    // The line the first shown line is in; the lines above it are not laid out at all.
    int64_t before = 0;
    int32_t first = 0;
    for (; first < m_RingCount; ++first)
    {
        const int32_t n = RingLineCount(first);
        if (before + n > m_FirstLine)
            break;
        before += n;
    }
    if (first == m_RingCount)
        return;
    // The joined text has a shadow when any line has a shadow tag, of the first one's alpha.
    int32_t shadow = cTextRenderer::kNoShadow;
    // The search covers the whole ring, including lines scrolled out of view, so the shadow does
    // not change while scrolling.
    for (int32_t i = 0; i < m_RingCount && shadow == cTextRenderer::kNoShadow; ++i)
        if (const cTextRenderer::tLineFigures& figures = RingLine(i).Figures; figures.HasShadow)
            shadow = figures.ShadowAlphaNamed ? figures.ShadowAlpha : int32_t(m_RingOrigin.Color >> 24);
    // Every shown line's shadow first, then the text over it, as the joined text is drawn.
    for (const bool shadowPass : {true, false})
    {
        if (shadowPass && shadow == cTextRenderer::kNoShadow)
            continue;
        // The stored start carries the font and colour left by the lines above. Each pass begins
        // again from it.
        cTextRenderer::tTextFlow flow = RingLine(first).Start;
        flow.Y = y;
        flow.HeightUsed = 0.0f;
        for (int32_t i = first; i < m_RingCount; ++i)
        {
            renderer.LayoutTextLine(RingLine(i).Text, x, flow, i > 0, i < m_RingCount - 1, false,
                                    i == first ? int32_t(m_FirstLine - before) : 0, maximumHeight,
                                    shadowPass ? shadow : cTextRenderer::kNoShadow, shadowPass);
            // Ends the pass once the height is used up; written as a negation, it ends on NaN too.
            if (!(flow.HeightUsed < float(maximumHeight)))
                break;
        }
    }
}

// With a bar, m_FirstLine is not set here: it follows when the bar's change event reaches
// OnScrollBarChanged.
void cVitrelLongText::ScrollToEnd()
{
    const int32_t last = CountSteps() - 1;
    if (m_ScrollBarWidget != nullptr)
        m_ScrollBarWidget->SetValue(float(last));
    else
        m_FirstLine = last;
}

// The line is taken as given. In a ring, one beyond the last line draws nothing.
void cVitrelLongText::SetFirstLine(int32_t line)
{
    m_FirstLine = line;
    if (m_ScrollBarWidget != nullptr)
        m_ScrollBarWidget->SetValue(float(line));
}

int32_t cVitrelLongText::GetTextHeight()
{
    cTextRenderer* renderer = PrepareRenderer();
    if (renderer == nullptr || (!m_UsesRing && GetText().IsEmpty()))
        return 0;
    float height = 0.0f;
    if (m_UsesRing)
    {
        if (!MeasureRing(*renderer) || m_RingCount == 0)
            return 0;
        // As in CountSteps, the last line's measured height is replaced by its height as the last
        // line.
        height = float(m_RingHeight - double(RingLine(m_RingCount - 1).Height) + double(RingLineHeight(m_RingCount - 1)));
    }
    else
    {
        renderer->MeasureMarkedUpText(GetText());
        height = renderer->GetHeight();
    }
    return height > 0.0f && height < 2.0e9f ? int32_t(height) : 0;
}

// With 5 visible lines of 13 pixels, a text 200 high gives 65 and one 40 high gives 40.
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
    // Adding a half rounds to the nearest line: 2.6 becomes 3, and 3.4 becomes 3 as well.
    m_FirstLine = int32_t(m_ScrollBarWidget->GetValue() + 0.5f);
    FireEvent(kVitrelScrollChanged);
}

void cVitrelLongText::OnMouseEvent(cVitrelInputEvent event)
{
    if (!IsEnabled())
        return;
    cVitrelWidget::OnMouseEvent(event);
    // Gaining the focus is the one event passed on to the bar.
    if (event.Kind == kVitrelFocusGained && m_ScrollBarWidget != nullptr)
        m_ScrollBarWidget->OnMouseEvent(event);
}

// A ring is measured on each draw before DrawRing uses its figures; with nothing changed that
// costs almost nothing. The event at the end fires even when there was no text to draw.
void cVitrelLongText::Draw()
{
    cVitrelWidget::Draw();
    cTextRenderer* renderer = PrepareRenderer();
    const tVitrelRect* rect = GetLayout().GetMainRect();
    if (renderer != nullptr && rect != nullptr && m_UsesRing)
    {
        renderer->SetColor(GetTextColor());
        if (MeasureRing(*renderer))
            DrawRing(*renderer, rect->x, rect->y, int32_t(rect->h));
    }
    else if (renderer != nullptr && rect != nullptr && !GetText().IsEmpty())
    {
        renderer->SetColor(GetTextColor());
        renderer->LayoutMarkedUpText(GetText(), rect->x, rect->y, false, m_FirstLine, int32_t(rect->h));
    }
    FireEvent(kVitrelEventAfterDraw);
}
