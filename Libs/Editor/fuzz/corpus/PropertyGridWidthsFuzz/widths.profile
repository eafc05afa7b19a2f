[Editor\PropertyWindows\Fuzz]
colNameWidth=3000
colEditorWidth=250
colValueWidth=1200
