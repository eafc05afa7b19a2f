// cEditorFunc: the command target of the level editor's menu commands that no pane takes, in the main
// frame's route while the editor is current: the Mode menu's tools (32000-32020), the View menu's tool
// bars (32021-32040, bar = id - 32021), the status bar, Undo and Redo with texts naming the step, the
// query table (40105) and the entity statistics bar (40107). It works on the frame it is made for.
// Main thread only.
#pragma once

#include <cstdint>

#include "Platform/Ui/MessageMap.h"

class cEditorFrame;

constexpr uint32_t kEditorCommandQueryTable = 40105;
constexpr uint32_t kEditorCommandEntityStats = 40107;

class cEditorFunc : public Platform::CommandTarget
{
public:
    explicit cEditorFunc(cEditorFrame& frame) : m_Frame(frame) {}
    static const Platform::MessageMapBase* ThisMessageMap();
    const Platform::MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

private:
    cEditorFrame& m_Frame;
};
