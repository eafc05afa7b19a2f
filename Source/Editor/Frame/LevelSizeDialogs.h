// The two dialogs that ask for a level's size: "Create new world" (template 107) for the New command and
// "Rescale Level" (template 151) with its 3 x 3 anchors. Both are modal (cModalDialog); their layouts are
// data of our own. The sizes they give still have to pass the level side rule (LevelEditorRules.h).
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Libs/Editor/Controls/ModalDialog.h"
#include "Libs/Runtime/Vector.h"
#include "Platform/Ui/Controls.h"

class CNewWorldDialog : public cModalDialog
{
public:
    static constexpr int32_t kTemplateId = 107;
    static constexpr int32_t kWidthId = 1000;
    static constexpr int32_t kLengthId = 1001;
    static const Platform::DialogTemplate& GetTemplate();

    int32_t DoModal() { return RunModal(GetTemplate(), kTemplateId); }
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetLength() const { return m_Length; }

protected:
    void DoDataExchange(Platform::DataExchange& exchange) override;
    // Both numbers within 33..2049, or the range is named and the dialog stays open.
    void OnOK() override;

private:
    Platform::EditControl m_WidthEdit;
    Platform::EditControl m_LengthEdit;
    Platform::ButtonControl m_OkButton;
    Platform::ButtonControl m_CancelButton;
    uint32_t m_Width = 257;
    uint32_t m_Length = 257;
};

class CRescaleLevel : public cModalDialog
{
public:
    static constexpr int32_t kTemplateId = 151;
    static constexpr int32_t kCurrentWidthId = 1097;
    static constexpr int32_t kCurrentHeightId = 1098;
    static constexpr int32_t kFirstAnchorId = 1099;
    static constexpr int32_t kCentreAnchorId = 1103;
    static constexpr int32_t kNewWidthId = 1108;
    static constexpr int32_t kNewHeightId = 1008;
    static const Platform::DialogTemplate& GetTemplate();

    // The level's size the dialog shows and starts from.
    explicit CRescaleLevel(tVec2 levelSize) : m_LevelSize(levelSize) {}
    int32_t DoModal() { return RunModal(GetTemplate(), kTemplateId); }

    // Read as the window closes, whichever button closed it.
    int32_t GetAnchor() const { return m_Anchor; }
    int64_t GetNewWidth() const { return m_NewWidth; }
    int64_t GetNewHeight() const { return m_NewHeight; }

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

protected:
    void DoDataExchange(Platform::DataExchange& exchange) override;
    bool OnInitDialog() override;

private:
    tVec2 m_LevelSize;
    Platform::StaticControl m_CurrentWidth;
    Platform::StaticControl m_CurrentHeight;
    Platform::EditControl m_NewWidthEdit;
    Platform::EditControl m_NewHeightEdit;
    std::array<Platform::ButtonControl, 9> m_Anchors;
    Platform::ButtonControl m_OkButton;
    Platform::ButtonControl m_CancelButton;
    int32_t m_Anchor = 4;
    int64_t m_NewWidth = 0;
    int64_t m_NewHeight = 0;
};
