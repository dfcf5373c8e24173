// Writes that were meant to change one row fail when they changed none.
#include "TestSupport.h"

#include "master/EraTable.h"
#include "master/PeopleTable.h"
#include "master/RegisterTable.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Opens zel.qmd from a TestAlbum before each test and counts a table's rows with a select of every
// column.
class ExpectedRow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s))); }
    int rows(const QString& table)
    {
        Zel_Recordset rec;
        EXPECT_TRUE(db.F_MDBSelect(rec, u"*"_s, table, {}, {}));
        return rec.RecordCount();
    }
    TestAlbum album;
    Zel_DBAccess db;
};

// Replacing a missing era returns false and adds no row. Replacing an existing era with its own
// values returns true and keeps the row count.
TEST_F(ExpectedRow, ReplacingAnEraThatIsGoneInsertsNothing)
{
    const int before = rows(u"元号DB"_s);
    EXPECT_FALSE(F_EraReplace(db, u"存在しない"_s, u"新元号"_s, u"2030/1/1"_s));
    EXPECT_EQ(rows(u"元号DB"_s), before);
    EXPECT_TRUE(F_EraReplace(db, u"令和"_s, u"令和"_s, u"2019/5/1"_s));
    EXPECT_EQ(rows(u"元号DB"_s), before);
}

// Rename of id 1 succeeds after Insert. Id 2 was never inserted and person 9 does not exist, so
// those two writes must return false.
TEST_F(ExpectedRow, RenamingAnEntryThatIsGoneFails)
{
    RegisterTable groups(GroupRegisterConfig(), db);
    ASSERT_TRUE(groups.Insert(1, u"家族"_s));
    EXPECT_TRUE(groups.Rename(1, u"親戚"_s));
    EXPECT_FALSE(groups.Rename(2, u"友人"_s));
    PeopleTable people(db);
    EXPECT_FALSE(people.Update(9, PersonFields{u"誰"_s, {}, {}, {}, u"0"_s, std::nullopt}));
}

} // namespace
