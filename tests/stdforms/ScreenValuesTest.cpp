/*
 * Checks values as the standard forms show and read them, on top of StdFormTest's database-backed
 * form fixture. It covers the rounding and parsing of amounts on the record page and in the grid,
 * the password row of the configuration grid, how the form openers join filters, and the fonts of
 * grid rows under the startup settings. TearDown puts back the default password hasher, fresh
 * StartupSettings and an empty TFStdFiltre registration before the base teardown, since tests
 * change all three.
 */
#include "StdFormFixture.h"

#include "ModalDriver.h"

#include "core/PasswordHash.h"
#include "core/Secrets.h"
#include "core/settings/Config.h"
#include "core/settings/StartupSettings.h"
#include "security/Passwords.h"
#include "stdforms/ui/ConfigForm.h"
#include "stdforms/ui/DataGrid.h"
#include "stdforms/ui/FormOpeners.h"

// What the standard forms show and read: amounts, passwords of the configuration grid, the
// filters the openers join, the configured look of the rows.
class ScreenValuesTest : public StdFormTest
{
protected:
    void TearDown() override
    {
        SetPasswordHasher(nullptr);
        Startup = StartupSettings();
        RegisterFormClass(QStringLiteral("TFStdFiltre"), {});
        StdFormTest::TearDown();
    }
};

TEST_P(ScreenValuesTest, AmountsRoundHalfUpAndTypedNumbersReadAlikeEverywhere)
{
    // 1.005 and 4.015 sit exactly on the half. Rounding half up to two places with a comma
    // separator must show 1,01 and 4,02.
    exec(QStringLiteral("UPDATE STDUYE SET TUTAR = 1.005 WHERE UYEID = 1"));
    exec(QStringLiteral("UPDATE STDUYE SET TUTAR = 4.015 WHERE UYEID = 2"));
    auto form = shownForm();
    QAbstractItemModel *model = form->DBG->model();
    const int tutar = form->DBG->columnOf(QStringLiteral("TUTAR"));
    EXPECT_EQ(model->index(0, tutar).data().toString(), QStringLiteral("1,01"));
    EXPECT_EQ(model->index(1, tutar).data().toString(), QStringLiteral("4,02"));

    // The record page shows the amount rounded and reads "1.500" as fifteen hundred.
    form->AYenile->trigger();
    // After AYenile the form must be on view 1, the record page, where the amount editor is.
    ASSERT_EQ(form->currentView(), 1);
    EXPECT_EQ(form->tutar->text(), QStringLiteral("1,01"));
    // The dot is read as a thousands separator, so "1.500" is saved as 1500, not 1.5.
    type(form->tutar, QStringLiteral("1.500"));
    form->AKaydet->trigger();
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT TUTAR FROM STDUYE WHERE UYEID = 1")).toDouble(),
                     1500.0);
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();

    // A grid cell reads it the same way, and refuses what is no number.
    TDDSet ds;
    // A standalone grid on STDUYE ordered by UYEID, so row index 2 is the record with UYEID 3.
    ds.eTableName = QStringLiteral("STDUYE");
    ds.eOrder = QStringLiteral("UYEID");
    DataGrid grid;
    grid.setColumns({GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Tutar"))});
    grid.setDataSet(&ds);
    ASSERT_TRUE(ds.open());
    grid.setEditable(true);
    QAbstractItemModel *cells = grid.model();
    const int cell = grid.columnOf(QStringLiteral("TUTAR"));
    // "1.5.0" is no number and setData refuses it.
    EXPECT_FALSE(cells->setData(cells->index(2, cell), QStringLiteral("1.5.0")));
    ASSERT_TRUE(cells->setData(cells->index(2, cell), QStringLiteral("1.500")));
    // Moving to another row writes the edited row, so the database check on UYEID 3 comes after
    // this.
    ASSERT_TRUE(ds.setCurrentRow(3));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT TUTAR FROM STDUYE WHERE UYEID = 3")).toDouble(),
                     1500.0);
}

// A password typed into the configuration grid is stored as its Argon2id hash when the row is
// saved, shows masked, and neither it nor its hash reaches LOG; when hashing fails nothing is
// written and the user is told.
TEST_P(ScreenValuesTest, TheConfigurationGridsPasswordIsHashedAndNeverLogged)
{
    RegisterStdFormClasses();
    // Set as the database user code before the configuration table is opened.
    m_sdm->DB->eUserCode = QStringLiteral("S (PC1)");
    const QString key = QStringLiteral("Raporlama Şifresi");
    // Writes section, key and value into the current grid row; a null entry leaves that field
    // untouched.
    auto typeRow = [&](TFStdDev *form, const QStringList &values) {
        QAbstractItemModel *model = form->DBG->model();
        const int row = form->tDBG->currentRow();
        const QStringList fields{QStringLiteral("SECTIONSTR"), QStringLiteral("KEYNAME"),
                                 QStringLiteral("VALUESTR")};
        for (int i = 0; i < values.size(); ++i) {
            if (!values.at(i).isNull()) {
                EXPECT_TRUE(model->setData(model->index(row, form->DBG->columnOf(fields.at(i))),
                                           values.at(i)));
            }
        }
    };
    m_prompts.texts = {QString()}; // no system password yet
    // Drives the configuration form that OpenConfigTable shows modally: it adds and saves a
    // password row, then tries a change whose hashing fails.
    OnNextModal([&](QWidget *dialog) {
        auto *form = qobject_cast<TFStdDev *>(dialog);
        ASSERT_TRUE(form);
        form->AEkle->trigger();
        typeRow(form, {QStringLiteral("Sistem"), key, QStringLiteral("rapor123")});
        form->AKaydet->trigger();
        EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
        ASSERT_TRUE(form->tDBG->locate(QStringLiteral("KEYNAME"), key));
        const QModelIndex value = form->DBG->model()->index(
            form->tDBG->currentRow(), form->DBG->columnOf(QStringLiteral("VALUESTR")));
        EXPECT_EQ(value.data().toString(), MaskedSecret);

        // Hashing fails: the save stops with the message and the stored hash stays.
        SetPasswordHasher([](const QString &) { return QString(); });
        typeRow(form, {QString(), QString(), QStringLiteral("baska456")});
        form->AKaydet->trigger();
        ASSERT_FALSE(m_prompts.errors.isEmpty());
        EXPECT_EQ(m_prompts.errors.last(), PasswordHashFailedText());
        // Drops the unsaved edit so closing the form cannot write "baska456".
        form->tDBG->cancel();
        SetPasswordHasher(nullptr);
        form->Kapat->trigger();
    });
    OpenConfigTable();

    const QString stored
        = scalar(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE KEYNAME = ?"), {key}).toString();
    EXPECT_TRUE(IsPasswordHash(stored)) << stored.toStdString();
    EXPECT_TRUE(CheckPassword(stored, QStringLiteral("rapor123")).matches);
    EXPECT_GE(count(QStringLiteral("LOG"), QStringLiteral("[TABLE] = 'CONFIG'")), 1)
        << "the new row is audited";
    // Neither typed password nor the first 20 characters of the stored hash may appear in either
    // LOG text column.
    for (const QString &secret :
         {QStringLiteral("rapor123"), QStringLiteral("baska456"), stored.left(20)})
        EXPECT_EQ(count(QStringLiteral("LOG"),
                        QStringLiteral("ICERIK1 LIKE ? OR DEGISIKLIK LIKE ?"),
                        {QLatin1Char('%') + secret + QLatin1Char('%'),
                         QLatin1Char('%') + secret + QLatin1Char('%')}),
                  0)
            << secret.toStdString();
    m_prompts.texts = {QStringLiteral("rapor123")};
    // AskPassword checks the typed answer against the stored hash, so the first password must
    // still match.
    EXPECT_TRUE(AskPassword(key));
}

// The filter an opener is given and the form's own filter are each kept in brackets: a record
// filter never widens "A OR B", nor the other way round.
TEST_P(ScreenValuesTest, FiltersJoinedByTheOpenersCannotWidenEachOther)
{
    // The registered form carries its own filter "UYEID=1 OR UYEID=2".
    RegisterFormClass(QStringLiteral("TFStdFiltre"), [] {
        auto *form = new TFStdTest;
        form->tDBG->eFilter = QStringLiteral("UYEID=1 OR UYEID=2");
        return static_cast<QWidget *>(form);
    });
    OnNextModal([](QWidget *dialog) {
        auto *form = static_cast<TFStdTest *>(dialog);
        EXPECT_EQ(form->tDBG->state(), TDDSet::State::Insert) << "UYEID 5 is not in the list";
        form->Kapat->trigger();
    });
    // Joined as (UYEID=1 OR UYEID=2) AND (UYEID=5), nothing matches, so the form warns and opens a
    // new record. Without brackets, the OR would match UYEID 1.
    OpenStdForm(QStringLiteral("TFStdFiltre"), 1, QStringLiteral("UYEID=5"), true);
    EXPECT_EQ(m_prompts.warnings.last(),
              QStringLiteral("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"));

    int rows = -1;
    OnNextModal([&rows](QWidget *dialog) {
        auto *form = static_cast<TFStdTest *>(dialog);
        rows = form->tDBG->recordCount();
        form->Kapat->trigger();
    });
    // (UYEID=1 OR UYEID=2) AND (UYEID=2 OR UYEID=7) leaves only UYEID 2, which is one row.
    SelectFromStdForm(QStringLiteral("TFStdFiltre"), QStringLiteral("UYEID=2 OR UYEID=7"));
    EXPECT_EQ(rows, 1);
}

TEST_P(ScreenValuesTest, GridRowsFollowTheBoldAndFontSizeSettings)
{
    TDDSet ds;
    ds.eTableName = QStringLiteral("STDUYE");
    // Builds a new grid for each call so the current Startup values apply. The row height must fit
    // the font.
    auto rowFont = [&ds] {
        DataGrid grid;
        grid.setDataSet(&ds);
        EXPECT_TRUE(ds.open());
        const QFont font = grid.model()->index(0, 0).data(Qt::FontRole).value<QFont>();
        EXPECT_GE(grid.verticalHeader()->defaultSectionSize(), QFontMetrics(font).height());
        ds.close();
        return font;
    };
    // Point size of a grid with no settings applied, expected whenever size changes are off.
    const int plainSize = DataGrid().font().pointSize();
    Startup.gridRowsBold = false;
    Startup.gridContentBold = false;
    Startup.gridFontSizeChanges = true;
    // With size changes on and both bold flags off, rows use size 15 and are not bold.
    Startup.gridFontSize = 15;
    QFont font = rowFont();
    EXPECT_FALSE(font.bold());
    EXPECT_EQ(font.pointSize(), 15);

    Startup.gridRowsBold = true;
    Startup.gridFontSizeChanges = false;
    font = rowFont();
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.pointSize(), plainSize);

    Startup.gridRowsBold = false;
    // Content bold alone is enough to make the rows bold.
    Startup.gridContentBold = true;
    EXPECT_TRUE(rowFont().bold());
}

INSTANTIATE_DB_TEST(ScreenValuesTest);
