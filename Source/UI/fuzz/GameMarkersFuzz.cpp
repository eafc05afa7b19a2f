// The game's rings from "inf/Game.inf": every input is read as the file, its sections make the eleven rings
// (the defaults when it does not read), then each is built, drawn and faded through a renderer that takes the
// models, the order icons run their lives over a few frames and the level's manager copies the move marker
// past its most.
#include <cstdint>

#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/UI/Range.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
class cMarkersFuzzRender final : public cTRender
{
public:
    void SubmitModel(const tRefPtr<cTModel>&) override { ++submitted; }
    uint64_t submitted = 0;
};

cMarkersFuzzRender g_MarkersRender;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    g_Render = &g_MarkersRender;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cQVGame* game = cQVGame::GetInstance();
    for (const char* name : kGameMarkerNames)
        if (cProperty* slot = game->GetDescriptor()->FindProperty(cString(name)))
            slot->SetObjectPtr(game, nullptr);
    QvFuzz::ReadTolerating([&] {
        cInfFile file(cString("inf/Game.inf"), QvFuzz::ToText(data, size));
        LoadGameMarkers(*game, &file.GetRoot());
    });
    // As the game starts: a file that does not read leaves the defaults.
    LoadGameMarkers(*game, nullptr);
    cVirtualTimeManager* gui = GetTimeManager()->FindOrCreateDomain(cString(kGuiDomain));
    cRangeManager manager;
    manager.SetMaxCount(8);
    for (int frame = 0; frame < 6; ++frame)
    {
        gui->Update(0.4f);
        for (const char* name : kGameMarkerNames)
        {
            cRange* range = FindGameMarker(name);
            if (range == nullptr)
                __builtin_trap();
            if (auto* icon = dynamic_cast<cCmdIcon*>(range))
            {
                if (frame == 0)
                    icon->Start();
                icon->Update();
            }
            else if (auto* marker = dynamic_cast<cRangeIcon*>(range))
            {
                if (cRange* copy = manager.AddRange(marker))
                    if (auto* shown = dynamic_cast<cRangeIcon*>(copy))
                        shown->Show(tVec3(float(frame), 2.0f, 0.0f));
            }
            else
            {
                if (frame < 3)
                    range->Build(tVec3(10.0f, 10.0f, 0.0f), 1.5f * float(frame) + 0.1f, 0xFF80FF40u);
                range->Draw();
            }
        }
        manager.Update();
    }
    return 0;
}
