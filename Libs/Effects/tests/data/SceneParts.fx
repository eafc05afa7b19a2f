[Flash : cEffectBase]
{
	Name = "Flash"
	Duration = 1, 2
	Loop = 1, 1
	[SubEffectBases *]
	{
		[: cSEBLine]
		{
			Name = "Tracer"
			ZSortShift = 1
			[Texture : cEffectTexture]
			{
				UVNum = 0
				UVColumn = 0
				UVRow = 0
			}
			[Heigth+ cKeyedFloat]
			{
				key = 0, 0
				key = 100, 80
			}
			[Size1+ cKeyedFloat]
			{
				key = 0, -3
			}
			[Color2+ cKeyedArgb]
			{
				key = 0, 255,255,255,0
			}
		}
		[: cSEBLight]
		{
			Name = "Glow"
			GroupID = -7
			[Intensity+ cKeyedFloat]
			{
				key = 0, 2
				key = 100, -1
			}
			[Ranges+ cKeyedVec2]
			{
				key = 0, 10, -5
			}
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 5
			}
			[Color+ cKeyedArgb]
			{
				key = 0, 255,200,100,255
			}
		}
		[: cSEBCameraShake]
		{
			Name = "Shake"
			Frequency = 1000000, -3, 0
			[RadiusInner+ cKeyedFloat]
			{
				key = 0, 500
			}
			[Radius+ cKeyedFloat]
			{
				key = 0, 500
			}
		}
		[: cSEBFogSphere]
		{
			Name = "Smoke"
			[Scale+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
			}
			[RadiusInner+ cKeyedFloat]
			{
				key = 0, 300
			}
			[RadiusOuter+ cKeyedFloat]
			{
				key = 0, -10
			}
			[Distance+ cKeyedFloat]
			{
				key = 0, -100
			}
		}
		[: cSEBEvent]
		{
			Name = "Tell"
			Delay = -1
			Type = "Debris"
			Number1 = 3
			String1 = "left"
		}
		[: cSEBModel]
		{
			Name = "Chunks"
			File = "..\..\nowhere\debris.bmod"
			[Extensions *]
			{
				[: cTExtension]
				{
				}
				[: cSEBPlane]
				{
					Name = "NoExtension"
				}
			}
		}
	}
}
