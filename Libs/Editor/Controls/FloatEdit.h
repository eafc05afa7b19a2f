// A one-line edit box holding one float: shown with a fixed number of decimals, typed values limited to a
// range, the parent told (kFloatEditChanged) when a typed value changes the held one. Enter commits and
// goes no further, so it never presses the dialog's default button; leaving the box commits too.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Ui/Controls.h"

// wParam: the control's id in the high 16 bits and its window's low 16 bits below; lParam: the new
// value's 32 bits.
constexpr uint32_t kFloatEditChanged = Platform::kMessageUser + 1;

class CFloatEdit : public Platform::EditControl
{
public:
    // The print format becomes "%.<n>f"; the text is shown anew only by Refresh.
    void SetDecimals(int32_t decimals);
    const std::string& GetFormat() const { return m_Format; }
    void SetRange(float min, float max, bool commit);
    void SetSelectAll(int32_t flag);
    // The held value printed into the box.
    void Refresh();
    // Reads the typed text as atof does (no number reads 0), limits it, shows it, tells the parent on a change.
    void Commit();

    bool PreTranslateMessage(Platform::QueuedMessage& message) override;
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    int32_t m_SelectAll = 0;
    float m_Value = 0.0f;
    bool m_HasRange = false;
    float m_Min = 0.0f;
    float m_Max = 0.0f;

private:
    std::string Print(float value) const;

    std::string m_Format = "%.1f";
    int32_t m_Decimals = 1;
};
