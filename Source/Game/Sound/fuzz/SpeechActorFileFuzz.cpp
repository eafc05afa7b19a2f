// Speech actors and the speech order: every input is read as an actor file (TAB fields, each category's
// samples and weights, every category picked from) and as "Inf/SpeechOrder.inf" (its sections' positions).
#include <cstdint>
#include <string>

#include "Libs/Objects/InfFile.h"
#include "Source/ClassLists.h"
#include "Source/Game/Sound/SpeechSet.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QvFuzz::ReadTolerating([&] {
        const std::string text(reinterpret_cast<const char*>(data), size);
        std::string problems;
        std::unique_ptr<cActorSpeeches> speeches = SpeechActors::ParseActorText(text, &problems);
        for (int32_t category = 0; category < kSpeechCategoryCount; ++category)
            speeches->PickSpeech(category);
        cInfFile order(cString(kSpeechOrderFile), QvFuzz::ToText(data, size));
        SpeechActors::ParseSpeechOrder(order);
    });
    return 0;
}
