/*
 * Carries a number between the typed text and m_Value. Commit parses, limits, stores and reprints
 * the text, then sends the parent a message if the value differs. Refresh goes the other way and
 * sends nothing, so an owner sets m_Value and calls Refresh to show a value quietly. Both do
 * nothing while there is no window.
 */
#include "Libs/Editor/Controls/FloatEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr uintptr_t kFloatEditReturn = 0x0D;
}

void CFloatEdit::SetDecimals(int32_t decimals)
{
    // Print works from m_Decimals; this string only serves GetFormat. For 2 decimals it is "%.2f".
    char format[32];
    std::snprintf(format, sizeof format, "%s%d%c", "%.", decimals, 'f');
    m_Format = format;
    m_Decimals = decimals;
}

std::string CFloatEdit::Print(float value) const
{
    // The largest float has 39 digits, so with 100 decimals, sign and point the text still fits.
    char text[512];
    // The format is always "%.<n>f"; a negative n prints as the default 6.
    std::snprintf(text, sizeof text, "%.*f", m_Decimals < 0 ? 6 : std::min(m_Decimals, 100), double(value));
    return text;
}

void CFloatEdit::SetRange(float min, float max, bool commit)
{
    m_Min = min;
    m_Max = max;
    m_HasRange = true;
    if (commit)
        Commit();
}

void CFloatEdit::SetSelectAll(int32_t flag)
{
    m_SelectAll = flag;
    Refresh();
}

void CFloatEdit::Refresh()
{
    if (GetHandle() == Platform::kNoWindow)
        return;
    SetText(Print(m_Value));
    if (m_SelectAll == 1)
        SelectAll();
}

void CFloatEdit::Commit()
{
    if (GetHandle() == Platform::kNoWindow)
        return;
    const float before = m_Value;
    float value = float(std::atof(GetWindowText().c_str()));
    // "nan" reads as no number: a key time or bound that no comparison orders would spoil the curve.
    if (std::isnan(value))
        value = 0.0f;
    if (m_HasRange)
    {
        if (value <= m_Min)
            value = m_Min;
        // Tested last, so the maximum wins in a crossed range: 5 to 3 gives 3.
        if (value >= m_Max)
            value = m_Max;
    }
    m_Value = value;
    SetText(Print(value));
    if (m_SelectAll == 1)
        SelectAll();
    // Compared after limiting: with a maximum of 10 held, typing 12 sends nothing.
    if (m_Value != before)
    {
        const Platform::WindowId parent = GetParent();
        uint32_t bits = 0;
        // The bit pattern is copied because a plain conversion to an integer would cut 2.5 to 2.
        std::memcpy(&bits, &m_Value, sizeof bits);
        if (parent != Platform::kNoWindow)
            Platform::GetDesktop().SendMessage(parent, kFloatEditChanged,
                                               (uintptr_t(uint32_t(GetId()) & 0xFFFFu) << 16) | (GetHandle() & 0xFFFFu),
                                               intptr_t(bits));
    }
}

bool CFloatEdit::PreTranslateMessage(Platform::QueuedMessage& message)
{
    if (message.window == GetHandle() && message.message == Platform::kMessageKeyDown &&
        message.wParam == kFloatEditReturn)
    {
        Commit();
        return true;
    }
    return EditControl::PreTranslateMessage(message);
}

intptr_t CFloatEdit::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message)
    {
    case Platform::kMessageKeyDown:
        if (wParam == kFloatEditReturn)
        {
            Commit();
            return 0;
        }
        break;
    case Platform::kMessageKillFocus: Commit(); break;
    case Platform::kMessageLButtonDown: Refresh(); break;
    default: break;
    }
    return EditControl::WindowProc(message, wParam, lParam);
}
