#include "Libs/Scene/tests/SceneTestSupport.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Scene/SceneDriverRegistration.h"

namespace SceneTest
{
QV_DEFINE_DESCRIPTOR(cTestTexture, cTObject, Creatable)
QV_DEFINE_DESCRIPTOR(cTestGroup, cTObject, Creatable)
QV_DEFINE_DESCRIPTOR(cTestMaterial, cTObject, Creatable)
QV_DEFINE_DESCRIPTOR(cTestNode, cTObject, Creatable)
QV_DEFINE_DESCRIPTOR(cTestModelLoader, cTLoader, Creatable)

tRefPtr<cTObject> cTestNode::Clone()
{
    tRefPtr<cTObject> clone = new cTestNode();
    InitClone(*clone);
    return clone;
}

bool cTestModelLoader::CanLoad(const cString& extension)
{
    // The comparison is with upper case and no dot; lower-case paths in the tests match because
    // the file loader normalises them first.
    return extension == "TMOD";
}

tRefPtr<cTObject> cTestModelLoader::Load(const cString& path, uint32_t flags)
{
    // Counted before the throw, so a failed read counts too.
    ++s_LoadCount;
    if (path.Find("BROKEN") >= 0)
        throw new cFileException(path, "Cannot open file");
    tRefPtr<cTObject> object = path.Find("PLAIN") >= 0 ? new cTObject() : new cTestNode();
    object->Register();
    object->SetName(path);
    return object;
}

void RegisterTestClasses()
{
    // Called for their effect alone; the returned descriptors are not needed.
    cTestTexture::GetClassDescriptor();
    cTestGroup::GetClassDescriptor();
    cTestMaterial::GetClassDescriptor();
    cTestNode::GetClassDescriptor();
    cTestModelLoader::GetClassDescriptor();
}

void EngineTest::SetUp()
{
    RegisterSceneDrivers();
    StartEngine("");
    ASSERT_NE(g_Engine, nullptr);
    tEngineClasses classes;
    classes.texture = cTestTexture::GetClassDescriptor();
    classes.group = cTestGroup::GetClassDescriptor();
    classes.node = cTestNode::GetClassDescriptor();
    Manager().SetEngineClasses(classes);
    // The counter is static and would otherwise carry over from the previous test.
    cTestModelLoader::s_LoadCount = 0;
}

void EngineTest::TearDown()
{
    StopEngine();
}
} // namespace SceneTest
