// The state-icon definitions: every input is read as "Inf/StateIcons.inf", then a unit's set adds every name it
// defines (and one it does not) and a selection group's icon, lays them out, flashes and blinks them, draws them
// through a gadget manager that takes the file's "Options" "Image", and removes them.
#include <cstdint>

#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/ExitList.h"
#include "Source/ClassLists.h"
#include "Source/UI/GadgetManager.h"
#include "Source/UI/UnitStateIcons.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Weapons>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* gadgets = new cGadgetManager;
    cGadgetManager::SetLevelManager(gadgets);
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
        icons.SetSelectionGroupIcon(int32_t(size % 12) - 1);
        icons.SetPosition(tVec3{1.0f, 2.0f, 3.0f});
        gadgets->Update(tMatrix4::Identity);
        icons.RemoveIcons(cString("N"));
        gadgets->Update(tMatrix4::Identity);
        icons.RemoveIcons(cString());
    });
    gadgets->Delete();
    cGadgetManager::SetLevelManager(nullptr);
    RunAtExitFunctions();
    return 0;
}
