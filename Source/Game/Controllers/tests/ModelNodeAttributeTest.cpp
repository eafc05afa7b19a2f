/*
 * Checks the choice text that cModelNodeAttribute offers for a component template. NamesFor links
 * a mount point template to an entity template with the given model path and returns the text,
 * which the tests compare for a built model and for cases without one.
 */
#include <gtest/gtest.h>

#include "Libs/Engine/Entities/EntityBase.h"
#include "Source/Game/Controllers/ControllerAttributes.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"

using namespace ControllerTest;

namespace
{
class ModelNodeAttributeTest : public ModelFixture
{
protected:
    cString NamesFor(const char* modelName)
    {
        cEntityBase entityBase;
        entityBase.SetModelName(modelName);
        cMountPointBase componentBase;
        componentBase.SetEntityBase(&entityBase);
        cModelNodeAttribute attribute;
        cString text = attribute.GetEnumText(&componentBase);
        // Both templates are locals, so the link is cut while both still exist.
        componentBase.SetEntityBase(nullptr);
        return text;
    }
};
} // namespace

TEST_F(ModelNodeAttributeTest, ListsTheModelsOfTheTemplatesModelUpperCasedInTheirOrder)
{
    const std::string path = DefineModel("tank", [] {
        tRefPtr<cTGroup> group = MakeGroup("TANK");
        AddModel(*group, "Body");
        AddNode(*group, "dummy_entry");
        AddModel(*group, "turret_1");
        AddModel(*group, "Body");
        return group;
    });
    // Not sorted, duplicates kept, plain nodes left out.
    EXPECT_STREQ(NamesFor(path.c_str()).GetText(), "#BODY;BODY|#TURRET_1;TURRET_1|#BODY;BODY|");
}

TEST_F(ModelNodeAttributeTest, NoModelOrAModelThatCannotBeLoadedOffersNothing)
{
    EXPECT_TRUE(NamesFor("").IsEmpty());
    // The fixture's loader accepts this extension but has no builder for the name; the next path
    // has an extension it refuses.
    EXPECT_TRUE(NamesFor("missing.fixt").IsEmpty());
    EXPECT_TRUE(NamesFor("missing.unknownkind").IsEmpty());
    cModelNodeAttribute attribute;
    EXPECT_TRUE(attribute.GetEnumText(nullptr).IsEmpty());
}
