/*
 * Loads, saves, fills and prepares one report design for a run. prepare() throws away the last
 * result and builds a fresh ReportSources. When no sixth set is linked it opens the branch table.
 * addDetailQueries then registers exactly one source under each link name frDB..frDB6, after which
 * the design's own queries are added and the layout is made. The links are QPointers, so a data
 * set deleted elsewhere reads as null. Detail warnings are gathered during the loop and shown only
 * once all six sources are in.
 */
#include "reports/ReportHost.h"

#include "reports/ReportSession.h"
#include "reports/engine/DesignXml.h"

#include "core/Formats.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/dataset/DDSet.h"
#include "core/settings/Paths.h"

#include <QFileInfo>

namespace {

// An item the design lacks is skipped without notice; turning "expressions" off keeps bracketed
// parts of the text literal.
void setFixedText(DesignDocument &design, const QString &name, const QString &text)
{
    if (ReportItem *item = design.findItem(name)) {
        item->props.insert(QStringLiteral("text"), text);
        item->props.insert(QStringLiteral("expressions"), QStringLiteral("0"));
    }
}

// The LOGO program folder is searched ignoring case; an empty answer makes fillFixedObjects leave
// every picture as designed.
QString logoPath()
{
    const QString path
        = FindFileIgnoringCase(ProgramFolder(QStringLiteral("LOGO")), QStringLiteral("LOGO.JPG"));
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace

// Example: 1 gives "frDB" and 3 gives "frDB3"; 0 and negative numbers also give "frDB".
QString LinkName(int number)
{
    return number <= 1 ? QStringLiteral("frDB") : QStringLiteral("frDB") + QString::number(number);
}

ReportHost::ReportHost() = default;
ReportHost::~ReportHost() = default;

// Set n goes into slot n-1; numbers outside 1..6 are ignored.
void ReportHost::link(int number, TDDSet *dataSet)
{
    if (number >= 1 && number <= 6)
        m_links[number - 1] = dataSet;
}

TDDSet *ReportHost::linked(int number) const
{
    // Out-of-range numbers and data sets destroyed since linking both give nullptr.
    return number >= 1 && number <= 6 ? m_links[number - 1].data() : nullptr;
}

bool ReportHost::load(const QString &path, QString *error)
{
    // Loading into a temporary keeps design and designPath unchanged when the file fails to load.
    DesignDocument loaded;
    if (!LoadDesignFile(path, &loaded, error))
        return false;
    design = loaded;
    designPath = path;
    return true;
}

// Writes to whatever designPath holds now, set by load() or directly by the caller.
bool ReportHost::save(QString *error) const
{
    return SaveDesignFile(designPath, design, error);
}

void ReportHost::fillFixedObjects(bool withLogoObject)
{
    const QString logo = logoPath();
    if (!logo.isEmpty()) {
        QStringList pictures = {QStringLiteral("Picture1"), QStringLiteral("PictureLogo"),
                                QStringLiteral("PictureLogo2")};
        if (withLogoObject)
            pictures.append(QStringLiteral("LOGO"));
        for (const QString &name : pictures) {
            ReportItem *item = design.findItem(name);
            // Only items of type "picture" take the logo; their embedded data is dropped so just
            // the file reference remains.
            if (item && item->type == QLatin1String("picture")) {
                item->props.insert(QStringLiteral("file"), logo);
                item->props.remove(QStringLiteral("data"));
            }
        }
    }
    // Both titles are written even when empty, whereas "Kosullar" and "Baslik" keep their design
    // text unless a text is set.
    setFixedText(design, QStringLiteral("Unvan1"), CompanyTitleText);
    setFixedText(design, QStringLiteral("Unvan2"), SecondTitleText());
    if (!ReportConditionsText.isEmpty())
        setFixedText(design, QStringLiteral("Kosullar"), ReportConditionsText);
    if (!ReportTitleText.isEmpty())
        setFixedText(design, QStringLiteral("Baslik"), ReportTitleText);
    // Without FSDM or a user name the three signer objects keep their design text.
    const QString userName = FSDM ? FSDM->UserName : QString();
    if (!userName.isEmpty()) {
        for (const QString &name :
             {QStringLiteral("YetkiliAdi"), QStringLiteral("Yetkili"), QStringLiteral("Yetkili2")})
            setFixedText(design, name, userName);
    }
}

// Only numbers 2 ("SQLD") and 3 ("SQLD2") can become queries, and only with useDetailVariables; a
// missing or blank variable falls back to the linked set, which may be null.
bool ReportHost::addDetailQueries(QString *error)
{
    const ReportVariable *masterFields = design.findVariable(QStringLiteral("MFIELD"));
    const ReportVariable *detailFields = design.findVariable(QStringLiteral("DFIELD"));
    for (int number = 1; number <= 6; ++number) {
        const ReportVariable *sql = nullptr;
        if (useDetailVariables && number == 2)
            sql = design.findVariable(QStringLiteral("SQLD"));
        if (useDetailVariables && number == 3)
            sql = design.findVariable(QStringLiteral("SQLD2"));
        if (!sql || sql->value.trimmed().isEmpty()) {
            TDDSet *dataSet = m_links[number - 1].data();
            // The branch table opened by prepare() stands in only for slot 6, and it may itself be
            // null.
            if (number == 6 && !dataSet)
                dataSet = m_branches.get();
            m_sources->add(ReportSource::linked(LinkName(number), dataSet));
            continue;
        }
        // The first statement that is not a single SELECT ends the loop; sources added so far stay
        // but prepare() returns false.
        if (!IsSingleSelect(sql->value)) {
            *error = TranslateText(QStringLiteral("Tasarımın detay sorgusu tek bir SELECT "
                                                  "olmalıdır:"))
                     + QLatin1Char(' ') + sql->name;
            return false;
        }
        auto source = ReportSource::query(LinkName(number), sql->value, FSDM ? FSDM->DB : nullptr);
        // A missing MFIELD is reported before DFIELD is looked at; with both set but no frDB
        // linked, the query runs unlinked and without a warning.
        if (!masterFields || masterFields->value.trimmed().isEmpty())
            m_detailWarnings.append(
                QStringLiteral("Detay SQL İçin Master Field Tanımlayınız : MFIELD ?"));
        else if (!detailFields || detailFields->value.trimmed().isEmpty())
            m_detailWarnings.append(
                QStringLiteral("Detay SQL İçin Detay Field Tanımlayınız  : DFIELD ?"));
        else if (m_links[0]) {
            // Index 0 is frDB, because number 1 never takes a query and so is always added first.
            source->master = 0;
            source->setLinkFields(SplitFieldList(masterFields->value),
                                  SplitFieldList(detailFields->value));
        }
        m_sources->add(std::move(source));
    }
    return true;
}

bool ReportHost::prepare(QString *error)
{
    // Dropping the old result first leaves prepared() null after any failed prepare.
    m_prepared.reset();
    m_sources = std::make_unique<ReportSources>();
    m_detailWarnings.clear();
    // The branch table is opened once per host and reused by later prepares; if it fails to open,
    // frDB6 stays empty.
    if (!m_links[5] && !m_branches && FSDM) {
        m_branches = std::make_unique<TDDSet>();
        m_branches->setConnection(FSDM->DB);
        m_branches->setCommandText(QStringLiteral("SELECT * FROM SUBELER"));
        if (!m_branches->open())
            m_branches.reset();
    }
    if (!addDetailQueries(error))
        return false;
    // Warnings are shown but never stop the run.
    for (const QString &warning : std::as_const(m_detailWarnings))
        ShowInfo(warning);
    if (!m_sources->addDesignQueries(design, FSDM ? FSDM->DB : nullptr, error))
        return false;
    ReportRunValues values;
    values.now = CurrentDateTime();
    values.variables.insert(QStringLiteral("BASLIK"), ReportTitleText);
    values.variables.insert(QStringLiteral("KOSULLAR"), ReportConditionsText);
    values.variables.insert(QStringLiteral("UNVAN1"), CompanyTitleText);
    values.variables.insert(QStringLiteral("UNVAN2"), SecondTitleText());
    values.variables.insert(QStringLiteral("KULLANICI"), FSDM ? FSDM->UserName : QString());
    // The result is built in a local and kept only on success.
    auto prepared = std::make_unique<PreparedReport>();
    if (!prepared->prepare(design, *m_sources, values, error))
        return false;
    m_prepared = std::move(prepared);
    return true;
}
