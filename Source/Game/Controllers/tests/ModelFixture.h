// Models built in memory for the controllers' tests: a started engine whose file loader reads ".fixt"
// files from builders the test registers by name, and plain entities that load them.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"

namespace ControllerTest
{
// Reads "FIXT" files: the group that the builder of that (upper-case) path makes.
class cFixtureModelLoader : public cTLoader
{
public:
    QV_DECLARE_DESCRIPTOR(cFixtureModelLoader)
    bool CanLoad(const cString& extension) override;
    tRefPtr<cTObject> Load(const cString& path, uint32_t flags) override;

    static std::map<std::string, std::function<tRefPtr<cTGroup>()>>& Builders();
};

void SetTranslation(cTNode& node, const tVec3& translation);
// A registered group named name.
tRefPtr<cTGroup> MakeGroup(const char* name);
// A registered model below parent, at the translation given, with a local box from low to high.
tRefPtr<cTModel> AddModel(cTNode& parent, const char* name, const tVec3& translation = tVec3(),
                          const tVec3& low = tVec3(-0.5f, -0.5f, -0.5f), const tVec3& high = tVec3(0.5f, 0.5f, 0.5f));
// A registered plain node (a dummy) below parent.
tRefPtr<cTNode> AddNode(cTNode& parent, const char* name, const tVec3& translation = tVec3());

class ModelFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers the builder under "<name>.fixt".
    static std::string DefineModel(const std::string& name, std::function<tRefPtr<cTGroup>()> builder);
    // A plain entity with the model loaded, made from a template holding the component templates given
    // (taken over); both are released by the fixture.
    cEntity* MakeEntity(const std::string& modelPath, std::initializer_list<cComponentBase*> componentBases = {});
    // As MakeEntity, with an entity and a template of the classes given; the template is handed to setup first.
    template <typename TEntity, typename TBase>
    TEntity* MakeEntityOf(const std::string& modelPath, std::initializer_list<cComponentBase*> componentBases,
                          const std::function<void(TBase&)>& setup = {})
    {
        auto* base = new TBase;
        if (setup)
            setup(*base);
        auto* entity = new TEntity;
        Keep(entity, base, modelPath, componentBases);
        return entity;
    }
    // The entity's component of that class; fails the test when there is none.
    template <typename T>
    T* Find(cEntity& entity)
    {
        T* component = entity.GetComponent<T>();
        EXPECT_NE(component, nullptr);
        return component;
    }
    // Deletes an entity the fixture made before the fixture would.
    void Destroy(cEntity* entity);

private:
    void Keep(cEntity* entity, cEntityBase* base, const std::string& modelPath,
              std::initializer_list<cComponentBase*> componentBases);

    std::vector<cEntity*> m_Entities;
    std::vector<cEntityBase*> m_Bases;
};
} // namespace ControllerTest
