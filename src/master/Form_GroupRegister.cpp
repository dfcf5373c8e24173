/*
 * The group register: NameRegister built with the group register's configuration.
 */
#include "Form_GroupRegister.h"

Form_GroupRegister::Form_GroupRegister(QWidget* parent) : NameRegister(GroupRegisterConfig(), parent) {}
