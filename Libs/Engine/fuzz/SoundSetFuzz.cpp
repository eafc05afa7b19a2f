// Sound sets: every input is the text of a state sound set and of an event sound set, read through the
// archive as a level or template file gives them; the sets then choose and name their samples.
#include <cstdint>

#include "Libs/Engine/Sound/SoundSet.h"
#include "Libs/Engine/fuzz/EngineFuzzSupport.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/ExitList.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
template <typename TSet>
void ReadSet(cInfSection* section)
{
    TSet set;
    cInfArchive archive;
    cInfArchiveContext context{&archive, section, cInfArchiveContext::kReading};
    archive.ReadObject(context, &set);
    cSoundGroupNameList list;
    list.GroupNames.Add("Effect");
    list.DefaultGroup = "Effect";
    set.SetGroupNameList(&list);
    for (int32_t i = -1; i <= set.GetSoundCount(); ++i)
        (void)set.GetSoundObject(i);
    if constexpr (requires { set.ChooseSample(true); })
        for (int32_t draw = 0; draw < 1000; draw += 111)
            (void)set.ChooseSampleForDraw(draw % 2 == 0, draw);
    else
        for (int32_t i = -1; i <= set.GetSoundCount(); ++i)
            (void)set.GetSample(i);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvFuzz::RegisterEngineLists();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QvFuzz::ReadTolerating([&] {
        cInfFile file(cString("Fuzz.inf"), QvFuzz::ToText(data, size));
        cInfSection* section = file.GetRoot().GetSection(0);
        if (section == nullptr)
            return;
        ReadSet<cStateSoundSet>(section);
        ReadSet<cEventSoundSet>(section);
    });
    RunAtExitFunctions();
    return 0;
}
