// Shared pieces of the window-layer tests: a fresh desktop per test and a window procedure that
// records what it receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "Platform/Ui/Desktop.h"

namespace UiTest
{
struct Received
{
    Platform::WindowId window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Serves as the procedure of a test's window. A message is stored first, then shown to onMessage,
// and then answered, so those with a prepared answer are recorded too.
class Recorder : public Platform::WindowProcedure
{
  public:
    intptr_t HandleMessage(Platform::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        received.push_back({window, message, wParam, lParam});
        if (onMessage)
            onMessage(received.back());
        // A prepared answer keeps the default procedure from running, so the message has none of
        // its default effects.
        if (auto answer = answers.find(message); answer != answers.end())
            return answer->second;
        return Platform::GetDesktop().DefaultProcedure(window, message, wParam, lParam);
    }

    // The messages of these numbers, in order of arrival.
    std::vector<Received> Only(std::initializer_list<uint32_t> messages) const
    {
        std::vector<Received> out;
        for (const Received& r : received)
        {
            for (uint32_t m : messages)
            {
                if (r.message == m)
                    out.push_back(r);
            }
        }
        return out;
    }

    std::vector<Received> received;
    std::map<uint32_t, intptr_t> answers;
    std::function<void(const Received&)> onMessage;
};

// The desktop is one object for the whole process, so it is reset on both sides of a test. A
// fixture with its own SetUp must call this one first.
class DesktopTest : public ::testing::Test
{
  protected:
    void SetUp() override { Platform::GetDesktop().Reset(); }
    // GoogleTest calls this before the fixture's members are destroyed, so recorders held there
    // still exist during the reset.
    void TearDown() override { Platform::GetDesktop().Reset(); }

    Platform::Desktop& desktop = Platform::GetDesktop();

    // The window is given a pointer to the recorder, which therefore has to outlive it.
    Platform::WindowId MakeWindow(Recorder& recorder, uint32_t style, Platform::UiRect rect,
                                  Platform::WindowId parent = Platform::kNoWindow, int32_t id = 0,
                                  const char* className = Platform::kDefaultWindowClass)
    {
        Platform::WindowCreation creation;
        creation.className = className;
        creation.style = style;
        creation.rect = rect;
        creation.parent = parent;
        creation.id = id;
        creation.procedure = &recorder;
        return desktop.CreateWindow(creation);
    }

    // Takes every queued message and dispatches it.
    void Pump()
    {
        Platform::QueuedMessage message;
        // Messages that handlers post meanwhile are dispatched too. The count is checked before
        // each peek, so the loop ends with the queue.
        while (desktop.GetQueuedCount() > 0 && desktop.PeekMessage(message, true))
            desktop.DispatchMessage(message);
    }
};
} // namespace UiTest
