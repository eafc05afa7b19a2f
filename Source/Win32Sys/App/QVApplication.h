// cQVApplication: the program's own application object, the hooks the shell calls. Its start-up seeds the random
// source with one fixed value, publishes the input state, installs the DirectInput driver in the input system and the render window's
// input translator, and last parses the game's command line into the start options it keeps and publishes (host,
// client, player name, server address, start level); its mode creation adds the game class as mode 0 (started at
// once), the level editor's frame as mode 1 and the effect editor as mode 2, and enters the start mode. Its shut-down removes the input again and saves the settings store to the files it was loaded
// from (a save that fails is reported on standard error). The one instance is a static object of the program.
// Main thread only.
#pragma once

#include <memory>

#include "Libs/Engine/ApplicationHooks.h"
#include "Libs/Runtime/String.h"
#include "Source/Game/Game/GameStartOptions.h"

class cInputState;

class cQVApplication : public cApplicationHooks
{
public:
    cQVApplication();
    ~cQVApplication() override;

    void OnStart() override;
    void OnShutdown() override;
    // Adds the game, the level editor and the effect editor, then enters the start mode.
    void OnModesRegister() override;
    void OpenDocument(const cString& fileName) override { m_Document = fileName; }

    const cString& GetDocument() const { return m_Document; }

    virtual void SetHostFlag(bool host) { m_StartOptions.host = host; }
    virtual bool& GetHostFlag() { return m_StartOptions.host; }
    virtual void SetClientFlag(bool client) { m_StartOptions.client = client; }
    virtual bool& GetClientFlag() { return m_StartOptions.client; }
    virtual void SetStartLevel(cString level) { m_StartOptions.startLevel = level; }
    virtual cString& GetStartLevel() { return m_StartOptions.startLevel; }
    cGameStartOptions& GetStartOptions() { return m_StartOptions; }

private:
    std::unique_ptr<cInputState> m_InputState;
    cString m_Document;
    cGameStartOptions m_StartOptions;
};
