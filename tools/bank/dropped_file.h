#pragma once

#include <QString>

namespace bank {

// A question file dropped onto the tool in Explorer: the tool is started
// with that file as its only argument. Draws the questions and makes, in a
// new folder beside the file, the bank data.dat with a new password, the
// data.ini holding it and the proof sheets; says what it made or every
// problem. Returns the exit code.
int runDroppedFile(const QString& sourcePath);

// The folder for the results: "<name>-题库" beside the file, or with " (2)",
// " (3)" ... when that name is taken; never one that exists.
QString newFolderBeside(const QString& sourcePath);

// Whether the console window closes when the tool ends: started from
// Explorer, the console is the tool's own (the only process attached to it).
// CHENGXIU_BANK_OWN_CONSOLE=1 or 0 decides instead, for tests.
bool consoleIsOwn();

// "按任意键关闭窗口……" and waits for a key (a line on a terminal that is not
// a Windows console; returns at the end of input).
void waitForKey();

} // namespace bank
