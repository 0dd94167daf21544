/*
 * Widget-level tests for a list form's filtering, covering filter cells, the filter box, lookup
 * columns, branches, tabs, the date bar, the row limit and errors. Each grid column has a filter
 * cell, and the filter box joins or negates those cells. TFFilterTest is a list form over
 * FLTLISTE; it counts every open of its data set and can add an extra bound condition to each read
 * through addListConditions. The fixture fills FLTLISTE with six rows: a NULL code, NULL
 * addresses, quotes, a literal percent sign and two times on one day. Forms are built through
 * filterForm, which applies settings before show, and ids reads the shown keys back in grid order.
 */
#include "StdFormFixture.h"

#include "ModalDriver.h"

#include "core/Formats.h"
#include "stdforms/LookupList.h"
#include "stdforms/ui/DateBox.h"
#include "stdforms/ui/GridFilterBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

#include <limits>

// FLTLISTE: a code, an address, a count, an amount, a time stamp and a branch code.
class TFFilterTest : public TFStdDev
{
    Q_OBJECT
public:
    TFFilterTest()
    {
        setWindowTitle(QStringLiteral("Süzgeç Deneme Listesi"));
        setObjectName(QStringLiteral("FFilterTest"));
        // The table is set before show, so the first read opens FLTLISTE.
        tDBG->eTableName = QStringLiteral("FLTLISTE");
        // The column kinds decide how typed filter text is parsed: ADET is a number shown with
        // format 0, TUTAR a number, TARIH a date; the rest are text.
        DBG->setColumns({GridColumn::text(QStringLiteral("ID"), QStringLiteral("No")),
                         GridColumn::text(QStringLiteral("KODU"), QStringLiteral("Kodu")),
                         GridColumn::text(QStringLiteral("ADRES1"), QStringLiteral("Adres")),
                         GridColumn::number(QStringLiteral("ADET"), QStringLiteral("Adet"),
                                            QStringLiteral("0")),
                         GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Tutar")),
                         GridColumn::date(QStringLiteral("TARIH"), QStringLiteral("Tarih")),
                         GridColumn::text(QStringLiteral("SUBEKODU"), QStringLiteral("Şube"))});
        // The hook ids are kept so the destructor removes exactly the handlers this form added,
        // since each lambda captures this.
        m_hooks.append(tDBG->afterOpen.add([this](TDDSet &) { ++openings; }));
    }
    ~TFFilterTest() override
    {
        for (int hook : m_hooks)
            tDBG->afterOpen.remove(hook);
    }

    // Adds extra to the conditions of every list read, so a test can place its own condition
    // alongside the filters; extra is empty until a test sets it.
    void addListConditions(BoundText &conditions) override
    {
        AppendBoundCondition(conditions, extra);
    }

    BoundText extra;
    // Counts data set opens; tests compare it against a value taken after show, not against zero.
    int openings = 0;

private:
    QList<int> m_hooks;
};

class ListFilterTest : public StdFormTest
{
protected:
    void SetUp() override
    {
        StdFormTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Column types come from the fixture's type helper so the same statement runs on each
        // backend; %1 serves both ID and ADET, %2 both KODU and ADRES1.
        exec(QStringLiteral("CREATE TABLE FLTLISTE (ID %1 NOT NULL PRIMARY KEY, KODU %2, "
                            "ADRES1 %2, ADET %1, TUTAR %3, TARIH %4, SUBEKODU %5)")
                 .arg(type(ColumnType::Integer), type(ColumnType::Text, 30),
                      type(ColumnType::Money), type(ColumnType::DateTime),
                      type(ColumnType::Text, 10)));
        // A default QVariant binds as NULL, which gives rows 2 and 3 no address and row 6 no code.
        const QVariant none;
        // Rows 2 and 3 fall on 6 January at 00:00 and 23:30 to test that a day filter covers the
        // whole day; row 4 holds quotes, row 5 a percent sign.
        const QList<QVariantList> rows{
            {1, "ABC1", "Merkez cad.", 5, 10.5, QDateTime(QDate(2024, 1, 5), QTime(10, 0)), "01"},
            {2, "ABCD", none, 12, 20.0, QDateTime(QDate(2024, 1, 6), QTime(0, 0)), "02"},
            {3, "XYZ", none, 12, 30.25, QDateTime(QDate(2024, 1, 6), QTime(23, 30)), "01"},
            {4, "O'Brien", "Karşı'da sok.", 7, 40.0, QDateTime(QDate(2024, 1, 7), QTime(9, 0)),
             "01"},
            {5, "ABC%X", "Liman", 12, 50.0, QDateTime(QDate(2024, 1, 8), QTime(0, 0)), "02"},
            {6, none, "Çarşı", 3, 60.0, QDateTime(QDate(2024, 1, 4), QTime(0, 0)), "01"},
        };
        for (const QVariantList &row : rows)
            exec(QStringLiteral("INSERT INTO FLTLISTE VALUES (?, ?, ?, ?, ?, ?, ?)"), row);
    }
    void TearDown() override
    {
        // Clears the program date fixed by the date bar test so later tests see the real date.
        SetProgramDateOverride(QDate());
        StdFormTest::TearDown();
    }

    // The prepare step runs before show, so columns, tabs or the date bar are set when the form
    // first reads; processEvents lets the work queued by show finish.
    std::unique_ptr<TFFilterTest> filterForm(const std::function<void(TFFilterTest &)> &prepare
                                             = {})
    {
        auto form = std::make_unique<TFFilterTest>();
        if (prepare)
            prepare(*form);
        form->show();
        QApplication::processEvents();
        return form;
    }

    // The keys of the rows the list shows, in its order.
    static QList<int> ids(TFStdDev &form)
    {
        QList<int> out;
        TDDSet &ds = *form.tGrid;
        // The ID field's index is looked up once and then read by index for every row.
        const int id = ds.fieldByName(QStringLiteral("ID"))->index();
        for (int row = 0; row < ds.recordCount(); ++row)
            out.append(ds.rowValue(row, id).toInt());
        return out;
    }
};

TEST_P(ListFilterTest, FilterRowCellsFindTheirRows)
{
    auto form = filterForm();
    // With no filter all six rows show in key order; this is the baseline the cases start from.
    ASSERT_EQ(ids(*form), (QList<int>{1, 2, 3, 4, 5, 6}));
    // Each case types one text into a cleared filter. <>ABC drops the ABC-prefixed codes and the
    // NULL code of row 6. <B keeps codes that order below B. 4..7 is inclusive, so ADET 5 and 7
    // give rows 1 and 4. 30,25 uses a decimal comma.
    struct Case
    {
        const char *field;
        const char *typed;
        QList<int> rows;
    } cases[] = {
        {"KODU", "abc", {1, 2, 5}},
        {"KODU", "ABC%", {1, 2, 5}},
        {"KODU", "ABC%X", {5}},
        {"KODU", "<>ABC", {3, 4}},
        {"KODU", "<B", {1, 2, 5}},
        {"ADRES1", "(Boş)", {2, 3}},
        {"ADRES1", "<>", {1, 4, 5, 6}},
        {"ADRES1", "çarşı", {6}},
        {"ADET", "12", {2, 3, 5}},
        {"ADET", "4..7", {1, 4}},
        {"TUTAR", "30,25", {3}},
        {"TUTAR", ">=40", {4, 5, 6}},
        // A time of day on the day is in.
        {"TARIH", "06.01.2024", {2, 3}},
        {"TARIH", "05.01.2024..06.01.2024", {1, 2, 3}},
        {"SUBEKODU", "02", {2, 5}},
    };
    for (const Case &c : cases) {
        // Clearing before each case stops the previous case's cell from ANDing with this one.
        form->DBG->clearFilter();
        form->DBG->setFilterText(QLatin1String(c.field), QString::fromUtf8(c.typed));
        EXPECT_EQ(ids(*form), c.rows) << c.field << " " << c.typed;
    }
    // No case may raise an error prompt; on failure all messages are printed joined by newlines.
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();

    // The Part's texts: one wildcard stays one; a blank address is IS NULL.
    form->DBG->clearFilter();
    form->DBG->setFilterText(QStringLiteral("KODU"), QStringLiteral("ABC%"));
    // The typed percent sign reaches the bind exactly as written.
    EXPECT_EQ(form->FGridFilter.binds, QVariantList{QStringLiteral("ABC%")});
    form->DBG->clearFilter();
    form->DBG->setFilterText(QStringLiteral("ADRES1"), QStringLiteral("(Boş)"));
    // The built SQL keeps a leading space, while the box shows the same condition without it.
    EXPECT_EQ(form->FGridFilter.sql, QStringLiteral(" (ADRES1 IS NULL)"));
    EXPECT_EQ(form->GFilterBox->conditionText(), QStringLiteral("(ADRES1 IS NULL)"));
    EXPECT_TRUE(form->GFilterBox->isVisible());

    // The filter box: any of the cells, or the rows that fit none.
    form->DBG->setFilterText(QStringLiteral("ADET"), QStringLiteral("5"));
    // ADRES1 (Boş) is still set, and no row with a NULL address has ADET 5, so requiring all cells
    // finds nothing.
    EXPECT_EQ(ids(*form), QList<int>{});
    // Index 1 joins the cells with OR: row 1 has ADET 5 and rows 2 and 3 have no address, giving
    // 1, 2 and 3.
    form->GFilterBox->join()->setCurrentIndex(1);
    EXPECT_EQ(ids(*form), (QList<int>{1, 2, 3}));
    // Negating the OR gives its complement, rows 4, 5 and 6.
    form->GFilterBox->negated()->setChecked(true);
    EXPECT_EQ(ids(*form), (QList<int>{4, 5, 6}));
    form->GFilterBox->active()->setChecked(false);
    EXPECT_EQ(ids(*form).size(), 6) << "switched off, the cells keep their texts";
    EXPECT_EQ(form->DBG->filterText(QStringLiteral("ADET")), QStringLiteral("5"));
    form->GFilterBox->active()->setChecked(true);
    // Turning the box back on restores the negated OR result without retyping any cell.
    EXPECT_EQ(ids(*form), (QList<int>{4, 5, 6}));
    // Clear empties every cell and hides the box.
    QTest::mouseClick(form->GFilterBox->clear(), Qt::LeftButton);
    EXPECT_EQ(ids(*form).size(), 6);
    EXPECT_FALSE(form->GFilterBox->isVisible());
    form->AGFilitre->trigger();
    EXPECT_TRUE(form->GFilterBox->isVisible()) << "Ek Filitre shows the box without a filter";
}

TEST_P(ListFilterTest, ALookupColumnIsFilteredByItsTextsAlsoWhenTheyAreSearchedOnTheServer)
{
    exec(QStringLiteral("CREATE TABLE FLTSUBE (SUBEKODU %1, SUBEADI %2)")
             .arg(type(ColumnType::Text, 10), type(ColumnType::Text, 30)));
    exec(QStringLiteral("INSERT INTO FLTSUBE VALUES ('01', 'Merkez'), ('02', 'Liman')"));
    // The same code-to-name list is tried once as a local query and once searched on the server,
    // and both must give the same rows.
    const std::shared_ptr<LookupList> lists[] = {
        std::make_shared<LookupList>(QStringLiteral("SELECT SUBEKODU, SUBEADI FROM FLTSUBE"),
                                     QStringLiteral("SUBEKODU"), QStringLiteral("SUBEADI")),
        LookupList::OnServer(QStringLiteral("FLTSUBE"), QStringLiteral("SUBEKODU"),
                             QStringLiteral("SUBEADI")),
    };
    for (const std::shared_ptr<LookupList> &list : lists) {
        auto form = filterForm([&](TFFilterTest &f) {
            // The grid is cut to ID and a lookup over SUBEKODU before show, so the SUBEKODU cell
            // filters on the shown names.
            f.DBG->setColumns(
                {GridColumn::text(QStringLiteral("ID"), QStringLiteral("No")),
                 GridColumn::lookupOf(QStringLiteral("SUBEKODU"), QStringLiteral("Şube"), list)});
        });
        // lim matches Liman, whose code 02 is on rows 2 and 5; the filter compares the lookup
        // text, not the stored code.
        form->DBG->setFilterText(QStringLiteral("SUBEKODU"), QStringLiteral("lim"));
        EXPECT_EQ(ids(*form), (QList<int>{2, 5})) << list->isOnServer();
        EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    }
}

TEST_P(ListFilterTest, AQuoteTypedIntoAnyCellFindsItsRowOrSaysWhatToType)
{
    auto form = filterForm();
    // Types as a user would: focus the cell, select all so the old text is replaced, type, then
    // press Return to apply.
    auto typeInto = [&](const char *field, const QString &text) {
        auto *cell = qobject_cast<QLineEdit *>(form->DBG->filterCell(QLatin1String(field)));
        EXPECT_TRUE(cell && cell->isVisible()) << field;
        if (!cell)
            return;
        cell->setFocus();
        cell->selectAll();
        type(cell, text);
        QTest::keyClick(cell, Qt::Key_Return);
    };
    typeInto("KODU", QStringLiteral("O'Brien"));
    EXPECT_EQ(ids(*form), QList<int>{4});
    // An empty text clears the KODU cell so that the address case stands alone.
    typeInto("KODU", QString());
    typeInto("ADRES1", QStringLiteral("karşı'da"));
    EXPECT_EQ(ids(*form), QList<int>{4});
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    // A number cell refuses the text and the list stays as it was.
    typeInto("ADET", QStringLiteral("O'Brien"));
    // The message names the column caption and the expected input, with a range example.
    EXPECT_EQ(m_prompts.errors,
              QStringList{QStringLiteral("Adet: Lütfen bir tam sayı giriniz (aralık için 1..5).")});
    EXPECT_EQ(ids(*form), QList<int>{4});
    // Down goes from the cell into the rows.
    auto *cell = form->DBG->filterCell(QStringLiteral("KODU"));
    cell->setFocus();
    // Down in a filter cell must move focus to the grid rows.
    QTest::keyClick(cell, Qt::Key_Down);
    EXPECT_TRUE(form->DBG->hasFocus());
}

TEST_P(ListFilterTest, EachFilterCellStaysUnderItsColumnWhenTheListIsReadAgain)
{
    auto form = filterForm();
    QHeaderView *header = form->DBG->horizontalHeader();
    // TUTAR is moved to the first visual place and KODU is widened. A cell placed by visual index,
    // or left at its old width, would then sit out of line.
    header->moveSection(header->visualIndex(form->DBG->columnOf(QStringLiteral("TUTAR"))), 0);
    header->resizeSection(form->DBG->columnOf(QStringLiteral("KODU")), 171);
    // Each text triggers a new read; after each read, every cell must sit at its section's
    // viewport x and have its section's width.
    for (const char *typed : {"A", "ABC"}) {
        form->DBG->setFilterText(QStringLiteral("KODU"), QLatin1String(typed));
        QApplication::processEvents();
        for (const char *field : {"ID", "KODU", "ADRES1", "TUTAR", "SUBEKODU"}) {
            const int logical = form->DBG->columnOf(QLatin1String(field));
            const QWidget *cell = form->DBG->filterCell(QLatin1String(field));
            ASSERT_TRUE(cell) << field;
            EXPECT_EQ(cell->x(), header->sectionViewportPosition(logical)) << field << typed;
            EXPECT_EQ(cell->width(), header->sectionSize(logical)) << field << typed;
        }
    }
    // Reading again must not reset the width set on the header.
    EXPECT_EQ(header->sectionSize(form->DBG->columnOf(QStringLiteral("KODU"))), 171);
}

TEST_P(ListFilterTest, AHiddenColumnGetsItsFilterCellWhenShownWithItsTextKept)
{
    auto form = filterForm([](TFFilterTest &f) {
        f.DBG->setColumns(
            {GridColumn::text(QStringLiteral("ID"), QStringLiteral("No")),
             GridColumn::text(QStringLiteral("KODU"), QStringLiteral("Kodu")),
             GridColumn::text(QStringLiteral("ADRES1"), QStringLiteral("Adres")).hidden()});
    });
    QHeaderView *header = form->DBG->horizontalHeader();
    // Cells are children of the header named Filter_ plus the field name.
    EXPECT_EQ(header->findChild<QLineEdit *>(QStringLiteral("Filter_ADRES1")), nullptr)
        << "no cell is made for a hidden column";
    ASSERT_NE(header->findChild<QLineEdit *>(QStringLiteral("Filter_KODU")), nullptr);

    // A hidden column still takes a filter text and filters the list, though it has no cell yet.
    form->DBG->setFilterText(QStringLiteral("ADRES1"), QStringLiteral("Liman"));
    QApplication::processEvents();
    EXPECT_EQ(ids(*form), QList<int>{5});

    const int logical = form->DBG->columnOf(QStringLiteral("ADRES1"));
    // Showing the section must create the cell with the text set while hidden, aligned to the
    // section.
    header->setSectionHidden(logical, false);
    QApplication::processEvents();
    auto *cell = qobject_cast<QLineEdit *>(form->DBG->filterCell(QStringLiteral("ADRES1")));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isVisible());
    EXPECT_EQ(cell->text(), QStringLiteral("Liman"));
    EXPECT_EQ(cell->x(), header->sectionViewportPosition(logical));
    EXPECT_EQ(cell->width(), header->sectionSize(logical));
}

TEST_P(ListFilterTest, ACellsMenuFindsTheBlankAndTheFilledRows)
{
    auto form = filterForm();
    auto *cell = qobject_cast<QLineEdit *>(form->DBG->filterCell(QStringLiteral("ADRES1")));
    ASSERT_TRUE(cell);
    // The cell carries one action, the one that opens its menu.
    ASSERT_EQ(cell->actions().size(), 1);
    // Triggers the cell's action, picks the entry whose text matches and closes the menu;
    // processEvents lets the list read again before the check.
    const auto choose = [&](const QString &caption) {
        cell->actions().first()->trigger();
        auto *menu = cell->findChild<QMenu *>();
        ASSERT_TRUE(menu);
        for (QAction *action : menu->actions()) {
            if (action->text() == caption)
                action->trigger();
        }
        menu->close();
        QApplication::processEvents();
    };
    choose(QStringLiteral("Boş olanlar"));
    EXPECT_EQ(ids(*form), (QList<int>{2, 3}));
    choose(QStringLiteral("Boş olmayanlar"));
    EXPECT_EQ(ids(*form), (QList<int>{1, 4, 5, 6}));
    choose(QStringLiteral("Temizle"));
    EXPECT_EQ(ids(*form).size(), 6);
    // Three choices must reuse one menu child rather than add a new one each time.
    EXPECT_EQ(cell->findChildren<QMenu *>().size(), 1) << "the menu is made once";
}

TEST_P(ListFilterTest, AUsersBranchHoldsWhateverIsTypedIntoTheFilters)
{
    // The user has only branch 01, so every read is limited to SUBEKODU 01, rows 1, 3, 4 and 6,
    // before any filter is set.
    BranchList = QStringLiteral(",01,");
    // The SUBELER rows give the branch box the names for the codes.
    exec(QStringLiteral("INSERT INTO SUBELER (SUBEID, SUBEKODU, SUBEADI) VALUES (11, '01', "
                        "'Merkez'), (12, '02', 'Liman')"));
    auto form = filterForm();
    EXPECT_EQ(ids(*form), (QList<int>{1, 3, 4, 6}));
    EXPECT_TRUE(form->BESubeler->isVisible());
    EXPECT_EQ(form->branchBoxValue(), QStringLiteral(",01,"));

    // A quoted OR typed as a code is bound as text and matches nothing instead of widening the
    // list.
    form->DBG->setFilterText(QStringLiteral("KODU"), QStringLiteral("x' OR '1'='1"));
    EXPECT_EQ(ids(*form), QList<int>{});
    form->DBG->clearFilter();
    // Joined by OR, ABC or ADET 12 gives rows 1, 2, 3 and 5; the branch condition stays ANDed
    // outside the filter, leaving 1 and 3.
    form->GFilterBox->join()->setCurrentIndex(1);
    form->DBG->setFilterText(QStringLiteral("KODU"), QStringLiteral("ABC"));
    form->DBG->setFilterText(QStringLiteral("ADET"), QStringLiteral("12"));
    EXPECT_EQ(ids(*form), (QList<int>{1, 3})) << "an OR in the filter stays inside it";

    // The box lists only the user's branches; choosing none still keeps them.
    OnNextModal([](QWidget *dialog) {
        // The dialog lists only branch 01; unchecking it and confirming leaves the box empty.
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("CLB"));
        EXPECT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("01 Merkez"));
        list->item(0)->setCheckState(Qt::Unchecked);
        dialog->findChild<QPushButton *>(QStringLiteral("BtnAktar"))->click();
    });
    // The box's action opens the modal that the handler above answers.
    form->BESubeler->actions().first()->trigger();
    EXPECT_EQ(form->branchBoxValue(), QString());
    // With the box empty, the user's own branch still applies, so the rows stay 1 and 3.
    EXPECT_EQ(ids(*form), (QList<int>{1, 3}));
}

TEST_P(ListFilterTest, TabsFilterOnTheirValues)
{
    auto form = filterForm([](TFFilterTest &f) {
        // Each tab line is &n, a value before ::, and a label; 1x is not a number, so choosing the
        // last tab fails.
        f.setFilterTabs(QStringLiteral("ADET"),
                        QStringLiteral("&1 5:: Beş\n&3 12:: Şube\n&4 1x:: Bozuk"));
    });
    ASSERT_TRUE(form->TabG->isVisible());
    ASSERT_EQ(form->TabG->count(), 4);
    EXPECT_EQ(form->TabG->tabText(0), QStringLiteral("&0 HEPSI"));
    // Tab 2 is &3 12:: Şube, so the ADET 12 rows 2, 3 and 5 show, with 12 bound as a double.
    form->TabG->setCurrentIndex(2);
    EXPECT_EQ(ids(*form), (QList<int>{2, 3, 5}));
    EXPECT_EQ(form->TabFilitresi.binds, QVariantList{12.0});
    // Choosing the bad tab reports the error, and the bar goes back to tab 2 with its list kept.
    form->TabG->setCurrentIndex(3);
    EXPECT_EQ(m_prompts.errors, QStringList{QStringLiteral("Sekmedeki değer bir sayı değil: 1x")});
    EXPECT_EQ(form->TabG->currentIndex(), 2);
    EXPECT_EQ(ids(*form), (QList<int>{2, 3, 5}));
    form->TabG->setCurrentIndex(0);
    EXPECT_EQ(ids(*form).size(), 6);
    // The tabs are the new design row's.
    EXPECT_EQ(scalar(QStringLiteral("SELECT TABALAN FROM FORMLAR WHERE FORMADI = 'FFilterTest'"))
                  .toString(),
              QStringLiteral("ADET"));

    // A tab statement of the design row lists the values; one that is not a single SELECT,
    // or that finds nothing, leaves the fixed captions.
    struct StatementCase
    {
        const char *sql;
        QStringList captions;
    } statements[] = {
        {"SELECT DISTINCT SUBEKODU FROM FLTLISTE ORDER BY SUBEKODU",
         {QStringLiteral("&0 HEPSI"), QStringLiteral("&1 01"), QStringLiteral("&2 02")}},
        {"SELECT SUBEKODU FROM FLTLISTE WHERE ID < 0",
         {QStringLiteral("&0 HEPSI"), QStringLiteral("&1 Sabit")}},
        {"DELETE FROM FLTLISTE", {QStringLiteral("&0 HEPSI"), QStringLiteral("&1 Sabit")}},
    };
    // Each case writes the design row's tab field, fixed tabs and statement, then builds a new
    // form that reads them on show.
    for (const StatementCase &c : statements) {
        exec(QStringLiteral("UPDATE FORMLAR SET TABALAN = 'SUBEKODU', TABS = '&1 Sabit', "
                            "TABSQL = ? WHERE FORMADI = 'FFilterTest'"),
             {QString::fromLatin1(c.sql)});
        auto designed = filterForm();
        QStringList captions;
        for (int i = 0; i < designed->TabG->count(); ++i)
            captions.append(designed->TabG->tabText(i));
        EXPECT_EQ(captions, c.captions) << c.sql;
        // Only the listing statement gives three tabs; its tab 2 is 02, which matches rows 2 and 5
        // on SUBEKODU.
        if (designed->TabG->count() == 3) {
            designed->TabG->setCurrentIndex(2);
            EXPECT_EQ(ids(*designed), (QList<int>{2, 5})) << "a listed value is compared as text";
        }
    }
    // The DELETE given as a tab statement must not have run, so all six rows remain.
    EXPECT_EQ(count(QStringLiteral("FLTLISTE")), 6);
}

TEST_P(ListFilterTest, TheDateBarTakesTheWholeLastDay)
{
    // Fixing the program date at 6 January makes the today range cover rows 2 and 3.
    SetProgramDateOverride(QDate(2024, 1, 6));
    auto form = filterForm([](TFFilterTest &f) { f.setDateBarField(QStringLiteral("TARIH")); });
    ASSERT_TRUE(form->PStdT->isVisible());
    EXPECT_EQ(form->SDTP1->date(), QDate(2024, 1, 6));
    EXPECT_EQ(ids(*form), (QList<int>{2, 3})) << "today, 23:30 included";
    EXPECT_EQ(form->tDBG->eTop, QString()) << "a date range lifts the row limit";

    // A first date of 5 January, earlier than the last, leaves the last at 6 January; a first date
    // of 7 January moves the last along with it.
    form->SDTP1->setDate(QDate(2024, 1, 5));
    EXPECT_EQ(form->SDTP2->date(), QDate(2024, 1, 6));
    form->SDTP1->setDate(QDate(2024, 1, 7));
    EXPECT_EQ(form->SDTP2->date(), QDate(2024, 1, 7)) << "the last date follows the first";
    form->SDTP1->setDate(QDate(2024, 1, 4));
    // The filter button applies 4 to 7 January, which leaves out only row 5, dated the 8th.
    QTest::mouseClick(form->dxbbFilter, Qt::LeftButton);
    EXPECT_EQ(ids(*form), (QList<int>{1, 2, 3, 4, 6}));
    form->SDTP2->setFocus();
    form->SDTP2->setDate(QDate(2024, 1, 5));
    // Return in the last date box applies 4 to 5 January: rows 6 and 1, shown in key order as 1
    // and 6.
    QTest::keyClick(form->SDTP2, Qt::Key_Return);
    EXPECT_EQ(ids(*form), (QList<int>{1, 6}));
    // A range of the menu.
    form->findChild<QAction *>(QStringLiteral("mnuTarihBuAy"))->trigger();
    EXPECT_EQ(form->SDTP2->date(), QDate(2024, 1, 31));
    EXPECT_EQ(ids(*form).size(), 6);

    // The form's own switch on the bar adds its own condition to the range.
    auto *onlyLarge = new QCheckBox(QStringLiteral("Sadece Büyükler"));
    form->addDateBarWidget(onlyLarge);
    QApplication::processEvents();
    // A widget added to the bar is placed after the date controls.
    EXPECT_GT(onlyLarge->x(), form->dxbbTarih->x());
    // The switch sets extra and reads again; the January range still applies, so ADET above 6
    // gives rows 2, 3, 4 and 5.
    QObject::connect(onlyLarge, &QCheckBox::toggled, form.get(), [&form](bool on) {
        form->extra = on ? BoundText{QStringLiteral("ADET > ?"), {6}} : BoundText{};
        form->Filitrele();
    });
    QTest::mouseClick(onlyLarge, Qt::LeftButton);
    EXPECT_EQ(ids(*form), (QList<int>{2, 3, 4, 5}));

    // Empty boxes (a Tag without a range) filter nothing; the field is in the design row.
    auto empty = filterForm([](TFFilterTest &f) { f.setDateBarField(QStringLiteral("TARIH"), 0); });
    // Tag 0 has no range, so both boxes start empty and all rows show.
    EXPECT_TRUE(empty->SDTP1->isEmpty());
    EXPECT_EQ(ids(*empty).size(), 6);
    EXPECT_EQ(scalar(QStringLiteral("SELECT TARIHALANI FROM FORMLAR WHERE FORMADI = "
                                    "'FFilterTest'"))
                  .toString(),
              QStringLiteral("TARIH"));
}

TEST_P(ListFilterTest, AnUnfilteredListShowsTheRowLimitUntilAFilterIsSet)
{
    {
        // The 5000 extra rows go in through one transaction and take the list past its 1000-row
        // limit.
        Transaction transaction(*m_sdm->DB);
        SqlQuery insert(*m_sdm->DB);
        ASSERT_TRUE(insert.prepare(QStringLiteral(
            "INSERT INTO FLTLISTE (ID, KODU, ADET, SUBEKODU) VALUES (?, ?, ?, '01')")));
        for (int i = 0; i < 5000; ++i)
            ASSERT_TRUE(insert.execPrepared({100 + i, QStringLiteral("K%1").arg(i), i % 10}));
        ASSERT_TRUE(transaction.commit());
    }
    auto form = filterForm();
    // An unfiltered read is capped at 1000 rows.
    EXPECT_EQ(form->tGrid->eTop, QStringLiteral("1000"));
    // A long list is counted off the window; the counter shows the total when it comes.
    const auto counterShows = [&form](const QString &text) {
        // The total arrives after the rows, so the check polls the counter for up to ten seconds.
        return QTest::qWaitFor([&] { return form->mnuRecInfo->text() == text; }, 10000);
    };
    EXPECT_TRUE(counterShows(QStringLiteral("1 / 1000"))) << form->mnuRecInfo->text().toStdString();
    // Read again before the count of the list before could come: only the new count shows.
    form->DBG->setFilterText(QStringLiteral("KODU"), QStringLiteral("K1"));
    form->DBG->setFilterText(QStringLiteral("KODU"), QStringLiteral("K"));
    EXPECT_TRUE(counterShows(QStringLiteral("1 / 5000"))) << form->mnuRecInfo->text().toStdString();
    form->DBG->clearFilter();
    EXPECT_TRUE(counterShows(QStringLiteral("1 / 1000"))) << form->mnuRecInfo->text().toStdString();
    EXPECT_EQ(form->tGrid->recordCount(), 1000);
    form->DBG->setFilterText(QStringLiteral("KODU"), QStringLiteral("K"));
    // A filter lifts the limit, and all 5000 matching rows are read.
    EXPECT_EQ(form->tGrid->eTop, QString());
    EXPECT_EQ(form->tGrid->recordCount(), 5000);
    form->DBG->clearFilter();
    EXPECT_EQ(form->tGrid->recordCount(), 1000);
}

TEST_P(ListFilterTest, TheListIsReadAgainOnlyWhenItsConditionsChanged)
{
    auto form = filterForm([](TFFilterTest &f) {
        // The tabs are set before show, so the tab bar has an index 1 to switch to.
        f.FilitrelemeAlani = QStringLiteral("ADET");
        f.Tabs = QStringLiteral("&1 12:: Oniki");
    });
    const int first = form->openings;
    form->DBG->setFilterText(QStringLiteral("KODU"), QStringLiteral("A"));
    EXPECT_EQ(form->openings, first + 1);
    // One cell reads the same whether all or any of the cells must hold.
    form->GFilterBox->join()->setCurrentIndex(1);
    EXPECT_EQ(form->openings, first + 1);
    // A new tab adds its condition, so there is one more read.
    form->TabG->setCurrentIndex(1);
    EXPECT_EQ(form->openings, first + 2);
    // Going back to tab 0 reads once; choosing it again changes nothing and does not read.
    form->TabG->setCurrentIndex(0);
    form->TabG->setCurrentIndex(0);
    EXPECT_EQ(form->openings, first + 3);
    // Filitrele itself reads the list again (a form shows what it wrote).
    form->Filitrele();
    EXPECT_EQ(form->openings, first + 4);
}

TEST_P(ListFilterTest, ARefusedFilterKeepsThePreviousListAndSaysWhy)
{
    auto form = filterForm();
    form->DBG->setFilterText(QStringLiteral("KODU"), QStringLiteral("ABC"));
    ASSERT_EQ(ids(*form), (QList<int>{1, 2, 5}));
    // A condition the database refuses while it runs (not a missing table).
    form->extra
        = backend() == DatabaseBackend::SQLite
              ? BoundText{QStringLiteral("ABS(?) > 0"), {std::numeric_limits<qint64>::min()}}
              : BoundText{QStringLiteral("CAST(? AS INTEGER) > 0"), {QStringLiteral("x")}};
    // The extra condition applies from the next read on. On SQLite, ABS of the smallest 64-bit
    // integer fails at run time; on other backends, casting x to integer fails.
    form->DBG->setFilterText(QStringLiteral("ADET"), QStringLiteral("12"));
    // Exactly one error is shown, no repair question is asked, and the rows of the earlier ABC
    // filter stay.
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(m_prompts.errors.first().startsWith(
        QStringLiteral("Süzgeç uygulanamadı; liste önceki süzgeciyle gösteriliyor.")))
        << m_prompts.errors.first().toStdString();
    EXPECT_TRUE(m_prompts.questions.isEmpty()) << "no table repair for such an error";
    EXPECT_EQ(ids(*form), (QList<int>{1, 2, 5}));
}

TEST_P(ListFilterTest, OnlyAMissingTableIsOfferedTheRepair)
{
    // A form over a table that does not exist, with two fields declared so the table's structure
    // can be made.
    TFStdDev form;
    form.setObjectName(QStringLiteral("FEksik"));
    form.tDBG->eTableName = QStringLiteral("EKSIKTABLO");
    form.tDBG->addField(QStringLiteral("EKSIKID"), FieldKind::Integer);
    form.tDBG->addField(QStringLiteral("ADI"), FieldKind::String, 20);
    // Both queued answers are Yes, so each question raised by the failed open is accepted.
    m_prompts.answers = {UserPrompts::Answer::Yes, UserPrompts::Answer::Yes};
    form.show();
    QApplication::processEvents();
    ASSERT_FALSE(m_prompts.questions.isEmpty());
    EXPECT_TRUE(m_prompts.questions.first().startsWith(
        QStringLiteral("Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi?")));
    // Counting returns zero only if the table now exists.
    EXPECT_EQ(count(QStringLiteral("EKSIKTABLO")), 0) << "the table was made";
    EXPECT_TRUE(form.tDBG->isActive());
}

INSTANTIATE_DB_TEST(ListFilterTest);

#include "ListFilterTest.moc"
