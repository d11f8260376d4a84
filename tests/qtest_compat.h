#pragma once

// Qt Test macros of Qt 6 that Qt 5.15 lacks, for the tests written once for
// both; on Qt 5 every test program is compiled with this header first.

#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 3, 0)
#include <QtTest/qtestcase.h>
#define QVERIFY_THROWS_EXCEPTION(exceptiontype, ...)                                               \
    QVERIFY_EXCEPTION_THROWN((__VA_ARGS__), exceptiontype)
#endif
