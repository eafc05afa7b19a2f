/*
 * Holds the out-of-line defaulted destructors of two widget-library classes.
 */
#include "Libs/Interface/VitrelComboBox.h"

cVitrelComboBox::~cVitrelComboBox() = default;

cVitrelModel::~cVitrelModel() = default;
