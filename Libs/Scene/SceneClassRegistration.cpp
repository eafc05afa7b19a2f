/*
 * Asks each listed class for its descriptor once and drops the answers. The calls matter for their
 * effect: naming a class here ties its code into the program, where a linker may leave an
 * unreferenced part of a static library out. The list has to run before any code that searches the
 * registry by derivation, as cTFileLoader::Init does.
 */
#include "Libs/Scene/SceneClassRegistration.h"

#include "Libs/Scene/BmodLoader.h"
#include "Libs/Scene/CollisionShape.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TAnimation.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TLight.h"
#include "Libs/Scene/TLodExtension.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TNode.h"
#include "Libs/Scene/TObject.h"
#include "Libs/Scene/TSkin.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"
#include "Libs/Scene/TVertexAnimation.h"

void RegisterSceneClasses()
{
    cTDummy::GetClassDescriptor();
    cTObject::GetClassDescriptor();
    // The file loader starts its search for readers from this descriptor.
    cTLoader::GetClassDescriptor();
    // The descriptors of cTNode, cTGroup and cTTexture are the ones that
    // tEngineClasses::FindRegistered hands to the object manager, which compares textures and
    // groups with them by address.
    cTNode::GetClassDescriptor();
    cTGroup::GetClassDescriptor();
    cTModel::GetClassDescriptor();
    cTMaterial::GetClassDescriptor();
    cTTexture::GetClassDescriptor();
    cTMesh::GetClassDescriptor();
    cTExtension::GetClassDescriptor();
    cTElementBuffer::GetClassDescriptor();
    cTTempVectorBuffer::GetClassDescriptor();
    cTPositionBuffer::GetClassDescriptor();
    cTNormalBuffer::GetClassDescriptor();
    cTVector2Buffer::GetClassDescriptor();
    cTTempTriBuffer::GetClassDescriptor();
    cTTriBuffer::GetClassDescriptor();
    cTInfluenceBuffer::GetClassDescriptor();
    cTTempEdgeBuffer::GetClassDescriptor();
    cTEdgeBuffer::GetClassDescriptor();
    cTTriinfoBuffer::GetClassDescriptor();
    cTTempTrisetBuffer::GetClassDescriptor();
    cTTrisetBuffer::GetClassDescriptor();
    cTTempColorBuffer::GetClassDescriptor();
    cTColorBuffer::GetClassDescriptor();
    cTVector4Buffer::GetClassDescriptor();
    cTLight::GetClassDescriptor();
    cTCamera::GetClassDescriptor();
    cTSprite::GetClassDescriptor();
    cTCollisionMaterial::GetClassDescriptor();
    cTCollisionGeometry::GetClassDescriptor();
    cTDynamicBody::GetClassDescriptor();
    cTCollisionModel::GetClassDescriptor();
    // A reader added to the program needs a line here too: cTFileLoader::Init makes only the
    // classes that the registry knows as derived from cTLoader.
    cBMODLoader::GetClassDescriptor();
    cTBone::GetClassDescriptor();
    cTSkinExtension::GetClassDescriptor();
    cTVertexanimExtension::GetClassDescriptor();
    cTAnimTrack::GetClassDescriptor();
    cTKeyframeExtension::GetClassDescriptor();
    cTVertexTrack::GetClassDescriptor();
    cTLODExtension::GetClassDescriptor();
    cTGlowExtension::GetClassDescriptor();
    cTLimiterExtension::GetClassDescriptor();
}
