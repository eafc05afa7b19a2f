[A : cEffectBase]
{
	Name = "A"
	Duration = 1, 2
	Loop = 1, 1
}
[B : cECSimpleBase]
{
}
