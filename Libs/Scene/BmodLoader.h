// cBMODLoader: the reader of ".bmod" model files, one of the file loaders of "PCLOADER". Every Load
// builds a fresh cTGroup holding the file's node tree (models with their buffers and materials,
// bones, dummies), the textures it names and what the animation objects need. The loader keeps
// nothing between loads; a file that is not a model file, of another version, or broken in any way
// leaves by a cException and leaves nothing behind but what existed before. Main thread only.
//
// Requests to the renderer: a new texture asks with 2, as every texture read from a file does; each
// material with 1; the model with 0x1000 for each section once its materials list is sized. Unless
// the no-upload flag is set, the geometry buffers ask with 1 (what moves: positions, the normals of
// skinned or vertex-animated models, every frame) or 2 (the rest, influences included).
//
// The animation objects (key-frame tracks, skins, vertex animation frames, levels of detail, glow)
// reach their extensions through the Attach operations below, called once the whole file has been
// read and checked, so that a refused file attaches nothing; the defaults make the extensions.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"

// One key of a track: time, the five key parameters and the value (a vector fills x, y, z).
struct tBmodKey
{
    float time = 0.0f;
    float parameters[5] = {};
    float value[4] = {};
};

// One "ASEC" of a node: the kept keys and the rest pose of the node.
struct tBmodTrack
{
    std::vector<tBmodKey> positionKeys;
    std::vector<tBmodKey> rotationKeys;
    std::vector<tBmodKey> scaleKeys;
    tVec3 restPosition;
    tQuat restRotation;
    tVec3 restScale = tVec3::One;
};

// A bone entry bound to a bone: the entry's matrix and the bone's index among the group's bones.
struct tBmodBoneRecord
{
    tMatrix4 matrix;
    int32_t boneIndex = 0;
};

// One level of detail: its switch distance, section table and edge list (null when it has none).
struct tBmodLevel
{
    float distance = 0.0f;
    tRefPtr<cTTrisetBuffer> sections;
    tRefPtr<cTEdgeBuffer> edges;
};

class cBMODLoader : public cTLoader
{
public:
    QV_DECLARE_DESCRIPTOR(cBMODLoader)

    // Load flag: build everything but hand no geometry buffer to the renderer.
    static constexpr uint32_t kNoUpload = 2;
    // Keys closer than this to the previous kept key are dropped.
    static constexpr float kMinimumKeySpacing = 300.0f;

    bool CanLoad(const cString& extension) override;
    tRefPtr<cTObject> Load(const cString& path, uint32_t flags) override;

    // Bytes each read takes beyond what the fields need, for every file; 0 (the default) reads a file of
    // up to 1 MiB in one call and a larger one 64 KiB ahead. Whatever it is, a load gives the same.
    void SetReadAhead(uint32_t bytes) { m_ReadAhead = bytes; }

    // The texture folder of a path: up to and including its last separator, empty when that is the
    // first character or the path holds '#'.
    static cString GetDirectoryPrefix(const cString& path);

protected:
    // A node with tracks holding at least one key.
    virtual void AttachKeyframes(cTNode& node, std::vector<tBmodTrack>& tracks);
    // A skinned model: its influences (null without blend indices) and its bound bones, in file order.
    virtual void AttachSkin(cTModel& model, const tRefPtr<cTInfluenceBuffer>& influences,
                            const std::vector<tBmodBoneRecord>& records, cTGroup& group);
    // A model with a "VERA" block: the frames (blocks 1 and later), each a stream set.
    virtual void AttachVertexAnimation(cTModel& model, std::vector<tVertexStreams*>& frames);
    // A model whose "FACE" has more than one level (not called for paths holding '&').
    virtual void AttachLevels(cTModel& model, std::vector<tBmodLevel>& levels);
    // A model named "PLANETHALO".
    virtual void AttachGlow(cTModel& model);
    // The node of a "BONE" chunk (a cTBone), registered.
    virtual tRefPtr<cTNode> MakeBone();

private:
    struct cReading;
    // The bytes of the last file read, kept for the next load (which takes it, so a load within a load
    // reads into a buffer of its own): a load then writes into memory already mapped.
    std::unique_ptr<uint8_t[]> m_Image;
    uint32_t m_ImageCapacity = 0;
    // The piece of a large file's payload on its way to its buffers, kept as the image is.
    std::unique_ptr<uint8_t[]> m_Scratch;
    uint32_t m_ReadAhead = 0;
};
