#pragma once

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

// Keys to the widget that has the focus (a grid's cell editor once typing opened one). QTest
// types ASCII only.
inline void KeysToFocus(const QString &text)
{
    for (const QChar c : text) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << "nothing has the focus";
        QTest::keyClick(focus, c.toLatin1());
    }
}
