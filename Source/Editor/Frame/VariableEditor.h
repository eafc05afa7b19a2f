// cVariableEditor: the level variables of one placed entity as one editable list, shown in a property
// window. The list merges the variables the entity's template declares (with their defaults and notes)
// and those the entity's script-variable component sets itself; an edit in the window is written at once
// into the component, which the level saves. A declared variable cannot be deleted: deleting it drops the
// entity's override and brings it back with its default. Once the component (or its template) is gone
// the editor acts on nothing. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Engine/Script/LevelVariable.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"

class cPropertyWindow;
class cRoutedMessage;

class cVariableEditor : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cVariableEditor)

    // Kinds 0-5 follow the six variable classes; this one is of no class the editor knows.
    static constexpr int32_t kNoEditableKind = 6;

    // One variable of the list: its declaration in the template, the entity's own one, or both.
    class cVariable : public cObject
    {
    public:
        QV_DECLARE_DESCRIPTOR(cVariable)

        virtual void SetName(cString name) { m_Name = name; }
        virtual void SetInheritDefaultValue(bool inherit) { m_Inherit = inherit; }
        virtual void SetNote(cString note) { m_Note = note; }
        // Null gives the kind's empty value.
        virtual void SetDefaultFrom(const cVariableBase* variable) = 0;
        virtual void SetValueFrom(const cVariableBase* variable) = 0;
        // A new runtime variable of the kind, unnamed and empty.
        virtual cVariableBase* CreateRuntimeVariable() const = 0;
        virtual int32_t GetKind() const { return kNoEditableKind; }
        // "Value" into the runtime variable (of the kind's class; any other is left alone).
        virtual void WriteValueTo(cVariableBase& variable) const = 0;

        // The declaration's note and default; its value too while the entity sets none. Without a
        // declaration both come from the own variable.
        void SetTemplateVariable(cVariableBase* variable);
        void SetOwnVariable(cVariableBase* variable) { m_Own = variable; }
        cVariableBase* GetTemplateVariable() const { return m_Template; }
        cVariableBase* GetOwnVariable() const { return m_Own; }
        cString GetName() const { return m_Name; }
        bool GetInheritDefaultValue() const { return m_Inherit; }
        cString GetNote() const { return m_Note; }

    private:
        static void DescribeClass(cClassDescriptor& descriptor);

        cString m_Name;
        bool m_Inherit = true;
        cString m_Note;
        cVariableBase* m_Template = nullptr; // the template's, not owned
        cVariableBase* m_Own = nullptr;      // the component's, not owned
    };

    template <typename TRuntime, typename TValue, int32_t Kind>
    class tScalarVariable : public cVariable
    {
    public:
        void SetDefaultFrom(const cVariableBase* variable) override { m_Default = ValueOf(variable); }
        void SetValueFrom(const cVariableBase* variable) override { m_Value = ValueOf(variable); }
        cVariableBase* CreateRuntimeVariable() const override { return new TRuntime; }
        int32_t GetKind() const override { return Kind; }
        void WriteValueTo(cVariableBase& variable) const override
        {
            if (auto* typed = dynamic_cast<TRuntime*>(&variable))
                typed->SetValue(m_Value);
        }

        virtual void SetDefaultValue(TValue value) { m_Default = value; }
        virtual void SetValue(TValue value) { m_Value = value; }
        TValue GetDefaultValue() const { return m_Default; }
        TValue GetValue() const { return m_Value; }

    private:
        static TValue ValueOf(const cVariableBase* variable)
        {
            const auto* typed = dynamic_cast<const TRuntime*>(variable);
            return typed != nullptr ? typed->GetValue() : TValue{};
        }

        TValue m_Default{};
        TValue m_Value{};
    };

    // The two lists own their boxes.
    template <typename TRuntime, typename TElement, int32_t Kind>
    class tArrayVariable : public cVariable
    {
    public:
        ~tArrayVariable() override
        {
            Empty(m_Default);
            Empty(m_Value);
        }

        void SetDefaultFrom(const cVariableBase* variable) override { Fill(m_Default, variable); }
        void SetValueFrom(const cVariableBase* variable) override { Fill(m_Value, variable); }
        cVariableBase* CreateRuntimeVariable() const override { return new TRuntime; }
        int32_t GetKind() const override { return Kind; }
        void WriteValueTo(cVariableBase& variable) const override
        {
            auto* typed = dynamic_cast<TRuntime*>(&variable);
            if (typed == nullptr)
                return;
            while (typed->GetElementCount() > 0)
                typed->RemoveElementAt(typed->GetElementCount() - 1);
            for (const TElement* element : m_Value)
                typed->InsertElement(new TElement(element != nullptr ? element->GetValue() : TElement().GetValue()), -1);
        }

        int32_t GetDefaultCount() const { return int32_t(m_Default.size()); }
        TElement* GetDefaultAt(int32_t i) const { return At(m_Default, i); }
        virtual void InsertDefault(TElement* element, int32_t i) { Insert(m_Default, element, i); }
        virtual void RemoveDefaultAt(int32_t i) { RemoveAt(m_Default, i); }
        void SwapDefaults(int32_t i, int32_t j) { Swap(m_Default, i, j); }
        int32_t GetValueCount() const { return int32_t(m_Value.size()); }
        TElement* GetValueAt(int32_t i) const { return At(m_Value, i); }
        virtual void InsertValue(TElement* element, int32_t i) { Insert(m_Value, element, i); }
        virtual void RemoveValueAt(int32_t i) { RemoveAt(m_Value, i); }
        void SwapValues(int32_t i, int32_t j) { Swap(m_Value, i, j); }

    private:
        using tList = std::vector<TElement*>;
        static bool Valid(const tList& list, int32_t i) { return i >= 0 && size_t(i) < list.size(); }
        static TElement* At(const tList& list, int32_t i) { return Valid(list, i) ? list[size_t(i)] : nullptr; }
        static void Insert(tList& list, TElement* element, int32_t i)
        {
            list.insert(Valid(list, i) ? list.begin() + i : list.end(), element);
        }
        static void RemoveAt(tList& list, int32_t i)
        {
            if (!Valid(list, i))
                return;
            TElement* element = list[size_t(i)];
            list.erase(list.begin() + i);
            if (element != nullptr)
                element->Delete();
        }
        static void Swap(tList& list, int32_t i, int32_t j)
        {
            if (Valid(list, i) && Valid(list, j))
                std::swap(list[size_t(i)], list[size_t(j)]);
        }
        static void Empty(tList& list)
        {
            while (!list.empty())
                RemoveAt(list, int32_t(list.size()) - 1);
        }
        static void Fill(tList& list, const cVariableBase* variable)
        {
            Empty(list);
            const auto* typed = dynamic_cast<const TRuntime*>(variable);
            for (int32_t i = 0; typed != nullptr && i < typed->GetElementCount(); ++i)
            {
                const TElement* element = typed->GetElementAt(i);
                list.push_back(new TElement(element != nullptr ? element->GetValue() : TElement().GetValue()));
            }
        }

        tList m_Default;
        tList m_Value;
    };

    class cVariableInt : public tScalarVariable<::cVariableInt, int32_t, 0>
    {
    public:
        QV_DECLARE_DESCRIPTOR(cVariableInt)
    };
    class cVariableFloat : public tScalarVariable<::cVariableFloat, float, 1>
    {
    public:
        QV_DECLARE_DESCRIPTOR(cVariableFloat)
    };
    class cVariableString : public tScalarVariable<::cVariableString, cString, 2>
    {
    public:
        QV_DECLARE_DESCRIPTOR(cVariableString)
    };
    class cVariableIntArray : public tArrayVariable<::cVariableIntArray, cInt, 3>
    {
    public:
        QV_DECLARE_DESCRIPTOR(cVariableIntArray)
    };
    class cVariableFloatArray : public tArrayVariable<::cVariableFloatArray, cFloato, 4>
    {
    public:
        QV_DECLARE_DESCRIPTOR(cVariableFloatArray)
    };
    class cVariableStringArray : public tArrayVariable<::cVariableStringArray, cStringo, 5>
    {
    public:
        QV_DECLARE_DESCRIPTOR(cVariableStringArray)
    };

    // Builds the list from the component (none: an empty list) and listens to the window's grid. The
    // window (none in a test) is told to show the editor again after each edit; it must outlive the editor.
    cVariableEditor(cCpScriptVariable* component, cPropertyWindow* window);
    cVariableEditor(const cVariableEditor&) = delete;
    cVariableEditor& operator=(const cVariableEditor&) = delete;
    ~cVariableEditor() override;

    // Kinds 0-5 by class, kNoEditableKind for anything else or none.
    static int32_t GetVariableKind(const cVariableBase* variable);
    // A new editor variable of the runtime variable's kind under its name, appended; none for kind 6.
    cVariable* AddVariableFor(const cVariableBase* variable);
    // The entity's own variable for v: a copy of the declaration, or a new one under v's name, holding
    // v's value, appended to the component.
    void MakeOwnVariable(cVariable& variable);

    // The "Variables" list, owned.
    int32_t GetVariableCount() const { return int32_t(m_Variables.size()); }
    cVariable* GetVariableAt(int32_t i) const;
    virtual void InsertVariable(cVariable* variable, int32_t i);
    virtual void RemoveVariable(int32_t i);
    void SwapVariables(int32_t i, int32_t j);
    // The first variable of the list with that exact name, or null.
    cVariable* FindVariable(const cString& name) const;

    cCpScriptVariable* GetComponent() const { return m_Component.Get(); }

    // The grid's messages: a value set (0), an element appended (3), elements removed (4).
    void OnPropertyChanged(cRoutedMessage* message);
    void OnElementAdded(cRoutedMessage* message);
    void OnElementsRemoved(cRoutedMessage* message);

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    void OnRename(cVariable& variable);
    void OnInheritChanged(cVariable& variable);
    // The own variable written, or made; then refreshed from the declaration.
    void WriteBack(cVariable& variable);
    void RemoveOwnVariable(const cVariableBase* variable);
    void ShowAgain();
    // Null unless the object is one of the list's variables.
    cVariable* OwnedVariable(const cObject* object) const;
    // False once the component, or the template it had, is gone.
    bool CanEdit() const;

    std::vector<cVariable*> m_Variables;
    tObjectRef<cCpScriptVariable> m_Component;
    tObjectRef<cCpScriptVariableBase> m_Template;
    bool m_HadTemplate = false;
    cPropertyWindow* m_Window;
};
