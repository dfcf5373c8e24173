/*
 * Builds the what register from the shared name register screen and WhatRegisterConfig.
 */
#include "Form_WhatRegister.h"

Form_WhatRegister::Form_WhatRegister(QWidget* parent) : NameRegister(WhatRegisterConfig(), parent) {}
