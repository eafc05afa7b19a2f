[TankDust : cEffectBase]
{
	Name = "TankDust"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 1.5, 2
	Loop = 1, 1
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
	Loop = 0, 0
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
	Loop = 1, 1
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
	Loop = 1, 1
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
	Loop = 0, 0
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
	Loop = 0, 0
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
	Loop = 0, 0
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
	Loop = 0, 0
}
[Hit_00 : cEffectBase]
{
	Name = "Hit_00"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_01 : cEffectBase]
{
	Name = "Hit_01"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_02 : cEffectBase]
{
	Name = "Hit_02"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_03 : cEffectBase]
{
	Name = "Hit_03"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_10 : cEffectBase]
{
	Name = "Hit_10"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_11 : cEffectBase]
{
	Name = "Hit_11"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_12 : cEffectBase]
{
	Name = "Hit_12"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_13 : cEffectBase]
{
	Name = "Hit_13"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_20 : cEffectBase]
{
	Name = "Hit_20"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_21 : cEffectBase]
{
	Name = "Hit_21"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_22 : cEffectBase]
{
	Name = "Hit_22"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_23 : cEffectBase]
{
	Name = "Hit_23"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_30 : cEffectBase]
{
	Name = "Hit_30"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_31 : cEffectBase]
{
	Name = "Hit_31"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_32 : cEffectBase]
{
	Name = "Hit_32"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_33 : cEffectBase]
{
	Name = "Hit_33"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_40 : cEffectBase]
{
	Name = "Hit_40"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_41 : cEffectBase]
{
	Name = "Hit_41"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_42 : cEffectBase]
{
	Name = "Hit_42"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_43 : cEffectBase]
{
	Name = "Hit_43"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_50 : cEffectBase]
{
	Name = "Hit_50"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_51 : cEffectBase]
{
	Name = "Hit_51"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_52 : cEffectBase]
{
	Name = "Hit_52"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_53 : cEffectBase]
{
	Name = "Hit_53"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_60 : cEffectBase]
{
	Name = "Hit_60"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_61 : cEffectBase]
{
	Name = "Hit_61"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_62 : cEffectBase]
{
	Name = "Hit_62"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_63 : cEffectBase]
{
	Name = "Hit_63"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_70 : cEffectBase]
{
	Name = "Hit_70"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_71 : cEffectBase]
{
	Name = "Hit_71"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_72 : cEffectBase]
{
	Name = "Hit_72"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_73 : cEffectBase]
{
	Name = "Hit_73"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_80 : cEffectBase]
{
	Name = "Hit_80"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_81 : cEffectBase]
{
	Name = "Hit_81"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_82 : cEffectBase]
{
	Name = "Hit_82"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_83 : cEffectBase]
{
	Name = "Hit_83"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_90 : cEffectBase]
{
	Name = "Hit_90"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_91 : cEffectBase]
{
	Name = "Hit_91"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_92 : cEffectBase]
{
	Name = "Hit_92"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
[Hit_93 : cEffectBase]
{
	Name = "Hit_93"
	RefTime = "AnimLogic"
	UseOwnerModel = 0
	Priority = 1
	MaxNum = 0
	BoundingSphereRadius = -1
	Duration = 0.5, 0.8
	Loop = 0, 0
}
