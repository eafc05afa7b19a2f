[Particles : cEffectBase]
{
	Name = "Particles"
	Duration = 2, 2
	[SubEffectBases *]
	{
		[: cSEBParticle]
		{
			Name = "Smoke"
			TimeQuantum = 0.000001
			[EmitterBases *]
			{
				[: cSEBParticle]
				{
					Name = "NotAnEmitter"
				}
				[: cSEBPModifier]
				{
					Name = "Abstract"
				}
			}
			[LocalModifierBases *]
			{
				[: cECSimpleBase]
				{
					Name = "Foreign"
				}
			}
			[GlobalModifierBases *]
			{
			}
			[Color+ cKeyedArgb]
			{
				key = 50, "255,0,0,128"
				key = 10, "0,255,0,255"
				key = 10, "0,0,255,255"
				MinFrameRange = -5
				MaxValueRange = 300
			}
		}
	}
}
