// The device's numbers for the states and values that drawing sets and the graphics layer does not
// name itself.
#pragma once

#include <cstdint>

// Texture-stage states.
constexpr uint32_t kTssColorOp = 1;
constexpr uint32_t kTssColorArg1 = 2;
constexpr uint32_t kTssColorArg2 = 3;
constexpr uint32_t kTssAlphaOp = 4;
constexpr uint32_t kTssAlphaArg1 = 5;
constexpr uint32_t kTssAlphaArg2 = 6;
constexpr uint32_t kTssTexCoordIndex = 11;
constexpr uint32_t kTssTextureTransformFlags = 24;
constexpr uint32_t kTssColorArg0 = 26;
constexpr uint32_t kTssAlphaArg0 = 27;
constexpr uint32_t kTssResultArg = 28;

// Stage arguments and operations.
constexpr uint32_t kTaDiffuse = 0;
constexpr uint32_t kTaCurrent = 1;
constexpr uint32_t kTaTFactor = 3;
constexpr uint32_t kTopDisable = 1;
constexpr uint32_t kTopSelectArg1 = 2;
constexpr uint32_t kTopModulate = 4;

// Texture transform flags and coordinate sources.
constexpr uint32_t kTtffDisable = 0;
constexpr uint32_t kTtffCount4 = 4;
constexpr uint32_t kTtffProjected = 256;
constexpr uint32_t kTciCameraSpacePosition = 0x20000;

// Sampler states.
constexpr uint32_t kSampAddressU = 1;
constexpr uint32_t kSampAddressV = 2;
constexpr uint32_t kSampAddressW = 3;
constexpr uint32_t kSampMagFilter = 5;
constexpr uint32_t kSampMinFilter = 6;
constexpr uint32_t kSampMipFilter = 7;
constexpr uint32_t kAddressWrap = 1;
constexpr uint32_t kFilterPoint = 1;
constexpr uint32_t kFilterLinear = 2;

// Render-state values.
constexpr uint32_t kCmpGreater = 5;
constexpr uint32_t kBlendOne = 2;
constexpr uint32_t kBlendSrcAlpha = 5;
constexpr uint32_t kBlendInvSrcAlpha = 6;
constexpr uint32_t kBlendOpAdd = 1;
constexpr uint32_t kFogLinear = 3;

// Light types.
constexpr uint32_t kLightTypePoint = 1;
constexpr uint32_t kLightTypeSpot = 2;
constexpr uint32_t kLightTypeDirectional = 3;

// Fixed-function vertex formats.
constexpr uint32_t kFvfXyz = 0x002;
constexpr uint32_t kFvfNormal = 0x010;
constexpr uint32_t kFvfDiffuse = 0x040;
constexpr uint32_t kFvfTexCountMask = 0xF00;
constexpr uint32_t kFvfTexCountShift = 8;
constexpr uint32_t kFvfTex1 = 0x100;
constexpr uint32_t kFvfSprite = kFvfXyz | kFvfDiffuse | kFvfTex1; // 24-byte vertices

// Declaration element types and usages.
constexpr uint8_t kDeclFloat2 = 1;
constexpr uint8_t kDeclFloat3 = 2;
constexpr uint8_t kDeclFloat4 = 3;
constexpr uint8_t kDeclColour = 4;
constexpr uint8_t kUsagePosition = 0;
constexpr uint8_t kUsageNormal = 3;
constexpr uint8_t kUsageTexCoord = 5;
constexpr uint8_t kUsageColour = 10;
