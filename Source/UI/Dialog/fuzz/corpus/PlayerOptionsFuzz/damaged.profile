; hand-written
[Options]
ToolTips=
[Opt%69ons]
Hints=0
[Multiplayer]
UserName="Nobody \x41\n"
[Options
Broken line
