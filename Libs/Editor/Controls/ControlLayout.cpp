/*
 * Moves a dialog's controls when its size changes, following small texts such as
 * "L=X+NX,R=X+XLEN+NX". ApplyLayoutText splits a text into edge assignments, and
 * EvaluateLayoutValue works out each value from the control's place and size and the window's
 * growth. Two drivers share this: CControlLayout remembers a reference size and each control's
 * first place and lays out from those, while ApplyLayout goes step by step from the last client
 * size and the controls' present places. Both reach the window through ILayoutWindow, which
 * cDesktopLayoutWindow implements on the desktop.
 */
#include "Libs/Editor/Controls/ControlLayout.h"

#include <climits>

// An edge that is not named keeps its value, so moving a control needs both opposite edges and
// stretching it needs one. With X = 100, XLEN = 50 and NX = 20, "L=X+NX,R=X+XLEN+NX" gives 120 to
// 170, while "R=X+XLEN+NX" alone gives 100 to 170.
const char* const LAYOUT_RIGHT_VCENTRE = "L=X+NX,R=X+XLEN+NX,T=Y+CENTY,B=Y+YLEN+CENTY";
const char* const LAYOUT_HCENTRE_BOTTOM = "L=X+CENTX,R=X+XLEN+CENTX,T=Y+NY,B=Y+YLEN+NY";
const char* const LAYOUT_RIGHT = "L=X+NX,R=X+XLEN+NX";
const char* const LAYOUT_BOTTOM = "T=Y+NY,B=Y+YLEN+NY";
const char* const LAYOUT_BOTTOM_RIGHT = "L=X+NX,R=X+XLEN+NX,T=Y+NY,B=Y+YLEN+NY";
const char* const LAYOUT_BOTTOM_STRETCH_X = "T=Y+NY,B=Y+YLEN+NY,R=X+XLEN+NX";
const char* const LAYOUT_STRETCH_X = "R=X+XLEN+NX";
const char* const LAYOUT_RIGHT_STRETCH_Y = "B=Y+YLEN+NY,L=X+NX,R=X+XLEN+NX";
const char* const LAYOUT_STRETCH_XY = "R=X+XLEN+NX,B=Y+YLEN+NY";
const char* const LAYOUT_STRETCH_X_BOTTOM = "R=X+XLEN+NX,T=Y+NY,B=Y+YLEN+NY";

namespace
{
// Texts may multiply any terms: the sums wrap as the machine's registers do instead of overflowing.
int32_t LayoutWrap(uint32_t value)
{
    return int32_t(value);
}

int32_t LayoutCombine(char op, int32_t left, int32_t right)
{
    switch (op)
    {
    case '+':
        return LayoutWrap(uint32_t(left) + uint32_t(right));
    case '-':
        return LayoutWrap(uint32_t(left) - uint32_t(right));
    case '*':
        return LayoutWrap(uint32_t(left) * uint32_t(right));
    // Division, the one other operator EvaluateLayoutValue passes on. A zero divisor leaves the
    // left side unchanged.
    default:
        if (right == 0)
            return left;
        // The one quotient that does not fit wraps to itself.
        if (left == INT_MIN && right == -1)
            return left;
        return left / right;
    }
}

// Tried in this order as prefixes: the longer names first, so "XLEN" is never read as "X".
bool ReadLayoutTerm(std::string_view text, size_t& at, const tLayoutTerms& t, int32_t& value)
{
    // Products and halves are terms of their own because evaluation runs strictly left to right.
    // With X = 10 and XLEN = 40, "X+XLEN/2" gives 10 + 20 = 30; read as three operands it would be
    // (10 + 40) / 2 = 25.
    const struct
    {
        std::string_view name;
        int32_t value;
    } terms[] = {
        {"CENTX", t.centx},
        {"CENTY", t.centy},
        {"XLEN/2", t.xlen / 2},
        {"YLEN/2", t.ylen / 2},
        {"XLEN", t.xlen},
        {"YLEN", t.ylen},
        {"NX*2", LayoutWrap(uint32_t(t.nx) * 2u)},
        {"NY*2", LayoutWrap(uint32_t(t.ny) * 2u)},
        {"NX/2", HalfLayoutChange(t.nx)},
        {"NY/2", HalfLayoutChange(t.ny)},
        {"NX", t.nx},
        {"NY", t.ny},
        {"X", t.x},
        {"Y", t.y},
    };
    // The position never exceeds the text's length, which substr requires; at the very end the
    // rest is empty and no term matches.
    const std::string_view rest = text.substr(at);
    for (const auto& term : terms)
    {
        if (rest.starts_with(term.name))
        {
            at += term.name.size();
            value = term.value;
            return true;
        }
    }
    return false;
}

tLayoutTerms LayoutTermsOf(const Platform::UiRect& control, int32_t nx, int32_t ny, int32_t centx, int32_t centy)
{
    tLayoutTerms terms;
    terms.x = control.left;
    terms.y = control.top;
    terms.xlen = control.Width();
    terms.ylen = control.Height();
    terms.nx = nx;
    terms.ny = ny;
    terms.centx = centx;
    terms.centy = centy;
    return terms;
}
} // namespace

int32_t HalfLayoutChange(int32_t change)
{
    // A change of 1 or -1 would halve to 0 and be lost, so it is returned whole; 3 gives 1.
    const int32_t half = change / 2;
    return half != 0 ? half : change;
}

int32_t EvaluateLayoutValue(std::string_view value, const tLayoutTerms& terms)
{
    size_t at = 0;
    // Where no term matches, the operand keeps the previous operand's value.
    int32_t operand = 0;
    ReadLayoutTerm(value, at, terms, operand);
    int32_t result = operand;
    while (at < value.size())
    {
        const char c = value[at++];
        // Characters that are neither part of a term nor an operator are skipped, numbers
        // included. "X+5" with X = 10 gives 20: the 5 matches no term, so the operand is still 10
        // when the plus is applied.
        if (c != '+' && c != '-' && c != '*' && c != '/')
            continue;
        ReadLayoutTerm(value, at, terms, operand);
        // There is no precedence: "X+Y*NX" with 10, 2 and 3 gives (10 + 2) * 3 = 36.
        result = LayoutCombine(c, result, operand);
    }
    return result;
}

void ApplyLayoutText(std::string_view text, const tLayoutTerms& terms, Platform::UiRect& rect)
{
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t comma = text.find(',', start);
        const std::string_view field = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        // One past the end stops the loop after the last field.
        start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
        const size_t equals = field.find('=');
        if (field.empty() || equals == std::string_view::npos)
            continue;
        // Values come from the terms and not from rect, so the order of the assignments does not
        // matter unless an edge is named twice; then the last one holds.
        const int32_t value = EvaluateLayoutValue(field.substr(equals + 1), terms);
        // The first character alone picks the edge, and it must be a capital.
        switch (field[0])
        {
        case 'L':
            rect.left = value;
            break;
        case 'R':
            rect.right = value;
            break;
        case 'T':
            rect.top = value;
            break;
        case 'B':
            rect.bottom = value;
            break;
        default:
            break;
        }
    }
}

bool cDesktopLayoutWindow::GetOuterRect(Platform::UiRect& rect) const
{
    return Platform::GetDesktop().GetWindowRect(m_Window, rect);
}

bool cDesktopLayoutWindow::GetClientRect(Platform::UiRect& rect) const
{
    return Platform::GetDesktop().GetClientRect(m_Window, rect);
}

bool cDesktopLayoutWindow::GetControlRect(int32_t id, Platform::UiRect& rect) const
{
    Platform::Desktop& desktop = Platform::GetDesktop();
    const Platform::WindowId control = desktop.GetChildWithId(m_Window, id);
    Platform::UiRect screen;
    if (control == Platform::kNoWindow || !desktop.GetWindowRect(control, screen))
        return false;
    // The desktop reports screen coordinates; both corners are converted so that X and Y count
    // from the parent's client area.
    const Platform::UiPoint topLeft = desktop.ScreenToClient(m_Window, {screen.left, screen.top});
    const Platform::UiPoint bottomRight = desktop.ScreenToClient(m_Window, {screen.right, screen.bottom});
    rect = Platform::UiRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    return true;
}

void cDesktopLayoutWindow::MoveControl(int32_t id, const Platform::UiRect& rect, bool)
{
    Platform::Desktop& desktop = Platform::GetDesktop();
    const Platform::WindowId control = desktop.GetChildWithId(m_Window, id);
    if (control != Platform::kNoWindow)
        desktop.MoveWindow(control, rect);
}

bool CControlLayout::AddControl(int32_t controlId, std::string_view expression)
{
    // A text that is too long is refused whole and adds no rule.
    if (expression.size() > kMaxExpression)
        return false;
    LayoutRule rule;
    rule.controlId = controlId;
    rule.expression = std::string(expression);
    m_Rules.push_back(std::move(rule));
    return true;
}

void CControlLayout::Layout(Platform::WindowId window)
{
    cDesktopLayoutWindow desktopWindow(window);
    Layout(desktopWindow);
}

void CControlLayout::Layout(ILayoutWindow& window)
{
    Platform::UiRect now;
    // The first successful call only records the reference size and moves nothing. If the
    // rectangle cannot be read, the reference stays empty and the next call tries again.
    if (m_ReferenceRect.IsEmpty())
    {
        if (window.GetOuterRect(now))
            m_ReferenceRect = now;
        return;
    }
    if (!window.GetOuterRect(now))
        return;
    const int32_t nx = now.Width() - m_ReferenceRect.Width();
    const int32_t ny = now.Height() - m_ReferenceRect.Height();
    // Each width is halved before subtracting, which follows the centre exactly as integers place
    // it: from 401 to 404 this gives 202 - 200 = 2, while half the change would be 1.
    const int32_t centx = now.Width() / 2 - m_ReferenceRect.Width() / 2;
    const int32_t centy = now.Height() / 2 - m_ReferenceRect.Height() / 2;
    // Marks the controls found in this pass, so that one which is absent now is not moved to a
    // stale newRect.
    std::vector<bool> present(m_Rules.size(), false);
    for (size_t i = 0; i < m_Rules.size(); ++i)
    {
        LayoutRule& rule = m_Rules[i];
        Platform::UiRect current;
        if (!window.GetControlRect(rule.controlId, current))
            continue;
        present[i] = true;
        // Recorded once: every later size is laid out from the first place, so nothing drifts.
        if (!rule.initialRecorded)
        {
            rule.initialRect = current;
            rule.initialRecorded = true;
        }
        // Starting from the first place also resets the edges the text does not name.
        rule.newRect = rule.initialRect;
        ApplyLayoutText(rule.expression, LayoutTermsOf(rule.initialRect, nx, ny, centx, centy), rule.newRect);
    }
    // Moves begin only after every rectangle has been read and computed.
    for (size_t i = 0; i < m_Rules.size(); ++i)
        if (present[i])
            window.MoveControl(m_Rules[i].controlId, m_Rules[i].newRect, false);
    window.Invalidate(true);
}

void ApplyLayout(ILayoutWindow& dialog, Platform::UiRect& storedClient, const tLayoutEntry* table, int32_t count,
                 int32_t width, int32_t height)
{
    // As in CControlLayout, the first call only stores a size; the caller keeps storedClient
    // between calls.
    if (storedClient.IsEmpty())
    {
        dialog.GetClientRect(storedClient);
        return;
    }
    // Growth since the previous call, not since the first: client widths 300, 320 and 330 give 20
    // and then 10. The right and bottom edges serve as width and height because a client rectangle
    // starts at 0,0.
    const int32_t nx = width - storedClient.right;
    const int32_t ny = height - storedClient.bottom;
    // Must follow the two subtractions, which need the old size.
    dialog.GetClientRect(storedClient);
    for (int32_t i = 0; table != nullptr && i < count; ++i)
    {
        Platform::UiRect rect;
        if (table[i].text == nullptr || !dialog.GetControlRect(table[i].controlId, rect))
            continue;
        Platform::UiRect moved = rect;
        // The centring terms are passed as 0, so CENTX and CENTY shift nothing here; the table's
        // texts have to use NX/2 or NY/2 instead.
        ApplyLayoutText(table[i].text, LayoutTermsOf(rect, nx, ny, 0, 0), moved);
        dialog.MoveControl(table[i].controlId, moved, true);
    }
    dialog.Invalidate(false);
}
