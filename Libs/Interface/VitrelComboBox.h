// A combo box ("ComboBox") and a model widget ("Model") behave as the base widget: layouts may name them,
// screens find, show, hide and decorate them. A model widget loads and draws no model (its "Filename",
// "Pos", "Rot" and "Scale" are not read).
#pragma once

#include "Libs/Interface/VitrelWidget.h"

class cVitrelComboBox : public cVitrelWidget
{
public:
    using cVitrelWidget::cVitrelWidget;
    ~cVitrelComboBox() override;
};

class cVitrelModel : public cVitrelWidget
{
public:
    using cVitrelWidget::cVitrelWidget;
    ~cVitrelModel() override;
};
