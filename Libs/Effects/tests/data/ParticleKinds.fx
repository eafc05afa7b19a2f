[ParticleKinds : cEffectBase]
{
	Name = "ParticleKinds"
	Duration = 1, 1
	[SubEffectBases *]
	{
		[: cSEBParticle]
		{
			Name = "Kinds"
			TimeQuantum = 0.1
			[LocalModifierBases *]
			{
				[: cSEBPMGravity]
				{
					Name = "Down"
					[Direction+ cKeyedVec3]
					{
						key = 0, 0, 0, -1
					}
				}
				[: cSEBPMFriction]
				{
					Name = "NoMultiply"
					Multiply = 0
					[Damp+ cKeyedFloat]
					{
						key = 50, 400
						key = 0, -20
					}
				}
				[: cSEBPMVacuum]
				{
					Name = "Pull"
					[Radius+ cKeyedFloat]
					{
						key = 0, 0
					}
				}
				[: cSEBPMMotor]
				{
					Name = "NoAxis"
					[Axis+ cKeyedVec3]
					{
						key = 0, 0, 0, 0
					}
				}
				[: cSEBPMColorSet]
				{
					Name = "Red"
					EnableAlpha = 0
				}
				[: cSEBPMAlphaByVelocity]
				{
					Name = "Equal"
					[VelocityMinMax+ cKeyedVec2]
					{
						key = 0, 5, 5
					}
				}
				[: cSEBPMRollByVelocity]
				{
					Name = "Roll"
					MaxVelocity = 0, 0, 0
				}
				[: cSEBPMMoveWithEmitter]
				{
					Name = "Follow"
				}
				[: cSEBPMTurbulance]
				{
					Name = "Shake"
					Octave = 1000000
					Persistence = 7
					VelocityControl = 1
				}
				[: cSEBPMWave]
				{
					Name = "Still"
					Amplitude = 1, 2, 3
				}
				[: cSEBPMFrameCube]
				{
					Name = "Box"
					Random = 1
					[ActionBases *]
					{
						[: cSEBPMWind]
						{
							Name = "NotAnAction"
						}
					}
					[Size+ cKeyedVec3]
					{
						key = 0, 0, 30, 30
					}
				}
			}
			[GlobalModifierBases *]
			{
				[: cSEBPMWind]
				{
					Name = "Breeze"
				}
				[: cSEBPMVentilator]
				{
					Name = "Fan"
					[Range+ cKeyedFloat]
					{
						key = 0, 0
					}
				}
				[: cSEBPMAlphaByDistance]
				{
					Name = "Far"
					DistanceToEmitter = 1
				}
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Name = "E0"
					Num = 1000000000
					Speed = 30, 10
					[Angle+ cKeyedFloat]
					{
						key = 100, 360
						key = 0, 0
					}
					[PrimitiveBase : cSEBPPSprite]
					{
						ZSortShift = 0
						[Texture : cEffectTexture]
						{
							UVNum = 0
							UVColumn = 0
						}
						[MinColor+ cKeyedArgb]
						{
							key = 80, "255,255,255,0"
							key = 0, "255,128,0,255"
						}
					}
				}
				[: cSEBPESphere]
				{
					Name = "E1"
					Num = 0
					ModulateByVelocity = 1
					[Radius+ cKeyedFloat]
					{
						key = 0, 5
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 1
						[Texture : cEffectTexture]
						{
							UVNum = 0
							UVColumn = 0
						}
						[MinColor+ cKeyedArgb]
						{
							key = 80, "255,255,255,0"
							key = 0, "255,128,0,255"
						}
					}
				}
				[: cSEBPESpaceCylinder]
				{
					Name = "E2"
					RefCoordSys = 9
					[Heigth+ cKeyedFloat]
					{
						key = 0, 0
					}
					[PrimitiveBase : cSEBPPPlane]
					{
						ZSortShift = 2
						[Texture : cEffectTexture]
						{
							UVNum = 0
							UVColumn = 0
						}
						[MinColor+ cKeyedArgb]
						{
							key = 80, "255,255,255,0"
							key = 0, "255,128,0,255"
						}
					}
				}
				[: cSEBPESpaceSphere]
				{
					Name = "E3"
					Duration = 0, 7
					[PrimitiveBase : cSEBPPSprite]
					{
						ZSortShift = 3
						[Texture : cEffectTexture]
						{
							UVNum = 0
							UVColumn = 0
						}
						[MinColor+ cKeyedArgb]
						{
							key = 80, "255,255,255,0"
							key = 0, "255,128,0,255"
						}
					}
				}
				[: cSEBPESpaceCube]
				{
					Name = "E4"
					Mass = 0, 0
					[Size+ cKeyedVec3]
					{
						key = 0, 1, 2, 3
						key = 50, 0, 0, 0
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 4
						[Texture : cEffectTexture]
						{
							UVNum = 0
							UVColumn = 0
						}
						[MinColor+ cKeyedArgb]
						{
							key = 80, "255,255,255,0"
							key = 0, "255,128,0,255"
						}
					}
				}
				[: cSEBPEPlane]
				{
					Name = "E5"
					OnlyLocalModifiers = 0
					[Variation+ cKeyedVec2]
					{
						key = 0, -4, 4
					}
					[PrimitiveBase : cSEBPPPlane]
					{
						ZSortShift = 5
						[Texture : cEffectTexture]
						{
							UVNum = 0
							UVColumn = 0
						}
						[MinColor+ cKeyedArgb]
						{
							key = 80, "255,255,255,0"
							key = 0, "255,128,0,255"
						}
					}
				}
				[: cSEBPECylinder]
				{
					Name = "E6"
					LODFar = 10
					[PrimitiveBase : cSEBPPSprite]
					{
						ZSortShift = 6
						[Texture : cEffectTexture]
						{
							UVNum = 0
							UVColumn = 0
						}
						[MinColor+ cKeyedArgb]
						{
							key = 80, "255,255,255,0"
							key = 0, "255,128,0,255"
						}
					}
				}
				[: cSEBPECircle]
				{
					Name = "E7"
					SpeedAxial = 5, 1
					SpeedRadial = 3, 4
					[MinRadius+ cKeyedFloat]
					{
						key = 0, 9
					}
					[MaxRadius+ cKeyedFloat]
					{
						key = 0, 2
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 7
						[Texture : cEffectTexture]
						{
							UVNum = 0
							UVColumn = 0
						}
						[MinColor+ cKeyedArgb]
						{
							key = 80, "255,255,255,0"
							key = 0, "255,128,0,255"
						}
					}
				}
			}
		}
	}
}
