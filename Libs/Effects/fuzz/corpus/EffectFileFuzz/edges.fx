[Edges : cEffectBase]
{
	Name = "Edges"
	Duration = -1, -2
	Loop = 0, 1
	[SubEffectBases *]
	{
		[: cSEBPlane]
		{
			Name = "ZeroCells"
			[Texture : cEffectTexture]
			{
				UVNum = 0
				UVColumn = 0
				UVRow = 0
			}
		}
		[: cSEBImpact]
		{
			Name = "HugeImpact"
			Num = 99999999
		}
		[: cSEBFastEmitterSphere]
		{
			Name = "HugeEmitter"
			Num = 2000000000
		}
		[: cSEBFastEmitterSpray]
		{
			Name = "NoEmitter"
			Num = -5
		}
		[: cECSimpleBase]
		{
			Name = "Foreign"
		}
		[: cSEBSprite]
		{
			Name = "Late"
			Duration = 0.5, 0.5
		}
	}
}
