/*
 * Fills the creation form's what and date fields, finding each widget by name, as a user would.
 */
#include "CreationFixture.h"

#include "ScreenDriver.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

void ChooseWhatAndDate(QWidget* form)
{
    auto* ba = Find<QComboBox>(form, u"C_Ba"_s);
    ba->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so it is emitted here for the form to react as to a
    // user's choice.
    Q_EMIT ba->activated(1);
    Find<QLineEdit>(form, u"T_YY"_s)->setText(u"2020"_s);
    Find<QLineEdit>(form, u"T_MM"_s)->setText(u"5"_s);
    Find<QLineEdit>(form, u"T_DD"_s)->setText(u"3"_s);
}
