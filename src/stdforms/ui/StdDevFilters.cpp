// The list's filters: the grid's filter row, the date bar, the filter tabs, the form's own
// conditions and the branches, composed by Filitrele.

#include "stdforms/ui/StdDev.h"

#include "core/Formats.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/dataset/TableCatalogue.h"
#include "core/dataset/TableFromFields.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"
#include "core/db/WaitCursor.h"
#include "stdforms/GridFilter.h"
#include "stdforms/ListConditions.h"
#include "stdforms/ui/DateBox.h"
#include "stdforms/ui/GridFilterBox.h"
#include "stdforms/ui/LCSecim.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Forms whose date bar always starts on today.
bool startsOnToday(const QString &formName)
{
    static const QStringList names{QStringLiteral("FKASA"), QStringLiteral("FBANKA"),
                                   QStringLiteral("FGELGID"), QStringLiteral("FCARI")};
    // The comparison is case-insensitive because the name is upper-cased before it is looked up.
    return names.contains(formName.toUpper());
}

} // namespace

// Building ---------------------------------------------------------------------------------

void TFStdDev::buildDateBar()
{
    auto *layout = new QHBoxLayout(PStdT);
    layout->setContentsMargins(8, 3, 8, 3);
    auto *first = new QLabel(QStringLiteral("İlk Tarih : "), PStdT);
    first->setObjectName(QStringLiteral("LSDTP1"));
    SDTP1 = new TDateBox(QStringLiteral("SDTP1"), PStdT);
    first->setBuddy(SDTP1);
    auto *last = new QLabel(QStringLiteral("Son Tarih : "), PStdT);
    last->setObjectName(QStringLiteral("LSDTP2"));
    SDTP2 = new TDateBox(QStringLiteral("SDTP2"), PStdT);
    last->setBuddy(SDTP2);
    dxbbFilter = new QPushButton(QIcon(QStringLiteral(":/stdforms/icons/edit-find-24.png")),
                                 QStringLiteral("Filitrele"), PStdT);
    dxbbFilter->setObjectName(QStringLiteral("dxbbFilter"));
    dxbbFilter->setAutoDefault(false);
    dxbbTarih = new QToolButton(PStdT);
    dxbbTarih->setObjectName(QStringLiteral("dxbbTarih"));
    dxbbTarih->setText(QStringLiteral("Tarih Aralığı"));
    dxbbTarih->setPopupMode(QToolButton::InstantPopup);
    auto *ranges = new QMenu(dxbbTarih);
    // Each tag goes to DateBarRange. The dates change only when a range comes back, but the filter
    // runs either way.
    const struct
    {
        const char *name;
        QString caption;
        int tag;
    } presets[] = {{"mnuTarihBugun", QStringLiteral("Bugün"), 1},
                   {"mnuTarihBuAy", QStringLiteral("Bu Ay"), 2},
                   {"mnuTarihBuYil", QStringLiteral("Bu Yıl"), 3},
                   {"mnuTarihAySonu", QStringLiteral("Bugünden Ay Sonuna"), 4}};
    for (const auto &preset : presets) {
        QAction *item = ranges->addAction(preset.caption);
        item->setObjectName(QLatin1String(preset.name));
        connect(item, &QAction::triggered, this, [this, tag = preset.tag] {
            if (const auto range = DateBarRange(tag, ProgramDate())) {
                SDTP1->setDate(range->first);
                SDTP2->setDate(range->second);
            }
            AFilitre->trigger();
        });
    }
    ranges->addSeparator();
    QAction *equal = ranges->addAction(QStringLiteral("Son Tarihi İlk Tarihe Eşitle"));
    equal->setObjectName(QStringLiteral("mnuTarihEsitle"));
    connect(equal, &QAction::triggered, this, [this] {
        SDTP2->setDate(SDTP1->date());
        AFilitre->trigger();
    });
    dxbbTarih->setMenu(ranges);
    layout->addWidget(first);
    layout->addWidget(SDTP1);
    layout->addSpacing(12);
    layout->addWidget(last);
    layout->addWidget(SDTP2);
    layout->addSpacing(12);
    layout->addWidget(dxbbFilter);
    layout->addWidget(dxbbTarih);
    // The closing stretch must remain the last item, because addDateBarWidget inserts before it.
    layout->addStretch(1);

    // A first date after the last moves the last date with it.
    connect(SDTP1, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        // Nothing moves while the first date is empty; an empty last date always takes the first
        // date.
        if (!SDTP1->isEmpty() && (SDTP2->isEmpty() || date > SDTP2->date()))
            SDTP2->setDate(date);
    });
    for (TDateBox *box : {SDTP1, SDTP2})
        connect(box, &TDateBox::entered, AFilitre, &QAction::trigger);
    connect(dxbbFilter, &QPushButton::clicked, AFilitre, &QAction::trigger);
    // The bar starts hidden.
    PStdT->hide();
}

void TFStdDev::buildBranchBox()
{
    auto *label = new QLabel(QStringLiteral("Sube :"), BMBarCaption);
    label->setObjectName(QStringLiteral("LSubeler"));
    label->setContentsMargins(8, 0, 4, 0);
    KeepOwnDoubleClick(label);
    BESubeler = new QLineEdit(BMBarCaption);
    BESubeler->setObjectName(QStringLiteral("BESubeler"));
    // The box cannot be typed into; codes come only from chooseBranches, through the trailing
    // button or Enter.
    BESubeler->setReadOnly(true);
    BESubeler->setFixedWidth(130);
    BESubeler->setToolTip(QStringLiteral("Listelenecek şubeler (Enter ya da … ile seçilir)"));
    QAction *choose = BESubeler->addAction(
        QIcon(QStringLiteral(":/stdforms/icons/edit-find-24.png")), QLineEdit::TrailingPosition);
    choose->setObjectName(QStringLiteral("BESubelerSec"));
    choose->setText(QStringLiteral("…"));
    connect(choose, &QAction::triggered, this,
            [this] { runGuarded([this] { chooseBranches(); }); });
    connect(BESubeler, &QLineEdit::returnPressed, this,
            [this] { runGuarded([this] { chooseBranches(); }); });
    label->setBuddy(BESubeler);
    m_branchLabelAction = BMBarCaption->addWidget(label);
    m_branchBoxAction = BMBarCaption->addWidget(BESubeler);
    // Both stay hidden until Filitrele finds branch columns in the list.
    m_branchLabelAction->setVisible(false);
    m_branchBoxAction->setVisible(false);
}

void TFStdDev::setDateBarField(const QString &field, int initialRange)
{
    // The date field's name is kept, upper-cased, in PStdT's window title. ReadFormValues,
    // applyDesign and builtInDesign read it back from there.
    PStdT->setWindowTitle(field.toUpper());
    SDTP1->Tag = initialRange;
}

void TFStdDev::addDateBarWidget(QWidget *widget)
{
    auto *layout = static_cast<QHBoxLayout *>(PStdT->layout());
    widget->setParent(PStdT);
    // With nine layout items, the widget is inserted at index 8, just before the stretch.
    layout->insertWidget(layout->count() - 1, widget); // before the closing stretch
}

void TFStdDev::setFilterTabs(const QString &field, const QString &captions, const QString &sql,
                             int width)
{
    FilitrelemeAlani = field.toUpper();
    Tabs = captions;
    TabSql = sql;
    TabGenisligi = width;
}

QString TFStdDev::branchBoxValue() const
{
    return BESubeler->text();
}

void TFStdDev::applyInitialDateRange()
{
    // Forms in the today list always start with tag 1. A tag with no range clears both dates, so
    // Filitrele then skips recomputing the date condition.
    const int tag = startsOnToday(objectName()) ? 1 : SDTP1->Tag;
    if (const auto range = DateBarRange(tag, ProgramDate())) {
        SDTP1->setDate(range->first);
        SDTP2->setDate(range->second);
    } else {
        SDTP1->clearDate();
        SDTP2->clearDate();
    }
}

// Composing ----------------------------------------------------------------------------------

QStringList TFStdDev::listColumns() const
{
    QStringList columns;
    // An open set reports its actual fields. Otherwise the declared fields are used, and only when
    // there are none does the catalogue supply the table's columns; the result may be empty.
    if (tGrid->isActive()) {
        for (int i = 0; i < tGrid->fieldCount(); ++i)
            columns.append(tGrid->field(i)->name());
        return columns;
    }
    for (const TField *field : tGrid->declaredFields())
        columns.append(field->name());
    TVorlindDB *db = designConnection();
    if (db && columns.isEmpty() && SqlDialect::isPlainIdentifier(tGrid->eTableName))
        columns = ReadTableInfo(*db, tGrid->eTableName).columns;
    return columns;
}

bool TFStdDev::readList()
{
    tGrid->close();
    // The command text is cleared unless eNotClrCT is set or the set has no table name.
    if (!tGrid->eNotClrCT && !tGrid->eTableName.isEmpty())
        tGrid->setCommandText({});
    return tGrid->open();
}

void TFStdDev::Filitrele()
{
    WaitCursor wait;
    // Pending edits are posted first, and a refusal stops the filter with its error.
    if (!tGrid->checkBrowseMode())
        throw EException(QStringLiteral("Kayıt yapılamadı : ") + tGrid->lastError().text);
    TVorlindDB *db = designConnection();
    if (!db)
        throw EException(QStringLiteral("Bağlantı yok"));

    BoundText user = FGridFilter;
    // The date condition is recomputed only when both dates are set; otherwise the previous
    // TarihFilitresi is appended as it stands.
    if (TarihFiltresiAktif && !SDTP1->isEmpty() && !SDTP2->isEmpty())
        TarihFilitresi = DateRangeCondition(TarihFilitrelemeAlani, SDTP1->date(), SDTP2->date());
    AppendBoundCondition(user, TarihFilitresi);
    AppendBoundCondition(user, TabFilitresi);
    addListConditions(user);
    // Only a list without conditions is limited (a search that narrows the fixed filter is one).
    const bool narrowed = tGrid->eFilter.trimmed() != OrgEFilter.trimmed();
    // The row limit applies only with no user conditions and an unchanged fixed filter. For
    // example, an empty filter with eFilter equal to OrgEFilter and a limit text of "1000" lists
    // at most 1000 rows.
    const QString top
        = user.sql.trimmed().isEmpty() && !narrowed && IsRowLimitText(FormMaxKayitSayisi)
              ? FormMaxKayitSayisi
              : QString();

    const QStringList columns = listColumns();
    // The branch box is shown exactly when the list has branch columns; the branch condition is
    // passed separately from the user conditions.
    const bool branchColumns = HasBranchColumns(columns, tGrid->eSubeZorunlu);
    m_branchLabelAction->setVisible(branchColumns);
    m_branchBoxAction->setVisible(branchColumns);
    const BoundText branch
        = BranchFilterCondition(db->dialect(), {columns, tGrid->eSubeZorunlu, branchColumns,
                                                BESubeler->text(), BranchList});

    tGrid->eTop = top;
    tGrid->setFilterUser(user.sql, user.binds);
    tGrid->setFilterSube(branch.sql, branch.binds);
    // When reached through filterOnChange with the set open, the list is reopened only if
    // selectChanged reports a change.
    if (m_readOnlyWhenChanged && tGrid->isActive() && !tGrid->selectChanged()) {
        RecordNoShow();
        return;
    }
    // Remembers the last filters that opened, so a later failure can fall back to them.
    auto applied = [&] {
        m_listApplied = true;
        m_appliedUser = user;
        m_appliedBranch = branch;
        m_appliedTop = top;
        RecordNoShow();
    };
    if (readList()) {
        applied();
        return;
    }
    SqlFailure failure = tGrid->lastError();
    // A lost connection is closed and the read is retried once.
    if (failure.kind == SqlErrorKind::LostConnection && tGrid->connection()) {
        tGrid->connection()->close();
        if (readList()) {
            applied();
            return;
        }
        failure = tGrid->lastError();
    }
    if (failure.kind == SqlErrorKind::MissingObject) {
        // Only a missing table or column is repaired (asked first).
        const QString text
            = TranslateText(
                  QStringLiteral("Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi?"))
              + QLatin1Char('\r') + TranslateText(QStringLiteral("Hata Mesajı"))
              + QStringLiteral(" : ") + failure.text + QLatin1Char(' ') + tGrid->objectName();
        // The table is completed only on Yes, and the list is not read again afterwards.
        if (Prompts().askYesNoCancel(text) == UserPrompts::Answer::Yes)
            CompleteTable(*tGrid);
        RecordNoShow();
        return;
    }
    // Any other refusal keeps the list as it was and says why.
    if (m_listApplied) {
        // The previous filters and row limit are restored and read again before the error is
        // raised.
        tGrid->eTop = m_appliedTop;
        tGrid->setFilterUser(m_appliedUser.sql, m_appliedUser.binds);
        tGrid->setFilterSube(m_appliedBranch.sql, m_appliedBranch.binds);
        readList();
        RecordNoShow();
        throw EException(TranslateText(QStringLiteral("Süzgeç uygulanamadı; liste önceki "
                                                      "süzgeciyle gösteriliyor. Hata Mesajı : "))
                         + failure.text);
    }
    // With no earlier successful list, the error is raised with the list left unread.
    RecordNoShow();
    throw EException(TranslateText(QStringLiteral("Liste açılamadı. Hata Mesajı : "))
                     + failure.text);
}

void TFStdDev::GridFilterChanged()
{
    TVorlindDB *db = designConnection();
    if (!db)
        return;
    QStringList errors;
    // One filter tree is rendered twice: as bound SQL for the backend, and as literal SQL Server
    // text for the box. The display dialect is created once and then reused.
    const FilterNode tree = DBG->isFilterActive()
                                ? BuildGridFilter(DBG->filterCells(), DBG->filterJoin(),
                                                  DBG->isFilterNegated(), &errors)
                                : FilterNode();
    FGridFilter = FilterSql(tree, db->dialect(), FilterValues::Bound);
    // Users read the filter in the program's long-standing form, whatever the backend.
    static const std::unique_ptr<SqlDialect> shown = CreateDialect(DatabaseBackend::SqlServer);
    GFilterBox->setConditionText(FilterSql(tree, *shown, FilterValues::Literal).sql);
    // Cell errors are shown, but the filter built from the remaining cells is still applied.
    if (!errors.isEmpty())
        Prompts().showError(errors.join(QLatin1Char('\n')));
    filterOnChange();
}

void TFStdDev::filterOnChange()
{
    // The guard clears m_readOnlyWhenChanged even when Filitrele throws.
    struct Restore
    {
        bool &flag;
        ~Restore() { flag = false; }
    } restore{m_readOnlyWhenChanged};
    m_readOnlyWhenChanged = true;
    Filitrele();
}

// Tabs ---------------------------------------------------------------------------------------

void TFStdDev::fillTabs()
{
    // Every tab is removed, the bar is hidden and the tab condition is cleared, so a missing tab
    // field leaves no tab filter.
    while (TabG->count() > 0)
        TabG->removeTab(0);
    TabG->hide();
    TabFilitresi = {};
    m_tabIndex = 0;
    if (FilitrelemeAlani.isEmpty())
        return;
    // The tab field must be a valid identifier and also a list column.
    if (FilterIdentifier(FilitrelemeAlani).isEmpty()
        || !listColumns().contains(FilitrelemeAlani.toUpper())) {
        SetStatusText(QStringLiteral("Grup alanı listede yok: ") + FilitrelemeAlani, 0);
        return;
    }
    QStringList captions;
    if (!TabSql.trimmed().isEmpty()) {
        TVorlindDB *db = designConnection();
        // A stored statement of the design: one SELECT only.
        if (db && IsSelectText(TabSql.trimmed()) && !TabSql.contains(QLatin1Char(';'))) {
            SqlQuery query(*db);
            QStringList values;
            if (query.exec(TabSql)) {
                while (query.next())
                    values.append(query.value(0).toString());
            } else {
                SetStatusText(QStringLiteral("Grup SQL çalışmadı: ") + query.failure().text, 0);
            }
            if (!values.isEmpty())
                captions = TabCaptionsFromValues(values);
        }
    }
    // The tab lines are used when the statement is absent, refused or yields no values.
    if (captions.isEmpty() && !Tabs.trimmed().isEmpty())
        captions = TabCaptionsFromLines(Tabs);
    if (captions.isEmpty())
        return;
    // Signals are blocked so that adding tabs and selecting the first one do not run TabGChange.
    const QSignalBlocker block(TabG);
    for (const QString &caption : std::as_const(captions))
        TabG->addTab(caption);
    if (TabGenisligi > 0)
        TabG->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; }").arg(TabGenisligi));
    // The bar is at least 24 pixels high.
    TabG->setFixedHeight(qMax(24, TabG->sizeHint().height()));
    TabG->setCurrentIndex(0);
    TabG->show();
}

void TFStdDev::TabGChange(int index)
{
    // An index outside the tabs is ignored.
    if (index < 0 || index >= TabG->count())
        return;
    QString error;
    const std::optional<BoundText> condition
        = TabCondition(FilitrelemeAlani, TabG->tabText(index), &error);
    if (!condition) {
        // A caption that yields no condition restores the previous tab without a signal and then
        // throws.
        const QSignalBlocker block(TabG);
        TabG->setCurrentIndex(m_tabIndex);
        throw EException(error);
    }
    m_tabIndex = index;
    TabFilitresi = *condition;
    filterOnChange();
}

// Branches -----------------------------------------------------------------------------------

void TFStdDev::chooseBranches()
{
    TVorlindDB *db = designConnection();
    if (!db)
        return;
    SqlQuery query(*db);
    if (!query.exec(QStringLiteral("SELECT SUBEKODU, SUBEADI FROM SUBELER ORDER BY SUBEKODU")))
        throw EException(query.failure().text);
    // A non-empty own branch list limits the codes offered, and codes already in the box are
    // pre-checked.
    const QStringList own = BranchCodes(BranchList);
    const QStringList chosen = BranchCodes(BESubeler->text());
    QList<TFLCSecim::Item> branches;
    while (query.next()) {
        const QString code = query.value(0).toString().trimmed();
        // Rows with an empty code are never offered.
        if (code.isEmpty() || (!own.isEmpty() && !own.contains(code)))
            continue;
        branches.append(
            {code, code + QLatin1Char(' ') + query.value(1).toString(), chosen.contains(code)});
    }
    const std::optional<QStringList> picked = TFLCSecim::choose(QString(), branches);
    if (!picked)
        return;
    BESubeler->setText(BranchListText(*picked));
    // In view 2 with a detail form, only the detail is reopened; otherwise the list is filtered
    // again.
    if (currentView() == 2 && tDetay)
        tDetay->CloseOpen();
    else
        filterOnChange();
}
