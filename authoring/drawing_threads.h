#pragma once

// How many threads draw the question pictures.

#include <QString>

namespace authoring {

// More threads than this are not used: each holds a proof page and its
// questions' pictures (about 15 MB) while it draws them.
constexpr int kMostDrawingThreads = 32;

struct DrawingThreads {
    int count = 1;
    QString warning; // why CHENGXIU_BANK_THREADS was not used; empty when it was, or not set
};

// One thread per core (QThread::idealThreadCount()), at most
// kMostDrawingThreads, or as many as the environment variable
// CHENGXIU_BANK_THREADS says, from 1 to kMostDrawingThreads; any other value
// of it is left unused, with a warning.
DrawingThreads drawingThreads();

} // namespace authoring
