/*
 * Keeps a four-point line model that outlines a rectangle. The constructor fixes the topology
 * once; Update then only moves the points and sets the colour, so a changed corner field shows in
 * Draw after the next Update. HitTest reads the corner fields directly and needs no Update.
 */
#include "Libs/Editor/Views/EditorPrimRect2D.h"

#include <algorithm>

#include "Libs/Engine/World/LineBatch.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"

EditorPrimRect2D::EditorPrimRect2D()
{
    m_Model = new cTModel();
    m_Model->Register();
    m_Model->SetName("EditorPrimRect2D");
    SetPrimitiveKind(*m_Model, kPrimitiveLineList);
    m_Model->CreateBuffers(4, 0, 4, 1, kBufferPositions | kBufferTriangles | kBufferTriangleSets);
    if (tTriangleIndices* lines = m_Model->m_Triangles->Lock())
    {
        // Each line joins a corner to the next; the modulo closes the loop, as the last line (i =
        // 3) runs from point 3 back to point 0.
        for (uint16_t i = 0; i < 4; ++i)
            lines[i] = tTriangleIndices{{i, uint16_t((i + 1) % 4), 0}};
        m_Model->m_Triangles->Unlock();
    }
    if (tTriangleSet* range = m_Model->m_TriangleSets->Lock())
    {
        *range = tTriangleSet{0, 4, 0, 4, 0};
        m_Model->m_TriangleSets->Unlock();
    }
    m_Root->AddChild(tRefPtr<cTNode>(m_Model.Get()));
}

EditorPrimRect2D::~EditorPrimRect2D() = default;

bool EditorPrimRect2D::HitTest(const tVec2& point)
{
    return std::min(m_X0, m_X1) <= point.x && point.x <= std::max(m_X0, m_X1) && std::min(m_Y0, m_Y1) <= point.y &&
           point.y <= std::max(m_Y0, m_Y1);
}

void EditorPrimRect2D::Update()
{
    // Fractions 0 to 1 become device units -1 to 1, with y negated because the fields count it
    // downward: (0.25, 0.25) gives (-0.5, 0.5).
    const float x0 = 2.0f * m_X0 - 1.0f;
    const float y0 = 1.0f - 2.0f * m_Y0;
    const float x1 = 2.0f * m_X1 - 1.0f;
    const float y1 = 1.0f - 2.0f * m_Y1;
    if (tVec3* points = m_Model->m_Streams.GetPositions(0)->Lock())
    {
        points[0] = tVec3(x0, y0, 1.0f);
        points[1] = tVec3(x1, y0, 1.0f);
        points[2] = tVec3(x1, y1, 1.0f);
        points[3] = tVec3(x0, y1, 1.0f);
        m_Model->m_Streams.GetPositions(0)->Unlock();
    }
    m_Model->SetColor(m_Colour);
}

void EditorPrimRect2D::Draw()
{
    m_Model->Render(0);
}
