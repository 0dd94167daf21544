/*
 * Lays out a compiled report into pages and paints the pages that are asked for. LayoutRun is both
 * the ExpressionContext that expressions read from and the step machine: each step() advances the
 * page phases or the innermost LayoutFrame, of which one is stacked per data band being walked.
 * Every value that a later step depends on lives in LayoutState, so PreparedReport::prepare walks
 * the whole report once without a canvas, counts the pages and saves a copy of the state every
 * ReportCheckpointInterval pages. renderPage and renderAll restore the nearest saved state, resync
 * the detail sources and step again, painting only the pages in the requested range.
 */
#include "reports/engine/ReportLayout.h"

#include "reports/engine/CompiledReport.h"
#include "reports/engine/ReportData.h"

#include "core/Formats.h"
#include "core/db/Statements.h"

#include <climits>

// The walk over bands and rows is a state machine whose whole state (LayoutState) can be
// copied: every step places at most one band, so the state at the start of a step that opens a
// page is a position the page can be painted again from.

struct AggregateValue
{
    // The totals of one aggregate slot; min and max are meaningful only once count is above zero.
    Decimal sum;
    qint64 count = 0;
    Decimal min;
    Decimal max;
};

// The walk over one data band's rows. Phases run Begin, OpenGroups, Row, Details, After, then
// CloseGroups back to OpenGroups or Row for the next row, and Footer and Done at the end. pos is
// the position in the source, and line is the 1-based row number shown by Line#.
struct LayoutFrame
{
    enum class Phase { Begin, OpenGroups, Row, Details, After, CloseGroups, Footer, Done };
    const CompiledBand *band = nullptr;
    Phase phase = Phase::Begin;
    int sub = 0;    // the group level or the detail band
    int target = 0; // the outermost group to close
    // Set when the last row was reached, so that CloseGroups goes on to the band footer instead of
    // opening the groups again.
    bool ending = false;
    bool walking = false;
    int pos = 0;
    int line = 0;
    std::vector<QString> groupKeys;
    std::vector<QString> nextKeys;
};

// Also tracks the page being filled: its number, its vertical cursor y, whether it is open, and
// the row of a multi-column band being filled across.
struct LayoutState
{
    enum class PagePhase { Title, Bands, Summary, Finish, Done };
    int designPage = 0;
    PagePhase pagePhase = PagePhase::Title;
    int bandIndex = 0;
    std::vector<LayoutFrame> frames;
    std::vector<int> current; // the row of each source expressions read
    std::vector<int> walking; // frames walking each source
    std::vector<AggregateValue> aggregates;
    // A stack of band headers marked for reprinting, pushed when their band starts and popped when
    // it ends; emitPageTop prints each one on every new page.
    std::vector<const CompiledBand *> reprints;

    int page = -1;
    bool pageOpen = false;
    bool pageHasBody = false;
    bool headerAfterTitle = false;
    double y = 0;
    const CompiledBand *columnBand = nullptr;
    int column = 0;
    double rowTop = 0;
    double rowHeight = 0;
};

namespace {

class LayoutRun : public ExpressionContext
{
public:
    // m_accumulate lists, for each data band, the slots that add up its rows. m_reset lists, for
    // each owner band, the slots zeroed after that band prints. Running aggregates (flag 2) and
    // aggregates placed in their own data band are never reset.
    LayoutRun(CompiledReport &report, LayoutState &state)
        : m_r(report)
        , m_s(state)
    {
        for (int i = 0; i < int(m_r.aggregates.size()); ++i) {
            const CompiledAggregate &aggregate = m_r.aggregates.at(i);
            m_accumulate[aggregate.dataBand].push_back(i);
            if (!(aggregate.definition.flags & AggregateRunningFlag)
                && aggregate.owner != aggregate.dataBand)
                m_reset[aggregate.owner].push_back(i);
        }
    }

    ReportCanvas *canvas = nullptr;
    int firstPainted = 0;
    int lastPainted = -1;
    int totalPages = 0;
    // Asked before every painted page after the first; returning false sets cancelled and stops
    // painting.
    std::function<bool(int)> beforePage;
    bool cancelled = false;

    // One step; false when the report has ended.
    bool step()
    {
        // While any frame exists, only the innermost one advances, so a detail band is walked
        // completely before its master moves on.
        if (!m_s.frames.empty()) {
            stepFrame();
            return true;
        }
        if (m_s.pagePhase == LayoutState::PagePhase::Done)
            return false;
        const CompiledPage &page = m_r.pages.at(m_s.designPage);
        switch (m_s.pagePhase) {
        case LayoutState::PagePhase::Title:
            m_s.pagePhase = LayoutState::PagePhase::Bands;
            m_s.bandIndex = 0;
            if (page.title) {
                m_emittingTitle = true;
                emitBand(page.title, 0);
                m_emittingTitle = false;
                // A title that opened the page postponed the page header (see startPage), so the
                // header is placed now, below the title.
                if (m_s.headerAfterTitle) {
                    m_s.headerAfterTitle = false;
                    emitPageTop();
                }
            }
            return true;
        case LayoutState::PagePhase::Bands:
            // Pushes one frame per step; the Bands case runs again only after the frame stack has
            // emptied.
            if (m_s.bandIndex < int(page.dataBands.size()))
                pushFrame(page.dataBands.at(m_s.bandIndex++));
            else
                m_s.pagePhase = LayoutState::PagePhase::Summary;
            return true;
        case LayoutState::PagePhase::Summary:
            m_s.pagePhase = LayoutState::PagePhase::Finish;
            if (page.summary)
                emitBand(page.summary, 0);
            return true;
        case LayoutState::PagePhase::Finish:
            // Opens a page if nothing was placed, so each design page yields at least one output
            // page.
            if (!m_s.pageOpen)
                startPage();
            endPage();
            if (++m_s.designPage >= int(m_r.pages.size())) {
                m_s.pagePhase = LayoutState::PagePhase::Done;
                return false;
            }
            m_s.pagePhase = LayoutState::PagePhase::Title;
            return true;
        case LayoutState::PagePhase::Done:
            break;
        }
        return false;
    }

    // After a kept position is restored: the detail queries follow their masters again.
    void resync()
    {
        // A detail source's position is held by the source object and not in LayoutState, so after
        // a restore each walked detail source is pointed back at its master's current row.
        for (const LayoutFrame &frame : m_s.frames) {
            ReportSource &source = m_r.sources->at(frame.band->source);
            if (source.master >= 0)
                source.follow(m_r.sources->at(source.master), rowOf(source.master));
        }
    }

    // ExpressionContext
    ReportValue field(int source, const QString &name, int *cache) override
    {
        return m_r.sources->at(source).value(rowOf(source), name, cache);
    }

    // Variables are looked up by upper-cased name. An unknown name throws, which ends prepare or
    // run with the message.
    ReportValue variable(const QString &name) override
    {
        const auto found = m_r.variables.constFind(name.toUpper());
        if (found == m_r.variables.cend())
            throw EException(QStringLiteral("Raporda bilinmeyen değişken: ") + name);
        return ReportValue::ofText(found.value());
    }

    ReportValue aggregate(int slot) override
    {
        const AggregateValue &value = m_s.aggregates.at(slot);
        switch (m_r.aggregates.at(slot).definition.kind) {
        case AggregateKind::Sum:
            return ReportValue::ofNumber(value.sum);
        case AggregateKind::Count:
            return ReportValue::ofNumber(Decimal::fromInteger(value.count));
        // The average is taken in double; with no rows it is a default Decimal rather than null,
        // while MIN and MAX give null.
        case AggregateKind::Avg:
            if (value.count == 0)
                return ReportValue::ofNumber({});
            return ReportValue::ofNumber(
                Decimal::fromDouble(value.sum.toDouble() / double(value.count)));
        case AggregateKind::Min:
            return value.count ? ReportValue::ofNumber(value.min) : ReportValue();
        case AggregateKind::Max:
            return value.count ? ReportValue::ofNumber(value.max) : ReportValue();
        }
        return {};
    }

    ReportValue special(SpecialValue which) override
    {
        switch (which) {
        case SpecialValue::Page:
            // page is 0-based internally and Page# is 1-based. Date gives today's date at
            // midnight, and Time gives the hour and minute as text.
            return ReportValue::ofNumber(Decimal::fromInteger(m_s.page + 1));
        case SpecialValue::TotalPages:
            return ReportValue::ofNumber(Decimal::fromInteger(totalPages));
        case SpecialValue::Line:
            return ReportValue::ofNumber(Decimal::fromInteger(m_line));
        case SpecialValue::Date:
            return ReportValue::ofDateTime(QDateTime(m_r.now.date(), QTime(0, 0)));
        case SpecialValue::Time:
            return ReportValue::ofText(m_r.now.time().toString(QStringLiteral("HH:mm")));
        }
        return {};
    }

private:
    const CompiledPage &page() const { return m_r.pages.at(m_s.designPage); }
    bool painting() const
    {
        // The page range limits painting, so pages outside it are laid out, and their state
        // advances, without drawing.
        return canvas && m_s.page >= firstPainted && m_s.page <= lastPainted && !cancelled;
    }
    double bodyLimit() const
    {
        const CompiledPage &p = page();
        return p.geometry.heightPx() - p.bottom - (p.pageFooter ? p.pageFooter->height : 0);
    }

    // The row expressions read for a source. A walked source gives the frame's row. A detail
    // source first follows its master's row (recursively up the chain) and restarts at its first
    // row when follow returns true or no row is set yet. Any other source starts lazily at its
    // first row.
    int rowOf(int index)
    {
        ReportSource &source = m_r.sources->at(index);
        if (m_s.walking.at(index) > 0)
            return m_s.current.at(index);
        if (source.master >= 0) {
            if (source.follow(m_r.sources->at(source.master), rowOf(source.master))
                || m_s.current.at(index) < 0)
                m_s.current[index] = source.firstRow();
            return m_s.current.at(index);
        }
        if (m_s.current.at(index) < 0)
            m_s.current[index] = source.firstRow();
        return m_s.current.at(index);
    }

    // Rows of a frame
    bool hasRow(const LayoutFrame &frame, int position)
    {
        // A currentRecordOnly band has exactly one position, 0, and only while its source has a
        // current record.
        ReportSource &source = m_r.sources->at(frame.band->source);
        if (frame.band->currentRecordOnly)
            return position == 0 && source.currentRecord() >= 0;
        return source.hasPosition(position);
    }
    int rowAt(const LayoutFrame &frame, int position) const
    {
        ReportSource &source = m_r.sources->at(frame.band->source);
        return frame.band->currentRecordOnly ? source.currentRecord() : source.rowAt(position);
    }

    // Evaluates the group conditions with the source pointed at the row at position and restores
    // the current row afterwards. This lets After compare the next row's keys without moving the
    // walk.
    std::vector<QString> groupKeys(const LayoutFrame &frame, int position)
    {
        const int source = frame.band->source;
        const int saved = m_s.current.at(source);
        m_s.current[source] = rowAt(frame, position);
        std::vector<QString> keys;
        for (const CompiledGroup &group : frame.band->groups)
            keys.push_back(ReportValueText(EvaluateExpression(*group.condition, *this), {}));
        m_s.current[source] = saved;
        return keys;
    }

    void pushFrame(const CompiledBand *band)
    {
        LayoutFrame frame;
        frame.band = band;
        m_s.frames.push_back(frame);
    }

    void stepFrame()
    {
        LayoutFrame &f = m_s.frames.back();
        const CompiledBand *band = f.band;
        const int source = band->source;
        switch (f.phase) {
        case LayoutFrame::Phase::Begin: {
            // A detail source must follow its master before hasRow, otherwise it would test the
            // rows of the previous master record.
            ReportSource &data = m_r.sources->at(source);
            if (data.master >= 0)
                data.follow(m_r.sources->at(data.master), rowOf(data.master));
            // A band without rows goes straight to Done, so its header, group bands and footer
            // never print.
            if (!hasRow(f, 0)) {
                f.phase = LayoutFrame::Phase::Done;
                return;
            }
            f.walking = true;
            ++m_s.walking[source];
            m_s.current[source] = rowAt(f, 0);
            f.groupKeys = groupKeys(f, 0);
            f.phase = LayoutFrame::Phase::OpenGroups;
            f.sub = 0;
            if (band->header) {
                emitBand(band->header, 0);
                if (band->header->reprint)
                    m_s.reprints.push_back(band->header);
            }
            return;
        }
        case LayoutFrame::Phase::OpenGroups:
            if (f.sub < int(band->groups.size())) {
                const int line = f.line;
                emitBand(band->groups.at(f.sub++).header, line);
                return;
            }
            f.phase = LayoutFrame::Phase::Row;
            return;
        case LayoutFrame::Phase::Row: {
            ++f.line;
            m_s.current[source] = rowAt(f, f.pos);
            // Adds the row to the aggregates before the band prints, so a data band's own SUM
            // shows the running total including this row.
            accumulate(band);
            f.phase = LayoutFrame::Phase::Details;
            f.sub = 0;
            const int line = f.line;
            emitBand(band, line);
            return;
        }
        case LayoutFrame::Phase::Details:
            if (f.sub < int(band->details.size())) {
                const CompiledBand *detail = band->details.at(f.sub++);
                // push_back may reallocate the frames vector, which would leave the reference f
                // dangling.
                pushFrame(detail); // `f` is not used after this
                return;
            }
            f.phase = LayoutFrame::Phase::After;
            return;
        case LayoutFrame::Phase::After:
            f.sub = int(band->groups.size()) - 1;
            f.phase = LayoutFrame::Phase::CloseGroups;
            // Compares the next row's group keys level by level. With groups [Region, City] and a
            // next row in the same Region but another City, level is 1, so only the City footer
            // closes and only the City header opens again. When every key matches, the next row
            // follows directly.
            if (hasRow(f, f.pos + 1)) {
                f.nextKeys = groupKeys(f, f.pos + 1);
                int level = 0;
                while (level < int(f.nextKeys.size())
                       && f.nextKeys.at(level) == f.groupKeys.at(level))
                    ++level;
                if (level == int(f.nextKeys.size())) {
                    ++f.pos;
                    f.phase = LayoutFrame::Phase::Row;
                    return;
                }
                f.ending = false;
                f.target = level;
            } else {
                f.ending = true;
                f.target = 0;
            }
            return;
        case LayoutFrame::Phase::CloseGroups:
            // Prints the group footers from the innermost level out to target. sub counts down,
            // and a group without a footer still uses up a step.
            if (f.sub >= f.target) {
                const CompiledBand *footer = band->groups.at(f.sub--).footer;
                const int line = f.line;
                if (footer)
                    emitBand(footer, line);
                return;
            }
            if (f.ending) {
                f.phase = LayoutFrame::Phase::Footer;
                return;
            }
            // Moves to the next row only after the footers were printed, so the footers still read
            // the old row and its totals.
            ++f.pos;
            m_s.current[source] = rowAt(f, f.pos);
            f.groupKeys = f.nextKeys;
            f.sub = f.target;
            f.phase = LayoutFrame::Phase::OpenGroups;
            return;
        case LayoutFrame::Phase::Footer: {
            f.phase = LayoutFrame::Phase::Done;
            // Undoes the push made in Begin, so this band's header stops reprinting on later
            // pages.
            if (band->header && band->header->reprint && !m_s.reprints.empty())
                m_s.reprints.pop_back();
            const int line = f.line;
            if (band->footer)
                emitBand(band->footer, line);
            return;
        }
        case LayoutFrame::Phase::Done:
            if (f.walking)
                --m_s.walking[source];
            m_s.frames.pop_back();
            return;
        }
    }

    void accumulate(const CompiledBand *band)
    {
        const auto found = m_accumulate.constFind(band);
        if (found == m_accumulate.cend())
            return;
        for (int slot : found.value()) {
            const CompiledAggregate &aggregate = m_r.aggregates.at(slot);
            AggregateValue &value = m_s.aggregates[slot];
            // COUNT counts every row. The other kinds skip rows whose expression is null, so their
            // count, and therefore AVG, covers only non-null values.
            if (aggregate.definition.kind == AggregateKind::Count) {
                ++value.count;
                continue;
            }
            const ReportValue term = EvaluateExpression(*aggregate.definition.expr, *this);
            if (term.isNull())
                continue;
            const Decimal number = term.toNumber();
            value.sum += number;
            if (value.count == 0 || number < value.min)
                value.min = number;
            if (value.count == 0 || value.max < number)
                value.max = number;
            ++value.count;
        }
    }

    void resetAggregates(const CompiledBand *owner)
    {
        const auto found = m_reset.constFind(owner);
        if (found == m_reset.cend())
            return;
        for (int slot : found.value())
            m_s.aggregates[slot] = AggregateValue();
    }

    // Placing bands on pages
    void emitBand(const CompiledBand *band, int line)
    {
        m_line = line;
        const double height = bandHeight(band);
        place(band, height, true);
        resetAggregates(band);
    }

    // A band's height with its stretching texts; objects below a text that grew move down by
    // its growth (m_stretched and m_shifts hold each object's height and move).
    double bandHeight(const CompiledBand *band)
    {
        m_stretched.clear();
        m_shifts.clear();
        if (!band->stretches)
            return band->height;
        std::vector<double> growth;
        for (const CompiledObject &object : band->objects) {
            double objectHeight = object.rect.height();
            if (object.stretch) {
                const QString text = object.text.evaluate(*this, object.format);
                objectHeight = qMax(objectHeight,
                                    MeasureTextHeight(object.style, object.rect.width(), text));
            }
            m_stretched.push_back(objectHeight);
            growth.push_back(objectHeight - object.rect.height());
        }
        double deepest = 0;
        for (std::size_t i = 0; i < band->objects.size(); ++i) {
            const QRectF &rect = band->objects.at(i).rect;
            double shift = 0;
            for (std::size_t j = 0; j < band->objects.size(); ++j) {
                if (j != i && growth.at(j) > 0
                    && band->objects.at(j).rect.bottom() <= rect.top() + 0.5)
                    shift += growth.at(j);
            }
            m_shifts.push_back(shift);
            deepest = qMax(deepest, shift + growth.at(i));
        }
        return band->height + deepest;
    }

    // body is false for page headers and reprinted headers, which then never break the page and
    // never count as body. Both the column row start and a body band break the page only when the
    // page already has body, so a band taller than the page is placed on a fresh page instead of
    // breaking again and again.
    void place(const CompiledBand *band, double height, bool body)
    {
        if (!m_s.pageOpen)
            startPage();
        const CompiledPage &p = page();
        // A band with columns fills one row from left to right. The page check and the row's top
        // are fixed only when a row starts, and y moves below the tallest cell once the row is
        // full.
        if (band->columns > 1) {
            const bool newRow = m_s.columnBand != band || m_s.column == 0;
            if (newRow) {
                if (m_s.columnBand != band)
                    flushColumns();
                if (m_s.y + height > bodyLimit() && m_s.pageHasBody) {
                    newPage();
                    if (!m_s.pageOpen)
                        return;
                }
                m_s.columnBand = band;
                m_s.column = 0;
                m_s.rowTop = m_s.y;
                m_s.rowHeight = 0;
            }
            // Without a column width, the printable width is split evenly: 600 px with 3 columns
            // gives 200 px per column, and the gap is added only to the x step.
            const double width = band->columnWidth > 0
                                     ? band->columnWidth
                                     : (p.geometry.widthPx() - p.left - p.right) / band->columns;
            const double x = p.left + m_s.column * (width + band->columnGap);
            paintBand(band, x, m_s.rowTop, width, height);
            m_s.rowHeight = qMax(m_s.rowHeight, height);
            m_s.pageHasBody = true;
            if (++m_s.column >= band->columns) {
                m_s.column = 0;
                m_s.y = m_s.rowTop + m_s.rowHeight;
            }
            return;
        }
        // Any partly filled column row ends before a normal band, so the band starts below the
        // row's tallest cell.
        flushColumns();
        if (body && m_s.pageHasBody && (band->startNewPage || m_s.y + height > bodyLimit())) {
            newPage();
        }
        paintBand(band, p.left, m_s.y, p.geometry.widthPx() - p.left - p.right, height);
        m_s.y += height;
        if (body)
            m_s.pageHasBody = true;
    }

    void flushColumns()
    {
        if (m_s.columnBand && m_s.column > 0)
            m_s.y = m_s.rowTop + m_s.rowHeight;
        m_s.columnBand = nullptr;
        m_s.column = 0;
    }

    void newPage()
    {
        endPage();
        startPage();
    }

    void startPage()
    {
        ++m_s.page;
        m_s.pageOpen = true;
        m_s.pageHasBody = false;
        m_s.y = page().top;
        if (painting()) {
            // The callback is not asked for the first painted page, so renderPage never calls it.
            if (m_s.page > firstPainted && beforePage && !beforePage(m_s.page)) {
                cancelled = true;
            } else {
                canvas->beginPage(page().geometry);
            }
        }
        // While a title is being placed, the page header waits until the title is done (see step)
        // so that it prints below the title.
        if (m_emittingTitle)
            m_s.headerAfterTitle = true;
        else
            emitPageTop();
    }

    // The page header and the headers printed again on every page.
    void emitPageTop()
    {
        const std::vector<const CompiledBand *> repeated = m_s.reprints;
        const int line = m_line;
        if (const CompiledBand *header = page().pageHeader) {
            m_line = 0;
            place(header, bandHeight(header), false);
            resetAggregates(header);
        }
        for (const CompiledBand *header : repeated) {
            place(header, bandHeight(header), false);
        }
        m_line = line;
    }

    void endPage()
    {
        flushColumns();
        const CompiledPage &p = page();
        // The page footer is painted at a fixed place above the bottom margin instead of being
        // placed, so it never moves y. bodyLimit keeps room for it.
        if (const CompiledBand *footer = p.pageFooter) {
            const double height = bandHeight(footer);
            paintBand(footer, p.left, p.geometry.heightPx() - p.bottom - footer->height,
                      p.geometry.widthPx() - p.left - p.right, height);
            resetAggregates(footer);
        }
        if (painting())
            canvas->endPage();
        m_s.pageOpen = false;
    }

    void paintBand(const CompiledBand *band, double x, double y, double width, double height)
    {
        if (!painting())
            return;
        if (band->alternateFill.isValid() && m_line % 2 == 0)
            canvas->fillRect(QRectF(x, y, width, height), band->alternateFill);
        for (std::size_t i = 0; i < band->objects.size(); ++i) {
            const CompiledObject &object = band->objects.at(i);
            QRectF rect = object.rect.translated(x, y);
            // The heights and shifts from the latest bandHeight call apply by object index; a band
            // that does not stretch left them empty and draws its objects as designed.
            if (i < m_stretched.size()) {
                rect.translate(0, m_shifts.at(i));
                rect.setHeight(m_stretched.at(i));
            }
            paintObject(object, rect);
        }
    }

    void paintObject(const CompiledObject &object, const QRectF &rect)
    {
        switch (object.type) {
        case CompiledObject::Type::Line:
            // A line goes diagonally across its rectangle and returns early, so the frame edges
            // are never drawn for it.
            canvas->drawLine(QLineF(rect.topLeft(), rect.bottomRight()), object.frameColor,
                             object.frameWidth);
            return;
        case CompiledObject::Type::Picture:
            canvas->drawImage(rect, object.image, object.keepAspect);
            break;
        case CompiledObject::Type::Rect:
            if (object.fill.isValid())
                canvas->fillRect(rect, object.fill);
            break;
        case CompiledObject::Type::Text: {
            if (object.fill.isValid())
                canvas->fillRect(rect, object.fill);
            QString text;
            // A hidden zero skips only the text: the fill has already been drawn, and the frame
            // edges below are still drawn.
            if (object.hideZeros) {
                const ReportValue value = object.text.singleValue(*this);
                if (value.kind == ReportValue::Kind::Number && value.number.isZero())
                    break;
            }
            text = object.text.evaluate(*this, object.format);
            canvas->drawText(rect, object.style, text);
            break;
        }
        }
        const double w = object.frameWidth;
        if (object.frameTop)
            canvas->drawLine(QLineF(rect.topLeft(), rect.topRight()), object.frameColor, w);
        if (object.frameBottom)
            canvas->drawLine(QLineF(rect.bottomLeft(), rect.bottomRight()), object.frameColor, w);
        if (object.frameLeft)
            canvas->drawLine(QLineF(rect.topLeft(), rect.bottomLeft()), object.frameColor, w);
        if (object.frameRight)
            canvas->drawLine(QLineF(rect.topRight(), rect.bottomRight()), object.frameColor, w);
    }

    CompiledReport &m_r;
    LayoutState &m_s;
    QHash<const CompiledBand *, std::vector<int>> m_accumulate;
    QHash<const CompiledBand *, std::vector<int>> m_reset;
    std::vector<double> m_stretched;
    std::vector<double> m_shifts;
    int m_line = 0;
    bool m_emittingTitle = false;
};

// Master sources start at their current record. Detail sources start at -1 and get their row
// lazily in rowOf once their master is known.
std::unique_ptr<LayoutState> startState(const CompiledReport &report)
{
    auto state = std::make_unique<LayoutState>();
    const int sources = report.sources->count();
    state->current.resize(sources, -1);
    state->walking.resize(sources, 0);
    for (int i = 0; i < sources; ++i) {
        ReportSource &source = report.sources->at(i);
        if (source.master < 0)
            state->current[i] = source.currentRecord();
    }
    state->aggregates.resize(report.aggregates.size());
    return state;
}

} // namespace

PreparedReport::PreparedReport() = default;
PreparedReport::~PreparedReport() = default;

// Compiles the design, then walks the whole report without a canvas to count pages, note the first
// output page of each design page and keep states to restart from. A field check runs last,
// because sources open during the walk.
bool PreparedReport::prepare(const DesignDocument &design, ReportSources &sources,
                             const ReportRunValues &values, QString *error)
{
    m_report = std::make_unique<CompiledReport>();
    m_checkpoints.clear();
    m_geometries.clear();
    m_designFirstPage.clear();
    m_pageCount = 0;
    QString message;
    if (!CompileReport(design, sources, values, m_report.get(), &message)) {
        if (error)
            *error = message;
        return false;
    }
    for (const CompiledPage &page : m_report->pages)
        m_geometries.push_back(page.geometry);
    m_checkpoints.push_back(startState(*m_report));
    // The first walk: pages are counted and positions kept, nothing is painted.
    LayoutState state = *m_checkpoints.front();
    LayoutState stepStart = state;
    LayoutRun layout(*m_report, state);
    try {
        int designPage = -1;
        for (;;) {
            // The state is copied before each step while the next page to open is a multiple of
            // the interval. With an interval of 10, stepStart is refreshed at every step on page
            // 9. When a step opens page 10, that copy becomes checkpoint 1, so checkpoint i
            // resumes at page i times the interval.
            const bool keep = (state.page + 1) % ReportCheckpointInterval == 0;
            if (keep)
                stepStart = state;
            const int pageBefore = state.page;
            const int designBefore = state.designPage;
            // Records the first output page of each design page when its title phase begins;
            // pageGeometry uses these numbers.
            if (designBefore != designPage && state.pagePhase == LayoutState::PagePhase::Title) {
                designPage = designBefore;
                m_designFirstPage.push_back(state.page + 1);
            }
            const bool more = layout.step();
            for (int page = pageBefore + 1; page <= state.page; ++page) {
                if (page > 0 && page % ReportCheckpointInterval == 0)
                    m_checkpoints.push_back(std::make_unique<LayoutState>(stepStart));
            }
            if (!more)
                break;
        }
    } catch (const EException &stop) {
        if (error)
            *error = stop.message();
        return false;
    }
    m_pageCount = state.page + 1;
    // Fields of data sets that opened must exist (the others are not known before a run).
    for (const FieldReference &reference : m_report->fields) {
        ReportSource &source = sources.at(reference.source);
        // Only sources whose field list is known after the walk are checked; a source with no
        // fields is not checked.
        if (source.hasFields() && !source.hasField(reference.field)) {
            if (error)
                *error = QStringLiteral("Raporda bilinmeyen alan: %1.\"%2\" (%3)")
                             .arg(source.name, reference.field, reference.object);
            return false;
        }
    }
    return true;
}

int PreparedReport::pageCount() const
{
    return m_pageCount;
}

// Picks the last design page whose first output page is at or before page; a page past every
// recorded start keeps the last geometry.
PageGeometry PreparedReport::pageGeometry(int page) const
{
    int design = 0;
    for (int i = 0; i < int(m_designFirstPage.size()); ++i) {
        if (m_designFirstPage.at(i) <= page)
            design = i;
    }
    return design < int(m_geometries.size()) ? m_geometries.at(design) : PageGeometry();
}

int PreparedReport::keptPositions() const
{
    return int(m_checkpoints.size());
}

bool PreparedReport::renderPage(int page, ReportCanvas &canvas, QString *error)
{
    if (page < 0 || page >= m_pageCount)
        return false;
    return run(page, page, &canvas, {}, error);
}

bool PreparedReport::renderAll(ReportCanvas &canvas,
                               const std::function<bool(int page)> &beforePage, QString *error)
{
    return run(0, INT_MAX, &canvas, beforePage, error);
}

bool PreparedReport::run(int firstPage, int lastPage, ReportCanvas *canvas,
                         const std::function<bool(int page)> &beforePage, QString *error)
{
    if (!m_report || m_checkpoints.empty())
        return false;
    // With an interval of 10, page 23 restarts from checkpoint 2 (page 20) and steps through pages
    // 20 to 22 without painting. The index is clamped to the last checkpoint that was kept.
    const int kept = qMin(firstPage / ReportCheckpointInterval, int(m_checkpoints.size()) - 1);
    LayoutState state = *m_checkpoints.at(kept);
    LayoutRun layout(*m_report, state);
    layout.canvas = canvas;
    layout.firstPainted = firstPage;
    layout.lastPainted = lastPage;
    layout.totalPages = m_pageCount;
    layout.beforePage = beforePage;
    try {
        layout.resync();
        while (layout.step()) {
            // Stops once a page past lastPage has opened; renderAll uses INT_MAX and so runs to
            // the end of the report.
            if (layout.cancelled || (state.page > lastPage))
                break;
        }
    } catch (const EException &stop) {
        if (error)
            *error = stop.message();
        return false;
    }
    return !layout.cancelled;
}
