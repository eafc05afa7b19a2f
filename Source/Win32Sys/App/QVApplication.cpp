#include "Source/Win32Sys/App/QVApplication.h"

#include "Libs/Engine/Application.h"
#include "Libs/Engine/MFCInputTranslator.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/InputState.h"
#include "Platform/System/DebugOutput.h"

cQVApplication::cQVApplication() = default;

cQVApplication::~cQVApplication()
{
    if (m_InputState != nullptr && GetInputFeed() == m_InputState.get())
    {
        SetInputFeed(nullptr);
        SetInputQuery(nullptr);
    }
}

void cQVApplication::OnStart()
{
    m_InputState = std::make_unique<cInputState>();
    SetInputFeed(m_InputState.get());
    SetInputQuery(m_InputState.get());
    cMFCInputTranslator::Install();
}

void cQVApplication::OnShutdown()
{
    cMFCInputTranslator::Uninstall();
    try
    {
        GetSettings()->Save(cString());
    }
    catch (cException* error)
    {
        // The settings are lost for this run, not the shut-down.
        const cString text = error->GetText() + "\n";
        Platform::DebugOutput(text.GetText());
        delete error;
    }
    SetInputFeed(nullptr);
    SetInputQuery(nullptr);
    m_InputState.reset();
}

void cQVApplication::OnModesRegister()
{
    if (cApplication* application = GetApplication())
        application->SetAppMode(application->GetStartAppMode(), cString());
}
