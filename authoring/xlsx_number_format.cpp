/*
 * Turns a stored number and a cell format index into the text a cell displays. The index leads
 * through the table read from the styles part to a number format id, and the id to a format code,
 * the workbook's own before the built-in ones. The code is split into sections by the sign of the
 * number, the chosen section into pieces, and the pieces decide between a date, a plain General
 * number and a run of digit placeholders. NumberFormats::read has to fill the tables before shown
 * is called; on empty tables numbers come out as General.
 */
#include "xlsx_number_format.h"

#include <QDate>
#include <cmath>

namespace authoring {

namespace {

// The number formats every workbook has without writing them, as a Chinese
// Excel shows them.
QString builtinFormat(int id) {
    // Ids that share a case differ in Excel in details this reader does not keep. An id with no
    // case, such as 0 or 12, ends as the empty code, which shownNumber treats as General.
    switch (id) {
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
    case 37:
    case 38:
        return QStringLiteral("#,##0");
    case 4:
    case 39:
    case 40:
        return QStringLiteral("#,##0.00");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 11:
        return QStringLiteral("0.00E+00");
    case 14:
    case 15:
    case 16:
    case 17:
        return QStringLiteral("yyyy/m/d");
    case 18:
    case 20:
        return QStringLiteral("h:mm");
    case 19:
    case 21:
        return QStringLiteral("h:mm:ss");
    case 22:
        return QStringLiteral("yyyy/m/d h:mm");
    case 45:
        return QStringLiteral("mm:ss");
    case 48:
        return QStringLiteral("##0.0E+0");
    case 49:
        return QStringLiteral("@");
    default:
        break;
    }
    // These ids depend on Excel's language and have no single code; here all of them give a date
    // such as 2024年1月1日.
    if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return QStringLiteral("yyyy\"年\"m\"月\"d\"日\"");
    return QString(); // General
}

// A piece of a format: text shown as it is, or one character of the format's code.
struct Piece {
    bool literal = false;
    QString text;
};

// Splits one section, in order, into literals and single code characters. Quotes, backslashes and
// brackets are used up here, so later steps can tell a quoted "d" from the day code by the literal
// flag alone. A code piece has exactly one character, which is why callers may read text.at(0); a
// literal may be empty.
std::vector<Piece> piecesOf(const QString& section) {
    std::vector<Piece> out;
    auto literal = [&out](const QString& text) { out.push_back({true, text}); };
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"')) {
            // An unclosed quote takes the rest of the section. Otherwise i stops on the closing
            // quote and the loop's own step moves past it.
            const int end = section.indexOf(QLatin1Char('"'), i + 1);
            literal(section.mid(i + 1, end < 0 ? -1 : end - i - 1));
            i = end < 0 ? int(section.size()) : end;
        } else if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            literal(section.mid(++i, 1));
        } else if (c == QLatin1Char('_') && i + 1 < section.size()) {
            // An underscore asks for a gap as wide as the next character; that character is
            // dropped and one space stands for it.
            literal(QStringLiteral(" "));
            ++i;
        } else if (c == QLatin1Char('*') && i + 1 < section.size()) {
            ++i; // a fill character: nothing in a cell's text
        } else if (c == QLatin1Char('[')) {
            const int end = section.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = section.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            // A bracket leaves a code piece only when it holds one letter of h, m or s, repeated
            // or not, and then a single piece: [hh] becomes h. [Red] or [>100] leaves nothing.
            if (!inside.isEmpty() && inside.count(inside.at(0)) == inside.size() &&
                QStringLiteral("hms").contains(inside.at(0)))
                out.push_back({false, inside.left(1)}); // [h]: elapsed hours
            i = end < 0 ? int(section.size()) : end;    // a colour, condition or locale
        } else if (QStringLiteral("0#?.,%Ee+-@yYmMdDhHsS").contains(c)) {
            out.push_back({false, QString(c)});
        } else {
            literal(QString(c));
        }
    }
    return out;
}

// Cuts a code at the semicolons outside quotes: 0.00;"a;b" gives two sections. Quotes and
// backslashes are kept, since piecesOf still has to read them. The last section is added even when
// empty, so the list has at least one entry and sections.at(0) is valid for callers.
QStringList sectionsOf(const QString& code) {
    QStringList out;
    QString current;
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        // An escaped character is copied with its backslash before it can split the code or, on
        // the next round, toggle the quoted state.
        if (c == QLatin1Char('\\') && i + 1 < code.size()) {
            current += c;
            current += code.at(++i);
            continue;
        }
        if (c == QLatin1Char(';') && !quoted) {
            out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    out << current;
    return out;
}

bool isPlaceholder(const QString& t) {
    return t == QLatin1String("0") || t == QLatin1String("#") || t == QLatin1String("?");
}

// Excel's General: integers in full up to eleven digits, otherwise ten significant digits.
QString general(double value) {
    if (value == 0)
        return QStringLiteral("0");
    // Below 1e11 the value fits a qint64, so the cast is exact.
    if (value == std::floor(value) && std::fabs(value) < 1e11)
        return QString::number(qint64(value));
    // Ten digits also hide the noise of binary fractions: 3.1400000000000001 gives 3.14, and
    // 123456789012 gives 1.23456789E+11.
    QString out = QString::number(value, 'g', 10);
    out.replace(QLatin1String("e+"), QLatin1String("E+"));
    out.replace(QLatin1String("e-"), QLatin1String("E-"));
    return out;
}

// Whether the next code after `from` is seconds: "mm:ss" counts minutes, not months.
bool secondsFollow(const std::vector<Piece>& pieces, size_t from) {
    for (size_t i = from; i < pieces.size(); ++i) {
        if (!pieces[i].literal)
            return pieces[i].text.at(0).toLower() == QLatin1Char('s');
    }
    return false;
}

// Writes a serial date, whole days plus a fraction of a day, under the pieces of a date section.
// Values outside the range of Excel's dates fall back to General.
QString shownDate(double value, const std::vector<Piece>& pieces) {
    if (value < 0 || value > 2958465) // past 9999-12-31
        return general(value);
    const qint64 days = qint64(std::floor(value));
    // Day 0 is 1899-12-30, so 45292 is 2024-01-01.
    const QDate date = QDate(1899, 12, 30).addDays(days);
    // Rounded, not cut off: a time such as 1/24 has no exact binary form and could otherwise lose
    // a second. 0.5 gives 43200, shown as 12:00:00.
    const qint64 seconds = qint64(std::llround((value - double(days)) * 86400.0));
    const int hour = int(seconds / 3600 % 24), minute = int(seconds / 60 % 60),
              second = int(seconds % 60);
    QString out;
    // An m is a minute when an hour came before it or seconds come next, otherwise a month. In
    // "yyyy/m/d h:mm" the first m is followed by d and is the month, the second comes after h and
    // is the minute.
    bool afterHour = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        if (p.literal) {
            out += p.text;
            continue;
        }
        const QChar c = p.text.at(0).toLower();
        // The same letter repeated, in either case, is one field and its length picks the form: m
        // gives 1 and mm gives 01; yy gives 24 and yyyy gives 2024.
        size_t run = 1;
        while (i + run < pieces.size() && !pieces[i + run].literal &&
               pieces[i + run].text.at(0).toLower() == c)
            ++run;
        const bool two = run >= 2;
        auto number = [two](int n) {
            return two ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString::number(n);
        };
        if (c == QLatin1Char('y'))
            out += run >= 3 ? QString::number(date.year())
                            : QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
        else if (c == QLatin1Char('m'))
            out +=
                afterHour || secondsFollow(pieces, i + run) ? number(minute) : number(date.month());
        else if (c == QLatin1Char('d'))
            out += number(date.day());
        else if (c == QLatin1Char('h'))
            out += number(hour);
        else if (c == QLatin1Char('s'))
            out += number(second);
        else
            out += p.text.repeated(int(run));
        // Minutes and seconds keep the hour in force; a y or d ends it, so an m after them can be
        // a month again.
        if (c == QLatin1Char('h'))
            afterHour = true;
        else if (c != QLatin1Char('m') && c != QLatin1Char(':') && c != QLatin1Char('s'))
            afterHour = false;
        // One less than the run, because the loop adds one itself.
        i += run - 1;
    }
    return out;
}

// The digits of |value| under a run of placeholders such as "#,##0.00" or "0.0E+00".
QString shownDigits(double value, const std::vector<Piece>& run) {
    // whole is the least number of digits before the point, decimals the most after it, and
    // fixedDecimals how many of those stay even when zero: "0.0#" gives 1, 2 and 1.
    int whole = 0, decimals = 0, fixedDecimals = 0, exponentDigits = 0;
    bool point = false, grouped = false, exponent = false;
    for (const Piece& p : run) {
        if (exponent) {
            exponentDigits += isPlaceholder(p.text) ? 1 : 0;
        } else if (p.text == QLatin1String(".")) {
            point = true;
        } else if (p.text == QLatin1String(",")) {
            grouped = grouped || !point;
        } else if (p.text.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0) {
            exponent = true;
        } else if (isPlaceholder(p.text)) {
            if (point) {
                ++decimals;
                fixedDecimals += p.text == QLatin1String("0") ? 1 : 0;
            } else {
                whole += p.text == QLatin1String("0") ? 1 : 0;
            }
        }
    }
    if (exponent) {
        // Qt writes at least two exponent digits; leading zeros go until the count the format asks
        // for is left. 12345 under "0.0E+0" is 1.2E+04 first and then 1.2E+4.
        QString out = QString::number(value, 'E', decimals);
        const int e = int(out.indexOf(QLatin1Char('E')));
        const QString sign = out.mid(e + 1, 1);
        QString digits = out.mid(e + 2);
        while (digits.size() > qMax(exponentDigits, 1) && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        return out.left(e + 1) + sign + digits;
    }
    QString out = QString::number(value, 'f', decimals);
    QString wholePart = out.section(QLatin1Char('.'), 0, 0);
    QString fraction = out.section(QLatin1Char('.'), 1);
    // Zeros past the fixed decimals go: 1.5 under "0.0#" is 1.50 first and then 1.5.
    while (fraction.size() > fixedDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Without a 0 before the point a zero whole part is not shown, so 0.5 under "#.##" is .5.
    if (wholePart == QLatin1String("0") && whole == 0)
        wholePart.clear();
    while (wholePart.size() < whole)
        wholePart.prepend(QLatin1Char('0'));
    // Grouping comes after padding so that added zeros are grouped too: 7 under "0,000" is 0,007.
    // Going from the right keeps the remaining positions valid while commas are inserted.
    if (grouped) {
        for (int at = int(wholePart.size()) - 3; at > 0; at -= 3)
            wholePart.insert(at, QLatin1Char(','));
    }
    return point ? wholePart + QLatin1Char('.') + fraction : wholePart;
}

// Looks through all pieces before writing, because one code decides for the whole section: a date
// letter makes it a date, and an @ or the lack of a digit placeholder makes it General. withSign
// says whether a negative value gets a minus here or the section brings its own sign.
QString shownInSection(double value, const QString& section, bool withSign) {
    const std::vector<Piece> pieces = piecesOf(section);
    bool date = false, text = false, number = false;
    int percents = 0;
    for (const Piece& p : pieces) {
        if (p.literal)
            continue;
        const QChar c = p.text.at(0).toLower();
        date = date || QStringLiteral("ymdhs").contains(c);
        text = text || c == QLatin1Char('@');
        number = number || isPlaceholder(p.text);
        percents += c == QLatin1Char('%') ? 1 : 0;
    }
    if (date)
        return shownDate(value, pieces);
    if (text || !number)
        return general(value);
    // Each percent sign multiplies by 100 and is also written where it stands: 0.5 under "0%"
    // gives 50%.
    for (int i = 0; i < percents; ++i)
        value *= 100;

    // The run of placeholders, with its point, commas and exponent, is shown as one
    // number where it stands; everything else stays as written.
    QString out;
    bool shown = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        if (p.literal || p.text == QLatin1String("%") || p.text == QLatin1String("-") ||
            p.text == QLatin1String("+")) {
            out += p.text;
            continue;
        }
        // The number is written once; placeholders after a literal that follows it add nothing.
        if (shown)
            continue;
        std::vector<Piece> run;
        size_t j = i;
        // The run ends at a literal or a percent sign, so the E, + and zeros of "0.00E+00" go to
        // shownDigits together. It holds at least the current piece, which keeps the loop moving
        // on.
        while (j < pieces.size() && !pieces[j].literal && pieces[j].text != QLatin1String("%"))
            run.push_back(pieces[j++]);
        const QString digits = shownDigits(std::fabs(value), run);
        out += (withSign && value < 0 ? QStringLiteral("-") : QString()) + digits;
        shown = true;
        i = j - 1;
    }
    return out;
}

} // namespace

// Sections stand for positive, negative and zero, in that order. A negative number with a section
// of its own is passed without its sign, since that section writes it: -5 under "0;(0)" is (5).
// With one section the minus is added, and zero uses the first section unless there are three.
QString shownNumber(double value, const QString& code) {
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return general(value);
    const QStringList sections = sectionsOf(code);
    if (value < 0 && sections.size() >= 2)
        return shownInSection(-value, sections.at(1), false);
    if (value == 0 && sections.size() >= 3)
        return shownInSection(value, sections.at(2), false);
    return shownInSection(value, sections.at(0), true);
}

NumberFormats NumberFormats::read(const QByteArray& styles, QString& problem) {
    NumberFormats out;
    // Leaves problem as the caller set it.
    if (styles.isEmpty())
        return out;
    PartXml part(styles, QStringLiteral("xl/styles.xml"), OfficePackage::Workbook);
    // xf elements also stand in cellStyleXfs, which cells do not index; counting those would shift
    // every style.
    bool inCellFormats = false;
    while (part.next()) {
        if (part.atStartOf("numFmt")) {
            out.ownFormats_.insert(part.intAttribute("numFmtId", 0), part.attribute("formatCode"));
        } else if (part.atStartOf("cellXfs")) {
            inCellFormats = true;
        } else if (part.atEndOf("cellXfs")) {
            inCellFormats = false;
        } else if (inCellFormats && part.atStartOf("xf")) {
            // The position in this list is the style index of a cell, so an xf without numFmtId
            // still has to be added.
            out.cellFormats_.push_back(part.intAttribute("numFmtId", 0));
        }
    }
    problem = part.problem();
    return out;
}

// A style out of range gives the empty code, that is General. The workbook's own formats are asked
// first, so they can replace a built-in id.
QString NumberFormats::codeOf(int style) const {
    if (style < 0 || size_t(style) >= cellFormats_.size())
        return QString();
    const int id = cellFormats_[size_t(style)];
    return ownFormats_.contains(id) ? ownFormats_.value(id) : builtinFormat(id);
}

QString NumberFormats::shown(const QString& value, int style) const {
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return value;
    return shownNumber(number, codeOf(style));
}

} // namespace authoring
