#pragma once

#include "currency/RatePage.h"
#include "stdforms/ui/FormML.h"

#include <QDate>
#include <QHash>

class PageView;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "TC Merkez Bankası Kur Oku": reads the Central Bank's daily rate page (today's on opening,
// another day's with "Tarihli Kurları &Oku"), shows it, puts the four published rates of
// seven currencies into their edits and stores the chosen kind with "Kurları Programa Aktar".
// The rates are stored under the day of the page they came from; a page that cannot be read
// empties the edits, so nothing of an earlier page is stored under a wrong day. The window
// cannot be closed while a page is being read.
class TFKurOku : public TFormML
{
    Q_OBJECT
public:
    explicit TFKurOku(QWidget *parent = nullptr);

    QLabel *LMesaj;
    PageView *Web;
    QDateEdit *dtp1;
    QPushButton *BtnOku;
    QPushButton *BtnAktar;

    // The four edits of a page currency ("USD", "GBP", "EUR", ...), in the order of the page.
    QList<QLineEdit *> ratesOf(const QString &code) const;
    // The day whose page filled the edits; invalid when none was read.
    QDate pageDate() const { return m_pageDate; }

    // The opening step: the column settings, the euro currency, today's date and today's page.
    // False (with the reason in lastError) when the page cannot be read.
    bool prepare();
    const QString &lastError() const { return m_lastError; }

    bool readPage(const QDate &date);
    void KurlariOku();
    void KurlariAktar();

    // Opening through exec() reads today's page first; when it cannot be read the error is
    // shown and the window does not open.
    int exec() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildRateTable();
    void clearRates();
    void setBusy(bool busy);

    QHash<QString, QList<QLineEdit *>> m_rates;
    RatePageLayout m_layout;
    QString m_euroCode;
    QDate m_pageDate;
    QString m_lastError;
    bool m_prepared = false;
    bool m_busy = false;
};
