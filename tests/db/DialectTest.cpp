// Every clause form the screens pass, run against the fixture album.
#include "Fixture.h"

#include "db/Dialect.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

struct SelectCase {
    const char16_t* label;
    const char16_t* select;
    const char16_t* from;
    const char16_t* where;
    const char16_t* order;
    const char16_t* keyField;
    QStringList expected;
};

const char16_t* kPhotoOrder = u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki";

const SelectCase kSelects[] = {
    {u"no condition: every photo in date order",
     u"*",
     u"管理DB",
     u"",
     kPhotoOrder,
     u"ka_syaid",
     {u"8"_s, u"7"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"9"_s}},
    {u"year range, what list, favourites",
     u"*",
     u"管理DB",
     u"Format(Ka_yy,'0000') >=1995 AND Format(Ka_yy,'0000') <=1998 AND ( ka_baid =3OR ka_baid =12) AND ka_ok "
     u"= '1'",
     kPhotoOrder,
     u"ka_syaid",
     {u"1"_s, u"3"_s}},
    {u"year-month range",
     u"*",
     u"管理DB",
     u"Format(Ka_yy,'0000') & Format(Ka_mm,'00') >=199904 AND Format(Ka_yy,'0000') & Format(Ka_mm,'00') "
     u"<=200003",
     kPhotoOrder,
     u"ka_syaid",
     {u"4"_s, u"5"_s}},
    {u"year-month range with only an end",
     u"*",
     u"管理DB",
     u"Format(Ka_yy,'0000') & Format(Ka_mm,'00') <=199512",
     kPhotoOrder,
     u"ka_syaid",
     {u"8"_s, u"7"_s, u"1"_s}},
    {u"a person's age range",
     u"*",
     u"管理DB",
     u"Format(Ka_yy,'0000') & Format(Ka_mm,'00') >=199305 AND Format(Ka_yy,'0000') & Format(Ka_mm,'00') "
     u"<=199605",
     kPhotoOrder,
     u"ka_syaid",
     {u"7"_s, u"1"_s}},
    {u"years before now",
     u"*",
     u"管理DB",
     u"Format(Ka_yy,'0000') >=1990 AND Format(Ka_yy,'0000') <=1995",
     kPhotoOrder,
     u"ka_syaid",
     {u"8"_s, u"7"_s, u"1"_s}},
    {u"spring and winter",
     u"*",
     u"管理DB",
     u"(  Format(Ka_mm,'00') >=03AND Format(Ka_mm,'00') <=05 OR ( Format(Ka_mm,'00') >=12OR "
     u"Format(Ka_mm,'00') <=02 ) ) ",
     kPhotoOrder,
     u"ka_syaid",
     {u"7"_s, u"1"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"9"_s}},
    {u"summer alone",
     u"*",
     u"管理DB",
     u"( Format(Ka_mm,'00') >=06AND Format(Ka_mm,'00') <=08 ) ",
     kPhotoOrder,
     u"ka_syaid",
     {u"2"_s}},
    {u"summer and autumn",
     u"*",
     u"管理DB",
     u"( Format(Ka_mm,'00') >=06AND Format(Ka_mm,'00') <=08 OR ( Format(Ka_mm,'00') >=09AND "
     u"Format(Ka_mm,'00') <=11 ) ) ",
     kPhotoOrder,
     u"ka_syaid",
     {u"8"_s, u"2"_s}},
    {u"winter alone spans the year end",
     u"*",
     u"管理DB",
     u"( Format(Ka_mm,'00') >=12OR Format(Ka_mm,'00') <=02 ) ",
     kPhotoOrder,
     u"ka_syaid",
     {u"3"_s, u"9"_s}},
    {u"month range over the year end",
     u"*",
     u"管理DB",
     u"( Format(Ka_mm,'00') >=11 OR Format(Ka_mm,'00') <=02)",
     kPhotoOrder,
     u"ka_syaid",
     {u"8"_s, u"3"_s, u"9"_s}},
    {u"one month of every year",
     u"*",
     u"管理DB",
     u"Format(Ka_mm,'00') >=05 AND Format(Ka_mm,'00') <=05",
     kPhotoOrder,
     u"ka_syaid",
     {u"7"_s, u"6"_s}},
    {u"numbers glued to OR",
     u"*",
     u"管理DB",
     u"( ka_baid =12OR ka_baid =15)",
     kPhotoOrder,
     u"ka_syaid",
     {u"2"_s, u"5"_s, u"6"_s}},
    {u"favourites",
     u"*",
     u"管理DB",
     u"ka_ok = '1'",
     kPhotoOrder,
     u"ka_syaid",
     {u"8"_s, u"1"_s, u"3"_s, u"4"_s, u"5"_s, u"9"_s}},
    {u"AND binds before OR",
     u"*",
     u"管理DB",
     u"ka_baid =5 OR ka_baid =3 AND ka_ok = '0'",
     kPhotoOrder,
     u"ka_syaid",
     {u"8"_s, u"7"_s, u"4"_s}},
    {u"parentheses group",
     u"*",
     u"管理DB",
     u"(ka_baid =5 OR ka_baid =3) AND ka_ok = '0'",
     kPhotoOrder,
     u"ka_syaid",
     {u"7"_s}},
    {u"editing: one day of one what",
     u"*",
     u"管理DB",
     u"Format(Ka_yy,'0000') & Format(Ka_mm,'00') & Format(Ka_dd,'00') =20000505AND  Format(ka_baid,'00000') "
     u"=12",
     u"ka_syaid",
     u"ka_syaid",
     {u"6"_s}},
    {u"editing: the days of one what",
     u"Ka_yy,Ka_mm,Ka_dd",
     u"管理DB",
     u"ka_baid=3",
     u"Ka_yy,Ka_mm,Ka_dd",
     u"Ka_yy",
     {u"1993"_s, u"1995"_s, u"1998"_s, u"2001"_s}},
    {u"editing: a record by all six fields",
     u"*",
     u"管理DB",
     u"Ka_yy = 2000 AND Ka_mm = 05 AND Ka_dd = 05 AND Ka_baid = 12 AND ka_syaid = 6 AND ka_keisiki = 'JPG'",
     u"",
     u"ka_syaid",
     {u"6"_s}},
    {u"what register: is the entry in use",
     u"Ka_yy",
     u"管理DB",
     u"ka_baid=5",
     u"",
     u"Ka_yy",
     {u"1999"_s, u"1990"_s}},
    {u"what by a zero-padded id", u"*", u"場所DB", u"ba_id=00012", u"", u"ba_name", {u"家"_s}},
    {u"whats by name", u"ba_id,ba_name", u"場所DB", u"", u"ba_name", u"ba_id", {u"3"_s, u"12"_s, u"5"_s}},
    {u"persons by birth date, none first",
     u"*",
     u"名前DB",
     u"",
     u"na_yy,na_mm,na_dd",
     u"na_id",
     {u"2"_s, u"4"_s, u"3"_s, u"1"_s}},
    {u"persons of a group",
     u"na_id,na_name",
     u"名前DB",
     u"na_guid=2",
     u"na_yy,na_mm,na_dd",
     u"na_name",
     {u"O'Brien"_s, u"次郎"_s}},
    {u"a person's sex by a chunk with leading zeros",
     u"na_sex",
     u"名前DB",
     u"na_id=00003",
     u"",
     u"na_sex",
     {u"0"_s}},
    {u"field names in any case", u"NA_ID", u"名前DB", u"NA_GUID=1", u"Na_Id", u"na_id", {u"1"_s, u"2"_s}},
    {u"group in use", u"na_name", u"名前DB", u"na_guid=1", u"", u"na_name", {u"太郎"_s, u"花子"_s}},
    {u"eras in start order",
     u"*",
     u"元号DB",
     u"",
     u"ge_ymd",
     u"ge_name",
     {u"明治"_s, u"大正"_s, u"昭和"_s, u"平成"_s, u"令和"_s}},
    {u"an era by name", u"*", u"元号DB", u"ge_name= '大正'", u"", u"ge_ymd", {u"1912/07/30"_s}},
    {u"a settings row", u"*", u"初期値DB", u"ini_no= 2", u"", u"ini_speed", {u"3000"_s}},
    {u"year range with only an end",
     u"*",
     u"管理DB",
     u"Format(Ka_yy,'0000') <=1993",
     kPhotoOrder,
     u"ka_syaid",
     {u"8"_s, u"7"_s}},
    {u"year range with only a start",
     u"*",
     u"管理DB",
     u"Format(Ka_yy,'0000') >=2000",
     kPhotoOrder,
     u"ka_syaid",
     {u"5"_s, u"6"_s, u"9"_s}},
    {u"what list after a date condition",
     u"*",
     u"管理DB",
     u"Format(Ka_yy,'0000') >=1995 AND ( ka_baid =5OR ka_baid =12)",
     kPhotoOrder,
     u"ka_syaid",
     {u"2"_s, u"4"_s, u"5"_s, u"6"_s}},
    {u"favourites alone after a what list",
     u"*",
     u"管理DB",
     u"( ka_baid =3) AND ka_ok = '1'",
     kPhotoOrder,
     u"ka_syaid",
     {u"1"_s, u"3"_s, u"9"_s}},
    {u"persons with their birth dates",
     u"na_id,na_name,na_yy,na_mm,na_dd",
     u"名前DB",
     u"",
     u"na_yy,na_mm,na_dd",
     u"na_yy",
     {u"<null>"_s, u"1970"_s, u"1985"_s, u"1990"_s}},
    {u"persons by name",
     u"na_name,na_id",
     u"名前DB",
     u"",
     u"na_name",
     u"na_id",
     {u"4"_s, u"1"_s, u"3"_s, u"2"_s}},
    {u"groups by name", u"*", u"グループDB", u"", u"gu_name", u"gu_id", {u"2"_s, u"1"_s}},
    {u"quoted digits against an integer field",
     u"*",
     u"管理DB",
     u"ka_baid = '12'",
     kPhotoOrder,
     u"ka_syaid",
     {u"2"_s, u"5"_s, u"6"_s}},
};

class Dialect : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s)));
        FillFixtureAlbum(db);
    }
    TestAlbum album;
    Zel_DBAccess db;
};

TEST_F(Dialect, EveryQuotedClauseReturnsItsRows)
{
    for (const SelectCase& c : kSelects) {
        Zel_Recordset rec;
        ASSERT_TRUE(db.F_MDBSelect(rec, QString::fromUtf16(c.select), QString::fromUtf16(c.from),
                                   QString::fromUtf16(c.where), QString::fromUtf16(c.order)))
            << QString::fromUtf16(c.label).toStdString();
        EXPECT_EQ(Column(rec, QString::fromUtf16(c.keyField)), c.expected)
            << QString::fromUtf16(c.label).toStdString();
    }
}

TEST_F(Dialect, TextOutsideTheDialectIsRefused)
{
    const struct {
        const char16_t* select;
        const char16_t* from;
        const char16_t* where;
        const char16_t* order;
    } refused[] = {
        {u"*", u"管理DB", u"ka_baid=3; DELETE FROM 管理DB", u""},
        {u"*", u"管理DB", u"ka_baid=3 -- comment", u""},
        {u"*", u"管理DB", u"ka_baid=3 /* comment */", u""},
        {u"*", u"管理DB", u"ka_baid IN (SELECT ba_id FROM 場所DB)", u""},
        {u"*", u"管理DB", u"ka_baid = (SELECT 3)", u""},
        {u"*", u"管理DB", u"upper(ka_ok) = '1'", u""},
        {u"*", u"管理DB", u"ka_baid=3 UNION SELECT * FROM 名前DB", u""},
        {u"*", u"管理DB", u"ka_baid <> 3", u""},
        {u"*", u"管理DB", u"ka_baid", u""},
        {u"*", u"管理DB", u"nosuchfield = 1", u""},
        {u"*", u"管理DB", u"ka_taitol = 'it's'", u""},
        {u"*", u"管理DB", u"ka_baid = ?", u""},
        {u"*", u"管理DB", u"[ka_baid] = 3", u""},
        {u"*", u"管理DB", u"Format(ka_ok,'00') = 1", u""},
        {u"*", u"管理DB", u"Format(ka_baid,'0x') = 1", u""},
        {u"*", u"管理DB, 名前DB", u"", u""},
        {u"*", u"管理DB JOIN 名前DB", u"", u""},
        {u"*", u"sqlite_master", u"", u""},
        {u"count(*)", u"管理DB", u"", u""},
        {u"DISTINCT Ka_yy", u"管理DB", u"", u""},
        {u"*", u"管理DB", u"", u"Ka_yy DESC"},
        {u"*", u"管理DB", u"", u"1"},
        // A text that is no number never compares with one: the engine calls that a type mismatch.
        {u"*", u"名前DB", u"na_name = 0", u""},
        {u"*", u"グループDB", u"gu_id = '1x'", u""},
        {u"*", u"管理DB", u"ka_baid = 'abc'", u""},
        {u"*", u"管理DB", u"ka_baid = ''", u""},
        {u"*", u"管理DB", u"ka_ok = 1", u""},
    };
    for (const auto& r : refused) {
        Zel_Recordset rec;
        EXPECT_FALSE(db.F_MDBSelect(rec, QString::fromUtf16(r.select), QString::fromUtf16(r.from),
                                    QString::fromUtf16(r.where), QString::fromUtf16(r.order)))
            << QString::fromUtf16(r.where).toStdString() << QString::fromUtf16(r.from).toStdString();
    }
    EXPECT_FALSE(db.F_MDBInsert(u"場所DB"_s, u"ba_id,ba_name"_s, u"'20'"_s));
    EXPECT_FALSE(db.F_MDBInsert(u"場所DB"_s, u"ba_id,ba_id"_s, u"20,21"_s));
    EXPECT_FALSE(db.F_MDBInsert(u"場所DB"_s, u"ba_id,ba_name"_s, u"'abc','名'"_s));
    EXPECT_FALSE(db.F_MDBInsert(u"元号DB"_s, u"ge_name,ge_ymd"_s, u"'偽','1989/2/30'"_s));
    EXPECT_FALSE(db.F_MDBInsert(u"場所DB"_s, u"ba_id,ba_name"_s, u"40000,'広すぎ'"_s))
        << "integers are 16-bit";
    EXPECT_FALSE(db.F_MDBInsert(u"場所DB"_s, u"ba_id,ba_name"_s, u"'-32769','狭すぎ'"_s));
    EXPECT_FALSE(db.F_MDBDelete(u"場所DB"_s, u"ba_id=?"_s, {u"x"_s}));
    EXPECT_FALSE(db.F_MDBUpdate(u"場所DB"_s, u"ba_name=upper(ba_name)"_s, u""_s));
    EXPECT_FALSE(db.F_MDBDelete(u"場所DB"_s, u"ba_id=3 OR 1=1; DROP TABLE 場所DB"_s));
    Zel_Recordset rec;
    ASSERT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"場所DB"_s, {}, {}));
    EXPECT_EQ(rec.RecordCount(), 3) << "a refused statement changed nothing";
}

TEST_F(Dialect, WritesConvertValuesToTheFieldsKinds)
{
    // Quoted digits into an integer key, a "y/m/d" text into the date field, True/False into integers,
    // a quoted empty text into integer fields, negative numbers in an assignment.
    ASSERT_TRUE(db.F_MDBInsert(u"グループDB"_s, u"gu_id,gu_name"_s, u"'4','親戚'"_s));
    ASSERT_TRUE(db.F_MDBInsert(u"元号DB"_s, u"ge_name,ge_ymd"_s, u"'試験','1900/1/8'"_s));
    ASSERT_TRUE(db.F_MDBInsert(u"条件DB"_s, u"J_id,J_T_Add,J_F_Or_And,J_F_Sex"_s, u"1,'条件',True,False"_s));
    ASSERT_TRUE(db.F_MDBInsert(u"名前DB"_s, u"na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid"_s,
                               u"'5','空','','','','0','1'"_s));
    ASSERT_TRUE(db.F_MDBUpdate(u"初期値DB"_s, u"ini_x= -5"_s, u"ini_no= 3"_s));

    Zel_Recordset rec;
    ASSERT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"グループDB"_s, u"gu_id=4"_s, {}));
    EXPECT_EQ(Column(rec, u"gu_name"_s), QStringList{u"親戚"_s});
    ASSERT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"元号DB"_s, {}, u"ge_ymd"_s));
    EXPECT_EQ(Column(rec, u"ge_name"_s).mid(0, 3), (QStringList{u"明治"_s, u"試験"_s, u"大正"_s}));
    QDate start;
    rec.MoveFirst();
    rec.MoveNext();
    ASSERT_TRUE(rec.Get(u"ge_ymd", start));
    EXPECT_EQ(start, QDate(1900, 1, 8));
    ASSERT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"条件DB"_s, u"J_id=1"_s, {}));
    EXPECT_EQ(Column(rec, u"J_F_Or_And"_s), QStringList{u"-1"_s});
    EXPECT_EQ(Column(rec, u"J_F_Sex"_s), QStringList{u"0"_s});
    ASSERT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"名前DB"_s, {}, u"na_yy,na_mm,na_dd"_s));
    EXPECT_EQ(Column(rec, u"na_yy"_s).mid(0, 3), (QStringList{u"<null>"_s, u"<null>"_s, u"1970"_s}));
    ASSERT_TRUE(db.F_MDBSelect(rec, u"ini_x"_s, u"初期値DB"_s, u"ini_no= 3"_s, {}));
    EXPECT_EQ(Column(rec, u"ini_x"_s), QStringList{u"-5"_s});
}

// The write statements of the registers and condition screens, in the forms they compose.
TEST_F(Dialect, EveryWriteFormOfTheScreens)
{
    const struct {
        const char16_t* what;
        std::function<bool(Zel_DBAccess&)> write;
        const char16_t* select;
        const char16_t* from;
        const char16_t* where;
        const char16_t* field;
        QStringList expected;
    } writes[] = {
        {u"person update, every value quoted",
         [](Zel_DBAccess& d) {
             return d.F_MDBUpdate(u"名前DB"_s,
                                  u"na_name= '三郎',na_yy= '',na_mm= '',na_dd= '',na_sex= '1',na_guid= '2'"_s,
                                  u"na_id=1"_s);
         },
         u"*",
         u"名前DB",
         u"na_id=1",
         u"na_yy",
         {u"<null>"_s}},
        {u"person delete",
         [](Zel_DBAccess& d) { return d.F_MDBDelete(u"名前DB"_s, u"na_id= 3"_s); },
         u"na_id",
         u"名前DB",
         u"",
         u"na_id",
         {u"1"_s, u"2"_s, u"4"_s}},
        {u"group rename",
         [](Zel_DBAccess& d) { return d.F_MDBUpdate(u"グループDB"_s, u"gu_name='親戚'"_s, u"gu_id= 2"_s); },
         u"gu_name",
         u"グループDB",
         u"gu_id=2",
         u"gu_name",
         {u"親戚"_s}},
        {u"group delete",
         [](Zel_DBAccess& d) { return d.F_MDBDelete(u"グループDB"_s, u"gu_id=1"_s); },
         u"gu_id",
         u"グループDB",
         u"",
         u"gu_id",
         {u"2"_s}},
        {u"what rename",
         [](Zel_DBAccess& d) { return d.F_MDBUpdate(u"場所DB"_s, u"ba_name='浜'"_s, u"ba_id= 5"_s); },
         u"ba_name",
         u"場所DB",
         u"ba_id=5",
         u"ba_name",
         {u"浜"_s}},
        {u"era delete by name",
         [](Zel_DBAccess& d) { return d.F_MDBDelete(u"元号DB"_s, u"ge_name= '大正'"_s); },
         u"ge_name",
         u"元号DB",
         u"",
         u"ge_name",
         {u"明治"_s, u"昭和"_s, u"平成"_s, u"令和"_s}},
        {u"condition set insert of every field",
         [](Zel_DBAccess& d) {
             return d.F_MDBInsert(
                 u"条件DB"_s,
                 u"J_id,J_T_Add,J_T_When,J_Option1,J_T_ym_y_st,J_T_ym_m_st,J_T_ym_y_ed,J_T_ym_m_ed,J_T_y_y_"
                 u"st,"
                 u"J_T_y_y_ed,J_T_m_m_st,J_T_m_m_ed,J_T_year_st,J_T_year_ed,J_T_siki_i1,J_T_siki_i2,J_T_siki_"
                 u"i3,"
                 u"J_T_siki_i4,J_T_Where,J_L_doko_先,J_T_Who,J_Option2,J_L_name_先,J_F_Or_And,J_C_name_Age,"
                 u"J_T_name_Age_st,J_T_name_Age_ed,J_F_Sex,J_T_okiniiri,J_T_Age,J_F_Sort"_s,
                 u"1,?,1,0,1999,4,2000,3,0,0,0,0,0,0,0,0,0,0,1,'000030001200000',1,0,'0000700009'"
                 u",True,0,0,0,False,1,0,True"_s,
                 {u"春の'家族'"_s});
         },
         u"J_T_Add,J_id",
         u"条件DB",
         u"",
         u"J_T_Add",
         {u"春の'家族'"_s}},
        {u"condition set update",
         [](Zel_DBAccess& d) {
             return d.F_MDBUpdate(u"条件DB"_s, u"J_T_When= 0,J_F_Or_And= False,J_F_Sort= False"_s,
                                  u"J_id=1"_s);
         },
         u"*",
         u"条件DB",
         u"J_id=1",
         u"J_F_Sort",
         {u"0"_s}},
        {u"condition set delete",
         [](Zel_DBAccess& d) { return d.F_MDBDelete(u"条件DB"_s, u"J_id=1"_s); },
         u"J_T_Add,J_id",
         u"条件DB",
         u"",
         u"J_id",
         {}},
    };
    for (const auto& w : writes) {
        EXPECT_TRUE(w.write(db)) << QString::fromUtf16(w.what).toStdString();
        Zel_Recordset rec;
        ASSERT_TRUE(db.F_MDBSelect(rec, QString::fromUtf16(w.select), QString::fromUtf16(w.from),
                                   QString::fromUtf16(w.where), {}));
        EXPECT_EQ(Column(rec, QString::fromUtf16(w.field)), w.expected)
            << QString::fromUtf16(w.what).toStdString();
    }
}

TEST_F(Dialect, UpdateAndDeleteTouchExactlyTheirRows)
{
    ASSERT_TRUE(db.F_MDBUpdate(u"初期値DB"_s, u"ini_x= 3,ini_y= 2,ini_zoom= 1"_s, u"ini_no= 1"_s));
    Zel_Recordset rec;
    ASSERT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"初期値DB"_s, {}, u"ini_no"_s));
    EXPECT_EQ(Column(rec, u"ini_x"_s), (QStringList{u"3"_s, u"3"_s, u"0"_s}));
    EXPECT_EQ(Column(rec, u"ini_y"_s), (QStringList{u"2"_s, u"2"_s, u"<null>"_s}));

    ASSERT_TRUE(db.F_MDBDelete(u"管理DB"_s,
                               u"Ka_yy = 2000 AND Ka_mm = 05 AND Ka_dd = 05 AND Ka_baid = 12 AND "
                               u"ka_syaid = 6 AND ka_keisiki = 'JPG'"_s));
    ASSERT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"管理DB"_s, {}, {}));
    EXPECT_EQ(rec.RecordCount(), 8);
    ASSERT_TRUE(db.F_MDBDelete(u"管理DB"_s, {}));
    ASSERT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"管理DB"_s, {}, {}));
    EXPECT_EQ(rec.RecordCount(), 0) << "an empty condition empties the table";
}

TEST_F(Dialect, FormatPadsBehindTheSignAndAnEmptyFieldJoinsAsNothing)
{
    ASSERT_TRUE(db.F_MDBUpdate(u"初期値DB"_s, u"ini_x= -5"_s, u"ini_no= 3"_s));
    Zel_Recordset rec;
    ASSERT_TRUE(db.F_MDBSelect(rec, u"ini_no"_s, u"初期値DB"_s, u"Format(ini_x,'00') = '-05'"_s, {}));
    EXPECT_EQ(Column(rec, u"ini_no"_s), QStringList{u"3"_s});
    // Row 3 has no ini_y: "-05" & "" is "-05".
    ASSERT_TRUE(db.F_MDBSelect(rec, u"ini_no"_s, u"初期値DB"_s,
                               u"Format(ini_x,'00') & Format(ini_y,'00') =-5"_s, {}));
    EXPECT_EQ(Column(rec, u"ini_no"_s), QStringList{u"3"_s});
}

TEST_F(Dialect, TypedValuesTravelBoundAndKeepApostrophes)
{
    const QStringList names = {u"O'Brien家"_s, u"'; DELETE FROM グループDB; --"_s, u"山田'"_s};
    int id = 10;
    for (const QString& name : names) {
        ASSERT_TRUE(db.F_MDBInsert(u"グループDB"_s, u"gu_id,gu_name"_s, u"?,?"_s, {id++, name}));
    }
    Zel_Recordset rec;
    ASSERT_TRUE(db.F_MDBSelect(rec, u"gu_name"_s, u"グループDB"_s, u"gu_id>= 10"_s, u"gu_id"_s));
    EXPECT_EQ(Column(rec, u"gu_name"_s), names);
    ASSERT_TRUE(db.F_MDBSelect(rec, u"gu_id"_s, u"グループDB"_s, u"gu_name=?"_s, {}, {names[0]}));
    EXPECT_EQ(Column(rec, u"gu_id"_s), QStringList{u"10"_s});
    ASSERT_TRUE(db.F_MDBUpdate(u"グループDB"_s, u"gu_name=?"_s, u"gu_id= 11"_s, {u"Ann's"_s}));
    ASSERT_TRUE(db.F_MDBDelete(u"グループDB"_s, u"gu_name=?"_s, {u"山田'"_s}));
    ASSERT_TRUE(db.F_MDBSelect(rec, u"gu_name"_s, u"グループDB"_s, {}, u"gu_id"_s));
    EXPECT_EQ(Column(rec, u"gu_name"_s), (QStringList{u"家族"_s, u"友人"_s, u"O'Brien家"_s, u"Ann's"_s}));
}

TEST_F(Dialect, NestingPastItsLimitIsRefusedWithoutExhaustingTheStack)
{
    const auto nested = [](int depth) -> QString {
        return QString(depth, u'(') + u"ka_baid =3"_s + QString(depth, u')');
    };
    Zel_Recordset rec;
    ASSERT_TRUE(db.F_MDBSelect(rec, u"ka_syaid"_s, u"管理DB"_s, nested(kDialectMaxNesting), u"ka_syaid"_s));
    EXPECT_EQ(Column(rec, u"ka_syaid"_s), (QStringList{u"1"_s, u"3"_s, u"7"_s, u"9"_s}));
    for (const int depth : {kDialectMaxNesting + 1, 100000}) {
        EXPECT_FALSE(db.F_MDBSelect(rec, u"*"_s, u"管理DB"_s, nested(depth), {})) << depth;
        EXPECT_EQ(db.LastError(), u"nesting deeper than %1 levels"_s.arg(kDialectMaxNesting)) << depth;
    }
}

// A bound value must be what the field or comparison holds: nothing becomes 0 or a wrapped integer.
TEST_F(Dialect, BoundValuesThatAreNoNumberAreRefusedWhereANumberIsExpected)
{
    const QVariant notNumbers[] = {
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        QStringList{u"1"_s},
        QByteArray("12"),
        QTime(10, 0),
        QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
    };
    for (const QVariant& v : notNumbers) {
        EXPECT_FALSE(db.F_MDBInsert(u"場所DB"_s, u"ba_id,ba_name"_s, u"?,'x'"_s, {v})) << v.typeName();
        EXPECT_FALSE(db.F_MDBUpdate(u"初期値DB"_s, u"ini_x= ?"_s, u"ini_no= 3"_s, {v})) << v.typeName();
        Zel_Recordset rec;
        EXPECT_FALSE(db.F_MDBSelect(rec, u"*"_s, u"管理DB"_s, u"ka_baid = ?"_s, {}, {v})) << v.typeName();
    }
    Zel_Recordset rec;
    ASSERT_TRUE(db.F_MDBSelect(rec, u"ba_id"_s, u"場所DB"_s, {}, u"ba_id"_s));
    EXPECT_EQ(Column(rec, u"ba_id"_s), (QStringList{u"3"_s, u"5"_s, u"12"_s}));
    ASSERT_TRUE(db.F_MDBSelect(rec, u"ini_x"_s, u"初期値DB"_s, u"ini_no= 3"_s, {}));
    EXPECT_EQ(Column(rec, u"ini_x"_s), QStringList{u"0"_s});
}

// & treats one empty field as an empty text, but two empty fields give an empty result, which
// matches nothing; and only a wholly digit text (with a sign) compares as a number.
TEST_F(Dialect, JoinedTextsCompareAsNumbersOnlyWhenTheyAreNumbers)
{
    ASSERT_TRUE(db.F_MDBInsert(u"管理DB"_s, u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_taitol"_s,
                               u"'','','',3,10,'日付なし'"_s));
    const struct {
        const char16_t* from;
        const char16_t* where;
        QVariantList binds;
        const char16_t* key;
        QStringList expected;
    } cases[] = {
        {u"名前DB", u"Format(na_yy,'0000') & Format(na_mm,'00') <=199001", {}, u"na_id", {u"3"_s, u"4"_s}},
        {u"管理DB", u"False=?&Ka_yy", {QVariant()}, u"ka_syaid", {}},
        {u"管理DB", u"'1' & ? = ka_baid", {2}, u"ka_syaid", {u"2"_s, u"5"_s, u"6"_s}},
        {u"管理DB", u"? & Format(ka_baid,'00') = -12", {u"-"_s}, u"ka_syaid", {u"2"_s, u"5"_s, u"6"_s}},
    };
    for (const auto& c : cases) {
        Zel_Recordset rec;
        ASSERT_TRUE(db.F_MDBSelect(rec, u"*"_s, QString::fromUtf16(c.from), QString::fromUtf16(c.where),
                                   QString::fromUtf16(c.key), c.binds))
            << QString::fromUtf16(c.where).toStdString();
        EXPECT_EQ(Column(rec, QString::fromUtf16(c.key)), c.expected)
            << QString::fromUtf16(c.where).toStdString();
    }
    // Any other text against a number is a type mismatch, row by row as for a quoted text.
    const struct {
        const char16_t* where;
        QVariantList binds;
    } mismatches[] = {
        {u"ka_taitol & '' = 0", {}},
        {u"'0' & ? = Ka_yy", {-10}},
        {u"Format(Ka_yy,'0000') & ka_taitol >= 1", {}},
        {u"Format(Ka_mm,'00') & ? = 1", {u"-5"_s}},
    };
    for (const auto& m : mismatches) {
        Zel_Recordset rec;
        EXPECT_FALSE(db.F_MDBSelect(rec, u"*"_s, u"管理DB"_s, QString::fromUtf16(m.where), {}, m.binds))
            << QString::fromUtf16(m.where).toStdString();
    }
}

TEST_F(Dialect, DatesPastTheYear9999AndLooseFormatPatternsAreRefused)
{
    EXPECT_FALSE(db.F_MDBInsert(u"元号DB"_s, u"ge_name,ge_ymd"_s, u"'未来',?"_s, {QDate(10000, 1, 1)}));
    EXPECT_TRUE(db.F_MDBInsert(u"元号DB"_s, u"ge_name,ge_ymd"_s, u"'遠い',?"_s, {QDate(9999, 12, 31)}));
    Zel_Recordset rec;
    EXPECT_FALSE(db.F_MDBSelect(rec, u"*"_s, u"元号DB"_s, u"ge_ymd = ?"_s, {}, {QDate(10000, 1, 1)}));
    ASSERT_TRUE(db.F_MDBSelect(rec, u"ge_name"_s, u"元号DB"_s, u"ge_ymd >= ?"_s, {}, {QDate(9000, 1, 1)}));
    EXPECT_EQ(Column(rec, u"ge_name"_s), QStringList{u"遠い"_s});
    for (const QString& pattern : {u"'00\n'"_s, u"'00 '"_s, u"'\n00'"_s, u"''"_s, u"'00000000000'"_s}) {
        EXPECT_FALSE(
            db.F_MDBSelect(rec, u"*"_s, u"管理DB"_s, u"Format(ka_baid,"_s + pattern + u") = 3"_s, {}))
            << pattern.toStdString();
    }
}

} // namespace
