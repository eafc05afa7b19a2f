// cQVApplication: the program's own application object, the hooks the shell calls. Its start-up seeds the random
// source, publishes the input state, installs the DirectInput driver in the input system and the render window's
// input translator; its shut-down removes them again and saves the settings store to the files it was loaded from
// (a save that fails is reported on standard error). The one instance is a static object of the program.
// Main thread only.
#pragma once

#include <memory>

#include "Libs/Engine/ApplicationHooks.h"
#include "Libs/Runtime/String.h"

class cInputState;

class cQVApplication : public cApplicationHooks
{
public:
    cQVApplication();
    ~cQVApplication() override;

    void OnStart() override;
    void OnShutdown() override;
    // Selects the start mode among the registered ones (the game and the editors register here once they exist).
    void OnModesRegister() override;
    void OpenDocument(const cString& fileName) override { m_Document = fileName; }

    const cString& GetDocument() const { return m_Document; }

private:
    std::unique_ptr<cInputState> m_InputState;
    cString m_Document;
};
