// The shader assembler: turns vertex- and pixel-shader assembly text (vs_1_1, vs_2_0, ps_1_1 to ps_2_0)
// into the token stream the device takes (GfxShaderTokens.h). The renderer assembles source variants of
// its shader files with it at run time; tools/shaderasm writes the ".bin" files of the data with it.
//
// Text: one instruction a line, "//" or ";" to the end of the line is a comment, names are read without
// regard to case. The first instruction is the version ("vs_1_1", "ps.1.4"). Registers r#, v#, c#,
// c[a0.x + #], a0, oPos, oFog, oPts, oD#, oT#, t#, s#, oC#, oDepth; write masks and swizzles in xyzw or rgba;
// source modifiers -, 1-, _bias, _bx2, _x2, abs; instruction modifiers _sat, _pp, _x2, _x4, _x8, _d2, _d4,
// _d8; "+" before a version 1 pixel-shader instruction co-issues it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
// False with "line N: reason" in error when the text is not a shader of the set; tokens is then empty.
bool AssembleShader(std::string_view source, std::vector<uint32_t>& tokens, std::string& error);
// The same for a source file; a file that cannot be read is an error too.
bool AssembleShaderFromFile(std::string_view path, std::vector<uint32_t>& tokens, std::string& error);
// The stream as the file stores it: little-endian words.
std::vector<uint8_t> ShaderTokenBytes(const std::vector<uint32_t>& tokens);
} // namespace Platform
