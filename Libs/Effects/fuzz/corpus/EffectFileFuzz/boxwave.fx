[Boxed : cEffectBase]
{
	Name = "Boxed"
	Duration = 1, 1
	MaxNum = 1
	[SubEffectBases *]
	{
		[: cSEBBox]
		{
			Name = "Crate"
			[Color+ cKeyedArgb]
			{
				key = 0, "255,0,0,255"
			}
			[Pos+ cKeyedVec3]
			{
				key = 0, 1, 2, 3
				key = 100, 4, 5, 6
			}
			[Size+ cKeyedVec3]
			{
				key = 0, 50, 50, 50
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "0,255,0,128"
				key = 50, "0,0,255,64"
			}
			[Color+ cKeyedArgb]
			{
				key = 0, "1,2,3,4"
			}
		}
		[: cSEBShockWave]
		{
			Name = "Ring"
			RefCoordSys = 2
			Duration = 0.25, 0.75
			[Position+ cKeyedVec3]
			{
				key = 0, 0, 0, 0
			}
		}
	}
}
[Waves : cEffectBase]
{
	Name = "Waves"
	Duration = 0, 0
	[SubEffectBases *]
	{
		[: cSEBShockWave]
		{
		}
		[: cSEBBox]
		{
			[Color+ cKeyedArgb]
			{
			}
		}
	}
}
