#pragma once

#include <QTextBrowser>

// Shows a downloaded page as it reads: HTML drawn as rich text, anything else as plain text.
// It fetches nothing itself (no pictures, no style sheets, no local files) and follows no link.
class PageView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    void showPage(const QString &text);

    QVariant loadResource(int type, const QUrl &name) override;
};
