/*
 * Checks F_ConditionEnabled, which maps control names to enabled or disabled for a ConditionSet,
 * against a few group and mode settings. A name in enabled must map to true, one in disabled must
 * be present and false, and one in leftAlone must be absent from the map. Array controls are named
 * with their index, as in Option1(0).
 */
#include "conditions/ConditionEnable.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Expected states after the lambda edits a default set; names in none of the three lists are not
// checked.
struct EnableCase {
    const char* what;
    std::function<void(ConditionSet&)> set;
    QStringList enabled;
    QStringList disabled;
    QStringList leftAlone; // absent: a click on a list decides them
};

TEST(ConditionEnable, ControlsFollowTheGroupsAndModes)
{
    const EnableCase cases[] = {
        {"defaults: every group off",
         [](ConditionSet&) {},
         {},
         {u"C_Gengou"_s, u"Option1(0)"_s, u"T_ym_y_st"_s, u"T_siki_i(3)"_s, u"L_doko_Moto"_s, u"L_doko_Add"_s,
          u"Option2(2)"_s, u"C_gp"_s, u"T_Age"_s, u"L_name_DelALL"_s, u"T_Sex_Man"_s},
         {}},
        {"いつ on with 季節指定",
         [](ConditionSet& s) {
             s.T_When = true;
             s.Option1 = WhenMode::Season;
         },
         {u"C_Gengou"_s, u"Option1(0)"_s, u"Option1(4)"_s, u"T_siki_i(0)"_s, u"T_siki_i(3)"_s},
         {u"T_ym_y_st"_s, u"T_ym_L(3)"_s, u"T_y_y_ed"_s, u"T_m_L(1)"_s, u"T_year_st"_s},
         {}},
        {"いつ on with 年月指定",
         [](ConditionSet& s) { s.T_When = true; },
         {u"T_ym_y_st"_s, u"T_ym_m_ed"_s, u"T_ym_L(0)"_s, u"T_ym_L(3)"_s},
         {u"T_siki_i(0)"_s, u"T_y_L(0)"_s},
         {}},
        {"なに on leaves its buttons to the lists",
         [](ConditionSet& s) { s.T_Where = true; },
         {u"L_doko_Moto"_s, u"L_doko_Saki"_s, u"T_Where_L"_s},
         {},
         {u"L_doko_Add"_s, u"L_doko_DelALL"_s}},
        {"だれ on with 名前年齢指定",
         [](ConditionSet& s) {
             s.T_Who = true;
             s.Option2 = WhoMode::NameAge;
             s.T_Age = true;
         },
         {u"Option2(0)"_s, u"C_name_Age"_s, u"T_name_Age_st"_s, u"T_name_Age_L(1)"_s},
         {u"C_gp"_s, u"L_name_Saki"_s, u"O_Or"_s, u"Label10"_s, u"T_Age"_s, u"T_Sex_Woman"_s},
         {u"L_name_Add"_s}},
        {"だれ on with 名前指定",
         [](ConditionSet& s) { s.T_Who = true; },
         {u"C_gp"_s, u"C_Sort"_s, u"T_name_L"_s, u"F_Or_And"_s, u"O_And"_s, u"T_Age"_s},
         {u"C_name_Age"_s, u"T_Sex_Man"_s},
         {u"L_name_Del"_s}},
    };
    for (const EnableCase& c : cases) {
        SCOPED_TRACE(c.what);
        ConditionSet set;
        c.set(set);
        const auto states = F_ConditionEnabled(set);
        for (const QString& name : c.enabled) {
            // value with a false default makes a missing name fail here, just as a disabled one
            // does.
            EXPECT_TRUE(states.value(name, false)) << name.toStdString();
        }
        for (const QString& name : c.disabled) {
            // The ASSERT comes first, so a disabled control is told apart from one the map leaves
            // out.
            ASSERT_TRUE(states.contains(name)) << name.toStdString();
            EXPECT_FALSE(states.value(name)) << name.toStdString();
        }
        for (const QString& name : c.leftAlone) {
            EXPECT_FALSE(states.contains(name)) << name.toStdString();
        }
    }
}

} // namespace
