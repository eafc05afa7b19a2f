// The editor frame as the engine sees it: the level editor's main frame once the program has registered it
// (SetEditorBlock), otherwise a plain frame made on first use. The engine uses it for the message boxes of
// the level editor (an entity whose template went missing: "Level load error!"). Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"

// Message-box types and the answer of the Yes button.
constexpr int32_t kEditorBoxOk = 0;
constexpr int32_t kEditorBoxYesNo = 4;
constexpr int32_t kEditorAnswerYes = 6;

class cEditorFrame
{
public:
    cEditorFrame() = default;
    cEditorFrame(const cEditorFrame&) = delete;
    cEditorFrame& operator=(const cEditorFrame&) = delete;
    virtual ~cEditorFrame() = default;

    // A message box without an owner window; answers the button pressed.
    virtual int32_t MessageBox(const cString& text, const cString& caption, int32_t type);
};

// The registered frame, else the plain one (its deletion in the exit list).
cEditorFrame* GetEditorBlock();
// The program registers the level editor's frame; null goes back to the plain one. Not owned.
void SetEditorBlock(cEditorFrame* frame);
