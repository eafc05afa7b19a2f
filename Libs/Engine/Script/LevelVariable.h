// Level variables: named values (an integer, a float, a text, or a list of them) that the level designer
// attaches to entities through the script-variable component. The template cCpScriptVariableBase holds
// the variables every entity of the template shares, the component cCpScriptVariable those of one
// entity; level scripts read them by name (LevelVariableNatives.h), the component's first.
// A holder owns its variables and releases them when it goes; an array variable owns its elements.
// Names are matched exactly, letter case counting; the first variable entered under a name is found.
// A variable belongs to one holder at a time: inserting it into another moves it. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

class cVariableList;

// Abstract: creating it by class name gives null.
class cVariableBase : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cVariableBase)

    cVariableBase() = default;
    cVariableBase(const cVariableBase&) = delete;
    cVariableBase& operator=(const cVariableBase&) = delete;
    ~cVariableBase() override;

    // The holder's name index follows the new name.
    virtual void SetName(cString name);
    virtual void SetNote(cString note) { m_Note = note; }
    // The number of elements of an array variable; 0 for the others.
    virtual int32_t GetElementCount() const { return 0; }

    const cString& GetName() const { return m_Name; }
    const cString& GetNote() const { return m_Note; }

private:
    friend class cVariableList;
    static void DescribeClass(cClassDescriptor& descriptor);
    cString GetNameValue() const { return m_Name; }
    cString GetNoteValue() const { return m_Note; }

    cString m_Name;
    cString m_Note;
    cVariableList* m_List = nullptr; // the holder's list whose index knows the variable
};

template <typename TValue, typename TParam>
class tVariableValue : public cVariableBase
{
public:
    TValue GetValue() const { return m_Value; }
    virtual void SetValue(TParam value) { m_Value = value; }

private:
    TValue m_Value{};
};

class cVariableInt : public tVariableValue<int32_t, int32_t>
{
public:
    QV_DECLARE_DESCRIPTOR(cVariableInt)
};

class cVariableFloat : public tVariableValue<float, float>
{
public:
    QV_DECLARE_DESCRIPTOR(cVariableFloat)
};

class cVariableString : public tVariableValue<cString, cString>
{
public:
    QV_DECLARE_DESCRIPTOR(cVariableString)
};

// The elements of an array variable; null elements may stand in the list.
template <typename TElement>
class tVariableArray : public cVariableBase
{
public:
    // Releases every element.
    ~tVariableArray() override
    {
        for (int32_t i = 0; i < m_Array.GetCount(); ++i)
        {
            TElement* element = m_Array[i];
            m_Array[i] = nullptr;
            if (element != nullptr)
                element->Delete();
        }
        m_Array.Reserve(0);
    }

    int32_t GetElementCount() const override { return m_Array.GetCount(); }
    // -1 (or any position past the end) appends.
    virtual void InsertElement(TElement* element, int32_t position) { m_Array.Insert(element, position); }
    // Releases the element; a position outside the list does nothing.
    virtual void RemoveElementAt(int32_t position)
    {
        if (!m_Array.IsValidIndex(position))
            return;
        TElement* element = m_Array[position];
        m_Array.RemoveAt(position);
        if (element != nullptr)
            element->Delete();
    }

    // Null outside the list.
    TElement* GetElementAt(int32_t position) const { return m_Array.IsValidIndex(position) ? m_Array[position] : nullptr; }
    void SwapElements(int32_t i, int32_t j)
    {
        if (m_Array.IsValidIndex(i) && m_Array.IsValidIndex(j))
            m_Array.Swap(i, j);
    }

private:
    tPtrArray<TElement*> m_Array{1};
};

class cVariableIntArray : public tVariableArray<cInt>
{
public:
    QV_DECLARE_DESCRIPTOR(cVariableIntArray)
};

class cVariableFloatArray : public tVariableArray<cFloato>
{
public:
    QV_DECLARE_DESCRIPTOR(cVariableFloatArray)
};

class cVariableStringArray : public tVariableArray<cStringo>
{
public:
    QV_DECLARE_DESCRIPTOR(cVariableStringArray)
};

// The owned variables of a holder with their name index (31 buckets, made by the first insertion).
class cVariableList
{
public:
    cVariableList() = default;
    cVariableList(const cVariableList&) = delete;
    cVariableList& operator=(const cVariableList&) = delete;
    // Releases every variable.
    ~cVariableList();

    // -1 (or any position past the end) appends; the name is entered in the index. A variable that a
    // holder already owns (this one included) is moved: it leaves that holder first, so the position
    // counts in the list without it.
    void Insert(cVariableBase* variable, int32_t position);
    // Takes the variable out of the index and releases it; a position outside the list does nothing.
    void RemoveAt(int32_t position);
    void Swap(int32_t i, int32_t j);
    // The first variable entered under exactly that name, or null.
    cVariableBase* Find(const cString& name) const;

    int32_t GetCount() const { return m_Variables.GetCount(); }
    // Null outside the list.
    cVariableBase* GetAt(int32_t position) const;

private:
    friend class cVariableBase;
    // The variable's pair moves from its old name to its current one (the end of that name's entries).
    void Rename(cVariableBase* variable, const cString& oldName);
    // Out of the list and the index, not released.
    void TakeOut(cVariableBase* variable);

    tPtrArray<cVariableBase*> m_Variables{1};
    tStringHashMap<cVariableBase*> m_NameIndex{31};
};

// The variable list of a holder class: TBase is cComponentBase or cComponent.
template <typename TBase>
class tVariableHolder : public TBase
{
public:
    virtual void InsertVariable(cVariableBase* variable, int32_t position) { m_Variables.Insert(variable, position); }
    virtual void RemoveVariable(int32_t position) { m_Variables.RemoveAt(position); }

    cVariableBase* FindVariable(const cString& name) const { return m_Variables.Find(name); }
    int32_t GetVariableCount() const { return m_Variables.GetCount(); }
    cVariableBase* GetVariableAt(int32_t position) const { return m_Variables.GetAt(position); }
    void SwapVariables(int32_t i, int32_t j) { m_Variables.Swap(i, j); }

private:
    cVariableList m_Variables;
};

// The template's variables are not copied to the components made from it: the component reaches them
// through its template.
class cCpScriptVariableBase : public tVariableHolder<cComponentBase>
{
public:
    QV_DECLARE_DESCRIPTOR(cCpScriptVariableBase)

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};

class cCpScriptVariable : public tVariableHolder<cComponent>
{
public:
    QV_DECLARE_DESCRIPTOR(cCpScriptVariable)

    cCpScriptVariableBase* GetVariableBase() const;
    // The component's own variable of the name, else its template's; null when neither has one.
    cVariableBase* FindLevelVariable(const cString& name) const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};
