// cSetting and its kinds: one configurable value of the program as a small reflected object, with the
// section path under which the editor shows it, its key (StringID), a view level, a storage level and
// a comment. A setting files itself in the settings store (Libs/Objects/Settings.h) as soon as it has a
// key, and moves there when its key or section changes; the store owns it from then on. Callers get
// settings from the store's adders and keep the pointer. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Runtime/String.h"

// View levels: which users the editor shows a setting to.
constexpr int32_t kSettingNotVisible = 0; // "NOT_VISIBLE"
constexpr int32_t kSettingDeveloper = 1;  // "DEVELOPER"
constexpr int32_t kSettingUser = 2;       // "USER"
// Storage levels: which of the two settings files keeps it.
constexpr int32_t kSettingLocal = 0;  // "LOCAL": the local file
constexpr int32_t kSettingGlobal = 1; // "GLOBAL": the main file
// Values of the kind argument of the text adders (Settings.h) and text handles (SettingHandle.h).
constexpr int32_t kStringSettingPlain = 0;
constexpr int32_t kStringSettingFile = 1;
constexpr int32_t kStringSettingDir = 2;

class cSetting : public cIdentifiedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSetting)

    // Every text empty, both levels 0, in no store, and no id: a setting is the program's, not a level's.
    cSetting();
    cSetting(const cSetting&) = delete;
    cSetting& operator=(const cSetting&) = delete;
    // Leaves the store's table when it is still filed there, so the store never holds a dead setting.
    ~cSetting() override;

    // Kept lower case. Takes the setting out of the store under its old key and files it under the
    // new one (an empty key files nothing).
    void SetStringID(const cString& id) override;
    // Kept normalised: lower case, "\" separators, a closing "\" unless empty. Moves the setting in the
    // store as SetStringID does.
    virtual void SetEditorHierarchyPath(const cString& path);
    virtual void SetViewState(int32_t value);
    virtual void SetLocalState(int32_t value);
    virtual void SetComment(const cString& text);

    const cString& GetEditorHierarchyPath() const { return m_EditorHierarchyPath; }
    int32_t GetViewState() const { return m_ViewState; }
    int32_t GetLocalState() const { return m_LocalState; }
    const cString& GetComment() const { return m_Comment; }
    // EditorHierarchyPath followed by StringID, all lower case: the key of the store's table.
    const cString& GetStoreKey() const { return m_StoreKey; }

    // The value as text: the text of a text setting, a number with no decimals ("%.0f"); empty for
    // the other kinds.
    virtual cString GetValueText() const;

    // The store key of a section path and a key: world\useoptimized for "World" and "UseOptimized".
    static cString MakeStoreKey(const cString& section, const cString& key);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void FileInStore();
    void RemoveFromStore();

    cString m_EditorHierarchyPath;
    cString m_StoreKey;
    int32_t m_ViewState = kSettingNotVisible;
    int32_t m_LocalState = kSettingLocal;
    cString m_Comment;
};

class cStringSetting : public cSetting
{
public:
    QV_DECLARE_DESCRIPTOR(cStringSetting)

    cStringSetting() = default;

    virtual void SetValue(const cString& value);
    const cString& GetValue() const { return m_Value; }
    cString GetValueText() const override { return m_Value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_Value;
};

// A text naming a folder; the editor picks it with its folder browser.
class cStringSettingDir : public cStringSetting
{
public:
    QV_DECLARE_DESCRIPTOR(cStringSettingDir)

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};

// A text naming a file; the editor picks it with a file dialog.
class cStringSettingFile : public cStringSetting
{
public:
    QV_DECLARE_DESCRIPTOR(cStringSettingFile)

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};

class cNumberSetting : public cSetting
{
public:
    QV_DECLARE_DESCRIPTOR(cNumberSetting)

    cNumberSetting() = default;

    virtual void SetValue(float value);
    float GetValue() const { return m_Value; }
    cString GetValueText() const override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_Value = 0.0f;
};

// A 32-bit colour word: alpha in the top byte, then red, green, blue.
class cColorSetting : public cSetting
{
public:
    QV_DECLARE_DESCRIPTOR(cColorSetting)

    cColorSetting() = default;

    virtual void SetValue(uint32_t value);
    uint32_t GetValue() const { return m_Value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    uint32_t m_Value = 0;
};
