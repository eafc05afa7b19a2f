// Movement definition files: every input is "Fuzz.inf" of a movements folder, read into the movement
// registry; a definition it gave plays in an animator beside two fixed ones, through commands and time
// jumps. Files "*.fuzzfig" load as a figure whose body track has as many frames as the name is long.
#include <cstdint>
#include <string>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TAnimation.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TVertexAnimation.h"
#include "Source/ClassLists.h"
#include "Source/Game/Controllers/HumanAnimator.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
// Its one model, BODY, is what Load later takes as GetModels()[0]. Passed straight to the
// animator, the figure carries no animation track.
tRefPtr<cTGroup> MakeFuzzFigure()
{
    tRefPtr<cTGroup> group = new cTGroup();
    group->Register();
    group->SetName("Figure");
    tRefPtr<cTModel> body = new cTModel();
    body->Register();
    body->SetName("BODY");
    group->AddChild(tRefPtr<cTNode>(body.Get()));
    return group;
}

class cFuzzFigureLoader : public cTLoader
{
public:
    QV_DECLARE_DESCRIPTOR(cFuzzFigureLoader)
    bool CanLoad(const cString& extension) override { return extension == "FUZZFIG"; }
    // No file is opened here: the length of the path alone decides how the figure differs.
    tRefPtr<cTObject> Load(const cString& path, uint32_t /*flags*/) override
    {
        tRefPtr<cTGroup> group = MakeFuzzFigure();
        tRefPtr<cTVertexTrack> track = new cTVertexTrack();
        track->Register();
        // The remainder keeps the track between 0 and 39 frames: a path of 12 characters gives 12,
        // one of 40 gives an empty track.
        for (int32_t i = 0; i < path.GetLength() % 40; ++i)
            track->m_Frames.Add(tVertexStreams());
        tRefPtr<cTVertexanimExtension> animation = new cTVertexanimExtension();
        animation->Register();
        animation->AddTrack(track);
        group->GetModels()[0]->AddExtension(tRefPtr<cTExtension>(animation.Get()));
        return tRefPtr<cTObject>(group.Get());
    }
};
QV_DEFINE_DESCRIPTOR(cFuzzFigureLoader, cTLoader, Creatable)
} // namespace

// Runs once, before the first input. The classes, the figure loader among them, are registered
// before FindRegistered looks for them.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Controllers>();
    cFuzzFigureLoader::GetClassDescriptor();
    RegisterSceneDrivers();
    StartEngine("");
    g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
    g_Engine->SetLoader("PCLOADER");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (QvFuzz::WriteInput("Fuzz.inf", data, size).empty())
        return 0;
    LoadMovementDefinitions((QvFuzz::Folder() + "/").c_str());
    // An input that yields no definition named "fuzz" exercises only the reading and goes straight
    // to the cleanup.
    if (cBaseHumanMovement* definition = FindMovementDefinition("fuzz"))
    {
        // The animator gets these definitions by pointer, so they are declared outside its block
        // and outlive it. ClearMovementDefinitions also waits for the end of that block, since the
        // found definition comes from the registry it empties.
        cBaseHumanMovement idle;
        idle.SetMovementName("idle.fuzzfig");
        idle.SetCommand("idle,stop");
        cBaseHumanMovement walk;
        walk.SetMovementName("walkloop.fuzzfig");
        walk.SetCommand("walk");
        walk.SetStartNode("DEFAULT WALKLOOP");
        walk.SetEndNode("WALKLOOP");
        walk.SetLooped(true);
        {
            cHumanAnimator animator;
            animator.AddMovementFromDefinition(&idle);
            animator.AddMovementFromDefinition(definition);
            animator.AddMovementFromDefinition(&walk);
            animator.Init(MakeFuzzFigure().Get());
            float time = 1.0f;
            const char* const commands[] = {" WALK ", " STOP ", " IDLE ", " AIM "};
            for (int32_t i = 0; i < 40; ++i)
            {
                // Every fifth round sends the file's own command text, the others rotate through
                // the list: round 5 sends the definition's, round 6 sends IDLE. Neither fixed
                // definition names AIM.
                const cString command = i % 5 == 0 ? definition->GetCommand() : cString(commands[i % 4]);
                // The differing periods mix the flags: round 0 sets all five, round 1 clears all
                // five.
                animator.QueueCommand(command, 1.0f, i % 3 == 0, i % 2 == 0, i % 7 == 0, i % 4 != 1, i % 6 == 0);
                // Round 9 adds nothing, so Update sees the same time twice. Once round 20 has
                // added a million, neighbouring float values lie 0.0625 apart, and a step of 0.02,
                // as in round 28, is rounded away.
                time += i == 20 ? 1.0e6f : 0.02f * float(i % 9);
                animator.Update(time, float(i % 2));
            }
        }
    }
    ClearMovementDefinitions();
    // Every run starts with nothing loaded.
    g_FileLoader->ClearCache();
    return 0;
}
