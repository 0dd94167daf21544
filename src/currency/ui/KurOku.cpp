/*
 * Central Bank rate reader window: it downloads a day's rate page, shows it in a PageView and
 * fills a grid of four edits per currency from the page text. prepare reads the column layout and
 * the euro code and loads the working day's page. exec, or the first showEvent, runs it. readPage
 * is the one place that sets m_pageDate, the edits and the message line. KurlariAktar later reads
 * one edit column from that state and stores it under m_pageDate. m_busy, set around the download,
 * disables the controls and blocks closing.
 */
#include "currency/ui/KurOku.h"

#include "core/Formats.h"
#include "core/Prompts.h"
#include "core/Translate.h"
#include "core/net/HttpClient.h"
#include "currency/RateImport.h"
#include "currency/ui/PageView.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// `code` keys m_rates and is what RatesOnPage looks for; `caption` labels the row.
struct CurrencyRow
{
    QString code;
    QString prefix; // the edits are prefix + 1..4
    QString caption;
};

const QList<CurrencyRow> &currencyRows()
{
    // Built on first call; this order is the order of the table rows and of the missing codes in
    // readPage's message.
    static const QList<CurrencyRow> rows{
        {QStringLiteral("USD"), QStringLiteral("u"), QStringLiteral("USD 1 Amerikan Doları")},
        {QStringLiteral("GBP"), QStringLiteral("s"), QStringLiteral("GBP 1 İngiliz Sterlini")},
        {QStringLiteral("EUR"), QStringLiteral("e"), QStringLiteral("EUR 1 Euro")},
        {QStringLiteral("CHF"), QStringLiteral("f"), QStringLiteral("CHF İsviçre Frangı")},
        {QStringLiteral("DKK"), QStringLiteral("g"), QStringLiteral("DKK Danimarka Kronu")},
        {QStringLiteral("SEK"), QStringLiteral("k"), QStringLiteral("SEK İsveç Kronu")},
        {QStringLiteral("NOK"), QStringLiteral("n"), QStringLiteral("NOK Norveç Kronu")}};
    return rows;
}

// Column headers in edit order: edit n (1..4) sits under RateKinds[n-1], and settings.kind in
// KurlariAktar picks the same column.
const QStringList RateKinds{QStringLiteral("Döviz Alış"), QStringLiteral("Döviz Satış"),
                            QStringLiteral("Efektif Alış"), QStringLiteral("Efektif Satış")};

} // namespace

TFKurOku::TFKurOku(QWidget *parent)
    : TFormML(parent)
{
    setObjectName(QStringLiteral("FKurOku"));
    setWindowTitle(QStringLiteral("TC Merkez Bankası Kur Oku"));
    // A top-level window with min/max buttons, so the large page view can be enlarged.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(960, 700);

    auto *top = new QHBoxLayout;
    auto *dateLabel = new QLabel(QStringLiteral("Tarih :"), this);
    dtp1 = new QDateEdit(ProgramDate(), this);
    dtp1->setObjectName(QStringLiteral("dtp1"));
    dtp1->setCalendarPopup(true);
    dtp1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtp1->setFixedWidth(120);
    dateLabel->setBuddy(dtp1);
    BtnOku = new QPushButton(QStringLiteral("Tarihli Kurları &Oku"), this);
    BtnOku->setObjectName(QStringLiteral("BtnOku"));
    BtnAktar = new QPushButton(QStringLiteral("Kurları Programa Aktar"), this);
    BtnAktar->setObjectName(QStringLiteral("BtnAktar"));
    // No button becomes the default, so Enter in the date edit does not start reading or storing.
    for (QPushButton *button : {BtnOku, BtnAktar})
        button->setAutoDefault(false);
    top->addWidget(dateLabel);
    top->addWidget(dtp1);
    top->addSpacing(8);
    top->addWidget(BtnOku);
    top->addWidget(BtnAktar);
    top->addStretch(1);

    LMesaj = new QLabel(this);
    LMesaj->setObjectName(QStringLiteral("LMesaj"));
    LMesaj->setWordWrap(true);
    QFont bold = LMesaj->font();
    bold.setBold(true);
    LMesaj->setFont(bold);
    LMesaj->setStyleSheet(QStringLiteral("color: #2f5d8a;"));
    KeepOwnDoubleClick(LMesaj);

    Web = new PageView(this);
    Web->setObjectName(QStringLiteral("Web"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(top);
    layout->addWidget(LMesaj);
    layout->addWidget(buildRateTable());
    // The page view takes the spare height; the rate table keeps its natural size.
    layout->addWidget(Web, 1);

    connect(BtnOku, &QPushButton::clicked, this, [this] { KurlariOku(); });
    connect(BtnAktar, &QPushButton::clicked, this, [this] { KurlariAktar(); });
}

// Row 0 holds the RateKinds headers. Each currency then gets a row with four edits in columns
// 1..4, recorded in m_rates under its code. Column 5 stretches and keeps the edits packed to the
// left.
QWidget *TFKurOku::buildRateTable()
{
    auto *box = new QGroupBox(QStringLiteral("Kurlar"), this);
    box->setObjectName(QStringLiteral("GBKurlar"));
    auto *grid = new QGridLayout(box);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    for (int kind = 0; kind < RateKinds.size(); ++kind) {
        auto *header = new QLabel(RateKinds.at(kind), box);
        header->setAlignment(Qt::AlignCenter);
        grid->addWidget(header, 0, kind + 1);
    }
    int row = 1;
    for (const CurrencyRow &currency : currencyRows()) {
        grid->addWidget(new QLabel(currency.caption, box), row, 0);
        QList<QLineEdit *> edits;
        for (int kind = 1; kind <= 4; ++kind) {
            auto *edit = new QLineEdit(box);
            edit->setObjectName(currency.prefix + QString::number(kind));
            edit->setAlignment(Qt::AlignRight);
            edit->setMinimumWidth(110);
            grid->addWidget(edit, row, kind);
            edits.append(edit);
        }
        m_rates.insert(currency.code, edits);
        ++row;
    }
    grid->setColumnStretch(5, 1);
    return box;
}

QList<QLineEdit *> TFKurOku::ratesOf(const QString &code) const
{
    // An unknown code gives an empty list, not a failure.
    return m_rates.value(code);
}

// m_prepared is set first, so a failed prepare is not run again by exec or showEvent; the return
// value is readPage's.
bool TFKurOku::prepare()
{
    m_prepared = true;
    m_layout = ReadRatePageLayout();
    EnsureEuroCurrency();
    m_euroCode = EuroCode();
    // An empty EuroCode falls back to "EUR", so the EUR row always has a code to be stored under.
    if (m_euroCode.isEmpty())
        m_euroCode = QStringLiteral("EUR");
    dtp1->setDate(ProgramDate());
    return readPage(ProgramDate());
}

int TFKurOku::exec()
{
    // prepare runs here only if nothing ran it yet; on failure the error is shown and Rejected is
    // returned without opening the window.
    if (!m_prepared && !prepare()) {
        Prompts().showError(m_lastError);
        return QDialog::Rejected;
    }
    return TFormML::exec();
}

void TFKurOku::showEvent(QShowEvent *event)
{
    TFormML::showEvent(event);
    if (m_prepared)
        return;
    // Shown without exec(): the same opening step, then the window goes again on failure.
    if (!prepare()) {
        Prompts().showError(m_lastError);
        // The reject is queued with a zero timer, so it runs after the show event completes rather
        // than inside it.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
}

// Besides disabling both buttons and the date, m_busy is checked by KurlariOku, KurlariAktar,
// closeEvent and done.
void TFKurOku::setBusy(bool busy)
{
    m_busy = busy;
    for (QWidget *w : {static_cast<QWidget *>(BtnOku), static_cast<QWidget *>(BtnAktar),
                       static_cast<QWidget *>(dtp1)})
        w->setEnabled(!busy);
}

void TFKurOku::clearRates()
{
    for (const QList<QLineEdit *> &edits : std::as_const(m_rates)) {
        for (QLineEdit *edit : edits)
            edit->clear();
    }
}

// Downloads with a 30-second total limit. On failure it clears everything and returns false;
// otherwise it shows the page and fills the edits. The wait form and the busy state end before
// either path, so a failed read leaves the window usable.
bool TFKurOku::readPage(const QDate &date)
{
    setBusy(true);
    ShowWaitForm(TranslateText(QStringLiteral("Kur sayfası okunuyor...")));
    NetOptions options;
    options.totalTimeoutSeconds = 30;
    // RatePageUrl gets both the requested day and the working day.
    const NetResult result = HttpGet(RatePageUrl(date, ProgramDate()), options);
    HideWaitForm();
    setBusy(false);

    // A download that succeeded but decodes to blank text also counts as a failure.
    const QString page = result.ok ? DecodeWebText(result.body, result.contentType) : QString();
    if (!result.ok || page.trimmed().isEmpty()) {
        clearRates();
        // An invalid m_pageDate keeps KurlariAktar from storing the cleared edits under an earlier
        // day.
        m_pageDate = QDate();
        Web->clear();
        m_lastError = TranslateText(QStringLiteral("Kur sayfası okunamadı: "))
                      + (result.ok ? TranslateText(QStringLiteral("sayfa boş.")) : result.error);
        LMesaj->setText(m_lastError);
        return false;
    }
    m_lastError.clear();
    // m_pageDate takes the requested day only after a usable page, so it names the page now shown.
    m_pageDate = date;
    Web->showPage(page);
    QStringList missing;
    for (const CurrencyRow &currency : currencyRows()) {
        // Each currency's texts go into its edits in order; a currency that was not found is still
        // written and also listed as missing.
        const PageRates rates = RatesOnPage(page, currency.code, m_layout);
        const QList<QLineEdit *> edits = m_rates.value(currency.code);
        for (int i = 0; i < edits.size(); ++i)
            edits.at(i)->setText(rates.texts.at(i));
        if (!rates.found)
            missing.append(currency.code);
    }
    QString message
        = ShortDateText(date) + TranslateText(QStringLiteral(" tarihli kurlar okundu."));
    // When every currency is missing, the message is replaced; when some are missing, their codes
    // are appended in table order, for example "Sayfada olmayan: SEK, NOK".
    if (missing.size() == currencyRows().size())
        message = ShortDateText(date)
                  + TranslateText(QStringLiteral(" tarihli sayfada kur bulunamadı."));
    else if (!missing.isEmpty())
        message += QLatin1Char(' ') + TranslateText(QStringLiteral("Sayfada olmayan: "))
                   + missing.join(QStringLiteral(", "));
    LMesaj->setText(message);
    return true;
}

void TFKurOku::KurlariOku()
{
    // A click that arrives while a read is running is ignored.
    if (m_busy)
        return;
    // Reads the day in the date edit; a failure shows in a message box as well as in LMesaj.
    if (!readPage(dtp1->date()))
        Prompts().showError(m_lastError);
}

// Stores the column chosen by the import settings for every table currency, under the day of the
// last page read, after one confirmation.
void TFKurOku::KurlariAktar()
{
    if (m_busy)
        return;
    // Settings are checked before anything else; a problem text stops here.
    const ImportSettings settings = ReadImportSettings();
    if (!settings.problem.isEmpty()) {
        Prompts().showError(TranslateText(settings.problem));
        return;
    }
    QList<RateText> texts;
    // With no page read, texts stays empty.
    if (m_pageDate.isValid()) {
        for (const CurrencyRow &currency : currencyRows()) {
            // The page's EUR row is stored under the program's own euro code; other codes pass
            // through unchanged.
            const QString code = currency.code == QLatin1String("EUR") ? m_euroCode : currency.code;
            // settings.kind counts from 1: kind 2 reads the second edit, the one under "Döviz
            // Satış".
            texts.append({code, m_rates.value(currency.code).at(settings.kind - 1)->text()});
        }
    }
    QList<PublishedRate> rates;
    QString error;
    // When conversion fails, the reason is shown and nothing is stored.
    if (!ReadPublishedRates(texts, &rates, &error)) {
        Prompts().showError(TranslateText(QStringLiteral("Kurlar aktarılmadı. ")) + error);
        return;
    }
    if (rates.isEmpty()) {
        LMesaj->setText(
            TranslateText(QStringLiteral("Aktarılacak kur yok; önce kurları okuyunuz.")));
        Prompts().showInfo(LMesaj->text());
        return;
    }
    const QString day = ShortDateText(m_pageDate);
    // The question names m_pageDate, which can differ from the date edit if that was changed after
    // reading.
    if (!AskYesNoCancel(
            day + TranslateText(QStringLiteral(" Tarihli Kurlar Aktarılacaktır; Onaylayınız."))))
        return;
    const ImportOutcome outcome = ImportRates(m_pageDate, rates, settings);
    if (!outcome.ok) {
        LMesaj->setText(TranslateText(QStringLiteral("Kurlar aktarılamadı: ")) + outcome.error);
        Prompts().showError(LMesaj->text());
        return;
    }
    // An inserted count of 0 means the day already had the rates, and the message says so instead
    // of reporting a transfer.
    LMesaj->setText(outcome.inserted > 0
                        ? day + TranslateText(QStringLiteral(" Tarihli Kurlar Aktarıldı."))
                        : day
                              + TranslateText(QStringLiteral(
                                  " tarihli kurlar zaten kayıtlı; yeni kur eklenmedi.")));
}

void TFKurOku::closeEvent(QCloseEvent *event)
{
    // While a page is being read, the close request is refused.
    if (m_busy) {
        event->ignore();
        return;
    }
    TFormML::closeEvent(event);
}

void TFKurOku::done(int result)
{
    // Accept and reject are ignored while busy, so the window cannot end in the middle of a read.
    if (m_busy)
        return;
    TFormML::done(result);
}
