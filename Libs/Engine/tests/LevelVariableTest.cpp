/*
 * Checks the script variables of a level: the scalar and array kinds, the holder that keeps them
 * in order and finds them by name, and the component that looks among its own variables before
 * those of its template. The two helpers make named variables on the heap, and a holder takes over
 * each one inserted into it. The holder's list and its lookup by name must agree after inserts,
 * removals, renames, moves and loading, so the tests query both.
 */
#include <gtest/gtest.h>

#include <string>

#include "Libs/Engine/Script/LevelVariable.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Platform/System/TemporaryDirectory.h"

namespace
{
// T needs a default constructor and SetName, which scalar and array kinds both have. Nobody owns
// the result until a holder takes it.
template <typename T>
T* MakeVariable(const char* name)
{
    T* variable = new T;
    variable->SetName(name);
    return variable;
}

cVariableInt* MakeInt(const char* name, int32_t value)
{
    cVariableInt* variable = MakeVariable<cVariableInt>(name);
    variable->SetValue(value);
    return variable;
}

TEST(LevelVariable, ArrayInsertsAtPositionAndScalarsHaveNoElements)
{
    cVariableIntArray array;
    EXPECT_EQ(array.GetElementCount(), 0);
    // Position -1 appends and another position inserts in front of what stands there: 1, 2, then 3
    // at position 0 gives 3, 1, 2. Hence index 0 reads 3 and index 2 reads 2.
    array.InsertElement(new cInt(1), -1);
    array.InsertElement(new cInt(2), -1);
    array.InsertElement(new cInt(3), 0);
    ASSERT_EQ(array.GetElementCount(), 3);
    EXPECT_EQ(array.GetElementAt(0)->GetValue(), 3);
    EXPECT_EQ(array.GetElementAt(2)->GetValue(), 2);
    array.RemoveElementAt(0);
    array.RemoveElementAt(7); // outside: nothing
    EXPECT_EQ(array.GetElementCount(), 2);
    EXPECT_EQ(array.GetElementAt(0)->GetValue(), 1);
    // An index outside the array gives null, not the nearest element.
    EXPECT_EQ(array.GetElementAt(-1), nullptr);

    cVariableInt integer;
    // The scalars hold a value here, so a count of zero shows that a value is not counted as an
    // element.
    integer.SetValue(12);
    cVariableString text;
    text.SetValue("many");
    EXPECT_EQ(integer.GetElementCount(), 0);
    EXPECT_EQ(text.GetElementCount(), 0);
    EXPECT_EQ(cVariableFloat().GetElementCount(), 0);
}

TEST(LevelVariable, ClassesAreCreatedByNameExceptTheAbstractBase)
{
    // The base is registered, so a descriptor comes back, but it yields null instead of an
    // instance.
    EXPECT_EQ(cClassRegistry::FindClass("cVariableBase")->CreateInstance(), nullptr);
    for (const char* name : {"cVariableInt", "cVariableFloat", "cVariableString", "cVariableIntArray",
                             "cVariableFloatArray", "cVariableStringArray"})
    {
        cClassDescriptor* descriptor = cClassRegistry::FindClass(name);
        ASSERT_NE(descriptor, nullptr) << name;
        EXPECT_TRUE(descriptor->IsKindOf(cVariableBase::GetClassDescriptor()));
        cObject* object = descriptor->CreateInstance();
        // The instance comes back as a plain cObject; the dynamic_cast proves that it belongs to
        // the variable family.
        auto* variable = dynamic_cast<cVariableBase*>(object);
        ASSERT_NE(variable, nullptr) << name;
        EXPECT_TRUE(variable->GetName().IsEmpty());
        // The static_cast is unchecked, so a cNameAttribute must be what is stored under this key.
        auto* label = static_cast<cNameAttribute*>(descriptor->GetClassData(kClassDataPrincipalProperty));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_STREQ(label->GetText().GetText(), "Name");
        auto* shown = static_cast<cNameAttribute*>(descriptor->GetClassData(kClassDataDisplayName));
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_STREQ(shown->GetText().GetText(), name + 1); // "VariableInt" for "cVariableInt"
        // This instance never enters a holder, so the test has to release it itself.
        object->Delete();
    }
}

TEST(LevelVariableHolder, FindsByExactNameAndForgetsRemovedVariables)
{
    cCpScriptVariableBase holder;
    cVariableInt* alpha = MakeInt("Alpha", 1);
    cVariableInt* beta = MakeInt("Beta", 2);
    cVariableInt* gamma = MakeInt("Gamma", 3);
    holder.InsertVariable(alpha, -1);
    holder.InsertVariable(gamma, -1);
    // Position 1 puts beta between the other two, so the list reads alpha, beta, gamma although
    // gamma was inserted earlier.
    holder.InsertVariable(beta, 1);
    EXPECT_EQ(holder.FindVariable("Beta"), beta);
    // Names match with their exact case, and an empty name matches no variable here.
    EXPECT_EQ(holder.FindVariable("beta"), nullptr);
    EXPECT_EQ(holder.FindVariable("ALPHA"), nullptr);
    EXPECT_EQ(holder.FindVariable(""), nullptr);

    // Removal takes alpha out of both the list and the lookup, and the rest move down: beta to 0,
    // gamma to 1.
    holder.RemoveVariable(0);
    ASSERT_EQ(holder.GetVariableCount(), 2);
    EXPECT_EQ(holder.GetVariableAt(0), beta);
    EXPECT_EQ(holder.GetVariableAt(1), gamma);
    EXPECT_EQ(holder.FindVariable("Alpha"), nullptr);

    // A second variable of a name is kept; the first one is found until it goes.
    cVariableInt* second = MakeInt("Beta", 20);
    holder.InsertVariable(second, -1);
    EXPECT_EQ(holder.FindVariable("Beta"), beta);
    // The list was beta, gamma, second. With beta gone the lookup must fall back to the other
    // holder of the name instead of reporting none.
    holder.RemoveVariable(0);
    EXPECT_EQ(holder.FindVariable("Beta"), second);

    // Renaming an inserted variable moves it in the index; a removed renamed one is never found.
    gamma->SetName("Delta");
    EXPECT_EQ(holder.FindVariable("Gamma"), nullptr);
    EXPECT_EQ(holder.FindVariable("Delta"), gamma);
    // Position 0 now holds gamma under its new name. The entry must be dropped as "Delta";
    // otherwise the lookup would keep a pointer to a removed variable.
    holder.RemoveVariable(0);
    EXPECT_EQ(holder.FindVariable("Delta"), nullptr);
    EXPECT_EQ(holder.FindVariable("Beta"), second);
}

TEST(LevelVariableHolder, InsertingAnOwnedVariableMovesItSoItIsReleasedOnce)
{
    cCpScriptVariableBase first;
    cVariableInt* alpha = MakeInt("Alpha", 1);
    cVariableInt* beta = MakeInt("Beta", 2);
    first.InsertVariable(alpha, -1);
    first.InsertVariable(beta, -1);
    {
        cCpScriptVariable second;
        // Insertion takes alpha out of the first holder's list and lookup. If it stayed in both,
        // each holder would release it when it goes.
        second.InsertVariable(alpha, -1);
        EXPECT_EQ(first.GetVariableCount(), 1);
        EXPECT_EQ(first.FindVariable("Alpha"), nullptr);
        EXPECT_EQ(first.GetVariableAt(0), beta);
        ASSERT_EQ(second.GetVariableCount(), 1);
        EXPECT_EQ(second.FindVariable("Alpha"), alpha);
        // Renamed, it follows in its new holder only.
        alpha->SetName("Gamma");
        EXPECT_EQ(second.FindVariable("Gamma"), alpha);
        EXPECT_EQ(first.FindVariable("Gamma"), nullptr);
    } // the second holder releases alpha; the first must not
    // Inserted again into its own holder, a variable moves to the new place and stands there once.
    cVariableInt* delta = MakeInt("Delta", 4);
    first.InsertVariable(delta, -1);
    // The list was beta, delta. Beta is taken out before it is appended, giving delta, beta and
    // still a count of 2.
    first.InsertVariable(beta, -1);
    ASSERT_EQ(first.GetVariableCount(), 2);
    EXPECT_EQ(first.GetVariableAt(0), delta);
    EXPECT_EQ(first.GetVariableAt(1), beta);
    first.RemoveVariable(1);
    EXPECT_EQ(first.FindVariable("Beta"), nullptr);
    EXPECT_EQ(first.GetVariableCount(), 1);
}

TEST(LevelVariableHolder, ReadFromAFileFindsEveryVariableByItsStoredName)
{
    Platform::TemporaryDirectory folder;
    const cString path = (folder.GetPath() + "/Variables.inf").c_str();
    {
        // The inner scope ends the saved holder before loading starts, so what is found later can
        // only come from the file.
        cCpScriptVariableBase saved;
        saved.InsertVariable(MakeInt("Count", 7), -1);
        auto* texts = MakeVariable<cVariableStringArray>("Names");
        texts->InsertElement(new cStringo("North"), -1);
        texts->InsertElement(new cStringo("South"), -1);
        saved.InsertVariable(texts, -1);
        saved.SaveToFile(path);
    }
    cCpScriptVariableBase loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path));
    ASSERT_EQ(loaded.GetVariableCount(), 2);
    // Loading has to fill the lookup as insertion does. The dynamic_cast also checks that the kind
    // of variable was restored, not just its name.
    auto* count = dynamic_cast<cVariableInt*>(loaded.FindVariable("Count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetValue(), 7);
    auto* names = dynamic_cast<cVariableStringArray*>(loaded.FindVariable("Names"));
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->GetElementCount(), 2);
    EXPECT_STREQ(names->GetElementAt(1)->GetValue().GetText(), "South");
}

TEST(LevelVariableComponent, OwnVariableWinsOverTheTemplatesWhichAreNotCopied)
{
    // On the heap because the test releases the template while the component made from it still
    // lives.
    auto* base = new cCpScriptVariableBase;
    base->InsertVariable(MakeInt("Shared", 1), -1);
    base->InsertVariable(MakeInt("OnlyTemplate", 2), -1);

    cComponent* made = CreateComponent(base);
    auto* component = dynamic_cast<cCpScriptVariable*>(made);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetVariableCount(), 0);
    // Neither creation nor this copy may bring the template's variables along; with copies the
    // count would be 2 here.
    base->CopyPropertiesTo(0, component);
    EXPECT_EQ(component->GetVariableCount(), 0);

    cVariableInt* own = MakeInt("Shared", 10);
    component->InsertVariable(own, -1);
    // The component's own "Shared" (10) hides the template's (1). "OnlyTemplate" is not among its
    // own, so the search goes on to the template and reads 2.
    EXPECT_EQ(component->FindLevelVariable("Shared"), own);
    EXPECT_EQ(static_cast<cVariableInt*>(component->FindLevelVariable("OnlyTemplate"))->GetValue(), 2);
    EXPECT_EQ(component->FindLevelVariable("onlytemplate"), nullptr);

    // A released template leaves the component its own variables only.
    base->Delete();
    // The component must drop its link when the template goes; otherwise this search would read a
    // released object.
    EXPECT_EQ(component->FindLevelVariable("OnlyTemplate"), nullptr);
    EXPECT_EQ(component->FindLevelVariable("Shared"), own);
    component->Delete();
}
} // namespace
