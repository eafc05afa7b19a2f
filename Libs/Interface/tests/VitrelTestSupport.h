// What the interface-screen tests share: layouts written in the bracketed text, an input state of their
// own, and a widget that keeps every message it receives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/InputState.h"

namespace VitrelTest
{
// Lines end in CR LF: unquoted words of the bracketed text end at a carriage return.
inline std::string CrLf(std::string text)
{
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.insert(at, "\r");
    return text;
}

inline std::unique_ptr<cInfFile> Layout(const std::string& text)
{
    return std::make_unique<cInfFile>(cString("test.inf"), cString(CrLf(text).c_str()));
}

// A widget that notes the kinds of the messages it gets and (optionally) takes the focus.
class cProbeWidget : public cVitrelWidget
{
public:
    cProbeWidget(cInfSection& section, cVitrelScreen* screen, int32_t index, std::vector<std::string>* log,
                 bool takesFocus = false)
        : cVitrelWidget(section, screen, index), m_Log(log), m_TakesFocus(takesFocus)
    {
    }
    void OnMouseEvent(cVitrelInputEvent event) override
    {
        if (m_Log != nullptr)
            m_Log->push_back(std::string(GetName().GetText()) + ":" + std::to_string(event.Kind));
        if (event.Kind == kVitrelFocusGained && m_TakesFocus)
            cVitrel::Instance()->SetFocusedWidget(this);
        cVitrelWidget::OnMouseEvent(event);
    }

private:
    std::vector<std::string>* m_Log;
    bool m_TakesFocus;
};

// An input state published for the test, taken away at its end; the exit list runs at the end too.
class cInputFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetInputFeed(&m_Input);
        SetInputQuery(&m_Input);
    }
    void TearDown() override
    {
        RunAtExitFunctions();
        SetInputFeed(nullptr);
        SetInputQuery(nullptr);
    }
    // The widget, of its section in the layout, on the screen (made by the test, logged).
    cVitrelWidget* AddProbe(cVitrelScreen& screen, const std::string& name, const std::string& keys,
                            bool takesFocus = false)
    {
        m_Sections.push_back(Layout("[" + name + "]\n{\n" + keys + "}\n"));
        cInfSection* section = m_Sections.back()->GetRoot().GetSection(0);
        return screen.AdoptWidget(std::make_unique<cProbeWidget>(*section, &screen, screen.GetWidgetCounter(), &m_Log,
                                                                 takesFocus));
    }
    void Move(int32_t x, int32_t y) { m_Input.MouseMove(x, y); }

    cInputState m_Input;
    std::vector<std::string> m_Log;
    std::vector<std::unique_ptr<cInfFile>> m_Sections;
};
} // namespace VitrelTest
