/*
 * Maps the object names of the condition screen's controls to whether each should be enabled, from
 * the three section switches (いつ, なに, だれ) and the chosen modes. put sets single controls, and
 * putArray sets each element of a control array.
 */
#include "ConditionEnable.h"

using namespace Qt::StringLiterals;

namespace {

QString element(const char16_t* name, int index)
{
    // Array elements are keyed as the name with the index in parentheses, for example Option1(3).
    return QString::fromUtf16(name) + u'(' + QString::number(index) + u')';
}

void put(QHash<QString, bool>& states, std::initializer_list<const char16_t*> names, bool enabled)
{
    for (const char16_t* name : names) {
        states.insert(QString::fromUtf16(name), enabled);
    }
}

void putArray(QHash<QString, bool>& states, const char16_t* name, int count, bool enabled)
{
    for (int i = 0; i < count; ++i) {
        states.insert(element(name, i), enabled);
    }
}

} // namespace

QHash<QString, bool> F_ConditionEnabled(const ConditionSet& set)
{
    QHash<QString, bool> s;

    // いつ
    const auto when = [&](WhenMode mode) { return set.T_When && set.Option1 == mode; };
    put(s, {u"C_Gengou"}, set.T_When);
    putArray(s, u"Option1", 5, set.T_When);
    put(s, {u"T_ym_y_st", u"T_ym_m_st", u"T_ym_y_ed", u"T_ym_m_ed"}, when(WhenMode::YearMonth));
    putArray(s, u"T_ym_L", 4, when(WhenMode::YearMonth));
    put(s, {u"T_y_y_st", u"T_y_y_ed"}, when(WhenMode::Year));
    putArray(s, u"T_y_L", 2, when(WhenMode::Year));
    put(s, {u"T_m_m_st", u"T_m_m_ed"}, when(WhenMode::Month));
    putArray(s, u"T_m_L", 2, when(WhenMode::Month));
    put(s, {u"T_year_st", u"T_year_ed"}, when(WhenMode::About));
    putArray(s, u"T_year_L", 2, when(WhenMode::About));
    putArray(s, u"T_siki_i", 4, when(WhenMode::Season));

    // なに
    put(s, {u"L_doko_Moto", u"L_doko_Saki", u"T_Where_L"}, set.T_Where);
    // The add and delete buttons are only ever disabled here. With なに on, they are left out of the
    // map, so it says nothing about them.
    if (!set.T_Where) {
        put(s, {u"L_doko_Add", u"L_doko_Del", u"L_doko_AddALL", u"L_doko_DelALL"}, false);
    }

    // だれ
    const auto who = [&](WhoMode mode) { return set.T_Who && set.Option2 == mode; };
    putArray(s, u"Option2", 3, set.T_Who);
    // The name lists, sort, or/and controls and the age-order switch follow 名前指定 alone.
    put(s,
        {u"C_gp", u"C_Sort", u"T_name_L", u"L_name_Moto", u"L_name_Saki", u"Label10", u"F_Or_And", u"O_Or",
         u"O_And", u"T_Age"},
        who(WhoMode::Name));
    if (!set.T_Who) {
        put(s, {u"L_name_Add", u"L_name_Del", u"L_name_AddALL", u"L_name_DelALL"}, false);
    }
    // The age person and its boxes are enabled only in 名前年齢指定, and the sex boxes only in the sex
    // mode.
    put(s, {u"C_name_Age", u"T_name_Age_st", u"T_name_Age_ed"}, who(WhoMode::NameAge));
    putArray(s, u"T_name_Age_L", 2, who(WhoMode::NameAge));
    put(s, {u"T_Sex_Man", u"T_Sex_Woman"}, who(WhoMode::Sex));
    return s;
}
