/*
 * Declares TFStdTest, a TFStdDev list-and-card form over the STDUYE members table, and
 * StdFormTest, the database fixture its tests share. SetUp runs DataSetTest's setup, then sets
 * user level 9 in group YONETIM and turns tabbed forms off. It creates STDGRUP with two groups,
 * STDUYE with twelve members and STDKONTRAT with one contract on member 3, and registers TFStdTest
 * by name so openers can build it. The helpers give a shown form, type text key by key into an
 * editor and read a member's stored name back.
 */
#pragma once

#include "core/DataSetFixture.h"

#include "core/Session.h"
#include "stdforms/ui/FormRegistry.h"
#include "stdforms/ui/StdDev.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

// A members-like list: a counter-numbered key, a mandatory name, an amount, a date and a
// switch; contracts refer to members, so a member with contracts cannot be deleted.
class TFStdTest : public TFStdDev
{
    Q_OBJECT
public:
    // The grid shows six STDUYE columns. The card gets an editor per field plus a lookup on
    // STDGRUP, and ten menu items that count their runs.
    TFStdTest()
    {
        setWindowTitle(QStringLiteral("Deneme Üye Kartı"));
        // tDBG is the form's main dataset; it is bound to STDUYE.
        tDBG->eTableName = QStringLiteral("STDUYE");
        tDBG->firstBlockRows = 20;
        // The grid captions "No" and "Adı" are the ones the delete-conflict message quotes when it
        // names a refused row.
        DBG->setColumns({GridColumn::text(QStringLiteral("UYEID"), QStringLiteral("No")),
                         GridColumn::text(QStringLiteral("ADI"), QStringLiteral("Adı")),
                         GridColumn::text(QStringLiteral("SOYAD"), QStringLiteral("Soyadı")),
                         GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Tutar")),
                         GridColumn::date(QStringLiteral("TARIH"), QStringLiteral("Tarih")),
                         GridColumn::check(QStringLiteral("AKTIF"), QStringLiteral("Aktif"))});
        // Each add call returns the editor bound to the named field. The star is only part of the
        // caption; ZorunluAlan decides what is mandatory.
        adi = addText(QStringLiteral("&Adı *"), QStringLiteral("ADI"));
        soyad = addText(QStringLiteral("&Soyadı"), QStringLiteral("SOYAD"));
        tutar = addMoney(QStringLiteral("Tutar"), QStringLiteral("TUTAR"));
        tarih = addDate(QStringLiteral("Tarih"), QStringLiteral("TARIH"));
        aktif = addCheck(QStringLiteral("Aktif"), QStringLiteral("AKTIF"));
        // The combo takes its entries from the STDGRUP query, keyed on GRUPID and showing ADI.
        grup = addLookup(QStringLiteral("Grup"), QStringLiteral("GRUPID"),
                         std::make_shared<LookupList>(
                             QStringLiteral("SELECT GRUPID, ADI FROM STDGRUP ORDER BY ADI"),
                             QStringLiteral("GRUPID"), QStringLiteral("ADI")));
        // ADI is the one mandatory field. The save tests expect the Adı notice when it is left
        // empty.
        ZorunluAlan = QStringLiteral("ADI,");
        // The lambdas capture this, so the menu actions must not outlive the form.
        for (int i = 1; i <= 10; ++i)
            menuItems.append(addMenuItem(QStringLiteral("İşlemler"),
                                         QStringLiteral("Menü %1").arg(i), [this] { ++menuRuns; }));
    }

    TDBEdit *adi;
    TDBEdit *soyad;
    TDBMoneyEdit *tutar;
    TDBDateEdit *tarih;
    TDBCheckBox *aktif;
    TDBLookupCombo *grup;
    QList<QAction *> menuItems;
    int menuRuns = 0;
};

class StdFormTest : public DataSetTest
{
protected:
    void SetUp() override
    {
        DataSetTest::SetUp();
        // DataSetTest may skip this database or fail to connect. Returning here avoids running DDL
        // without a usable connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        UserLevel = 9;
        m_sdm->UserG = QStringLiteral("YONETIM");
        // With tabbed forms off, forms open as windows of their own. The modal-opening test turns
        // tabs back on.
        TabbedForms = false;
        // type(ColumnType) supplies each database's column type names, so the same DDL runs on
        // every instantiated database.
        exec(QStringLiteral("CREATE TABLE STDGRUP (GRUPID %1 NOT NULL PRIMARY KEY, ADI %2)")
                 .arg(type(ColumnType::Integer), type(ColumnType::Text, 30)));
        exec(QStringLiteral("INSERT INTO STDGRUP VALUES (1, 'Altın'), (2, 'Gümüş')"));
        exec(QStringLiteral("CREATE TABLE STDUYE (UYEID %1 NOT NULL PRIMARY KEY, ADI %2, "
                            "SOYAD %2, TUTAR %3, TARIH %4, AKTIF %1, GRUPID %1)")
                 .arg(type(ColumnType::Integer), type(ColumnType::Text, 30),
                      type(ColumnType::Money), type(ColumnType::DateTime)));
        exec(QStringLiteral("CREATE TABLE STDKONTRAT (KID %1 NOT NULL PRIMARY KEY, "
                            "UYEID %1 REFERENCES STDUYE (UYEID))")
                 .arg(type(ColumnType::Integer)));
        // Member i is named "Üye i" with TUTAR 100.5*i and AKTIF i%2, so odd ids are active. For
        // example, member 7 has TUTAR 703.5 and AKTIF 1. TARIH and GRUPID stay null.
        for (int i = 1; i <= 12; ++i) {
            exec(QStringLiteral("INSERT INTO STDUYE (UYEID, ADI, SOYAD, TUTAR, AKTIF) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {i, QStringLiteral("Üye %1").arg(i), QStringLiteral("Şahin"), 100.5 * i, i % 2});
        }
        // This single contract is what makes deleting member 3 fail.
        exec(QStringLiteral("INSERT INTO STDKONTRAT (KID, UYEID) VALUES (1, 3)"));
        // Registering by name lets OpenStdForm build the form. TearDown registers an empty factory
        // to remove it again.
        RegisterFormClass<TFStdTest>(QStringLiteral("TFStdTest"));
    }
    void TearDown() override
    {
        RegisterFormClass(QStringLiteral("TFStdTest"), {});
        DataSetTest::TearDown();
    }

    // A form shown as a window of its own, as the tests drive it.
    std::unique_ptr<TFStdTest> shownForm()
    {
        // FStdTest is the object name FindFormTab looks the form up by. processEvents lets the
        // work queued by show() finish before the test acts.
        auto form = std::make_unique<TFStdTest>();
        form->setObjectName(QStringLiteral("FStdTest"));
        form->show();
        QApplication::processEvents();
        return form;
    }

    // Selecting all first makes the typed text replace the editor's content. Each character goes
    // as a press and release with key code 0 and the character as text. This static overload hides
    // DataSetTest::type, hence the using declaration after it, which keeps the column-type
    // overloads callable.
    static void type(QWidget *editor, const QString &text)
    {
        editor->setFocus();
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->selectAll();
        // (QTest types ASCII only; Turkish letters go in as text events)
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &release);
        }
    }
    using DataSetTest::type;

    // Reads the stored name, not the one on screen. memberName(5) is "Üye 5" until a save writes
    // the new name.
    QString memberName(int id)
    {
        return scalar(QStringLiteral("SELECT ADI FROM STDUYE WHERE UYEID = ?"), {id}).toString();
    }
};
