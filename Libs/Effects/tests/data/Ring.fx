[Ring1 : cEffectBase]
{
	Name = "Ring1"
	Duration = 1, 1
	[SubEffectBases *]
	{
		[: cECSimpleBase]
		{
			Name = "Ring2"
		}
	}
}
[Ring2 : cEffectBase]
{
	Name = "Ring2"
	Duration = 1, 1
	[SubEffectBases *]
	{
		[: cECSimpleBase]
		{
			Name = "Ring1"
		}
	}
}
[Self : cEffectBase]
{
	Name = "Self"
	Duration = 1, 1
	[SubEffectBases *]
	{
		[: cECSimpleBase]
		{
			Name = "Self"
		}
	}
}
