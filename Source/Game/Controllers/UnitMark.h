// Ground marks of a moving unit. cUnitMarkBase is the settings of one source of marks, kept in the unit
// controller template's WheelTrackMarkBases; cUnitMark is one emitter at run time, one per marking node of
// the model (or one at the unit's own position), kept in the unit controller's WheelMarks. Changing a
// template does not rebuild emitters that already exist. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TNode.h"
#include "Libs/Scene/TTexture.h"

class cUnitMarkBase : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitMarkBase)

    cUnitMarkBase() = default;

    virtual void SetDummyName(cString value) { m_DummyName = value; }
    virtual void SetTextureName(cString value) { m_TextureName = value; }
    virtual void SetSize(float value) { m_Size = value; }
    virtual void SetAxis(int32_t value) { m_Axis = value; }
    virtual void SetOverlap(float value) { m_Overlap = value; }
    // A word after the settings that nothing reads.
    virtual void SetUserWord(int32_t value) { m_UserWord = value; }

    cString GetDummyName() const { return m_DummyName; }
    cString GetTextureName() const { return m_TextureName; }
    float GetSize() const { return m_Size; }
    int32_t GetAxis() const { return m_Axis; }
    float GetOverlap() const { return m_Overlap; }
    int32_t GetUserWord() const { return m_UserWord; }

    // The distance between two marks: (1 - Overlap) x Size, never below 0.1.
    float GetSpacing() const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_DummyName{"WHEEL"};
    cString m_TextureName;
    float m_Size = 0.5f;
    int32_t m_Axis = 1;
    float m_Overlap = 0.2f;
    int32_t m_UserWord = 0;
};

// One emitter; the unit controller reads and writes its fields.
class cUnitMark : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitMark)

    cUnitMark() = default;
    // The texture is let go before the node.
    ~cUnitMark() override;
    cUnitMark(const cUnitMark&) = delete;
    cUnitMark& operator=(const cUnitMark&) = delete;

    // Not owned.
    cUnitMarkBase* Base = nullptr;
    // The emitting node; empty for an emitter at the unit's own position.
    tRefPtr<cTNode> Dummy;
    tRefPtr<cTTexture> Texture;
    // (0, 0, 0) until the first mark.
    tVec3 LastMark;
};
