// The texts the database layer rewrites or reads: date literals in SQL
// texts, the password in connect texts (and its masking), automation dates.

#include "core/OleDate.h"
#include "db/DbError.h"
#include "platform/sqlcipher/ConnectText.h"
#include "platform/sqlcipher/JetSql.h"

#include <gtest/gtest.h>

namespace qv::platform {
namespace {

using namespace qv::db;

// One row of the date-literal table: a name for the test output, the SQL text given to
// translateJetSql, and the exact text it must return.
struct SqlCase {
    const char* what;
    const char* sql;
    const char* expected;
};

// gtest finds this overload by argument-dependent lookup and prints only the case name in test
// names and failure messages, not the raw struct.
void PrintTo(const SqlCase& c, std::ostream* os) { *os << c.what; }

class JetSqlTest : public ::testing::TestWithParam<SqlCase> {};

// Catches a literal left for SQLite to choke on, a wrong month/day order or
// century, and '#' inside quoted text or names being taken for a date.
TEST_P(JetSqlTest, DateLiteralsBecomeTextLiterals)
{
    // The whole returned text is compared, so anything outside a date literal, such as quotes,
    // brackets, spacing and comments, must come back byte for byte.
    EXPECT_EQ(translateJetSql(QString::fromUtf8(GetParam().sql)), QString::fromUtf8(GetParam().expected));
}

// In the first case, #12/24/07 16:05:00# is read month first, and its two-digit year becomes 2007.
// Years 29 and 30 fix the century split: 00–29 become 20xx and 30–99 become 19xx. A literal with
// only a time gets the day-0 date 1899-12-30. A date with no time gets 00:00:00.
INSTANTIATE_TEST_SUITE_P(
    Texts, JetSqlTest,
    ::testing::Values(
        SqlCase{"the collection insert",
                "Insert Into Beschriftung (Original,FormName,ApplicationName,Aktualisierung) Values (?,?,?,#12/24/07 16:05:00#)",
                "Insert Into Beschriftung (Original,FormName,ApplicationName,Aktualisierung) Values (?,?,?,'2007-12-24 16:05:00')"},
        SqlCase{"four-digit year, no time", "SELECT 1 WHERE d > #1/2/1999#", "SELECT 1 WHERE d > '1999-01-02 00:00:00'"},
        SqlCase{"year 29 is 2029", "VALUES (#03/04/29 01:02:03#)", "VALUES ('2029-03-04 01:02:03')"},
        SqlCase{"year 30 is 1930", "VALUES (#03/04/30 01:02:03#)", "VALUES ('1930-03-04 01:02:03')"},
        SqlCase{"ISO form and PM", "VALUES (#2007-12-24 4:05 PM#)", "VALUES ('2007-12-24 16:05:00')"},
        SqlCase{"time alone", "VALUES (#16:05:00#)", "VALUES ('1899-12-30 16:05:00')"},
        SqlCase{"# in a text literal", "SELECT 'Nr. #1/2/99# ''#''' FROM t", "SELECT 'Nr. #1/2/99# ''#''' FROM t"},
        SqlCase{"# in names and comments", "SELECT [a#b], \"c#d\" FROM t -- #x\n", "SELECT [a#b], \"c#d\" FROM t -- #x\n"},
        SqlCase{"two literals", "WHERE d BETWEEN #1/1/07# AND #12/31/07 23:59:59#",
                "WHERE d BETWEEN '2007-01-01 00:00:00' AND '2007-12-31 23:59:59'"}));

// The texts are an impossible month and day, hour 25, a literal with no closing '#', and a lone
// '#' after a name. Each must raise SqlError with "date" in its description.
TEST(JetSqlErrors, BrokenLiteralsAreSqlErrors)
{
    for (const char* sql : {"VALUES (#13/45/07#)", "VALUES (#12/24/07 25:00:00#)", "VALUES (#12/24/07", "WHERE Nr# = 1"}) {
        try {
            translateJetSql(QString::fromUtf8(sql));
            // If a text does not throw, the failure is recorded and the loop still goes on to the
            // next text.
            ADD_FAILURE() << sql << " was taken";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), dberr::SqlError) << sql;
            EXPECT_TRUE(e.description().contains("date")) << e.description().toStdString();
        }
    }
}

// The fields are a connect text, the password connectPassword must find in it, and the text
// maskConnect must return.
struct ConnectCase {
    const char* connect;
    const char* password;
    const char* masked;
};

void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.connect; }

class ConnectTextTest : public ::testing::TestWithParam<ConnectCase> {};

// Catches a password taken from the wrong part, and a mask that leaves any
// of the password in the text.
TEST_P(ConnectTextTest, PasswordAndMask)
{
    const ConnectCase& c = GetParam();
    // The cases show how the password is found. The key matches in any letter case and with spaces
    // around it. The value runs to the next ';', so "a=b" is kept whole. An empty or missing
    // password gives "", and the mask leaves an empty value as it is.
    EXPECT_EQ(connectPassword(QString::fromUtf8(c.connect)), QString::fromUtf8(c.password));
    EXPECT_EQ(maskConnect(QString::fromUtf8(c.connect)), QString::fromUtf8(c.masked));
}

INSTANTIATE_TEST_SUITE_P(Texts, ConnectTextTest,
                         ::testing::Values(ConnectCase{";pwd=KT4RN_WOLFRAMEN9", "KT4RN_WOLFRAMEN9", ";pwd=***"},
                                           ConnectCase{";pwd=", "", ";pwd="},
                                           ConnectCase{"MS Access;PWD=geheim;", "geheim", "MS Access;PWD=***;"},
                                           ConnectCase{"; Pwd =a=b;x=1", "a=b", "; Pwd =***;x=1"},
                                           ConnectCase{"MS Access;", "", "MS Access;"},
                                           ConnectCase{"", "", ""}));

// Catches an off-by-one day or a time counted backwards before day 0.
TEST(OleDateTest, RoundTripsAndKnownValues)
{
    // An automation date counts days from 1899-12-30, and its fraction is the time of day. For
    // example, 1900-01-01 18:00 is 2 days plus 0.75, which gives 2.75.
    EXPECT_DOUBLE_EQ(toOleDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_DOUBLE_EQ(toOleDate(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    // Before day 0 the fraction still counts forward from midnight. So -1.25 is 1899-12-29 at
    // 06:00, not 1899-12-28 at 18:00 as plain arithmetic would give.
    EXPECT_DOUBLE_EQ(toOleDate(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(fromOleDate(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    const QDateTime t(QDate(2007, 12, 24), QTime(16, 5, 0));
    EXPECT_EQ(fromOleDate(toOleDate(t)), t);
    // 23:59:59 must come back as it went in, without being rounded into the next day.
    EXPECT_EQ(fromOleDate(toOleDate(QDateTime(QDate(2007, 12, 24), QTime(23, 59, 59)))),
              QDateTime(QDate(2007, 12, 24), QTime(23, 59, 59)));
    // 1e12 days is outside the range fromOleDate accepts, so it returns an invalid QDateTime.
    EXPECT_FALSE(fromOleDate(1e12).isValid());
}

}  // namespace
}  // namespace qv::platform
