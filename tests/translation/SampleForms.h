/*
 * Two forms for the harvest tests. SampleForm builds one widget of each kind the harvest collects,
 * with fixed object names and texts that the tests query by. It keeps pointers to them so tests
 * can rename or read them. SampleStdForm is a TFStdDev over the DOVIZ table that adds one text
 * editor of its own.
 */
#pragma once

#include "stdforms/ui/DataGrid.h"
#include "stdforms/ui/FormML.h"
#include "stdforms/ui/StdDev.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

// A form with one part of every kind the translation knows.
class SampleForm : public TFormML
{
public:
    // The name defaults to FOrnek; the tests find its rows under FORNEK, and a second instance
    // given another name gets its own rows.
    explicit SampleForm(const QString &name = QStringLiteral("FOrnek"))
    {
        setObjectName(name);
        setWindowTitle(QStringLiteral("Örnek Form"));
        auto *layout = new QVBoxLayout(this);
        label = add<QLabel>("LAdi", QStringLiteral("Adı"), layout);
        message = add<QLabel>("LMesaj", QStringLiteral("3 kayıt okundu"), layout);
        // The harvest test expects this label to be left out; this call is the only setup that
        // sets it apart from LAdi.
        KeepOwnDoubleClick(message);
        save = add<QPushButton>("BtnKaydet", QStringLiteral("&Kaydet"), layout);
        box = new QGroupBox(QStringLiteral("Kişi"), this);
        box->setObjectName(QStringLiteral("GBKisi"));
        layout->addWidget(box);
        auto *boxLayout = new QVBoxLayout(box);
        radios = new QButtonGroup(this);
        radios->setObjectName(QStringLiteral("RGCevap"));
        for (const char *text : {"Evet", "Hayır", "Belki"}) {
            auto *radio = new QRadioButton(QString::fromUtf8(text), box);
            // The name is RB plus the first three letters of the text: RBEve, RBHay, RBBel.
            radio->setObjectName(QStringLiteral("RB") + QString::fromUtf8(text).left(3));
            radios->addButton(radio);
            boxLayout->addWidget(radio);
        }
        combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("CBDurum"));
        combo->addItems({QStringLiteral("Açık"), QStringLiteral("Kapalı")});
        combo->setCurrentIndex(1);
        layout->addWidget(combo);
        tabs = new QTabWidget(this);
        tabs->setObjectName(QStringLiteral("PCSayfa"));
        tabs->addTab(new QWidget, QStringLiteral("Genel"));
        tabs->addTab(new QWidget, QStringLiteral("Detay"));
        layout->addWidget(tabs);
        // The shortcut after the tab is expected to be dropped from the stored sentence.
        print = new QAction(QStringLiteral("Yazdır\tCtrl+P"), this);
        print->setObjectName(QStringLiteral("AYazdirOrnek"));
        addAction(print);
        grid = new DataGrid(this);
        grid->setObjectName(QStringLiteral("DBGOrnek"));
        // Two columns, each harvested as its own part; ADI shares its text with the label LAdi.
        grid->setColumns({GridColumn::text(QStringLiteral("KODU"), QStringLiteral("Kodu")),
                          GridColumn::text(QStringLiteral("ADI"), QStringLiteral("Adı"))});
        layout->addWidget(grid);
    }

    QLabel *label;
    QLabel *message;
    QPushButton *save;
    QGroupBox *box;
    QButtonGroup *radios;
    QComboBox *combo;
    QTabWidget *tabs;
    QAction *print;
    DataGrid *grid;

private:
    // W must be constructible from a text and a parent widget; the widget is named, added to the
    // layout and returned.
    template <typename W> W *add(const char *name, const QString &text, QVBoxLayout *layout)
    {
        auto *w = new W(text, this);
        w->setObjectName(QString::fromLatin1(name));
        layout->addWidget(w);
        return w;
    }
};

// A standard data-entry form over the currencies with one editor of its own.
class SampleStdForm : public TFStdDev
{
public:
    SampleStdForm()
    {
        setObjectName(QStringLiteral("FOrnekStd"));
        setWindowTitle(QStringLiteral("Döviz Cinsleri"));
        tDBG->eTableName = QStringLiteral("DOVIZ");
        // One editor for the ADI field, with the caption Adı; the harvest test finds it as LADI
        // under this form's own name.
        addText(QStringLiteral("Adı"), QStringLiteral("ADI"));
    }
};
