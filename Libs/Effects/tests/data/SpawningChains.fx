[Chain_A : cEffectBase]
{
	Name = "Chain_A"
	Duration = 1, 1
	Loop = 0, 1
	[SubEffectBases *]
	{
		[: cSEBParticle]
		{
			Name = "Part"
			[EmitterBases *]
			{
				[: cSEBPESpray]
				{
					Name = "E"
					Num = 100000
					OnlyLocalModifiers = 0
					[PrimitiveBase : cSEBPPSubEffect]
					{
						[SubEffect : cSEBParticle]
						{
							Name = "Inner"
							[EmitterBases *]
							{
								[: cSEBPESpray]
								{
									Name = "InnerSpray"
									Num = 10
									[PrimitiveBase : cSEBPPEmitter]
									{
										[Emitter : cSEBPEModel]
										{
											Name = "Skin"
											Num = 3
											[PrimitiveBase : cSEBPPModel]
											{
												Model = "missing.bmod"
											}
										}
									}
								}
							}
						}
					}
				}
			}
		}
	}
}
[Chain_B : cEffectBase]
{
	Name = "Chain_B"
	Duration = 1, 1
	Loop = 0, 1
	[SubEffectBases *]
	{
		[: cSEBParticle]
		{
			Name = "Part"
			[EmitterBases *]
			{
				[: cSEBPESphere]
				{
					Name = "E"
					Num = 10000
					OnlyLocalModifiers = 0
					[PrimitiveBase : cSEBPPEffect]
					{
						Effect = "Chain_A"
					}
				}
				[: cSEBPEDustPoint]
				{
					Name = "Self"
					Num = 20
					OnlyLocalModifiers = 0
					[PrimitiveBase : cSEBPPEffect]
					{
						Effect = "Chain_B"
					}
				}
			}
		}
	}
}
[Chain_C : cEffectBase]
{
	Name = "Chain_C"
	Duration = 1, 1
	Loop = 0, 1
	[SubEffectBases *]
	{
		[: cSEBParticle]
		{
			Name = "Part"
			[EmitterBases *]
			{
				[: cSEBPECircle]
				{
					Name = "E"
					Num = 10000
					OnlyLocalModifiers = 0
					[PrimitiveBase : cSEBPPEffect]
					{
						Effect = "Chain_B"
					}
				}
				[: cSEBPEDustCircle]
				{
					Name = "Self"
					Num = 5
					OnlyLocalModifiers = 0
					[PrimitiveBase : cSEBPPEffect]
					{
						Effect = "Chain_C"
					}
				}
			}
		}
	}
}
