// A long text ("LongText"): marked-up text shown from a first line on inside its first rectangle, scrolled
// line by line by a scroll bar of its screen, which it shows and hides with itself.
#pragma once

#include <cstdint>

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

private:
    // The renderer set up for this text (font, alignment, wrap width); null without one.
    cTextRenderer* PrepareRenderer() const;
    // The scroll bar's steps for the text's lines: at least 1.
    int32_t CountSteps();

    cString m_ScrollBar;
    cVitrelScrollBar* m_ScrollBarWidget = nullptr;
    int32_t m_FirstLine = 0;
    int32_t m_VisibleLines = 0;
    int32_t m_LineHeight = 0;
};
