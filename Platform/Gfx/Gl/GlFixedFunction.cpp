/*
 * Turns device state into a pair of GLSL stages in two steps. The first boils the render states,
 * stage states, lights and vertex layout down to a small key; the second writes the vertex and
 * fragment text from that key alone. Choices held in the key become text, while matrices, colours,
 * light values and fog distances stay uniforms, so changing those needs no new program. Whatever
 * newly affects the text has to enter the key first, or two different states would share one
 * program.
 */
#include "Platform/Gfx/Gl/GlFixedFunction.h"

#include <algorithm>
#include <string>

#include "Platform/Gfx/Gl/GlConventions.h"
#include "Platform/Gfx/Gl/GlslText.h"

namespace Platform
{
namespace
{
constexpr uint32_t kRsShadeMode = 9;
// The first of four consecutive states: the key builder reads this index plus 0 to 3 for the
// diffuse, specular, ambient and emissive sources.
constexpr uint32_t kRsDiffuseSource = 145;
constexpr uint32_t kRsVertexBlend = 151;
constexpr uint32_t kTssAlphaOp = 4;
constexpr uint32_t kTssColourArg0 = 26;
constexpr uint32_t kTssAlphaArg0 = 27;
constexpr uint32_t kTssResultArg = 28;
constexpr uint32_t kOpDisable = 1;
// Compared after masking with 7, so modifier bits in the state do not matter.
constexpr uint32_t kArgTemp = 5;

// One argument of a stage as a vec4 expression.
std::string Argument(uint8_t code, uint32_t stage)
{
    // The low three bits choose the register, 0x20 spreads its alpha over all channels and 0x10
    // takes the complement. Code 0x32 at stage 0 gives "(vec4(1.0) - (tex0).aaaa)". Texture and
    // constant are those of the stage itself, and the unassigned code 7 reads the current colour.
    std::string base;
    switch (code & 0x7)
    {
    case 0:
        base = "diffuse";
        break;
    case 1:
        base = "current";
        break;
    case 2:
        base = "tex" + Number(stage);
        break;
    case 3:
        base = "qv_TextureFactor";
        break;
    case 4:
        base = "specular";
        break;
    case 5:
        base = "temp";
        break;
    case 6:
        base = "qv_StageConstant[" + Number(stage) + "]";
        break;
    default:
        base = "current";
        break;
    }
    if (code & 0x20)
        base = "(" + base + ").aaaa";
    if (code & 0x10)
        base = "(vec4(1.0) - " + base + ")";
    return base;
}

// The operation on the channels part (".rgb" or ".a") of the arguments.
std::string Operation(uint8_t op, const std::string& a1, const std::string& a2, const std::string& a0,
                      const std::string& part, uint32_t stage)
{
    // The parentheses make the channel suffix apply to the whole argument, whatever expression it
    // is.
    const std::string x = "(" + a1 + ")" + part;
    const std::string y = "(" + a2 + ")" + part;
    const std::string z = "(" + a0 + ")" + part;
    const std::string tex = "tex" + Number(stage);
    // A weight of 1 gives the first argument and 0 the second, so mix takes them in reverse order.
    // With x = 1, y = 0 and a weight of 0.25 the result is 0.25.
    const auto blend = [&](const std::string& weight) { return "mix(" + y + ", " + x + ", " + weight + ")"; };
    switch (op)
    {
    case 2:
        return x;
    case 3:
        return y;
    case 4:
        return x + " * " + y;
    case 5:
        return "2.0 * " + x + " * " + y;
    case 6:
        return "4.0 * " + x + " * " + y;
    case 7:
        return x + " + " + y;
    // Subtracting 0.5 lets one argument act as a signed offset around the middle: 0.75 + 0.25 -
    // 0.5 gives 0.5, and an offset of 0.5 changes nothing.
    case 8:
        return x + " + " + y + " - 0.5";
    case 9:
        return "2.0 * (" + x + " + " + y + " - 0.5)";
    case 10:
        return x + " - " + y;
    // The product term keeps the sum of two values in 0 to 1 within that range: 0.5 and 0.5 give
    // 0.75.
    case 11:
        return x + " + " + y + " - " + x + " * " + y;
    case 12:
        return blend("diffuse.a");
    case 13:
        return blend(tex + ".a");
    case 14:
        return blend("qv_TextureFactor.a");
    case 15:
        return x + " + " + y + " * (1.0 - " + tex + ".a)";
    case 16:
        return blend("current.a");
    // This operation and the next three use the first argument's alpha as a factor or an addend
    // for the colour. Asked for the alpha channel, they just pass the first argument on.
    case 18:
        return part == ".a" ? x : x + " + (" + a1 + ").a * " + y;
    case 19:
        return part == ".a" ? x : x + " * " + y + " + (" + a1 + ").a";
    case 20:
        return part == ".a" ? x : "(1.0 - (" + a1 + ").a) * " + y + " + " + x;
    case 21:
        return part == ".a" ? x : "(1.0 - " + x + ") * " + y + " + (" + a1 + ").a";
    // Both arguments are spread from 0 to 1 onto -1 to 1 before the dot product. Two colours of
    // (0.5, 0.5, 1) become (0, 0, 1) and give 1. The scalar is repeated for the colour so that the
    // caller can assign it to a vec3.
    case 24:
    {
        const std::string dot = "dot(2.0 * (" + a1 + ").rgb - 1.0, 2.0 * (" + a2 + ").rgb - 1.0)";
        return part == ".a" ? dot : "vec3(" + dot + ")";
    }
    case 25:
        return z + " + " + x + " * " + y;
    case 26:
        return "mix(" + y + ", " + x + ", " + z + ")";
    // The disabled operation 1, which the key builder stores for stages under a pixel shader, ends
    // up here too.
    default:
        // Bump mapping and the rest leave the register as it was.
        return "current" + part;
    }
}

// Fills up a coordinate set with fewer than four components. The 1 goes straight after the last
// one supplied, so with row vectors the matrix row of that position is added whole and can act as
// a translation: (0.25, 0.5) becomes (0.25, 0.5, 1, 0) and picks up the third row. A size of 0, a
// set the vertex lacks, gives (0, 0, 0, 1).
std::string TexCoordExpansion(uint32_t size, const std::string& name)
{
    switch (size)
    {
    case 1:
        return "vec4(" + name + ".x, 1.0, 0.0, 0.0)";
    case 2:
        return "vec4(" + name + ".xy, 1.0, 0.0)";
    case 3:
        return "vec4(" + name + ".xyz, 1.0)";
    case 4:
        return name;
    default:
        return "vec4(0.0, 0.0, 0.0, 1.0)";
    }
}

// Gives a condition on the variables "alpha" and "ref", which the fragment text must declare under
// those names. Codes outside 1 to 7 always pass.
const char* Compare(uint8_t function)
{
    switch (function)
    {
    case 1:
        return "false";
    case 2:
        return "alpha < ref";
    case 3:
        return "alpha == ref";
    case 4:
        return "alpha <= ref";
    case 5:
        return "alpha > ref";
    case 6:
        return "alpha != ref";
    case 7:
        return "alpha >= ref";
    default:
        return "true";
    }
}
} // namespace

uint32_t EnabledGlLights(const GfxDeviceState& state, uint32_t (&indices)[kGlMaxLights])
{
    // Lights that are switched on but have no entry in state.lights are skipped, and those beyond
    // kGlMaxLights are dropped. Entries of indices past the returned count are left unwritten, so
    // callers must not read them.
    uint32_t count = 0;
    for (const auto& [index, enabled] : state.lightsEnabled)
        if (enabled && count < kGlMaxLights && state.lights.count(index) != 0)
            indices[count++] = index;
    return count;
}

GlFixedFunctionKey MakeGlFixedFunctionKey(const GfxDeviceState& state, const GlVertexLayout& layout)
{
    const uint32_t* rs = state.renderStates;
    // Everything starts at zero, and settings of a feature that is off stay zero. States that
    // differ only in, say, the light types while lighting is off therefore still share a key.
    GlFixedFunctionKey key;
    key.transformed = layout.transformed ? 1 : 0;
    key.normal = layout.normal ? 1 : 0;
    key.colour0 = layout.colour0 ? 1 : 0;
    key.colour1 = layout.colour1 ? 1 : 0;
    for (uint32_t set = 0; set < kGfxStageCount; ++set)
        key.texCoordSizes[set] = layout.texCoordSizes[set];
    // Transformed vertices are already in screen space, so they take neither vertex blending nor
    // lighting.
    if (!layout.transformed)
    {
        // The state counts weights, and there is one matrix more than weights because the last
        // weight is implied. A state of 3 with only 2 weights in the vertex gives min(3, 2) + 1 =
        // 3 matrices. Without weights the field stays 0 and the single world matrix is used.
        const uint32_t blend = rs[kRsVertexBlend];
        if (blend >= 1 && blend <= 3 && layout.blendWeights > 0)
            key.blendMatrices = uint8_t(std::min<uint32_t>(blend, layout.blendWeights) + 1);
        key.lighting = rs[kGfxRsLighting] != 0 ? 1 : 0;
    }
    key.specular = rs[kGfxRsSpecularEnable] != 0 ? 1 : 0;
    if (key.lighting)
    {
        key.localViewer = rs[kGfxRsLocalViewer] != 0 ? 1 : 0;
        key.normalize = rs[kGfxRsNormalizeNormals] != 0 ? 1 : 0;
        const bool vertexColours = rs[kGfxRsColorVertex] != 0;
        // The loop order, diffuse, specular, ambient, emissive, is the one the generator's source
        // lookup relies on.
        for (uint32_t i = 0; i < 4; ++i)
        {
            const uint32_t source = rs[kRsDiffuseSource + i];
            // A colour the vertex does not have falls back to the material.
            const bool present = (source == 1 && layout.colour0) || (source == 2 && layout.colour1);
            key.sources[i] = uint8_t(vertexColours && present ? source : 0);
        }
        uint32_t indices[kGlMaxLights];
        key.lightCount = uint8_t(EnabledGlLights(state, indices));
        // Type i belongs to indices[i]. The light uniforms must be filled in this same order, or a
        // light would be computed with another one's type.
        for (uint32_t i = 0; i < key.lightCount; ++i)
            key.lightTypes[i] = uint8_t(state.lights.at(indices[i]).type);
    }
    if (rs[kGfxRsFogEnable] != 0)
    {
        // Masking keeps both modes in 0 to 3, which leaves 4 free to mean fog from the specular
        // alpha.
        key.fogTable = uint8_t(rs[kGfxRsFogTableMode] & 3);
        key.fogVertex = uint8_t(rs[kGfxRsFogVertexMode] & 3);
        // Screen-space vertices carry their fog in the specular alpha.
        if (layout.transformed && key.fogTable == 0)
            key.fogVertex = layout.colour1 ? 4 : 0;
    }
    // Function 8 passes every pixel, so it is left out of the key and costs no discard. Larger
    // values are capped to 8, for which Compare gives "true".
    if (rs[kGfxRsAlphaTestEnable] != 0 && rs[kGfxRsAlphaFunc] != 8)
        key.alphaFunc = uint8_t(std::min<uint32_t>(rs[kGfxRsAlphaFunc], 8));
    key.flat = rs[kRsShadeMode] == 1 ? 1 : 0;
    for (uint32_t stage = 0; stage < kGfxStageCount; ++stage)
    {
        const uint32_t* ss = state.stageStates[stage];
        // Under a pixel shader the colour operations are unused, but every stage's coordinates reach it.
        const bool shaded = state.pixelShader != nullptr;
        // The first disabled stage ends the chain: with stages 0 and 1 active and stage 2
        // disabled, stageCount ends as 2 and later stages are ignored. Codes above 26, the last
        // one Operation knows, end it as well.
        if (!shaded && (ss[kGfxTssColorOp] == kOpDisable || ss[kGfxTssColorOp] > 26))
            break;
        GlStageKey& out = key.stages[stage];
        out.colourOp = shaded ? uint8_t(kOpDisable) : uint8_t(ss[kGfxTssColorOp]);
        // Stored in the order argument 1, 2, 0, which is the order in which the generator hands
        // them to Operation.
        out.colourArg[0] = uint8_t(ss[2]);
        out.colourArg[1] = uint8_t(ss[3]);
        out.colourArg[2] = uint8_t(ss[kTssColourArg0]);
        // A disabled alpha operation passes the current alpha on.
        out.alphaOp = uint8_t(ss[kTssAlphaOp] == kOpDisable || ss[kTssAlphaOp] > 26 ? 0 : ss[kTssAlphaOp]);
        out.alphaArg[0] = uint8_t(ss[5]);
        out.alphaArg[1] = uint8_t(ss[6]);
        out.alphaArg[2] = uint8_t(ss[kTssAlphaArg0]);
        out.toTemp = (ss[kTssResultArg] & 0x7) == kArgTemp ? 1 : 0;
        // One state holds two things: the low three bits name the coordinate set and bits 16 to 19
        // the generator. 0x00020001 means set 1 with generator 2, the camera-space position.
        out.texCoordSet = uint8_t(ss[kGfxTssTexCoordIndex] & 0x7);
        out.texGen = uint8_t(std::min<uint32_t>((ss[kGfxTssTexCoordIndex] >> 16) & 0xF, 4));
        // Modes from 4 up have no generator here, and transformed vertices have no camera-space
        // position or normal, so both fall back to the coordinate set.
        if (out.texGen == 4 || key.transformed)
            out.texGen = 0;
        // The low byte counts the transformed components and 0x100 asks for a division. 0x103
        // gives a count of 3 with projection, so x and y are divided by the third component.
        const uint32_t flags = ss[kGfxTssTextureTransformFlags];
        out.transformCount = uint8_t(std::min<uint32_t>(flags & 0xFF, 4));
        // A pixel shader divides for itself (texldp).
        out.projected = (flags & 0x100) != 0 && out.transformCount > 0 && !shaded ? 1 : 0;
        out.textured = state.textures[stage] != nullptr ? 1 : 0;
        key.stageCount = uint8_t(stage + 1);
    }
    return key;
}

void GenerateGlFixedFunction(const GlFixedFunctionKey& key, std::string& vertex, std::string& fragment)
{
    // Only the two colours are held flat; texture coordinates and fog depth are still
    // interpolated. The outputs and the matching inputs both take the qualifier from here.
    const std::string interpolation = key.flat ? "flat " : "";
    std::string v = "#version 450 core\n";
    // The attribute locations are fixed whatever the key, so vertex arrays have to be bound to
    // exactly these numbers.
    v += "layout(location = 0) in vec4 a_Position;\n"
         "layout(location = 1) in vec4 a_BlendWeight;\n"
         "layout(location = 3) in vec3 a_Normal;\n"
         "layout(location = 5) in vec4 a_Colour0;\n"
         "layout(location = 6) in vec4 a_Colour1;\n";
    for (uint32_t set = 0; set < kGfxStageCount; ++set)
        v += "layout(location = " + Number(kGlLocationTexCoord0 + set) + ") in vec4 a_Tex" + Number(set) + ";\n";
    v += "uniform mat4 qv_World[4];\n"
         "uniform mat4 qv_View;\n"
         "uniform mat4 qv_Projection;\n"
         "uniform mat3 qv_NormalMatrix;\n"
         "uniform mat4 qv_TextureMatrix[8];\n"
         "uniform vec2 qv_PixelShift;\n"
         "uniform vec4 qv_Viewport;\n"
         "uniform vec4 qv_Material[4];\n" // diffuse, ambient, specular, emissive
         "uniform float qv_Power;\n"
         "uniform vec4 qv_Ambient;\n"
         "uniform vec4 qv_LightDiffuse[8];\n"
         "uniform vec4 qv_LightSpecular[8];\n"
         "uniform vec4 qv_LightAmbient[8];\n"
         "uniform vec4 qv_LightPosition[8];\n"
         "uniform vec4 qv_LightDirection[8];\n"
         "uniform vec4 qv_LightAttenuation[8];\n" // constant, linear, quadratic, range
         "uniform vec4 qv_LightSpot[8];\n"        // cosine of half theta, of half phi, falloff
         "out " + interpolation + "vec4 v_Colour0;\n"
         "out " + interpolation + "vec4 v_Colour1;\n"
         "out vec4 v_Tex[8];\n"
         "out float v_FogDepth;\n"
         "void main()\n{\n"
         "    vec3 eyePosition = vec3(0.0);\n"
         "    vec3 eyeNormal = vec3(0.0, 0.0, -1.0);\n";
    // Undoes the viewport and the perspective division: w is the reciprocal of the given one, and
    // multiplying by it makes the hardware's division return the screen position. In a 640 by 480
    // viewport at the origin, a vertex at (320, 120) with w 0.5 gets w = 2, ndc (0, 0.5) and a
    // clip position of (0, 1, 2z, 2). A given w of 0 counts as 1.
    if (key.transformed)
        v += "    float w = a_Position.w != 0.0 ? 1.0 / a_Position.w : 1.0;\n"
             "    vec2 ndc = vec2((a_Position.x - qv_Viewport.x) / qv_Viewport.z * 2.0 - 1.0,\n"
             "                    1.0 - (a_Position.y - qv_Viewport.y) / qv_Viewport.w * 2.0);\n"
             "    gl_Position = vec4(ndc * w, a_Position.z * w, w);\n"
             "    v_FogDepth = w;\n";
    else
    {
        if (key.blendMatrices >= 2)
        {
            // The last weight is whatever the others leave over from 1: weights of 0.5 and 0.25
            // give the third matrix 0.25. At most four matrices are in the key, which is the size
            // of the array.
            v += "    float weights[4];\n    float last = 1.0;\n";
            for (uint32_t i = 0; i + 1 < key.blendMatrices; ++i)
                v += "    weights[" + Number(i) + "] = a_BlendWeight[" + Number(i) + "];\n    last -= weights[" +
                     Number(i) + "];\n";
            v += "    weights[" + Number(key.blendMatrices - 1u) + "] = last;\n"
                 "    vec4 worldPosition = vec4(0.0);\n    vec3 worldNormal = vec3(0.0);\n";
            for (uint32_t i = 0; i < key.blendMatrices; ++i)
                v += "    worldPosition += weights[" + Number(i) + "] * (a_Position * qv_World[" + Number(i) +
                     "]);\n    worldNormal += weights[" + Number(i) + "] * (a_Normal * mat3(qv_World[" + Number(i) +
                     "]));\n";
            // Blended normals go through the 3x3 parts of the same world and view matrices;
            // qv_NormalMatrix is read only on the path with a single matrix.
            v += "    vec4 eye = worldPosition * qv_View;\n"
                 "    eyeNormal = worldNormal * mat3(qv_View);\n";
        }
        else
            v += "    vec4 eye = (a_Position * qv_World[0]) * qv_View;\n"
                 "    eyeNormal = a_Normal * qv_NormalMatrix;\n";
        if (key.normalize)
            v += "    eyeNormal = normalize(eyeNormal);\n";
        // Lighting, the generated texture coordinates and the fog further down read these, so they
        // have to be set before that text.
        v += "    eyePosition = eye.xyz;\n"
             "    gl_Position = eye * qv_Projection;\n"
             "    v_FogDepth = eye.z;\n";
    }
    // Has to follow the assignment of gl_Position, and applies to both kinds of vertices.
    v += GlslClipFix();
    if (key.lighting)
    {
        const auto source = [&](uint32_t which, const char* material) {
            return key.sources[which] == 1 ? std::string("a_Colour0")
                   : key.sources[which] == 2 ? std::string("a_Colour1")
                                             : std::string(material);
        };
        // The key orders its sources diffuse, specular, ambient, emissive, but qv_Material holds
        // diffuse, ambient, specular, emissive. That is why source 1 goes with material 2 and
        // source 2 with material 1.
        v += "    vec4 mDiffuse = " + source(0, "qv_Material[0]") + ";\n";
        v += "    vec4 mSpecular = " + source(1, "qv_Material[2]") + ";\n";
        v += "    vec4 mAmbient = " + source(2, "qv_Material[1]") + ";\n";
        v += "    vec4 mEmissive = " + source(3, "qv_Material[3]") + ";\n";
        // The camera sits at the origin and looks along positive z. A local viewer gets the true
        // direction to it for each vertex; otherwise one constant direction serves.
        v += "    vec3 N = eyeNormal;\n"
             "    vec3 V = " + std::string(key.localViewer ? "normalize(-eyePosition)" : "vec3(0.0, 0.0, -1.0)") + ";\n"
             "    vec3 ambient = qv_Ambient.rgb;\n"
             "    vec3 diffuse = vec3(0.0);\n"
             "    vec3 specular = vec3(0.0);\n";
        for (uint32_t i = 0; i < key.lightCount; ++i)
        {
            const std::string n = "[" + Number(i) + "]";
            // Each light gets its own braces, so the names inside can repeat from one light to the
            // next.
            v += "    {\n        vec3 L;\n        float factor = 1.0;\n";
            // Type 3 is directional: L is the reversed light direction and the factor stays 1,
            // with no distance, range or cone.
            if (key.lightTypes[i] == 3)
                v += "        L = -qv_LightDirection" + n + ".xyz;\n";
            else
            {
                // The lower bound on dist avoids a division by zero for a vertex at the light
                // itself. Beyond the range in at.w the factor is 0. With attenuation (1, 0.5, 0)
                // at distance 2, den is 2 and the factor 0.5.
                v += "        vec3 toLight = qv_LightPosition" + n + ".xyz - eyePosition;\n"
                     "        float dist = length(toLight);\n"
                     "        L = toLight / max(dist, 1e-6);\n"
                     "        vec4 at = qv_LightAttenuation" + n + ";\n"
                     "        float den = at.x + at.y * dist + at.z * dist * dist;\n"
                     "        factor = dist > at.w ? 0.0 : (den > 0.0 ? 1.0 / den : 1.0);\n";
                // Type 2 adds the cone. The light is full inside the inner angle, zero outside the
                // outer one and a power curve between: with cosines 0.9 and 0.7, rho 0.8 and a
                // falloff of 1 the factor is halved. The direction is not normalised here, so the
                // uniform must have unit length.
                if (key.lightTypes[i] == 2)
                    v += "        vec4 spot = qv_LightSpot" + n + ";\n"
                         "        float rho = dot(-L, qv_LightDirection" + n + ".xyz);\n"
                         "        factor *= rho > spot.x ? 1.0 : (rho <= spot.y ? 0.0 :\n"
                         "            pow(clamp((rho - spot.y) / max(spot.x - spot.y, 1e-6), 0.0, 1.0), spot.z));\n";
            }
            // The light's ambient part fades with distance and cone but does not depend on the
            // normal.
            v += "        ambient += qv_LightAmbient" + n + ".rgb * factor;\n"
                 "        float NdotL = max(dot(N, L), 0.0);\n"
                 "        diffuse += qv_LightDiffuse" + n + ".rgb * NdotL * factor;\n";
            // A vertex facing away from the light gets no highlight, even where the half vector
            // would still give one.
            if (key.specular)
                v += "        if (NdotL > 0.0)\n"
                     "            specular += qv_LightSpecular" + n +
                     ".rgb * pow(max(dot(N, normalize(L + V)), 0.0), qv_Power) * factor;\n";
            v += "    }\n";
        }
        // Alpha is not lit: it comes straight from the diffuse and specular sources. The colours
        // are clamped here, before interpolation.
        v += "    v_Colour0 = vec4(clamp(mEmissive.rgb + mAmbient.rgb * ambient + mDiffuse.rgb * diffuse, 0.0, 1.0),"
             " mDiffuse.a);\n"
             "    v_Colour1 = vec4(clamp(mSpecular.rgb * specular, 0.0, 1.0), mSpecular.a);\n";
    }
    else
    {
        // A vertex without colours counts as white diffuse and black specular, so textures that
        // modulate it keep their own colour.
        v += std::string("    v_Colour0 = ") + (key.colour0 ? "a_Colour0" : "vec4(1.0)") + ";\n";
        v += std::string("    v_Colour1 = ") + (key.colour1 ? "a_Colour1" : "vec4(0.0)") + ";\n";
    }
    for (uint32_t stage = 0; stage < key.stageCount; ++stage)
    {
        const GlStageKey& s = key.stages[stage];
        const std::string out = "v_Tex[" + Number(stage) + "]";
        std::string coordinates;
        switch (s.texGen)
        {
        case 1:
            coordinates = "vec4(eyeNormal, 1.0)";
            break;
        case 2:
            coordinates = "vec4(eyePosition, 1.0)";
            break;
        case 3:
            coordinates = "vec4(reflect(normalize(eyePosition), normalize(eyeNormal)), 1.0)";
            break;
        default:
            coordinates = TexCoordExpansion(key.texCoordSizes[s.texCoordSet], "a_Tex" + Number(s.texCoordSet));
            break;
        }
        v += "    " + out + " = " + coordinates + ";\n";
        // The matrix of the stage, not of the coordinate set, is applied. Projection then divides
        // x and y by the last counted component, index 2 for a count of 3.
        if (s.transformCount > 0)
        {
            v += "    " + out + " = " + out + " * qv_TextureMatrix[" + Number(stage) + "];\n";
            if (s.projected)
                v += "    " + out + ".xy /= " + out + "[" + Number(s.transformCount - 1u) + "];\n";
        }
    }
    v += "}\n";

    std::string f = "#version 450 core\n"
                    "in " + interpolation + "vec4 v_Colour0;\n"
                    "in " + interpolation + "vec4 v_Colour1;\n"
                    "in vec4 v_Tex[8];\n"
                    "in float v_FogDepth;\n"
                    "uniform vec4 qv_TextureFactor;\n"
                    "uniform vec4 qv_StageConstant[8];\n"
                    "uniform vec4 qv_FogColour;\n"
                    "uniform vec4 qv_Fog;\n" // start, end, density
                    "uniform float qv_AlphaRef;\n";
    // Samplers are declared just for the textured stages, which are the ones whose text samples
    // them.
    for (uint32_t stage = 0; stage < key.stageCount; ++stage)
        if (key.stages[stage].textured)
            f += "uniform sampler2D qv_Texture" + Number(stage) + ";\n";
    f += "out vec4 o_Colour;\n"
         "void main()\n{\n"
         "    vec4 diffuse = v_Colour0;\n"
         "    vec4 specular = v_Colour1;\n"
         "    vec4 current = diffuse;\n"
         "    vec4 temp = vec4(0.0);\n";
    for (uint32_t stage = 0; stage < key.stageCount; ++stage)
    {
        const GlStageKey& s = key.stages[stage];
        const std::string n = Number(stage);
        // A stage without a texture reads white, so that modulating by it keeps the colour.
        const std::string sample = "texture(qv_Texture" + n + ", v_Tex[" + n + "].xy)";
        f += "    vec4 tex" + n + " = " + (s.textured ? sample : std::string("vec4(1.0)")) + ";\n";
        // A code of 1 in colourOp makes this "current.rgb", so a stage under a pixel shader leaves
        // the colour alone.
        const std::string colour = Operation(s.colourOp, Argument(s.colourArg[0], stage),
                                             Argument(s.colourArg[1], stage), Argument(s.colourArg[2], stage), ".rgb",
                                             stage);
        const std::string alpha = s.alphaOp == 0 ? "current.a"
                                                 : Operation(s.alphaOp, Argument(s.alphaArg[0], stage),
                                                             Argument(s.alphaArg[1], stage),
                                                             Argument(s.alphaArg[2], stage), ".a", stage);
        // Colour and alpha are both worked out into locals before the register is assigned, so the
        // alpha expression still sees the values from before the stage. Each stage's result is
        // clamped to 0 to 1.
        f += "    {\n        vec3 c = clamp(" + colour + ", 0.0, 1.0);\n"
             "        float a = clamp(" + alpha + ", 0.0, 1.0);\n"
             "        " + (s.toTemp ? "temp" : "current") + " = vec4(c, a);\n    }\n";
    }
    // Added after the last stage and before the alpha test and fog; alpha is left as it was.
    if (key.specular)
        f += "    current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
    // Alpha is rounded to a whole number from 0 to 255 so that the equality tests are exact: 0.5
    // becomes 128. qv_AlphaRef must be on that same scale.
    if (key.alphaFunc != 0)
        f += "    {\n        float alpha = floor(current.a * 255.0 + 0.5);\n        float ref = qv_AlphaRef;\n"
             "        if (!(" + std::string(Compare(key.alphaFunc)) + "))\n            discard;\n    }\n";
    // Table fog wins where both modes are set.
    const uint8_t fogMode = key.fogTable != 0 ? key.fogTable : key.fogVertex;
    if (fogMode != 0)
    {
        f += "    float d = abs(v_FogDepth);\n    float fog = 1.0;\n";
        switch (fogMode)
        {
        case 1:
            f += "    fog = exp(-qv_Fog.z * d);\n";
            break;
        case 2:
            f += "    fog = exp(-(qv_Fog.z * d) * (qv_Fog.z * d));\n";
            break;
        case 3:
            // Linear fog from start 10 to end 30 gives (30 - 15) / 20 = 0.75 at depth 15. Equal
            // start and end would divide by zero, so that case gives 1, no fog.
            f += "    fog = qv_Fog.y != qv_Fog.x ? (qv_Fog.y - d) / (qv_Fog.y - qv_Fog.x) : 1.0;\n";
            break;
        // MakeGlFixedFunctionKey stores only 0 to 4, so a user of the key has to put 5 there
        // itself when a vertex shader supplies v_FogDepth.
        case 5: // a vertex shader's fog factor
            f += "    fog = v_FogDepth;\n";
            break;
        default:
            f += "    fog = specular.a;\n";
            break;
        }
        // A factor of 1 keeps the colour and 0 gives pure fog colour. Alpha is untouched.
        f += "    current.rgb = mix(qv_FogColour.rgb, current.rgb, clamp(fog, 0.0, 1.0));\n";
    }
    f += "    o_Colour = current;\n}\n";
    vertex = std::move(v);
    fragment = std::move(f);
}
} // namespace Platform
