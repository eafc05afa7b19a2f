// Entities with models for the editor's entity tests: a loader of made-up model files whose name gives
// the box. "rod<n>.boxmod" is a group around one model whose box runs from (-n, 0, 0) to (n, 0, 0)
// (radius n); "nobox.boxmod" has no box at all.
#pragma once

#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Scene/FileLoader.h"

namespace EditorTest
{
class cBoxedModelLoader : public cTLoader
{
public:
    QV_DECLARE_DESCRIPTOR(cBoxedModelLoader)
    bool CanLoad(const cString& extension) override;
    tRefPtr<cTObject> Load(const cString& path, uint32_t flags) override;
};

class BoxedWorldFixture : public WorldFixture
{
protected:
    void SetUp() override;
    // Named, with that model, at that place.
    cEntity* MakeWith(const char* name, const char* model, const tVec3& position);
};
} // namespace EditorTest
