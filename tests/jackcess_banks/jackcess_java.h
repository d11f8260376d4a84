#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Running a Java program kept here (tests/jackcess_banks/NAME.java) with
// Jackcess, the Java library for Access files: an independent reader of the
// banks our engine reads and writes. Needs java and javac, the Jackcess jar in
// ../shared/jackcess beside the source tree and Debian's commons-lang3 and
// commons-logging jars; tests skip, with the reason given here, where one is
// missing.
namespace support {

struct JavaRun {
    QString skipReason;  // not empty: the program cannot run here (QSKIP with it)
    bool passed = false; // compiled, ran and ended with exit status 0
    QString failure;     // otherwise how it ended: javac's or the program's message
    QByteArray out;      // its standard output, UTF-8
};

// Why no program can run here; empty when one can.
QString jackcessUnavailable();

// Compiles NAME.java, once per test program, into a temporary folder, and
// runs class NAME with the arguments (headless, UTF-8 output).
JavaRun runJackcessProgram(const QString& name, const QStringList& arguments);

} // namespace support
