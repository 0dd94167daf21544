/*
 * Builds the salesperson's three record tabs from field tables. Each entry names a column and the
 * kind of editor, and addField turns it into a labelled editor of a RecordGroup. addFields spreads
 * a table over a given number of label/editor columns, filling each one top to bottom. The
 * identity tab is laid out by hand so that the masked PASS box sits right after USERNAME. The
 * staff and role lookups are taken from the grid's columns, so the grid and the record page share
 * one list each.
 */
#include "business/members/ui/DTPersonel.h"

#include "business/shared/ui/RecordGroup.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

// The salesperson's record page: "Temel Bilgiler", "Kimlik Bilgileri" and
// "Organizasyon Bilgileri", every field labelled with its column name.

namespace {

// Chooses the editor addField makes. Staff and Role are lookups on the staff and role lists.
enum class Editor { Text, Number, Date, Memo, Check, Staff, Role };

struct StaffField
{
    const char *name;
    Editor editor = Editor::Text;
};

// 22 entries in two columns: (22 + 2 - 1) / 2 = 11 rows each, so the second column starts at
// EVTEL.
const QList<StaffField> kBasic{
    {"ID", Editor::Number},
    {"AD"},
    {"SOYAD"},
    {"BABAADI"},
    {"MEDENIDURUM"},
    {"ESADI"},
    {"COCUKSAYISI", Editor::Number},
    {"DOGUMTARIHI", Editor::Date},
    {"EVLILIKTARIHI", Editor::Date},
    {"TCKIMLIKNO"},
    {"ADRES", Editor::Memo},
    {"EVTEL"},
    {"CEPTEL1"},
    {"CEPTEL2"},
    {"CEPTEL33"},
    {"EMAIL"},
    {"BANKAHESAPNO"},
    {"BANKASUBE"},
    {"SUBEKODU"},
    {"IBAN"},
    {"FOTOGRAF"},
    {"KOD", Editor::Number},
};

// PASS comes after USERNAME; it is not a field of the record.
const QList<StaffField> kIdentity{
    {"NUFUSCUZDANI"},      {"YETKI", Editor::Number}, {"USERNAME"},
    {"NUFUSSERI"},         {"NUFUSSERINO"},           {"ANNEADI"},
    {"DOGUMYERI"},         {"NUFUSKAYITILI"},         {"NUFUSKAYITILCE"},
    {"NUFUSKAYITMAHALLE"}, {"NUFUSCILTNO"},           {"NUFUSAILESIRANO"},
    {"NUFUSSIRANO"},
};

// 27 entries in three columns: (27 + 3 - 1) / 3 = 9 rows each, so the columns start at KOD, LIDDAN
// and BIRIM.
const QList<StaffField> kOrganisation{
    {"KOD", Editor::Number},
    {"BAGLIOLDUGU", Editor::Staff},
    {"GOREVI", Editor::Role},
    {"GKOR", Editor::Staff},
    {"KOR", Editor::Staff},
    {"BOLKOR", Editor::Staff},
    {"BOLMUD", Editor::Staff},
    {"ILSATMUD", Editor::Staff},
    {"YONDAN", Editor::Staff},
    {"LIDDAN", Editor::Staff},
    {"DANISMAN", Editor::Staff},
    {"ASISTANDANISMAN", Editor::Staff},
    {"GKORYRD", Editor::Staff},
    {"PROKOR", Editor::Staff},
    {"YONKUR", Editor::Staff},
    {"KANGRUBU", Editor::Number},
    {"ULKE"},
    {"VERILISTARIHI"},
    {"BIRIM", Editor::Number},
    {"PASIF", Editor::Check},
    {"ONAY", Editor::Check},
    {"TARIH", Editor::Date},
    {"GIRIS", Editor::Number},
    {"KARTNO"},
    {"PUANI", Editor::Number},
    {"ALDIGI", Editor::Number},
    {"CEZASI", Editor::Number},
};

// Carries the staff and role lookup lists that every addField call may need.
struct Lists
{
    std::shared_ptr<LookupList> staff;
    std::shared_ptr<LookupList> roles;
};

void addField(RecordGroup &group, const StaffField &field, const Lists &lists)
{
    // The column name is both the label and the name of the editor.
    const QString name = QString::fromLatin1(field.name);
    switch (field.editor) {
    case Editor::Text:
        group.add(name, {group.text(name)});
        break;
    case Editor::Number:
        // Number editors get "0" as their default text.
        group.add(name, {group.number(name, name, QStringLiteral("0"))});
        break;
    case Editor::Date:
        group.add(name, {group.date(name)});
        break;
    case Editor::Memo: {
        TDBMemo *memo = group.memo(name, name);
        // The memo is held to 64 pixels so the address does not stretch its column.
        memo->setFixedHeight(64);
        group.add(name, {memo});
        break;
    }
    case Editor::Check:
        // A check box gets no caption of its own; the row label carries the name.
        group.add(name, {group.check(QString(), name)});
        break;
    case Editor::Staff:
        group.add(name, {group.lookup(name, name, lists.staff, name)});
        break;
    case Editor::Role:
        group.add(name, {group.lookup(name, name, lists.roles, name)});
        break;
    }
}

// The fields in `columns` label/editor columns, filled top to bottom.
void addFields(RecordGroup &group, const QList<StaffField> &fields, int columns, const Lists &lists)
{
    // Rows per column are rounded up, e.g. 22 fields in 2 columns give 11. A new column starts at
    // every multiple of that count after the first row.
    const int perColumn = (static_cast<int>(fields.size()) + columns - 1) / columns;
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0 && i % perColumn == 0)
            group.nextColumn();
        addField(group, fields.at(i), lists);
    }
}

QWidget *tabPage(const QString &name, RecordGroup &group)
{
    // The page takes the object name. Once the page is added with addTab, the tab widget owns it
    // and the group box moved onto it.
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    // The box is reparented from the tab widget to the page before it is laid out there.
    group.box()->setParent(page);
    layout->addWidget(group.box());
    return page;
}

} // namespace

void TFDTPersonel::buildRecordPage()
{
    auto *outer = new QVBoxLayout(Panel3);
    outer->setContentsMargins(6, 6, 6, 6);
    // Neither the tab widget nor its bar takes focus, so Tab moves between the editors.
    PCPersonel = new QTabWidget(Panel3);
    PCPersonel->setObjectName(QStringLiteral("PCPersonel"));
    PCPersonel->setFocusPolicy(Qt::NoFocus);
    PCPersonel->tabBar()->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(PCPersonel);

    const QList<GridColumn> columns = DBG->columns();
    // Positions 7 and 6 are the BAGLIOLDUGU and GOREVI grid columns. Sharing their list objects
    // lets the afterPost reload reach both the grid and these editors.
    const Lists lists{columns.at(7).lookup, columns.at(6).lookup};

    // The basic tab has two label/editor columns.
    RecordGroup basic(this, PCPersonel, QString(), QStringLiteral("GBTemel"), 2);
    addFields(basic, kBasic, 2, lists);
    PCPersonel->addTab(tabPage(QStringLiteral("TSTemel"), basic), QStringLiteral("Temel Bilgiler"));
    // The key comes from the counter.
    basic.box()->findChild<QWidget *>(QStringLiteral("ID"))->setEnabled(false);

    RecordGroup identity(this, PCPersonel, QString(), QStringLiteral("GBKimlik"), 2);
    // NUFUSCUZDANI, YETKI and USERNAME come first, in one column, so PASS can follow as the fourth
    // row.
    addFields(identity, kIdentity.mid(0, 3), 1, lists);
    // PASS is a plain QLineEdit, not bound to any field. The form copies its text before post and
    // clears it on each state change out of editing.
    PASS = new QLineEdit(identity.box());
    PASS->setObjectName(QStringLiteral("PASS"));
    PASS->setEchoMode(QLineEdit::Password);
    PASS->setFixedHeight(26);
    PASS->setPlaceholderText(QStringLiteral("Değiştirmek için yeni şifreyi yazınız"));
    // It starts disabled; only the stateChanged handler enables it, while the record is edited.
    PASS->setEnabled(false);
    identity.add(QStringLiteral("PASS"), {PASS});
    // NUFUSSERI to DOGUMYERI complete the first column, eight rows counting PASS. The last six
    // fields form the second column.
    for (const StaffField &field : kIdentity.mid(3, 4))
        addField(identity, field, lists);
    identity.nextColumn();
    for (const StaffField &field : kIdentity.mid(7))
        addField(identity, field, lists);
    PCPersonel->addTab(tabPage(QStringLiteral("TSKimlik"), identity),
                       QStringLiteral("Kimlik Bilgileri"));

    // The organisation tab uses three columns for its 27 fields.
    RecordGroup organisation(this, PCPersonel, QString(), QStringLiteral("GBOrganizasyon"), 3);
    addFields(organisation, kOrganisation, 3, lists);
    PCPersonel->addTab(tabPage(QStringLiteral("TSOrganizasyon"), organisation),
                       QStringLiteral("Organizasyon Bilgileri"));
}
