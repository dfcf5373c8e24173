#pragma once

class QWidget;

// On the creation screen: the first what of the list, chosen as a user chooses it, and 2020/5/3.
void ChooseWhatAndDate(QWidget* form);
