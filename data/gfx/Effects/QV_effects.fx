[TankDust : cEffectBase]
{
	Name = "TankDust"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 1.5, 2
	Loop = 0, 1

	[SubEffectBases *]
	{
		[: cSEBParticle]
		{
			Name = GroundDust
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPEDustGround]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 0
					Name = "GroundDust"
					LODFar = 0
					Num = 24
					Mass = 1, 2
					Duration = 0.4, 0.7
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 0.5, 2.0
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, -1.5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Size+ cKeyedVec2]
					{
						key = 0, 3.0, 5.0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[ForceMinMax+ cKeyedVec2]
					{
						key = 0, 0, 0.3
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[PrimitiveBase : cSEBPPSprite]
					{
						ZSortShift = 0
						RollSpeed = -40, 40
						[Texture : cEffectTexture]
						{
							Material = SPRITE.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 2
							UVStart = 0
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[RollSpeedFactor+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MinSize+ cKeyedVec2]
						{
							key = 0, 1.4, 1.4
							key = 100, 3.2, 3.2
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MaxSize+ cKeyedVec2]
						{
							key = 0, 2.0, 2.0
							key = 100, 4.4, 4.4
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "235,224,200,200"
							key = 40, "235,224,200,180"
							key = 100, "235,224,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "214,200,172,225"
							key = 40, "214,200,172,200"
							key = 100, "214,200,172,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
			[LocalModifierBases *]
			{
				[: cSEBPMGravity]
				{
					Active = 1
					RefCoordSys = 0
					Name = "Rise"
					[Direction+ cKeyedVec3]
					{
						key = 0, 0, 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -1
						MaxValueRange = 1
					}
					[Strong+ cKeyedFloat]
					{
						key = 0, 0.1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
				}
			}
			[GlobalModifierBases *]
			{
				[: cSEBPMWind]
				{
					Active = 1
					RefCoordSys = 0
					Name = "Wind"
					[Direction+ cKeyedVec3]
					{
						key = 0, 1, 0.35, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -1
						MaxValueRange = 1
					}
					[Strong+ cKeyedFloat]
					{
						key = 0, 0.3
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
				}
			}
		}
	}
}
[TankExhaust : cEffectBase]
{
	Name = "TankExhaust"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.4, 0.6
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBSprite]
		{
			Name = Exhaust
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, -2.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "90,90,90,120"
				key = 100, "90,90,90,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 0
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.5, 0.5
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[TankSmoke : cEffectBase]
{
	Name = "TankSmoke"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 3, 3
	Loop = 0, 1

	[SubEffectBases *]
	{
		[: cSEBFastEmitterCylinder]
		{
			Name = Smoke
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			EnableSort = 1
			Num = 18
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -30, 30
			Twist = Radius
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 2
				UVStart = 0
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0.1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinHeigth+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxHeigth+ cKeyedFloat]
			{
				key = 0, 6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinTwist+ cKeyedFloat]
			{
				key = 0, 20
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxTwist+ cKeyedFloat]
			{
				key = 0, 80
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 1.5, 1.5
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 3.5, 3.5
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "40,38,36,150"
				key = 100, "40,38,36,150"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "80,76,70,110"
				key = 100, "80,76,70,110"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SmokePuffs
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 0
					Name = "Puffs"
					LODFar = 0
					Num = 24
					Mass = 1, 2
					Duration = 0.35, 0.55
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 1.5, 3.5
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						key = 50, 1
						key = 100, 0.15
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 1.0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 35
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPSprite]
					{
						ZSortShift = 0
						RollSpeed = -40, 40
						[Texture : cEffectTexture]
						{
							Material = SPRITE.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 2
							UVStart = 0
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[RollSpeedFactor+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MinSize+ cKeyedVec2]
						{
							key = 0, 0.8, 0.8
							key = 100, 2.6, 2.6
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MaxSize+ cKeyedVec2]
						{
							key = 0, 1.2, 1.2
							key = 100, 3.6, 3.6
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "46,44,42,170"
							key = 30, "46,44,42,140"
							key = 100, "46,44,42,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "92,88,82,140"
							key = 30, "92,88,82,110"
							key = 100, "92,88,82,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
			[LocalModifierBases *]
			{
				[: cSEBPMWind]
				{
					Active = 1
					RefCoordSys = 0
					Name = "Wind"
					[Direction+ cKeyedVec3]
					{
						key = 0, 1, 0.35, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -1
						MaxValueRange = 1
					}
					[Strong+ cKeyedFloat]
					{
						key = 0, 2.5
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
				}
				[: cSEBPMFriction]
				{
					Active = 1
					RefCoordSys = 0
					Name = "Drag"
					Multiply = 1
					[Damp+ cKeyedFloat]
					{
						key = 0, 55
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
				}
				[: cSEBPMTurbulance]
				{
					Active = 1
					RefCoordSys = 0
					Name = "Stir"
					VelocityControl = 0
					AxisX = 1
					AxisY = 1
					AxisZ = 1
					Octave = 1
					Persistence = 0.5
					[TimeStep+ cKeyedFloat]
					{
						key = 0, 30
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[Strong+ cKeyedFloat]
					{
						key = 0, 3
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
				}
				[: cSEBPMFogOfWar]
				{
					Active = 1
					RefCoordSys = 0
					Name = "Fog"
					UseStaticFOW = 1
				}
			}
		}
	}
}
[WindModifier : cEffectBase]
{
	Name = "WindModifier"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 10, 10
	Loop = 0, 1

	[SubEffectBases *]
	{
		[: cSEBParticle]
		{
			Name = LevelWind
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[GlobalModifierBases *]
			{
				[: cSEBPMWind]
				{
					Active = 1
					RefCoordSys = 0
					Name = "Wind"
					[Direction+ cKeyedVec3]
					{
						key = 0, 0, 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -1
						MaxValueRange = 1
					}
					[Strong+ cKeyedFloat]
					{
						key = 0, 3
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
				}
			}
		}
	}
}
[TankFlame : cEffectBase]
{
	Name = "TankFlame"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 1, 1
	Loop = 0, 1

	[SubEffectBases *]
	{
		[: cSEBFastEmitterCylinder]
		{
			Name = Flames
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			EnableSort = 1
			Num = 16
			ZSortShift = 0
			RollStart = -15, 15
			RollSpeed = 0, 0
			Twist = Random
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 2
				UVStart = 2
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.7
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinHeigth+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxHeigth+ cKeyedFloat]
			{
				key = 0, 2.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinTwist+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxTwist+ cKeyedFloat]
			{
				key = 0, 300
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 1.1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.6, 2.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,150,60,220"
				key = 100, "255,150,60,220"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,210,120,255"
				key = 100, "255,210,120,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBFastEmitterCylinder]
		{
			Name = Smoke
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			EnableSort = 1
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -30, 30
			Twist = Radius
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 2.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 2
				UVStart = 0
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0.1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinHeigth+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxHeigth+ cKeyedFloat]
			{
				key = 0, 5
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinTwist+ cKeyedFloat]
			{
				key = 0, 20
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxTwist+ cKeyedFloat]
			{
				key = 0, 80
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 2.6, 2.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "40,38,36,150"
				key = 100, "40,38,36,150"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "80,76,70,110"
				key = 100, "80,76,70,110"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = FireTongues
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESphere]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Tongues"
					LODFar = 0
					Num = 18
					Mass = 1, 2
					Duration = 0.35, 0.6
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 0.8, 2.0
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						key = 60, 1
						key = 100, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.7
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Radius+ cKeyedFloat]
					{
						key = 0, 0.3
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[PrimitiveBase : cSEBPPSprite]
					{
						ZSortShift = 0
						RollSpeed = -20, 20
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 2
							UVStart = 2
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[RollSpeedFactor+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MinSize+ cKeyedVec2]
						{
							key = 0, 0.9, 1.1700000000000002
							key = 100, 0.27, 0.36000000000000004
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MaxSize+ cKeyedVec2]
						{
							key = 0, 1.26, 1.62
							key = 100, 0.36000000000000004, 0.45
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,140,50,230"
							key = 60, "255,140,50,170"
							key = 100, "255,140,50,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,210,120,255"
							key = 60, "255,210,120,200"
							key = 100, "255,210,120,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[TankMuzzle : cEffectBase]
{
	Name = "TankMuzzle"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.15, 0.2
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 1.32, 1.32
				key = 100, 2.2, 2.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSound]
		{
			Name = Report
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			Group = "Effect"
			Loop = 1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Files *]
			{
				[: cSEBSoundFile]
				{
					File = "Sounds\Effects\TankMuzzle.wav"
				}
			}
			[Volume+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[RadiusInner+ cKeyedFloat]
			{
				key = 0, 20
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[RadiusOuter+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[TankExplosion : cEffectBase]
{
	Name = "TankExplosion"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2, 2
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.2
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 1.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 3.5999999999999996, 3.5999999999999996
				key = 100, 6.0, 6.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSphere]
		{
			Name = Fireball
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.6
			EnableSort = 1
			Num = 24
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 1.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 2
				UVStart = 2
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0.2
				key = 100, 2.1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.6
				key = 100, 3.5
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 1.0, 1.0
				key = 100, 2.0, 2.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.8, 1.8
				key = 100, 3.2, 3.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,140,50,255"
				key = 100, "255,140,50,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,200,90,255"
				key = 100, "255,200,90,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBFastEmitterSphere]
		{
			Name = Cloud
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0.15, 1
			EnableSort = 1
			Num = 20
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 1.5
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 2
				UVStart = 0
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0.5
				key = 100, 3.5
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 5.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 1.5, 1.5
				key = 100, 3.0, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 2.5, 2.5
				key = 100, 4.5, 4.5
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "50,46,42,200"
				key = 50, "50,46,42,160"
				key = 100, "50,46,42,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "90,84,76,170"
				key = 50, "90,84,76,130"
				key = 100, "90,84,76,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBMultiSubEffect]
		{
			Name = Shock
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.5
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			
			[SubEffectBases *]
			{
				[: cSEBLight]
				{
					Name = FlashLight
					Active = 1
					RefCoordSys = 0
					RefColor = 1
					BoundingSphereRadius = -1
					Duration = 0, 0.7
					GroupID = 1
					[Visible+ cKeyedBool]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 2.0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -1000000
						MaxValueRange = 1000000
					}
					[Color+ cKeyedArgb]
					{
						key = 0, "255,190,110,255"
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 255
					}
					[Intensity+ cKeyedFloat]
					{
						key = 0, 1
						key = 100, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Ranges+ cKeyedVec2]
					{
						key = 0, 2, 14
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1000
					}
				}
				[: cSEBCameraShake]
				{
					Name = Shake
					Active = 1
					RefCoordSys = 0
					RefColor = 1
					BoundingSphereRadius = -1
					Duration = 0, 1
					Frequency = 7, 9, 11
					[Visible+ cKeyedBool]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[RadiusInner+ cKeyedFloat]
					{
						key = 0, 12
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1000
					}
					[Radius+ cKeyedFloat]
					{
						key = 0, 60
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1000
					}
					[Intensity+ cKeyedVec3]
					{
						key = 0, 1.2, 0.8, 1.2
						key = 100, 0, 0, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
				}
			}
		}
		[: cSEBModel]
		{
			Name = Debris
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.8
			File = "Models\Debris.bmod"
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 1.0
				key = 45, 0, 0, 4.5
				key = 100, 0, 0, 0.5
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Scale+ cKeyedVec3]
			{
				key = 0, 0.6, 0.6, 0.6
				key = 100, 3.2, 3.2, 2.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "90,84,76,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = HullSparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPEModel]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "HullSparks"
					LODFar = 0
					Num = 40
					Mass = 1, 2
					Duration = 0.2, 0.45
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 10, 100
						key = 11, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 1.0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 16
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.12, 0.2
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.03, 0.06
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.3, 1.4
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,200,120,255"
							key = 60, "255,200,120,230"
							key = 100, "255,200,120,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,235,190,255"
							key = 60, "255,235,190,255"
							key = 100, "255,235,190,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
			[LocalModifierBases *]
			{
				[: cSEBPMGravity]
				{
					Active = 1
					RefCoordSys = 0
					Name = "Fall"
					[Direction+ cKeyedVec3]
					{
						key = 0, 0, 0, -1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -1
						MaxValueRange = 1
					}
					[Strong+ cKeyedFloat]
					{
						key = 0, 9.8
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
				}
				[: cSEBPMGround]
				{
					Active = 1
					RefCoordSys = 0
					Name = "Bounce"
					Oil = 0
					HeightBias = 0.05
					Bounce = 0.45
					Friction = 0.35
				}
			}
		}
	}
}
[WreckBurn : cEffectBase]
{
	Name = "WreckBurn"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 4, 4
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBFastEmitterCylinder]
		{
			Name = Flames
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			EnableSort = 1
			Num = 20
			ZSortShift = 0
			RollStart = -15, 15
			RollSpeed = 0, 0
			Twist = Random
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 2
				UVStart = 2
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.7
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinHeigth+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxHeigth+ cKeyedFloat]
			{
				key = 0, 2.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinTwist+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxTwist+ cKeyedFloat]
			{
				key = 0, 300
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 1.1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.6, 2.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,150,60,220"
				key = 100, "255,150,60,220"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,210,120,255"
				key = 100, "255,210,120,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBFastEmitterCylinder]
		{
			Name = Smoke
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			EnableSort = 1
			Num = 16
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -30, 30
			Twist = Radius
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 2.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 2
				UVStart = 0
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0.1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinHeigth+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxHeigth+ cKeyedFloat]
			{
				key = 0, 8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinTwist+ cKeyedFloat]
			{
				key = 0, 20
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxTwist+ cKeyedFloat]
			{
				key = 0, 80
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 2.0, 2.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 4.0, 4.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "40,38,36,150"
				key = 100, "40,38,36,150"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "80,76,70,110"
				key = 100, "80,76,70,110"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBFogSphere]
		{
			Name = Haze
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "70,64,58,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[RadiusInner+ cKeyedFloat]
			{
				key = 0, 4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[RadiusOuter+ cKeyedFloat]
			{
				key = 0, 12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Distance+ cKeyedFloat]
			{
				key = 0, 60
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBParticle]
		{
			Name = FireTongues
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESphere]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Tongues"
					LODFar = 0
					Num = 28
					Mass = 1, 2
					Duration = 0.1, 0.18
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 1.0, 2.4
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						key = 60, 1
						key = 100, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.9
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Radius+ cKeyedFloat]
					{
						key = 0, 0.6
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[PrimitiveBase : cSEBPPSprite]
					{
						ZSortShift = 0
						RollSpeed = -20, 20
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 2
							UVStart = 2
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[RollSpeedFactor+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MinSize+ cKeyedVec2]
						{
							key = 0, 1.2, 1.56
							key = 100, 0.36, 0.48
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MaxSize+ cKeyedVec2]
						{
							key = 0, 1.68, 2.16
							key = 100, 0.48, 0.6
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,140,50,230"
							key = 60, "255,140,50,170"
							key = 100, "255,140,50,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,210,120,255"
							key = 60, "255,210,120,200"
							key = 100, "255,210,120,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[MineExplosion : cEffectBase]
{
	Name = "MineExplosion"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 1.5, 1.5
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0.5
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 2.4, 2.4
				key = 100, 4.0, 4.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSphere]
		{
			Name = Fireball
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.5
			EnableSort = 1
			Num = 16
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 1.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 2
				UVStart = 2
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0.2
				key = 100, 1.5
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.6
				key = 100, 2.5
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 1.0, 1.0
				key = 100, 2.0, 2.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.8, 1.8
				key = 100, 3.2, 3.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,140,50,255"
				key = 100, "255,140,50,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,200,90,255"
				key = 100, "255,200,90,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBFastEmitterSphere]
		{
			Name = Cloud
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0.1, 1
			EnableSort = 1
			Num = 14
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 1.5
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 2
				UVStart = 0
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0.5
				key = 100, 2.4499999999999997
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.5
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 1.5, 1.5
				key = 100, 3.0, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 2.5, 2.5
				key = 100, 4.5, 4.5
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "50,46,42,200"
				key = 50, "50,46,42,160"
				key = 100, "50,46,42,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "90,84,76,170"
				key = 50, "90,84,76,130"
				key = 100, "90,84,76,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
	}
}
[Hit_00 : cEffectBase]
{
	Name = "Hit_00"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_01 : cEffectBase]
{
	Name = "Hit_01"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_02 : cEffectBase]
{
	Name = "Hit_02"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_03 : cEffectBase]
{
	Name = "Hit_03"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_10 : cEffectBase]
{
	Name = "Hit_10"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_11 : cEffectBase]
{
	Name = "Hit_11"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_12 : cEffectBase]
{
	Name = "Hit_12"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_13 : cEffectBase]
{
	Name = "Hit_13"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_20 : cEffectBase]
{
	Name = "Hit_20"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_21 : cEffectBase]
{
	Name = "Hit_21"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_22 : cEffectBase]
{
	Name = "Hit_22"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_23 : cEffectBase]
{
	Name = "Hit_23"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_30 : cEffectBase]
{
	Name = "Hit_30"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_31 : cEffectBase]
{
	Name = "Hit_31"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_32 : cEffectBase]
{
	Name = "Hit_32"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_33 : cEffectBase]
{
	Name = "Hit_33"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_40 : cEffectBase]
{
	Name = "Hit_40"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_41 : cEffectBase]
{
	Name = "Hit_41"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_42 : cEffectBase]
{
	Name = "Hit_42"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_43 : cEffectBase]
{
	Name = "Hit_43"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_50 : cEffectBase]
{
	Name = "Hit_50"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_51 : cEffectBase]
{
	Name = "Hit_51"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_52 : cEffectBase]
{
	Name = "Hit_52"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_53 : cEffectBase]
{
	Name = "Hit_53"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_60 : cEffectBase]
{
	Name = "Hit_60"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_61 : cEffectBase]
{
	Name = "Hit_61"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_62 : cEffectBase]
{
	Name = "Hit_62"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_63 : cEffectBase]
{
	Name = "Hit_63"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_70 : cEffectBase]
{
	Name = "Hit_70"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_71 : cEffectBase]
{
	Name = "Hit_71"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_72 : cEffectBase]
{
	Name = "Hit_72"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_73 : cEffectBase]
{
	Name = "Hit_73"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_80 : cEffectBase]
{
	Name = "Hit_80"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_81 : cEffectBase]
{
	Name = "Hit_81"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_82 : cEffectBase]
{
	Name = "Hit_82"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_83 : cEffectBase]
{
	Name = "Hit_83"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_90 : cEffectBase]
{
	Name = "Hit_90"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_91 : cEffectBase]
{
	Name = "Hit_91"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 7
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.35, 0.35
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.36, 0.36
				key = 100, 0.6, 0.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
	}
}
[Hit_92 : cEffectBase]
{
	Name = "Hit_92"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
[Hit_93 : cEffectBase]
{
	Name = "Hit_93"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 2.5, 3
	Loop = 1, 1

	[SubEffectBases *]
	{
		[: cSEBImpact]
		{
			Name = Mark
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			ZSortShift = 0
			Num = 1
			PlaneDuration = 1, 1
			MinDistance = 0.5
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = SPRITE.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 6
				UVColumn = 4
				UVRow = 4
			}
			[Density+ cKeyedFloat]
			{
				key = 0, 100
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[DurationFactor+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.9, 0.9
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 1.2, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,255,255,230"
				key = 70, "255,255,255,200"
				key = 100, "255,255,255,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBSprite]
		{
			Name = Flash
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.12
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = 0, 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 4
				UVColumn = 4
				UVRow = 4
			}
			[TextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Size+ cKeyedVec2]
			{
				key = 0, 0.96, 0.96
				key = 100, 1.6, 1.6
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBLine]
		{
			Name = Tracer
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.15
			ZSortShift = 0
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[Color1+ cKeyedArgb]
			{
				key = 0, "255,230,160,255"
				key = 100, "255,230,160,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, "255,200,120,120"
				key = 100, "255,200,120,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, 0.12
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Size2+ cKeyedFloat]
			{
				key = 0, 0.04
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 1.0
				key = 100, 3.0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
		}
		[: cSEBFastEmitterSpray]
		{
			Name = Sparks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 0.25
			EnableSort = 0
			Num = 10
			ZSortShift = 0
			RollStart = 0, 360
			RollSpeed = -90, 90
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[Texture : cEffectTexture]
			{
				Material = ADD.MAT
				TwoSided = 0
				ZBias = 0
				Name = "gfx\effects\EffectAtlas.tga"
				UVNum = 1
				UVStart = 5
				UVColumn = 4
				UVRow = 4
			}
			[MinTextureIndex+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MaxTextureIndex+ cKeyedFloat]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[MinRadius+ cKeyedFloat]
			{
				key = 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxRadius+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 0.8
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinLength+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 0.4
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxLength+ cKeyedFloat]
			{
				key = 0, 0.3
				key = 100, 1.2
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinSize+ cKeyedVec2]
			{
				key = 0, 0.25, 0.25
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MaxSize+ cKeyedVec2]
			{
				key = 0, 0.45, 0.45
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 100
			}
			[MinColor+ cKeyedArgb]
			{
				key = 0, "255,220,150,255"
				key = 100, "255,220,150,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[MaxColor+ cKeyedArgb]
			{
				key = 0, "255,240,200,255"
				key = 100, "255,240,200,0"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
		}
		[: cSEBParticle]
		{
			Name = SparkStreaks
			Active = 1
			RefCoordSys = 0
			RefColor = 1
			BoundingSphereRadius = -1
			Duration = 0, 1
			TimeQuantum = -1
			[Visible+ cKeyedBool]
			{
				key = 0, 1
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 1
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = -1000000
				MaxValueRange = 1000000
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "255,255,255,255"
				MinFrameRange = 0
				MaxFrameRange = 100
				MinValueRange = 0
				MaxValueRange = 255
			}
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Active = 1
					RefCoordSys = 0
					OnlyLocalModifiers = 1
					Name = "Streaks"
					LODFar = 0
					Num = 14
					Mass = 1, 2
					Duration = 0.04, 0.1
					DurationInfinity = 0
					MinRollStart = 0, 0, 0
					MaxRollStart = 360, 0, 0
					Speed = 6, 14
					[DurationFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Density+ cKeyedFloat]
					{
						key = 0, 100
						key = 4, 100
						key = 5, 0
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 100
					}
					[Position+ cKeyedVec3]
					{
						key = 0, 0, 0, 0.2
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = -100
						MaxValueRange = 100
					}
					[SpeedFactor+ cKeyedFloat]
					{
						key = 0, 1
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 1
					}
					[Angle+ cKeyedFloat]
					{
						key = 0, 140
						MinFrameRange = 0
						MaxFrameRange = 100
						MinValueRange = 0
						MaxValueRange = 360
					}
					[PrimitiveBase : cSEBPPLine]
					{
						ZSortShift = 0
						ReverseDirection = 0
						VelocityFromEmitter = 0
						ModulateByVelocity = 1
						InverseModulate = 0
						MaxVelocity = 14
						[Texture : cEffectTexture]
						{
							Material = ADD.MAT
							TwoSided = 0
							ZBias = 0
							Name = "gfx\effects\EffectAtlas.tga"
							UVNum = 1
							UVStart = 5
							UVColumn = 4
							UVRow = 4
						}
						[MinTextureIndex+ cKeyedFloat]
						{
							key = 0, 0
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[MaxTextureIndex+ cKeyedFloat]
						{
							key = 0, 1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 1
						}
						[Width1MinMax+ cKeyedVec2]
						{
							key = 0, 0.1, 0.16
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[Width2MinMax+ cKeyedVec2]
						{
							key = 0, 0.02, 0.05
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[HeigthMinMax+ cKeyedVec2]
						{
							key = 0, 0.2, 1.1
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 100
						}
						[MinColor+ cKeyedArgb]
						{
							key = 0, "255,210,140,255"
							key = 50, "255,210,140,230"
							key = 100, "255,210,140,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
						[MaxColor+ cKeyedArgb]
						{
							key = 0, "255,240,200,255"
							key = 50, "255,240,200,255"
							key = 100, "255,240,200,0"
							MinFrameRange = 0
							MaxFrameRange = 100
							MinValueRange = 0
							MaxValueRange = 255
						}
					}
				}
			}
		}
	}
}
