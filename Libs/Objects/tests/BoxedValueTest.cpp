/*
 * Checks five small object classes that each hold one value, working mostly through the class
 * registry and reflection. The first test walks a table: it finds a class by name, looks up its
 * one property, then creates an instance, sets it from text, clones it and destroys both. The
 * second test clones a string box directly and pins when the two share their characters.
 */
#include <gtest/gtest.h>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

namespace
{
TEST(BoxedValue, EachClassIsMadeByNameWithItsOnePropertyAndDefault)
{
    struct Case
    {
        cClassDescriptor* descriptor;
        const char* className;
        const char* property;
        int32_t kind;
        // Text that a new instance gives; null marks the vector row, which is compared as a vector
        // instead and skips the set and clone steps.
        const char* newValue;
        const char* setText;
    };
    const Case kCases[] = {
        {cInt::GetClassDescriptor(), "cInt", "Value", kPropertyInt, "0", "-12"},
        {cFloato::GetClassDescriptor(), "cFloato", "Float", kPropertyFloat, "0.0000", "1.5000"},
        {cStringo::GetClassDescriptor(), "cStringo", "String", kPropertyString, "", "Mine"},
        {cVec3o::GetClassDescriptor(), "cVec3o", "Vec", kPropertyVec3, nullptr, nullptr},
        {cBoolo::GetClassDescriptor(), "cBoolo", "Value", kPropertyBool, "false", "true"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.className);
        cClassDescriptor* descriptor = cClassRegistry::FindClass(c.className);
        ASSERT_EQ(descriptor, c.descriptor);
        EXPECT_EQ(descriptor->GetBase(), cObject::GetClassDescriptor());
        EXPECT_TRUE(descriptor->IsCreatable());
        auto* principal = dynamic_cast<cNameAttribute*>(descriptor->GetClassData(kClassDataPrincipalProperty));
        ASSERT_NE(principal, nullptr);
        EXPECT_STREQ(principal->GetText().GetText(), c.property);
        cProperty* property = descriptor->FindProperty(c.property);
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->GetKind(), c.kind);

        cObject* object = descriptor->CreateInstance();
        ASSERT_NE(object, nullptr);
        if (c.newValue != nullptr)
        {
            EXPECT_STREQ(property->GetValueAsText(object).GetText(), c.newValue);
            EXPECT_TRUE(property->SetFromText(object, c.setText));
            // Cloned after the change, so a clone that only started from the defaults would fail:
            // for cInt the copy must read "-12" and not "0".
            cObject* copy = object->Clone(0);
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->GetDescriptor(), descriptor);
            EXPECT_STREQ(property->GetValueAsText(copy).GetText(), c.setText);
            copy->Destroy();
        }
        else
            EXPECT_EQ(property->GetVec3(object), tVec3(0.0f, 0.0f, 0.0f));
        object->Destroy();
    }
}

TEST(BoxedValue, StringCloneSharesTheBufferUntilEitherChanges)
{
    cStringo original(cString("Alpha"));
    auto* copy = dynamic_cast<cStringo*>(original.Clone(0));
    ASSERT_NE(copy, nullptr);
    // Compares the two addresses, not the characters: equal pointers mean that the clone made no
    // buffer of its own.
    EXPECT_EQ(copy->GetValue().GetText(), original.GetValue().GetText());
    copy->SetValue("Beta");
    EXPECT_STREQ(original.GetValue().GetText(), "Alpha");
    EXPECT_STREQ(copy->GetValue().GetText(), "Beta");
    copy->Destroy();
}
} // namespace
