// TeX of the exports drawn as the model's text with raised and lowered runs.

#include "authoring/readable_text.h"
#include "authoring/tex_math.h"

#include <QtTest>

using namespace authoring;

// Each case passes through texToModel, which gives text, script runs and the formulas it could not
// read, and then through readableText, which shows the runs as Unicode scripts so that a whole
// result can be compared as one string.
class TestTexMath : public QObject {
    Q_OBJECT

private slots:
    void texAsText_data() {
        QTest::addColumn<QString>("tex");
        QTest::addColumn<QString>("readable"); // runs shown as Unicode scripts
        QTest::addColumn<QStringList>("unread");

        QTest::newRow("power in \\( \\)") << "\\(2^{10}\\) 等于"
                                          << "2¹⁰ 等于" << QStringList();
        QTest::newRow("sum in $$ $$") << "$$\\sum_{i=1}^{100} i$$"
                                      << "∑ᵢ₌₁¹⁰⁰ i" << QStringList();
        QTest::newRow("a script without braces") << "\\[x^2 + a_n\\]"
                                                 << "x² + aₙ" << QStringList();
        // Brackets appear only where the flat line would change the meaning: a+b over c needs
        // them, 1 over 2 does not.
        QTest::newRow("fractions and roots")
            << "\\(\\frac{1}{2} + \\frac{a+b}{c} - \\sqrt{x+1} \\cdot \\sqrt 2\\)"
            << "1/2 + (a+b)/c - √(x+1) · √2" << QStringList();
        QTest::newRow("operators and relations")
            << "\\(a \\times b \\div c \\pm 1 \\le 2 \\ge 3 \\ne 4 \\approx \\infty\\)"
            << "a × b ÷ c ± 1 ≤ 2 ≥ 3 ≠ 4 ≈ ∞" << QStringList();
        QTest::newRow("dots, log, Greek, fences, text")
            << "\\(1, 2, \\ldots, n \\cdots \\log_2 n \\alpha\\Omega \\left( \\text{个 数} "
               "\\right)\\)"
            << "1, 2, …, n ⋯ log₂ n αΩ (个 数)" << QStringList();
        QTest::newRow("product and \\{ \\}") << "\\(\\prod_{k} \\{1\\}\\)"
                                             << "∏ₖ {1}" << QStringList();
        // Formulas are taken one by one: the integral stays whole, with its delimiters, and is
        // listed as unread, while x^2 on the same line is still converted.
        QTest::newRow("a command it does not know stays as written")
            << "求 \\(\\int_0^1 x\\,dx\\) 与 \\(x^2\\)"
            << "求 \\(\\int_0^1 x\\,dx\\) 与 x²" << QStringList{"\\(\\int_0^1 x\\,dx\\)"};
        QTest::newRow("an unclosed brace stays as written")
            << "\\(2^{10\\)"
            << "\\(2^{10\\)" << QStringList{"\\(2^{10\\)"};
        // Nothing closes the $$, so this is ordinary text and is not listed as unread.
        QTest::newRow("an opening without its close is text") << "价格 $$5"
                                                              << "价格 $$5" << QStringList();
        QTest::newRow("no TeX") << "a < b"
                                << "a < b" << QStringList();
        // 50000 carets in a row: a parser that went one call deeper for each could run out of
        // stack. The formula must come back unchanged and be reported.
        const QString deep = "\\(x" + QString("^").repeated(50000) + "2\\)";
        QTest::newRow("scripts nested past any paper stay as written")
            << deep << deep << QStringList{deep};
        const QString roots = "\\(" + QString("\\sqrt{").repeated(5000) + "\\)";
        QTest::newRow("roots nested past any paper stay as written")
            << roots << roots << QStringList{roots};
    }

    void texAsText() {
        QFETCH(QString, tex);
        QFETCH(QString, readable);
        QFETCH(QStringList, unread);
        const MathLine math = texToModel(tex);
        QCOMPARE(readableText(math.text, math.scripts), readable);
        QCOMPARE(math.unread, unread);
    }

    // Runs the HTML gave the line stay on their characters around the TeX.
    void runsAroundTheTex() {
        // "H" sub "2" "O, \(x^2\)" sub "n"
        const QString text = QStringLiteral("H2O, \\(x^2\\)n");
        // Runs are counted in the text with the TeX written out, where "n" is at index 12. In the
        // expected line it is at index 7, so the run has to move with its character.
        const ScriptRuns runs = {{ScriptRun::Kind::Sub, 1, 1}, {ScriptRun::Kind::Sub, 12, 1}};
        const MathLine math = texToModel(text, runs);
        QCOMPARE(readableText(math.text, math.scripts), QStringLiteral("H₂O, x²ₙ"));
    }
};

QTEST_MAIN(TestTexMath)
#include "tst_tex_math.moc"
