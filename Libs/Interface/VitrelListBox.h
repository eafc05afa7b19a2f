// A list box ("ListBox"): a column of one-line texts in its first rectangle in one font, the cursor line
// in a second colour, scrolled by a scroll bar of its screen; a button going down over a line moves the
// cursor there (event 33), and the text can fade in at each activation. Only the visible rows are laid
// out, so a long list costs no more per frame than a short one.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Interface/VitrelWidget.h"

class cVitrelScrollBar;

enum eVitrelListBoxEvent : int32_t
{
    kVitrelListPressed = 5,
    kVitrelListDoubleClicked = 17,
    kVitrelListCursorMoved = 33,
};

class cVitrelListBox : public cVitrelWidget
{
public:
    static constexpr int32_t kFadeStep = 10;

    cVitrelListBox(cInfSection& section, cVitrelScreen* screen, int32_t index);
    ~cVitrelListBox() override;

    void UpdateSprites() override;
    void OnActivate() override;
    void Deactivate() override;
    void Activate() override;
    void OnMouseEvent(cVitrelInputEvent event) override;
    void Draw() override;

    void AddItem(const cString& text, uint32_t value);
    void Clear();
    void RemoveItem(int32_t index);
    void UpdateScrollBar();
    void OnScrollBarChanged();

    int32_t GetItemCount() const { return int32_t(m_ItemTexts.size()); }
    const cString& GetItemText(int32_t i) const { return m_ItemTexts[size_t(i)]; }
    void SetItemText(int32_t i, const cString& text);
    uint32_t GetItemValue(int32_t i) const { return m_ItemValues[size_t(i)]; }
    void SetItemValue(int32_t i, uint32_t value) { m_ItemValues[size_t(i)] = value; }
    const cString& GetItemAuxText(int32_t i) const { return m_ItemAuxTexts[size_t(i)]; }
    void SetItemAuxText(int32_t i, const cString& text) { m_ItemAuxTexts[size_t(i)] = text; }
    // Null unless the cursor names a line (a cursor of 0 stands on an empty list too).
    const cString* GetCursorItem() const;

    int32_t GetCursor() const { return m_Cursor; }
    void SetCursor(int32_t cursor) { m_Cursor = cursor; }
    int32_t GetTopLine() const { return m_TopLine; }
    void SetTopLine(int32_t line) { m_TopLine = line; }
    int32_t GetVisibleLines() const { return m_VisibleLines; }
    bool HasCursor() const { return m_HasCursor; }
    float GetRowHeight() const { return m_RowHeight; }
    uint32_t GetColor() const { return m_Color; }
    uint32_t GetSelectedColor() const { return m_SelectedColor; }
    int32_t GetFade() const { return m_Fade; }
    int32_t GetFadeAlpha() const { return m_FadeAlpha; }
    cVitrelScrollBar* GetScrollBar() const { return m_ScrollBarWidget; }
    // The colours of the rows the last drawing laid out, from the top line on.
    const std::vector<uint32_t>& GetDrawnColors() const { return m_DrawnColors; }

private:
    bool Fades() const { return m_Fade == 1 || m_Fade == 2; }
    // Steps for the scroll bar: lines - visible + 1 (may be below 1).
    int32_t CountSteps() const { return GetItemCount() - m_VisibleLines + 1; }
    void SetScrollSteps(int32_t steps);

    int32_t m_FadeAlpha = 0;
    uint32_t m_Color = 0xFFFFFFFFu;
    uint32_t m_SelectedColor = 0xFF00FFFFu;
    int32_t m_Align = 0;
    cString m_Font{"simple"};
    cString m_ScrollBar;
    cVitrelScrollBar* m_ScrollBarWidget = nullptr;
    int32_t m_TopLine = 0;
    int32_t m_VisibleLines = 0;
    int32_t m_Cursor = -1;
    bool m_HasCursor = true;
    std::vector<cString> m_ItemTexts;
    std::vector<uint32_t> m_ItemValues;
    std::vector<cString> m_ItemAuxTexts;
    // The texts widened once, for drawing.
    std::vector<cWString> m_WideTexts;
    int32_t m_Fade = 0;
    float m_RowHeight = 0.0f;
    std::vector<uint32_t> m_DrawnColors;
};
