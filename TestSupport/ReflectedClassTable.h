// Table tests of reflected classes: one row per class (name, base, creatable, the properties it adds
// with kind, the value of a new object as the editor shows it, and the attribute keys), checked against
// the registry. An owned object shows as its class name (its description also holds its address).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/Property.h"

namespace QvTest
{
struct tReflectedProperty
{
    std::string name;
    int32_t kind;
    std::string initial;
    std::vector<int32_t> keys;
};

struct tReflectedClass
{
    std::string name;
    std::string base;
    bool creatable;
    std::vector<tReflectedProperty> own;
};

inline std::vector<int32_t> PropertyAttributeKeys(const cProperty& property)
{
    std::vector<int32_t> keys;
    for (int32_t key = 0; key <= 128; ++key)
        if (property.GetAttribute(key) != nullptr)
            keys.push_back(key);
    return keys;
}

inline std::string InitialText(const cProperty& property, cObject* object)
{
    std::string text = property.GetValueAsText(object).GetText();
    if (property.GetKind() == kPropertyObjectPtr)
        text = text.substr(0, text.find(" ("));
    return text;
}

inline void ExpectReflectedClass(const tReflectedClass& row)
{
    SCOPED_TRACE(row.name);
    cClassDescriptor* descriptor = cClassRegistry::FindClass(cString(row.name.c_str()));
    ASSERT_NE(descriptor, nullptr);
    cClassDescriptor* base = descriptor->GetBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(std::string(base->GetName().GetText()), row.base);
    EXPECT_EQ(std::string(descriptor->GetPath().GetText()), std::string(base->GetPath().GetText()) + "/" + row.name);
    EXPECT_EQ(descriptor->IsCreatable(), row.creatable);
    cObject* object = descriptor->CreateInstance();
    EXPECT_EQ(object != nullptr, row.creatable);
    if (object != nullptr)
        EXPECT_EQ(object->GetDescriptor(), descriptor);

    const tArray<cString>& all = descriptor->GetAllPropertyNames();
    const int32_t inherited = base->GetAllPropertyNames().GetCount();
    ASSERT_EQ(all.GetCount() - inherited, int32_t(row.own.size()));
    for (size_t i = 0; i < row.own.size(); ++i)
    {
        const tReflectedProperty& expected = row.own[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(std::string(all[inherited + int32_t(i)].GetText()), expected.name);
        const cProperty* property = descriptor->FindProperty(cString(expected.name.c_str()));
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->GetKind(), expected.kind);
        EXPECT_EQ(PropertyAttributeKeys(*property), expected.keys);
        if (object != nullptr)
            EXPECT_EQ(InitialText(*property, object), expected.initial);
    }
    if (object != nullptr)
        object->Delete();
}
} // namespace QvTest
