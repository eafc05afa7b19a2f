// A long text ("LongText"): marked-up text shown from a first line on inside its first rectangle, scrolled
// line by line by a scroll bar of its screen, which it shows and hides with itself. A text that only grows
// by lines (a chat box) is kept as a ring of its last lines, each measured once, so a line costs itself
// and not the whole text; it lays out and draws as the lines joined by CR LF would.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/WString.h"

#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/VitrelWidget.h"

class cVitrelScrollBar;

class cVitrelLongText : public cVitrelText
{
public:
    cVitrelLongText(cInfSection& section, cVitrelScreen* screen, int32_t index);
    ~cVitrelLongText() override;

    void UpdateSprites() override;
    void OnMouseEvent(cVitrelInputEvent event) override;
    void Draw() override;
    void SetText(const cWString& text) override;
    // One more line at the end (a CR LF in it makes more lines), the first lines dropped beyond `keptLines`
    // (at least one); the text is then held as its lines. SetText takes it back to one text.
    void AppendLine(const cWString& line, int32_t keptLines);
    void AppendLine(const cString& line, int32_t keptLines);
    // Shows the last lines: the scroll bar at its last step, or without a bar the first line so far down.
    void ScrollToEnd();
    // Lines held as a ring (0 when the text is one text).
    int32_t GetHeldLines() const { return m_UsesRing ? m_RingCount : 0; }

    void SetFirstLine(int32_t line);
    void UpdateScrollRange();
    // Heights in pixels: the whole text laid out at the widget's width, and the part of it the rectangle
    // shows (at most its visible lines).
    int32_t GetTextHeight();
    int32_t GetLayoutTextHeight();
    // The scroll offset in pixels: whole lines from the top (an offset inside a line shows that line first).
    void SetTextScroll(int32_t pixels);
    int32_t GetTextScroll() const;
    int32_t GetLineHeight() const { return m_LineHeight; }
    void OnScrollBarChanged();

    int32_t GetFirstLine() const { return m_FirstLine; }
    int32_t GetVisibleLines() const { return m_VisibleLines; }
    cVitrelScrollBar* GetScrollBar() const { return m_ScrollBarWidget; }

protected:
    void JoinText() const override;

private:
    struct tRingLine
    {
        cWString Text;
        // Measured from this state as a line with lines before and after it.
        cTextRenderer::tTextFlow Start;
        cTextRenderer::tTextFlow End;
        cTextRenderer::tLineFigures Figures;
        int32_t Lines = 0;
        float Height = 0.0f;
    };
    // The renderer set up for this text (font, alignment, wrap width); null without one.
    cTextRenderer* PrepareRenderer() const;
    // Ring line i (0 the oldest).
    tRingLine& RingLine(int32_t i) { return m_Ring[size_t((m_RingFirst + i) % int32_t(m_Ring.size()))]; }
    const tRingLine& RingLine(int32_t i) const { return m_Ring[size_t((m_RingFirst + i) % int32_t(m_Ring.size()))]; }
    template <typename tChar>
    void AppendLineUnits(const tChar* units, int32_t count);
    void PushRingLine(const char16_t* units, int32_t count, bool wide, const char* narrow);
    void PushRingPart(const char16_t* units, int32_t count) { PushRingLine(units, count, true, nullptr); }
    void PushRingPart(const char* units, int32_t count) { PushRingLine(nullptr, count, false, units); }
    void StartRing(int32_t keptLines);
    void ForgetRingMeasures();
    void BeginLine(int32_t keptLines);
    void EndLine();
    // Brings every line's measure up to date from the renderer's state; false without a renderer.
    bool MeasureRing(cTextRenderer& renderer);
    // A ring line's lines and height where it stands (the last line's empty tail counts only when a line
    // follows).
    int32_t RingLineCount(int32_t i) const;
    float RingLineHeight(int32_t i) const;
    void DrawRing(cTextRenderer& renderer, float x, float y, int32_t maximumHeight);
    // The scroll bar's steps for the text's lines: at least 1.
    int32_t CountSteps();

    cString m_ScrollBar;
    cVitrelScrollBar* m_ScrollBarWidget = nullptr;
    int32_t m_FirstLine = 0;
    int32_t m_VisibleLines = 0;
    int32_t m_LineHeight = 0;

    bool m_UsesRing = false;
    std::vector<tRingLine> m_Ring;
    int32_t m_RingFirst = 0;
    int32_t m_RingCount = 0;
    // Lines from the first on whose measure is known to follow from the line before, and the lines
    // measured at all (always the first ones: lines come at the end and are measured in order).
    int32_t m_RingChecked = 0;
    int32_t m_RingMeasured = 0;
    // The state the measures started from, and the sums of the measured lines.
    cTextRenderer::tTextFlow m_RingOrigin;
    int64_t m_RingLines = 0;
    double m_RingHeight = 0.0;
};
