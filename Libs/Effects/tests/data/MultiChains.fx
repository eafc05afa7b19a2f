[Spark : cEffectBase]
{
	Name = "Spark"
	Duration = 1, 1
	[SubEffectBases *]
	{
		[: cSEBSprite]
		{
			Name = "Dot"
		}
		[: cSEBMultiEffect]
		{
			Name = "Forward"
			[Effects *]
			{
				[: cMultiEffectEnum]
				{
					Name = "Burst"
					Duration = 2, -1
				}
			}
		}
	}
}
[Burst : cEffectBase]
{
	Name = "Burst"
	Duration = 2, 2
	[SubEffectBases *]
	{
		[: cSEBMultiSubEffect]
		{
			Name = "Group"
			Duration = 0.5, 1
			[SubEffectBases *]
			{
				[: cSEBSprite]
				{
					Name = "Inner"
				}
				[: cSEBMultiEffect]
				{
					Name = "Back"
					[Effects *]
					{
						[: cMultiEffectEnum]
						{
							Name = "Spark"
						}
						[: cMultiEffectEnum]
						{
							Name = "Empty"
						}
						[: cSEBPlane]
						{
							Name = "NoEntry"
						}
					}
				}
				[: cMultiEffectEnum]
				{
					Name = "NoPart"
				}
			}
		}
		[: cSEBMultiEffect]
		{
			Name = "Self"
			[Effects *]
			{
				[: cMultiEffectEnum]
				{
					Name = "Burst"
				}
			}
		}
	}
}
