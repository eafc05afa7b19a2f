// One row per reflected class: its name, base, path, creation and the properties it adds, each with
// its kind, its default as the editor shows it and the attribute keys it carries; and the check of a
// row against the registry.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/Property.h"

namespace ControllersTest
{
struct tPropertyRow
{
    std::string name;
    int32_t kind;
    // The value of a new object as GetValueAsText gives it; lists give "".
    std::string initial;
    std::vector<int32_t> keys;
};

struct tClassRow
{
    std::string name;
    std::string base;
    bool creatable;
    std::vector<tPropertyRow> own;
};

inline std::vector<int32_t> AttributeKeys(const cProperty& property)
{
    std::vector<int32_t> keys;
    for (int32_t key = 0; key <= 128; ++key)
    {
        if (property.GetAttribute(key) != nullptr)
            keys.push_back(key);
    }
    return keys;
}

inline void ExpectClassRow(const tClassRow& row)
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

    const tArray<cString>& all = descriptor->GetAllPropertyNames();
    const int32_t inherited = base->GetAllPropertyNames().GetCount();
    ASSERT_EQ(all.GetCount() - inherited, int32_t(row.own.size()));
    for (size_t i = 0; i < row.own.size(); ++i)
    {
        const tPropertyRow& expected = row.own[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(std::string(all[inherited + int32_t(i)].GetText()), expected.name);
        const cProperty* property = descriptor->FindProperty(cString(expected.name.c_str()));
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->GetKind(), expected.kind);
        EXPECT_EQ(AttributeKeys(*property), expected.keys);
        if (object != nullptr)
            EXPECT_EQ(std::string(property->GetValueAsText(object).GetText()), expected.initial);
    }
    if (object != nullptr)
        object->Delete();
}
} // namespace ControllersTest
