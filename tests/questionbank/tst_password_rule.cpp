// The one rule for a usable database password, shared by the bank tool and
// the program, and the connection refusing what the rule refuses.

#include "questionbank/bank_connection.h"
#include "questionbank/bank_errors.h"
#include "questionbank/password_rule.h"

#include <QtTest>

using questionbank::PasswordProblem;

// Lets the enum travel in a QVariant, which is how addColumn and QFETCH pass it from the table to
// the test.
Q_DECLARE_METATYPE(questionbank::PasswordProblem)

class PasswordRuleTest : public QObject {
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void connectionRefusesBeforeOpening();
};

void PasswordRuleTest::rule_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<PasswordProblem>("problem");

    QTest::newRow("ten letters and digits") << "q7k2m9x4ta" << PasswordProblem::None;
    // No password at all is allowed and counts as usable.
    QTest::newRow("none") << "" << PasswordProblem::None;
    QTest::newRow("comma, blank, = and quote") << "a,b c=d\"e" << PasswordProblem::None;
    QTest::newRow("Chinese") << "题库密码" << PasswordProblem::None;
    // The limit is inclusive and counts UTF-16 units, not characters: 20 pass and 21 do not.
    QTest::newRow("20 units") << QString(20, QLatin1Char('x')) << PasswordProblem::None;
    QTest::newRow("21 units") << QString(21, QLatin1Char('x')) << PasswordProblem::TooLong;
    // One character outside the basic plane takes two UTF-16 units.
    QTest::newRow("19 units and a surrogate pair")
        << QString(19, QLatin1Char('x')) + QString::fromUcs4(U"\U0001F600")
        << PasswordProblem::TooLong;
    // In a connection string a semicolon ends the value, so the rest would be read as a further
    // setting.
    QTest::newRow("semicolon") << "abc;Data Source=x" << PasswordProblem::Semicolon;
    QTest::newRow("tab") << "abc\tdef" << PasswordProblem::ControlCharacter;
    // Put together from parts, with the NUL added as a QChar, so that it is certain to be inside
    // the string.
    QTest::newRow("NUL") << QString(QStringLiteral("ab")) + QChar(0) + QStringLiteral("c")
                         << PasswordProblem::ControlCharacter;
    QTest::newRow("line feed") << "abc\n" << PasswordProblem::ControlCharacter;
    QTest::newRow("DEL") << "abc\x7f" << PasswordProblem::ControlCharacter;
}

// Holds the two forms of the rule together: requireUsablePassword has to throw for exactly those
// passwords for which passwordProblem reports something.
void PasswordRuleTest::rule() {
    QFETCH(QString, password);
    QFETCH(PasswordProblem, problem);

    QCOMPARE(questionbank::passwordProblem(password), problem);
    bool refused = false;
    try {
        questionbank::requireUsablePassword(password);
    } catch (const questionbank::UnusablePassword& e) {
        refused = true;
        QVERIFY(!e.text().isEmpty());
        // Every string contains the empty one, so the check below only means something for a
        // password with characters in it.
        if (!password.isEmpty())
            QVERIFY2(!e.text().contains(password), "the message holds the password");
    }
    QCOMPARE(refused, problem != PasswordProblem::None);
}

// The path leads nowhere, so an attempt to open it would fail in another way. Getting
// UnusablePassword instead shows that the password is checked first.
void PasswordRuleTest::connectionRefusesBeforeOpening() {
    dataset::Connection connection;
    QVERIFY_THROWS_EXCEPTION(questionbank::UnusablePassword,
                             questionbank::connectBank(connection,
                                                       QStringLiteral("/nowhere/data.dat"),
                                                       QStringLiteral("x;Mode=Read")));
    QVERIFY(!connection.connected());
}

QTEST_GUILESS_MAIN(PasswordRuleTest)
#include "tst_password_rule.moc"
