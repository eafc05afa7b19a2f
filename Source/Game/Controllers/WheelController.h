// Turns a vehicle's wheel nodes: each rolls with the distance it travelled in the world and the front
// ones steer into the curve that the owner's unit controller drives, from a "GameLogic" timer (50, mode 0).
// It only writes node matrices and never moves the vehicle. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TNode.h"
#include "Source/Game/Controllers/Controller.h"

class cWheelControllerBase : public cControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cWheelControllerBase)

    // Texts contained in the names of the wheel nodes that steer (and roll), and that roll.
    virtual void SetSteerableWheels(cString value) { m_SteerableWheels = value; }
    virtual void SetRotateableWheels(cString value) { m_RotateableWheels = value; }

    cString GetSteerableWheels() const { return m_SteerableWheels; }
    cString GetRotateableWheels() const { return m_RotateableWheels; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_SteerableWheels{"WHEEL_FRONT"};
    cString m_RotateableWheels{"WHEEL"};
};

struct tWheelRecord
{
    tRefPtr<cTNode> Node;
    bool Rotates = false;
    bool Steers = false;
    // Pi times the wheel's height.
    float Circumference = 3.0f;
    // From the model's root to the wheel.
    float Distance = 1.0f;
    float SteerAngle = 0.0f;
    // Kept inside (-2 pi, 2 pi).
    float RollAngle = 0.0f;
    // The node's world position at its last roll.
    tVec3 LastPosition;
};

class cWheelController : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(cWheelController)

    // The controller's start, BindToOwner, then Update ("GameLogic", 50, mode 0).
    void Start() override;
    // Removes every timer of the controller.
    void Stop() override;
    // Rebuilds the wheel records from the owner's model.
    void BindToOwner() override;

    virtual void Update(float elapsed);

    // A node met twice keeps one record with both searches' flags.
    void AddWheel(cTNode* node, bool steers, bool rotates);
    // The height of the first model in the node's subtree (its local box), 0 without one.
    static float WheelHeight(cTNode* node);

    const tArray<tWheelRecord>& GetWheels() const { return m_Wheels; }

    // The hidden "WheelState" entry of a started game: each wheel's steer and roll angles, last position and
    // node rotation, then after ";" each wheel's distance from the model's root, each float by its bits;
    // empty otherwise.
    cString GetSavedWheelText() const;
    // Kept for a start that resumes a saved game; text that does not read whole is refused and keeps nothing.
    void SetSavedWheelText(const cString& text);
    bool HasSavedWheels() const { return !m_SavedWheels.empty(); }
    // Puts the kept records and node rotations on the wheels found by BindToOwner, when they are as many,
    // and drops them.
    void ResumeSavedWheels();

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    tArray<tWheelRecord> m_Wheels{1};
    // The owner's unit controller, found on first need.
    tObjectRef<> m_UnitControllerRef;
    // A "WheelState" read whole, for the start that resumes the saved game; the distances empty in an older one.
    std::vector<float> m_SavedWheels;
    std::vector<float> m_SavedDistances;
};
