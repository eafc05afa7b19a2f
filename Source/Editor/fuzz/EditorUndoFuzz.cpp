// libFuzzer target for the level editor's undo history on the sample level: every input is a run of
// edits, undos and redos, four bytes each (what, which entities, two values), made as the editor's tools
// make them. Afterwards the history is redone to its end and the level saved; undone to its start, the
// saved level must be the level as it was before the input, byte for byte; redone again, the level of
// the end. The history is left undone, so every input starts from the loaded level. Loading costs more
// than a run, so one level serves 64 inputs.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/Tools/RandomTransformBar.h"
#include "Libs/Editor/Views/EntityTransformSteps.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Runtime/Quat.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Editor/Frame/LevelEditorTools.h"
#include "Source/Editor/fuzz/SampleLevelFuzz.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
constexpr size_t kMaxUndoFuzzOps = 48;
constexpr int32_t kUndoFuzzInputsPerLevel = 64;
// The edits choose among the level's first entities.
constexpr int32_t kUndoFuzzEntities = 8;


enum eUndoFuzzOp : uint8_t
{
    kOpMove,
    kOpRotate,
    kOpScale,
    kOpRandomRotate,
    kOpRandomScale,
    kOpUndo,
    kOpRedo,
    // The level editor's place and move tools: a placed entity's drawn look, Alt-drag copies, and a
    // drag's end that stands units on the ground with their height above it.
    kOpPlace,
    kOpCopy,
    kOpGroundMove,
    kOpCount
};

// The level and its maps as saved now, one string.
std::string SavedLevel(cQVWorld& world)
{
    const std::string path = "UndoFuzz.level";
    world.SaveLevel(cString(path.c_str()));
    std::string text;
    for (const std::string& name : {path, std::string("UndoFuzz.maps")})
    {
        std::ifstream in(name, std::ios::binary);
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        text += '\0';
    }
    return text;
}

// The entities the mask names, in registry order.
tArray<cEntity*> ChosenEntities(const tObjectRefArray<cEntity>& registered, uint8_t mask)
{
    tArray<cEntity*> chosen{1};
    int32_t index = 0;
    for (const tObjectRef<cEntity>& reference : registered)
    {
        if (index >= kUndoFuzzEntities)
            break;
        if (cEntity* entity = reference.Get(); entity != nullptr && (mask & (1u << index)) != 0)
            chosen.Add(entity);
        ++index;
    }
    return chosen;
}

// The step an edit makes, with the values of its two bytes; the old values are read as the tools read them.
std::unique_ptr<cUndoStep> MakeEdit(uint8_t what, const tArray<cEntity*>& entities, uint8_t a, uint8_t b)
{
    tArray<tVec3> oldPositions{1}, newPositions{1};
    tArray<tQuat> oldRotations{1}, newRotations{1};
    tArray<tVec3> oldScales{1}, newScales{1};
    const float offset = (float(a) - 128.0f) * 0.25f;
    const float angle = float(b) * (6.2831853f / 256.0f);
    const float factor = 0.25f + float(b) / 64.0f;
    for (cEntity* entity : entities)
    {
        const tVec3 position = entity->GetPos();
        oldPositions.Add(position);
        oldRotations.Add(entity->GetRot());
        oldScales.Add(entity->GetScale());
        newPositions.Add(what == kOpMove ? tVec3(position.x + offset, position.y - offset * 0.5f, position.z)
                                               : position);
        newRotations.Add(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, angle) * entity->GetRot());
        newScales.Add(tVec3(factor, factor, factor));
    }
    switch (what)
    {
    case kOpMove:
        return std::make_unique<cMoveEntityStep>(entities, newPositions, oldPositions);
    case kOpRotate:
        return std::make_unique<cRotateEntityStep>(entities, newRotations, oldRotations, newPositions, oldPositions);
    case kOpScale:
        return std::make_unique<cScaleEntityStep>(entities, newScales, oldScales, newPositions, oldPositions);
    case kOpRandomRotate:
        return std::make_unique<cRandomRotateStep>(entities, newRotations, oldRotations, newPositions, oldPositions);
    default:
        return std::make_unique<cRandomScaleStep>(entities, newScales, oldScales, newPositions, oldPositions);
    }
}

// The tools' edits push steps of their own, as the tools push them.
void PushToolEdit(cUndoStack& history, uint8_t what, const tArray<cEntity*>& entities, uint8_t a, uint8_t b)
{
    if (what == kOpPlace)
    {
        cEntity& source = *entities[0];
        const tVec3 at = source.GetPos() + tVec3((float(a) - 128.0f) * 0.25f, 0.0f, 0.0f);
        auto step = std::make_unique<cPlaceEntityStep>(source.GetEntityBase(), at);
        cPlaceEntityStep* placed = step.get();
        history.Push(std::move(step));
        tRandomPlacement values;
        values.MinScale = 0.5 + b / 128.0;
        values.MaxScale = 2.0 - b / 256.0;
        values.AboutZ = (b & 1) != 0;
        values.AboutX = (b & 2) != 0;
        values.AboutY = (b & 4) != 0;
        const float scale = DrawPlacementScale(values.MinScale, values.MaxScale);
        placed->KeepLook(tVec3(scale, scale, scale), DrawPlacementTurn(values));
        return;
    }
    tArray<cEntity*> moved{1};
    if (what == kOpCopy)
    {
        for (cEntity* source : entities)
        {
            auto step = std::make_unique<cPlaceCopyStep>(*source, nullptr);
            cPlaceCopyStep* made = step.get();
            history.Push(std::move(step));
            if (made->GetEntity() != nullptr)
                moved.Add(made->GetEntity());
        }
    }
    else
        moved = entities;
    tArray<tVec3> oldPositions{1}, newPositions{1};
    std::vector<float> oldHeights, newHeights;
    const float offset = (float(a) - 128.0f) * 0.25f;
    for (cEntity* entity : moved)
    {
        const tVec3 at = entity->GetPos();
        oldPositions.Add(at);
        newPositions.Add(tVec3(at.x + offset, at.y, LevelGroundHeight(at.x + offset, at.y)));
        const auto* unit = dynamic_cast<cQVEntity*>(entity);
        oldHeights.push_back(unit != nullptr ? unit->GetRelativeZ() : 0.0f);
        newHeights.push_back(float(b) * 0.05f);
    }
    if (moved.GetCount() > 0)
        history.Push(std::make_unique<cGroundMoveStep>(moved, newPositions, oldPositions, std::move(newHeights),
                                                       std::move(oldHeights)));
}

void UndoAll(cUndoStack& history)
{
    while (history.GetUndoStep() != nullptr)
        history.Undo();
}

void RedoAll(cUndoStack& history)
{
    while (history.GetRedoStep() != nullptr)
        history.Redo();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvEditorFuzz::StartSampleGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cQVWorld* world = QvEditorFuzz::SampleLevelForInput(kUndoFuzzInputsPerLevel);
    if (world == nullptr)
        return 0;
    const std::string before = SavedLevel(*world);
    {
        cUndoStack history;
        for (size_t op = 0; op < kMaxUndoFuzzOps && (op + 1) * 4 <= size; ++op)
        {
            const uint8_t* bytes = data + op * 4;
            const uint8_t what = bytes[0] % kOpCount;
            if (what == kOpUndo)
                history.Undo();
            else if (what == kOpRedo)
                history.Redo();
            else if (const tArray<cEntity*> entities = ChosenEntities(world->GetRegistry()->GetEntities(), bytes[1]);
                     entities.GetCount() > 0)
            {
                if (what >= kOpPlace)
                    PushToolEdit(history, what, entities, bytes[2], bytes[3]);
                else
                    history.Push(MakeEdit(what, entities, bytes[2], bytes[3]));
            }
        }
        RedoAll(history);
        const std::string end = SavedLevel(*world);
        UndoAll(history);
        if (SavedLevel(*world) != before)
            std::abort(); // undoing everything must give the level back as it was
        RedoAll(history);
        if (SavedLevel(*world) != end)
            std::abort(); // redoing everything must give the edited level again
        UndoAll(history);
    }
    return 0;
}
