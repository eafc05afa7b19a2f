/*
 * Serves models built by code to the engine as if they were files. DefineModel puts a builder into
 * a shared map under a path, Keep gives that path to a template and an entity, and loading the
 * entity's model by it is meant to reach the loader's Load, which runs the builder. SetUp has to
 * start the engine and choose the loader before any of this; TearDown releases entities, templates
 * and builders while the engine still runs.
 */
#include "Source/Game/Controllers/tests/ModelFixture.h"

#include <algorithm>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TGeometryBuffer.h"

namespace ControllerTest
{
QV_DEFINE_DESCRIPTOR(cFixtureModelLoader, cTLoader, Creatable)

bool cFixtureModelLoader::CanLoad(const cString& extension)
{
    return extension == "FIXT";
}

tRefPtr<cTObject> cFixtureModelLoader::Load(const cString& path, uint32_t /*flags*/)
{
    // Both sides are upper-cased and only the end is compared, so a path with a directory in front
    // still finds "tank.fixt". The first match in map order wins, so no registered name should be
    // the ending of another.
    cString key = path;
    key.MakeUpper();
    for (auto& [name, builder] : Builders())
    {
        cString upper(name.c_str());
        upper.MakeUpper();
        if (key.Right(upper.GetLength()) == upper)
            return tRefPtr<cTObject>(builder().Get());
    }
    return nullptr;
}

std::map<std::string, std::function<tRefPtr<cTGroup>()>>& cFixtureModelLoader::Builders()
{
    // Outlives a single test, which is why TearDown empties it.
    static std::map<std::string, std::function<tRefPtr<cTGroup>()>> builders;
    return builders;
}

void SetTranslation(cTNode& node, const tVec3& translation)
{
    // Elements 12 to 14 hold the translation; the rest of the matrix is kept. The node is told
    // after the direct write that its transforms are stale.
    tMatrix4& matrix = node.GetLocalMatrixForWriting();
    matrix[12] = translation.x;
    matrix[13] = translation.y;
    matrix[14] = translation.z;
    node.InvalidateTransforms();
}

tRefPtr<cTGroup> MakeGroup(const char* name)
{
    tRefPtr<cTGroup> group = new cTGroup();
    group->Register();
    group->SetName(name);
    return group;
}

tRefPtr<cTModel> AddModel(cTNode& parent, const char* name, const tVec3& translation, const tVec3& low,
                          const tVec3& high)
{
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    model->SetName(name);
    SetTranslation(*model, translation);
    tRefPtr<cTPositionBuffer> positions = new cTPositionBuffer();
    tBoundingBox box;
    box.AddPoint(low);
    box.AddPoint(high);
    box.UpdateCentre();
    positions->SetBounds(&box);
    model->m_BoxSource = tRefPtr<cTObject>(positions.Get());
    parent.AddChild(tRefPtr<cTNode>(model.Get()));
    return model;
}

tRefPtr<cTNode> AddNode(cTNode& parent, const char* name, const tVec3& translation)
{
    tRefPtr<cTNode> node = new cTNode();
    node->Register();
    node->SetName(name);
    SetTranslation(*node, translation);
    parent.AddChild(node);
    return node;
}

void ModelFixture::SetUp()
{
    cFixtureModelLoader::GetClassDescriptor();
    RegisterSceneDrivers();
    StartEngine("");
    // A fatal failure returns from here before the pointer is used, but a derived SetUp that
    // called this one carries on.
    ASSERT_NE(g_Engine, nullptr);
    g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
    g_Engine->SetLoader("PCLOADER");
    ASSERT_NE(g_FileLoader, nullptr);
}

void ModelFixture::TearDown()
{
    // Entities go first, because each was handed one of the templates deleted below.
    for (cEntity* entity : m_Entities)
        entity->Delete();
    m_Entities.clear();
    for (cEntityBase* base : m_Bases)
        base->Delete();
    m_Bases.clear();
    cFixtureModelLoader::Builders().clear();
    StopEngine();
}

void ModelFixture::Destroy(cEntity* entity)
{
    // Taken off the list before the delete, or TearDown would delete it a second time.
    m_Entities.erase(std::remove(m_Entities.begin(), m_Entities.end(), entity), m_Entities.end());
    entity->Delete();
}

std::string ModelFixture::DefineModel(const std::string& name, std::function<tRefPtr<cTGroup>()> builder)
{
    const std::string path = name + ".fixt";
    // A second builder under the same name replaces the first.
    cFixtureModelLoader::Builders()[path] = std::move(builder);
    return path;
}

cEntity* ModelFixture::MakeEntity(const std::string& modelPath, std::initializer_list<cComponentBase*> componentBases)
{
    auto* entity = new cEntity;
    Keep(entity, new cEntityBase, modelPath, componentBases);
    return entity;
}

void ModelFixture::Keep(cEntity* entity, cEntityBase* base, const std::string& modelPath,
                        std::initializer_list<cComponentBase*> componentBases)
{
    // The template is complete, with model name and components, before the entity receives it; the
    // model is loaded last.
    m_Bases.push_back(base);
    base->SetModelName(cString(modelPath.c_str()));
    for (cComponentBase* componentBase : componentBases)
        base->AddComponentBase(componentBase);
    m_Entities.push_back(entity);
    entity->SetEntityBase(base);
    entity->LoadModel(cString(modelPath.c_str()));
}
} // namespace ControllerTest
