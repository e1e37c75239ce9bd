#pragma once

// QTest's checks for GoogleTest programs. QTest reports a failed check to its
// own log, which only QTest's runner reads: under GoogleTest a failed
// QTRY_COMPARE merely ended the test function early, and the test passed.
// Here the same names wait as QTest's do and then fail as GoogleTest
// assertions (so, like QTest's, only in functions that return nothing).

#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"

#undef QVERIFY
#undef QCOMPARE
#undef QTRY_VERIFY
#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_COMPARE
#undef QTRY_COMPARE_WITH_TIMEOUT

#define QVERIFY(statement) ASSERT_TRUE(statement)
#define QCOMPARE(actual, expected) ASSERT_EQ(actual, expected)

#define QTRY_VERIFY_WITH_TIMEOUT(expression, timeoutMs)                                                      \
    do {                                                                                                     \
        static_cast<void>(QTest::qWaitFor([&] { return static_cast<bool>(expression); }, timeoutMs));        \
        ASSERT_TRUE(expression) << "still false after " << (timeoutMs) << " ms";                             \
    } while (false)
#define QTRY_VERIFY(expression) QTRY_VERIFY_WITH_TIMEOUT(expression, 5000)

#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeoutMs)                                               \
    do {                                                                                                     \
        static_cast<void>(QTest::qWaitFor([&] { return (actual) == (expected); }, timeoutMs));               \
        ASSERT_EQ(actual, expected) << "still different after " << (timeoutMs) << " ms";                     \
    } while (false)
#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
