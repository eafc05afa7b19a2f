[editor/propertywindows/fuzz]
colNameWidth=-5
colValueWidth="wide"
colEditorWidth=4294967295
