/*
 * Connects declared handles to the store: each call looks the setting up again by section and key,
 * so a handle never holds a pointer that could go stale. Register passes the default and levels to
 * the store's adder, and the setters register first so that there is a setting of the right kind
 * to write to.
 */
#include "Libs/Objects/SettingHandle.h"

#include "Libs/Objects/Settings.h"

cSetting* cSettingHandle::Find() const
{
    return GetSettings()->FindSetting(m_Section, m_Key);
}

void cSettingHandle::Describe(cSetting& setting) const
{
    // An empty comment leaves the one the setting already has.
    if (m_Comment[0] != '\0')
        setting.SetComment(m_Comment);
}

float cNumberSettingHandle::Bounded(float value) const
{
    // Negated so that NaN enters this branch too. With range 0 to 10 and default 5, -3 gives 0, 12
    // gives 10 and NaN gives 5.
    if (!(value >= m_Minimum))
        return value < m_Minimum ? m_Minimum : m_Default;
    return value > m_Maximum ? m_Maximum : value;
}

cNumberSetting& cNumberSettingHandle::Register() const
{
    // The adder always gives back a number setting: one of another kind under the key is replaced.
    auto& setting = static_cast<cNumberSetting&>(*GetSettings()->AddNumberSetting(
        GetSection(), GetKey(), m_Default, int32_t(GetView()), int32_t(GetStorage())));
    Describe(setting);
    return setting;
}

void cNumberSettingHandle::Provide() const
{
    // A setting of another kind counts as present; Get then gives the default.
    if (Find() == nullptr)
        Register();
}

float cNumberSettingHandle::Get() const
{
    const auto* setting = dynamic_cast<const cNumberSetting*>(Find());
    return setting != nullptr ? Bounded(setting->GetValue()) : m_Default;
}

cNumberSetting& cNumberSettingHandle::Set(float value) const
{
    cNumberSetting& setting = Register();
    setting.SetValue(Bounded(value));
    return setting;
}

float cNumberSettingHandle::RegisterAndGet() const
{
    Register();
    return Get();
}

cStringSetting& cTextSettingHandle::Register() const
{
    auto& setting = static_cast<cStringSetting&>(*GetSettings()->AddStringSetting(
        GetSection(), GetKey(), m_Default, int32_t(GetView()), int32_t(GetStorage()), m_Kind));
    Describe(setting);
    return setting;
}

void cTextSettingHandle::Provide() const
{
    if (Find() == nullptr)
        Register();
}

cString cTextSettingHandle::Get() const
{
    // Accepts a text setting of whichever kind, even if it differs from the handle's.
    const auto* setting = dynamic_cast<const cStringSetting*>(Find());
    return setting != nullptr ? setting->GetValue() : cString(m_Default);
}

cStringSetting& cTextSettingHandle::Set(const cString& value) const
{
    cStringSetting& setting = Register();
    setting.SetValue(value);
    return setting;
}
