// The shell's side of the input paths for tests: a main window, a render window with its translator list and the
// default screen size, installed as the input host while it lives.
#pragma once

#include <cstdint>

#include "Libs/Runtime/InputHost.h"

namespace InputTest
{
class cTestHost final : public IInputHost
{
  public:
    cTestHost() : m_Previous(SetInputHost(this)) {}
    ~cTestHost() override { SetInputHost(m_Previous); }
    uintptr_t& GetMainWindowHandle() override { return mainWindow; }
    int32_t GetScreenWidth() const override { return 1024; }
    int32_t GetScreenHeight() const override { return 768; }
    uintptr_t GetRenderWindowHandle() const override { return renderWindow; }
    tInputTranslatorArray* GetTranslators() override { return &translators; }

    uintptr_t mainWindow = 0x77;
    uintptr_t renderWindow = 0x78;
    tInputTranslatorArray translators{1};

  private:
    IInputHost* m_Previous;
};
} // namespace InputTest
