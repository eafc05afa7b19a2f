// The state-icon definitions: every input is read as "Inf/StateIcons.inf", then a unit's set adds every name it
// defines (and one it does not), lays them out, flashes and blinks them, writes their colours and removes them.
#include <cstdint>

#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/ExitList.h"
#include "Source/ClassLists.h"
#include "Source/UI/UnitStateIcons.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QvFuzz::ReadTolerating([&] {
        cInfFile file(cString("Inf/StateIcons.inf"), QvFuzz::ToText(data, size));
        cUnitStateIconManager definitions;
        definitions.Read(file.GetRoot());
        cUnitStateIcons icons(&definitions);
        icons.SetPanelWidth(4.0f);
        icons.SetFlashing(true);
        cInfSection& root = file.GetRoot();
        for (int32_t i = 0; i < root.GetSectionCount() && i < 64; ++i)
            if (const cInfSection* section = root.GetSection(i))
                icons.AddIcon(section->Name);
        icons.AddIcon(cString("NotDefined"));
        icons.SetFlashRate(3.0f);
        for (int32_t i = 0; i < icons.GetIconCount(); ++i)
        {
            cUnitStateIcons::tIcon* icon = icons.GetIcon(i);
            icons.SetRepairBlink(icon->Name, true);
            icon->Gadget.WriteColours(0.1f * float(i));
        }
        icons.SetPosition(tVec3{1.0f, 2.0f, 3.0f});
        icons.RemoveIcons(cString("N"));
        icons.RemoveIcons(cString());
    });
    RunAtExitFunctions();
    return 0;
}
