// The union of the areas that share a CompositeID. It watches which teams have units inside and whether
// the camera is inside, posts "Clear", "Dirty", "Camera Entered" and "Camera Left" when that changes,
// keeps the named object group of its own team's units inside, and answers the level scripts. One
// process-wide registry creates a composite for every new identifier (and one per area without
// identifier) and deletes it when its last area leaves.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Vector.h"

class cArea;
class cQVEntity;

class cCompositeArea : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cCompositeArea)

    enum eMessage : int32_t
    {
        kClear = 0,
        kDirty = 1,
        kCameraEntered = 2,
        kCameraLeft = 3,
    };
    static constexpr int32_t kTeamCount = 8;
    // The enumeration text of the message types.
    static std::string MessageTypeEnumeration();

    cCompositeArea() = default;
    explicit cCompositeArea(std::string name) : m_CompositeName(std::move(name)) {}
    cCompositeArea(const cCompositeArea&) = delete;
    cCompositeArea& operator=(const cCompositeArea&) = delete;

    const std::string& GetName() const { return m_CompositeName; }
    void SetName(const std::string& name) { m_CompositeName = name; }
    // CompositeName, or the first member's StringID when the name is empty.
    std::string DisplayName() const;
    int32_t Team() const;

    void AddArea(cArea* area) { m_Members.push_back(area); }
    bool RemoveArea(cArea* area);
    bool ContainsArea(const cArea* area) const;
    bool IsPointInside(const tVec3& p) const;
    const std::vector<cArea*>& Members() const { return m_Members; }

    // Posts the messages of what changed since the last update.
    void Update();
    // Sets the baseline without posting.
    void Refresh();

    int32_t UnitCount() const { return m_UnitCount; }
    int32_t Presence(int32_t team) const { return m_Presence[static_cast<size_t>(team)]; }
    bool CameraInside() const { return m_CameraInside != 0; }

    virtual void SetMessageType(int32_t type) { m_MessageType = type; }
    int32_t GetMessageType() const { return m_MessageType; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void Evaluate(std::array<int32_t, kTeamCount>& presence);
    void Post(int32_t type) const;

    std::string m_CompositeName;
    int32_t m_MessageType = 0;
    int32_t m_UnitCount = 0;
    int32_t m_CameraWasInside = 0;
    int32_t m_CameraInside = 0;
    std::array<int32_t, kTeamCount> m_Presence{};
    std::vector<cArea*> m_Members;
};

class cCompositeAreaRegistry
{
public:
    void AddArea(cArea* area);
    void ReAddArea(cArea* area);
    void RemoveArea(cArea* area);
    void RefreshAll();
    void UpdateAll();
    cCompositeArea* FindByName(const std::string& name) const;
    cCompositeArea* FindByAreaName(const std::string& name) const;
    const std::vector<std::unique_ptr<cCompositeArea>>& Composites() const { return m_Composites; }

    // The script natives: a composite found by identifier, else by a member area's name.
    int32_t IsAreaClear(const std::string& name, int32_t team) const;
    int32_t GetAreaUnitCount(const std::string& name) const;

private:
    cCompositeArea* Find(const std::string& name) const;
    std::vector<std::unique_ptr<cCompositeArea>> m_Composites;
};

cCompositeAreaRegistry& GetCompositeAreaRegistry();
