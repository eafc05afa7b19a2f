/*
 * Gives entity tests models of known size without a model file on disk: the loader builds a group
 * and its model in memory and takes the bounds from the digits in the path. The fixture's SetUp
 * asks for the loader's descriptor and sets the file loader, and MakeWith then names a model for
 * an entity and places it.
 */
#include "Libs/Editor/tests/BoxedEntities.h"

#include <cstdlib>

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"

namespace EditorTest
{
QV_DEFINE_DESCRIPTOR(cBoxedModelLoader, cTLoader, Creatable)

bool cBoxedModelLoader::CanLoad(const cString& extension)
{
    return extension == "BOXMOD";
}

tRefPtr<cTObject> cBoxedModelLoader::Load(const cString& path, uint32_t)
{
    tRefPtr<cTGroup> group = new cTGroup();
    group->Register();
    group->SetName(path);
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    model->CreateBuffers(2, 0, 0, 1, kBufferPositions | kBufferTriangleSets);
    group->AddChild(tRefPtr<cTNode>(model.Get()));
    const int32_t rod = path.Find("ROD");
    if (rod >= 0)
    {
        // atof stops at the first character that is no part of a number: "ROD2.BOXMOD" is read
        // from "2.BOXMOD" and gives 2, so the box runs from -2 to 2 along x.
        const float n = float(std::atof(path.GetText() + rod + 3));
        tBoundingBox box;
        box.AddPoint(tVec3(-n, 0, 0));
        box.AddPoint(tVec3(n, 0, 0));
        box.UpdateCentre();
        model->m_Streams.GetPositions(0)->SetBounds(&box);
        group->UpdateBoundingBox();
    }
    return tRefPtr<cTObject>(group.Get());
}

void BoxedWorldFixture::SetUp()
{
    WorldFixture::SetUp();
    cBoxedModelLoader::GetClassDescriptor();
    g_Engine->SetLoader("PCLOADER");
    ASSERT_NE(g_FileLoader, nullptr);
}

cEntity* BoxedWorldFixture::MakeWith(const char* name, const char* model, const tVec3& position)
{
    cEntity* entity = Make(name);
    entity->SetOverrideModelName(model);
    entity->SetPos(position);
    return entity;
}
} // namespace EditorTest
