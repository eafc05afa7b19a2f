// ".base" templates: every input is the file of template "Fuzz" that the holder reads when the template
// is first asked for; a template it gave makes an entity.
#include <cstdint>
#include <string>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/fuzz/EngineFuzzSupport.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvFuzz::RegisterEngineLists();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (QvFuzz::WriteInput("Fuzz.base", data, size).empty())
        return 0;
    QvFuzz::cEngineSession session((QvFuzz::Folder() + "/").c_str());
    QvFuzz::ReadTolerating([&] {
        cEntityBase* base = session.Game().GetBaseHolder()->GetBase("Fuzz");
        if (base == nullptr)
            return;
        if (cEntity* entity = base->CreateEntity(true))
            entity->Release();
    });
    return 0;
}
