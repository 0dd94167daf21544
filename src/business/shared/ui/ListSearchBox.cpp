/*
 * Adds a search label and line edit to a standard form's caption tool bar, and turns what is typed
 * into a parameterised filter on the form's grid data set. InstallListSearch builds the condition
 * once from the database dialect. Each edit restarts a 400 ms single-shot timer, and its timeout
 * or Enter calls applySearch. applySearch joins the condition to the form's original filter, binds
 * the pattern to the ARA parameter and filters the list again. FoldedLookupSearch gives lookups
 * the same folded match over one column.
 */
#include "business/shared/ui/ListSearchBox.h"

#include "business/shared/ListSearch.h"
#include "core/SDM.h"
#include "core/db/VorlindDB.h"
#include "stdforms/ui/StdDev.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>

namespace {

// The one parameter name used both inside the search condition and for the bound pattern.
const QString kSearchParameter = QStringLiteral("ARA");

void applySearch(TFStdDev *form, const QString &condition, const QString &text)
{
    // Does nothing while the form's record is being edited, which matches the box being disabled
    // in that state.
    if (form->dsDBG->isEditing())
        return;
    const QString pattern = SearchPattern(text);
    const QString base = form->OrgEFilter;
    TDDSet *ds = form->tGrid;
    // An empty pattern restores the original filter. Otherwise the condition is used alone when
    // the original filter is blank, or ANDed after it with the original in brackets, so any OR
    // terms in the original keep their grouping.
    if (pattern.isEmpty())
        ds->eFilter = base;
    else
        ds->eFilter = base.trimmed().isEmpty()
                          ? condition
                          : QLatin1Char('(') + base + QStringLiteral(") AND ") + condition;
    ds->setParam(kSearchParameter, pattern);
    form->runGuarded([form] { form->Filitrele(); });
}

} // namespace

QLineEdit *InstallListSearch(TFStdDev *form, const QStringList &expressions, const QString &hint)
{
    const QString condition = SearchCondition(FSDM->DB->dialect(), expressions, kSearchParameter);
    auto *label = new QLabel(QStringLiteral("Ara :"), form->BMBarCaption);
    label->setObjectName(QStringLiteral("LAra"));
    auto *box = new QLineEdit(form->BMBarCaption);
    box->setObjectName(QStringLiteral("EAra"));
    box->setClearButtonEnabled(true);
    box->setFixedWidth(220);
    box->setPlaceholderText(hint);
    box->setToolTip(QStringLiteral("Büyük/küçük harf ve Türkçe harf işaretleri fark etmez"));
    form->BMBarCaption->addWidget(label);
    form->BMBarCaption->addWidget(box);

    auto *delay = new QTimer(box);
    delay->setSingleShot(true);
    delay->setInterval(400);
    // Each edit restarts the timer, so the search runs 400 ms after the last keystroke.
    QObject::connect(box, &QLineEdit::textEdited, delay, qOverload<>(&QTimer::start));
    // Stopping the timer first means that Enter during the delay is not followed by a second
    // identical search when the pending timeout fires.
    auto run = [form, box, condition, delay] {
        delay->stop();
        applySearch(form, condition, box->text());
    };
    QObject::connect(delay, &QTimer::timeout, box, run);
    QObject::connect(box, &QLineEdit::returnPressed, box, run);
    // The clear button empties the box without an edit signal.
    QObject::connect(box, &QLineEdit::textChanged, box, [delay](const QString &text) {
        if (text.isEmpty())
            delay->start();
    });
    // The box follows the record state: it is disabled on entering edit and enabled again on
    // leaving it.
    QObject::connect(form->dsDBG, &TDataSource::stateChanged, box,
                     [form, box] { box->setEnabled(!form->dsDBG->isEditing()); });
    return box;
}

LookupList::SearchFilter FoldedLookupSearch(const QString &column)
{
    return [column](const SqlDialect &dialect, const QString &typed) {
        return BoundSearch(dialect, {column}, typed);
    };
}
