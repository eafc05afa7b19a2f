/*
 * Two pointers decide the answer: a registered frame wins, and the plain one is built only while
 * none is registered, then kept for later calls and deleted through the exit list.
 */
#include "Libs/Engine/EditorFrame.h"

#include "Libs/Runtime/ExitList.h"
#include "Platform/Ui/ModalHost.h"

namespace
{
cEditorFrame* g_RegisteredFrame = nullptr;
cEditorFrame* g_PlainFrame = nullptr;

void DestroyPlainFrame()
{
    delete g_PlainFrame;
    g_PlainFrame = nullptr;
}
} // namespace

int32_t cEditorFrame::MessageBox(const cString& text, const cString& caption, int32_t type)
{
    return Platform::ShowMessageBox(Platform::kNoWindow, text.GetText(), caption.GetText(), uint32_t(type));
}

cEditorFrame* GetEditorBlock()
{
    if (g_RegisteredFrame != nullptr)
        return g_RegisteredFrame;
    if (g_PlainFrame == nullptr)
    {
        g_PlainFrame = new cEditorFrame();
        RegisterAtExit(&DestroyPlainFrame);
    }
    return g_PlainFrame;
}

void SetEditorBlock(cEditorFrame* frame)
{
    // The plain frame is not deleted here, so pointers to it stay good.
    g_RegisteredFrame = frame;
}
