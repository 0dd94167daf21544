#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// Acts on the next modal dialog from inside its event loop: `act` runs once the dialog is
// visible. A dialog that never shows up fails the test instead of hanging it.
inline void OnNextModal(std::function<void(QWidget *dialog)> act)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWidget> shown = modal;
            act(modal);
            // A dialog the test failed to answer must not hang the run.
            QTimer::singleShot(5000, [shown] {
                if (shown && shown->isVisible()) {
                    ADD_FAILURE() << "dialog left open";
                    if (auto *dialog = qobject_cast<QDialog *>(shown.data()))
                        dialog->done(QDialog::Rejected);
                }
            });
            return;
        }
        if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal dialog appeared";
        }
    });
    timer->start();
}

// Clicks the button `name` of the next modal dialog.
inline void ClickOnNextModal(const QString &name)
{
    OnNextModal([name](QWidget *dialog) {
        auto *button = dialog->findChild<QPushButton *>(name);
        if (!button) {
            ADD_FAILURE() << "no button " << name.toStdString();
            if (auto *d = qobject_cast<QDialog *>(dialog))
                d->reject();
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
    });
}
