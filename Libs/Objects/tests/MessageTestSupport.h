// A listener for tests: counts the messages it hears and keeps the last one's float parameter (0 without
// one) and sender.
#pragma once

#include <cstdint>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ReferencedObject.h"

namespace MessageTest
{
struct cMessageCounter : cReferencedObject
{
    void OnMessage(cRoutedMessage* message)
    {
        ++count;
        const float* value = GetParameterValue<float>(message->GetParameter());
        lastValue = value != nullptr ? *value : 0.0f;
        lastSender = message->GetSender();
    }
    int32_t count = 0;
    float lastValue = 0.0f;
    cReferencedObject* lastSender = nullptr;
};
} // namespace MessageTest
