#pragma once

#include "bench_banks.h"
#include "bench_measure.h"

#include <vector>

namespace bench {

// Opening the question query on each bank against reading the file from the
// page cache; the growth from the smallest to the largest bank.
void measureQueryOpen(const std::vector<BenchBank>& banks, int repeats, ResultTable& table);

// ShowCurrentQuestion on the main window against decoding the same PNG bytes.
void measureQuestionSwitch(const BenchBank& bank, int rounds, ResultTable& table);

// SavePracticeProgress against a plain 4 KiB write and flush in the same folder.
void measureProgressSave(const BenchBank& bank, int repeats, ResultTable& table);

// The progress save on a bank whose CompleteNum has the index Access's table
// designer gives it, against the same save on a bank without it.
void measureIndexedSave(const QString& cacheFolder, int repeats, ResultTable& table);

// Start-up of the program on `bank` against a bare Qt program, as processes,
// and the peak memory after opening; `programDir` holds the two executables.
void measureStartUp(const BenchBank& bank, const QString& programDir, int runs, ResultTable& table);

// The bytes each bank's start-up reads from the bank before the window is
// shown, against the bank file's size, from the process's I/O counters.
void measureStartUpReads(const std::vector<BenchBank>& banks, const QString& programDir,
                         ResultTable& table);

// Rendering a question source of `questions` questions, in process on one
// core and as the chengxiu-bank render command on all, against encoding as
// many blank pictures; the command on all cores against the same on one.
void measureRender(const QString& cacheFolder, int questions, int repeats, ResultTable& table);

// Reading a .docx paper of `questions` questions against reading the same
// paper as text.
void measureParse(int questions, int repeats, ResultTable& table);

// chengxiu-bank list, export and check on `bank` as processes, against
// mdb-export -b raw of the same table (reading it, and writing it to one file).
void measureTool(const BenchBank& bank, const QString& cacheFolder, int repeats,
                 ResultTable& table);

} // namespace bench
