/*
 * Parses the bracketed expressions of report text into trees of ExprNode and evaluates those trees
 * against an ExpressionContext. A recursive-descent ExpressionParser asks the ExpressionScope
 * about names while it parses: data sets, variables and the band's own source. It also registers
 * each aggregate with the scope and keeps the returned slot in the node. CompiledText::compile
 * cuts a text at its brackets, parses each bracket with ParseExpression and keeps the literal text
 * before each expression. EvaluateExpression later walks a tree recursively, and binaryValue does
 * the arithmetic on decimal units so that half-cent results round away from zero.
 */
#include "reports/engine/ReportExpression.h"

#include "core/Money.h"

namespace {

using NodePtr = std::shared_ptr<ExprNode>;

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#');
}

// Matches case-insensitively, so "page#" and "Page#" both give SpecialValue::Page; '#' counts as a
// name character, so the whole word arrives here in one piece.
bool specialOf(const QString &name, SpecialValue *special)
{
    struct Entry
    {
        const char *name;
        SpecialValue value;
    };
    static constexpr Entry entries[] = {{"PAGE#", SpecialValue::Page},
                                        {"TOTALPAGES#", SpecialValue::TotalPages},
                                        {"LINE#", SpecialValue::Line},
                                        {"DATE", SpecialValue::Date},
                                        {"TIME", SpecialValue::Time}};
    const QString upper = name.toUpper();
    for (const Entry &entry : entries) {
        if (upper == QLatin1String(entry.name)) {
            *special = entry.value;
            return true;
        }
    }
    return false;
}

// Recognises the five aggregate names in any letter case and writes the kind only on a match.
bool aggregateOf(const QString &name, AggregateKind *kind)
{
    const QString upper = name.toUpper();
    if (upper == QLatin1String("SUM"))
        *kind = AggregateKind::Sum;
    else if (upper == QLatin1String("COUNT"))
        *kind = AggregateKind::Count;
    else if (upper == QLatin1String("AVG"))
        *kind = AggregateKind::Avg;
    else if (upper == QLatin1String("MIN"))
        *kind = AggregateKind::Min;
    else if (upper == QLatin1String("MAX"))
        *kind = AggregateKind::Max;
    else
        return false;
    return true;
}

// A recursive-descent parser with one position into the text and the first error met. Any failing
// rule returns nullptr, and every caller stops on a null result, so the first message is the one
// reported.
class ExpressionParser
{
public:
    ExpressionParser(const QString &text, ExpressionScope &scope)
        : m_text(text)
        , m_scope(scope)
    {
    }

    // A tree that parsed but left unread text (for example "1 2") still fails. The error is
    // prefixed with the whole expression in brackets so that the caller can tell which part of a
    // text failed.
    NodePtr parse(QString *error)
    {
        NodePtr node = expression();
        skipBlanks();
        if (node && m_pos < m_text.size())
            fail(QStringLiteral("beklenmeyen \"%1\"").arg(m_text.mid(m_pos)));
        if (!m_error.isEmpty()) {
            *error = QStringLiteral("[%1]: %2").arg(m_text, m_error);
            return nullptr;
        }
        return node;
    }

private:
    // Keeps only the first message, because a failure deep in the tree makes its callers fail too
    // and their messages would otherwise hide the cause.
    NodePtr fail(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = message;
        return nullptr;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // Skips blanks before looking, so operators and brackets may be surrounded by spaces; the
    // position moves only when the character matches.
    bool take(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // Gives null when either operand failed, which ends the loops in expression() and term().
    NodePtr binary(QChar op, NodePtr left, NodePtr right)
    {
        if (!left || !right)
            return nullptr;
        auto node = std::make_shared<ExprNode>();
        node->op = ExprNode::Op::Binary;
        node->binary = op;
        node->args = {left, right};
        return node;
    }

    // Handles the lowest precedence, + and -, as a left-associative loop: "1-2-3" builds
    // ((1-2)-3).
    NodePtr expression()
    {
        NodePtr left = term();
        while (left) {
            if (take(QLatin1Char('+')))
                left = binary(QLatin1Char('+'), left, term());
            else if (take(QLatin1Char('-')))
                left = binary(QLatin1Char('-'), left, term());
            else
                break;
        }
        return left;
    }

    // Handles * and /, which bind tighter than + and -: "1+2*3" gives 1+(2*3) because term() reads
    // "2*3" whole.
    NodePtr term()
    {
        NodePtr left = unary();
        while (left) {
            if (take(QLatin1Char('*')))
                left = binary(QLatin1Char('*'), left, unary());
            else if (take(QLatin1Char('/')))
                left = binary(QLatin1Char('/'), left, unary());
            else
                break;
        }
        return left;
    }

    // A leading minus applies to the next unary, so "--5" nests two Negate nodes and "-2*3"
    // negates only the 2.
    NodePtr unary()
    {
        if (take(QLatin1Char('-'))) {
            NodePtr operand = unary();
            if (!operand)
                return nullptr;
            auto node = std::make_shared<ExprNode>();
            node->op = ExprNode::Op::Negate;
            node->args = {operand};
            return node;
        }
        return primary();
    }

    // Returns an empty string, and leaves the position after the blanks, when no letter or '_'
    // starts there; digits and '#' may follow the first character.
    QString name()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        if (m_pos < m_text.size() && isNameStart(m_text.at(m_pos))) {
            while (m_pos < m_text.size() && isNamePart(m_text.at(m_pos)))
                ++m_pos;
        }
        return m_text.mid(start, m_pos - start);
    }

    // Text between two equal quote characters, with no escape; a missing closing quote fails and
    // consumes the opening quote.
    bool quoted(QChar quote, QString *value)
    {
        if (!take(quote))
            return false;
        const qsizetype end = m_text.indexOf(quote, m_pos);
        if (end < 0) {
            fail(QStringLiteral("kapanmayan tırnak"));
            return false;
        }
        *value = m_text.mid(m_pos, end - m_pos);
        m_pos = end + 1;
        return true;
    }

    // A primary is a number, a 'text', a bracketed expression, a <reference>, a function or
    // aggregate call (a name directly followed by '('), or a bare name resolved by reference().
    NodePtr primary()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return fail(QStringLiteral("eksik ifade"));
        // A digit is checked first, so names can never start with one; a leading '.' as in ".5"
        // reaches the final "unexpected" error.
        const QChar c = m_text.at(m_pos);
        if (c.isDigit())
            return number();
        QString text;
        if (quoted(QLatin1Char('\''), &text)) {
            auto node = std::make_shared<ExprNode>();
            node->constant = ReportValue::ofText(text);
            return node;
        }
        if (take(QLatin1Char('('))) {
            NodePtr inner = expression();
            if (inner && !take(QLatin1Char(')')))
                return fail(QStringLiteral("\")\" bekleniyor"));
            return inner;
        }
        if (take(QLatin1Char('<'))) {
            NodePtr node = reference(name());
            if (node && !take(QLatin1Char('>')))
                return fail(QStringLiteral("\">\" bekleniyor"));
            return node;
        }
        const QString word = name();
        if (word.isEmpty())
            return fail(QStringLiteral("beklenmeyen \"%1\"").arg(c));
        if (take(QLatin1Char('(')))
            return call(word);
        return reference(word);
    }

    // Takes the longest run of digits and dots and leaves it to Decimal::fromText to reject forms
    // such as "1.2.3".
    NodePtr number()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size()
               && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == QLatin1Char('.')))
            ++m_pos;
        bool ok = false;
        const Decimal value = Decimal::fromText(m_text.mid(start, m_pos - start), &ok);
        if (!ok)
            return fail(QStringLiteral("sayı okunamadı"));
        auto node = std::make_shared<ExprNode>();
        node->constant = ReportValue::ofNumber(value);
        return node;
    }

    // The order of the checks decides between same-named things. A dotted name is always a
    // data-set field; otherwise a special value wins over a variable, and a variable wins over a
    // bare field of the band's data set.
    NodePtr reference(const QString &first)
    {
        if (first.isEmpty())
            return fail(QStringLiteral("alan adı bekleniyor"));
        auto node = std::make_shared<ExprNode>();
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('.')) {
            ++m_pos;
            QString field;
            if (!quoted(QLatin1Char('"'), &field))
                field = name();
            if (field.isEmpty())
                return fail(QStringLiteral("alan adı bekleniyor"));
            node->op = ExprNode::Op::Field;
            node->source = m_scope.sourceIndex(first);
            node->name = field;
            if (node->source < 0)
                return fail(QStringLiteral("bilinmeyen veri kümesi %1").arg(first));
            // Registers the field with the scope only after the data set resolved, so unknown data
            // sets never reach fieldUsed.
            m_scope.fieldUsed(node->source, field);
            return node;
        }
        if (specialOf(first, &node->special)) {
            node->op = ExprNode::Op::Special;
            return node;
        }
        if (m_scope.isVariable(first)) {
            node->op = ExprNode::Op::Variable;
            node->name = first;
            return node;
        }
        // Outside a data band there is no data set for a bare name, so an unknown word is an error
        // there.
        if (m_scope.bandSource() < 0)
            return fail(QStringLiteral("bilinmeyen ad %1").arg(first));
        node->op = ExprNode::Op::Field;
        node->source = m_scope.bandSource();
        node->name = first;
        m_scope.fieldUsed(node->source, first);
        return node;
    }

    // Called after '(' was taken. Aggregates are looked up first; only ABS, BA and YAZIYLA are
    // functions, each with exactly one argument.
    NodePtr call(const QString &function)
    {
        AggregateKind kind;
        if (aggregateOf(function, &kind))
            return aggregate(kind);
        auto node = std::make_shared<ExprNode>();
        node->op = ExprNode::Op::Function;
        // The name is stored upper-cased, which is what EvaluateExpression compares against.
        node->name = function.toUpper();
        if (node->name != QLatin1String("YAZIYLA") && node->name != QLatin1String("BA")
            && node->name != QLatin1String("ABS"))
            return fail(QStringLiteral("bilinmeyen işlev %1").arg(function));
        NodePtr argument = expression();
        if (!argument)
            return nullptr;
        if (!take(QLatin1Char(')')))
            return fail(QStringLiteral("\")\" bekleniyor"));
        node->args = {argument};
        return node;
    }

    // Reads "SUM(expr, Band[, flags])" or "COUNT(Band[, flags])". For example, "SUM(TUTAR,
    // MasterData, 2)" yields kind Sum, expr TUTAR, band "MasterData" and flags 2. Only the whole
    // part of the flags number is kept.
    NodePtr aggregate(AggregateKind kind)
    {
        AggregateDefinition definition;
        definition.kind = kind;
        if (kind != AggregateKind::Count) {
            definition.expr = expression();
            if (!definition.expr)
                return nullptr;
            if (!take(QLatin1Char(',')))
                return fail(QStringLiteral("toplamın bandı bekleniyor"));
        }
        definition.band = name();
        if (definition.band.isEmpty())
            return fail(QStringLiteral("toplamın bandı bekleniyor"));
        if (take(QLatin1Char(','))) {
            skipBlanks();
            NodePtr flags = number();
            if (!flags)
                return nullptr;
            definition.flags = int(flags->constant.number.wholePart());
        }
        if (!take(QLatin1Char(')')))
            return fail(QStringLiteral("\")\" bekleniyor"));
        auto node = std::make_shared<ExprNode>();
        node->op = ExprNode::Op::Aggregate;
        // The scope stores the definition and returns the slot that EvaluateExpression later
        // passes to ExpressionContext::aggregate.
        node->slot = m_scope.addAggregate(definition);
        return node;
    }

    QString m_text;
    qsizetype m_pos = 0;
    ExpressionScope &m_scope;
    QString m_error;
};

// Products and quotients on the decimal digits, so that an amount of half a cent shows rounded
// up (0.15 x 1.5 = 0.225 shows 0,23, where the binary product 0.22499... shows 0,22). Values
// beyond a billion are taken in binary.
constexpr long long kScaleUnits = 10'000'000'000LL; // 10^Decimal::Scale
// Caps both operands so that the 128-bit product of their units stays in range: under 9e8 whole
// units means under 9e18 scaled units each, and the product of two such values stays below 8.1e37,
// under the __int128 limit of about 1.7e38.
constexpr long long kWholeLimit = 900'000'000LL;

// Converts a value to an integer count of 10^-Scale units: 0.15 becomes 1,500,000,000. It gives
// false at or beyond kWholeLimit, and the caller then falls back to double arithmetic.
bool unitsOf(const Decimal &value, __int128 *units)
{
    if (!(value.abs() < Decimal::fromInteger(kWholeLimit)))
        return false;
    *units = value.shifted(Decimal::Scale).wholePart();
    return true;
}

// `numerator` / `denominator`, halves away from zero.
__int128 dividedRounded(__int128 numerator, __int128 denominator)
{
    // Divides the magnitudes and negates once at the end, because the remainder test needs
    // non-negative numbers: -7/2 gives 3 plus 1 (2*1 >= 2), so the result is -4.
    const bool negative = (numerator < 0) != (denominator < 0);
    const __int128 n = numerator < 0 ? -numerator : numerator;
    const __int128 d = denominator < 0 ? -denominator : denominator;
    const __int128 q = n / d + (2 * (n % d) >= d ? 1 : 0);
    return negative ? -q : q;
}

// Splits the units at 10^18 because the results can exceed a long long. The high part is shifted
// left by 18-Scale places and the low part right by Scale places: 2,250,000,000 units give 0 +
// 0.225.
Decimal fromUnits(__int128 units)
{
    constexpr long long split = 1'000'000'000'000'000'000LL; // 10^18
    const auto high = static_cast<long long>(units / split);
    const auto low = static_cast<long long>(units % split);
    return Decimal::fromInteger(high).shifted(18 - Decimal::Scale)
           + Decimal::fromInteger(low).shifted(-Decimal::Scale);
}

Decimal product(const Decimal &x, const Decimal &y)
{
    __int128 a = 0;
    __int128 b = 0;
    if (!unitsOf(x, &a) || !unitsOf(y, &b))
        return Decimal::fromDouble(x.toDouble() * y.toDouble());
    return fromUnits(dividedRounded(a * b, kScaleUnits));
}

// Multiplies the numerator by 10^Scale before dividing, so the quotient comes out in units: 1 / 3
// gives 1e20 / 3e10, rounded to 3,333,333,333 units.
Decimal quotient(const Decimal &x, const Decimal &y)
{
    __int128 a = 0;
    __int128 b = 0;
    if (!unitsOf(x, &a) || !unitsOf(y, &b))
        return Decimal::fromDouble(x.toDouble() / y.toDouble());
    return fromUnits(dividedRounded(a * kScaleUnits, b));
}

// '+' with a text on either side joins the texts, formatted with the default format, so 'No ' + 5
// gives text. Otherwise two nulls stay null, and division by zero gives null instead of a number.
ReportValue binaryValue(QChar op, const ReportValue &a, const ReportValue &b)
{
    if (op == QLatin1Char('+')
        && (a.kind == ReportValue::Kind::Text || b.kind == ReportValue::Kind::Text)) {
        return ReportValue::ofText(ReportValueText(a, {}) + ReportValueText(b, {}));
    }
    if (a.isNull() && b.isNull())
        return {};
    const Decimal x = a.toNumber();
    const Decimal y = b.toNumber();
    switch (op.unicode()) {
    case '+':
        return ReportValue::ofNumber(x + y);
    case '-':
        return ReportValue::ofNumber(x - y);
    case '*':
        return ReportValue::ofNumber(product(x, y));
    // The parser creates only the four operators, so every other character here is '/'.
    default:
        if (y.isZero())
            return {};
        return ReportValue::ofNumber(quotient(x, y));
    }
}

// Searches the node and its args recursively, so a TotalPages# anywhere in the tree marks the
// whole text.
bool findsTotalPages(const ExprNode &node)
{
    if (node.op == ExprNode::Op::Special && node.special == SpecialValue::TotalPages)
        return true;
    for (const auto &arg : node.args) {
        if (findsTotalPages(*arg))
            return true;
    }
    return false;
}

// The end of the bracketed expression that starts at `open`; -1 when it does not close.
qsizetype closingBracket(const QString &text, qsizetype open)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char(']') && --depth == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

std::shared_ptr<const ExprNode> ParseExpression(const QString &text, ExpressionScope &scope,
                                                QString *error)
{
    return ExpressionParser(text, scope).parse(error);
}

// Field nodes pass their mutable fieldIndex as the context's cache, so a shared tree remembers the
// field's index from row to row. Negate and the functions return a null operand unchanged instead
// of treating it as zero.
ReportValue EvaluateExpression(const ExprNode &node, ExpressionContext &context)
{
    switch (node.op) {
    case ExprNode::Op::Constant:
        return node.constant;
    case ExprNode::Op::Field:
        return context.field(node.source, node.name, &node.fieldIndex);
    case ExprNode::Op::Variable:
        return context.variable(node.name);
    case ExprNode::Op::Special:
        return context.special(node.special);
    case ExprNode::Op::Aggregate:
        return context.aggregate(node.slot);
    case ExprNode::Op::Negate: {
        const ReportValue value = EvaluateExpression(*node.args.front(), context);
        return value.isNull() ? value : ReportValue::ofNumber(-value.toNumber());
    }
    case ExprNode::Op::Binary:
        return binaryValue(node.binary, EvaluateExpression(*node.args.at(0), context),
                           EvaluateExpression(*node.args.at(1), context));
    case ExprNode::Op::Function: {
        const ReportValue value = EvaluateExpression(*node.args.front(), context);
        if (value.isNull())
            return value;
        const Decimal number = value.toNumber();
        if (node.name == QLatin1String("ABS"))
            return ReportValue::ofNumber(number.abs());
        // BA formats the balance with 2 as its first argument; every other function name left by
        // the parser is YAZIYLA, which gives the amount in words.
        if (node.name == QLatin1String("BA"))
            return ReportValue::ofText(FormatBalanceBA(2, number.toDouble()));
        return ReportValue::ofText(AmountInWords(number.toDouble()));
    }
    }
    return {};
}

// Each expression segment carries the literal text that precedes it, plus one trailing
// literal-only segment. "Tutar : [x] TL" becomes {"Tutar : ", x} and {" TL", null}. A '[' with no
// matching ']' makes the rest of the text literal.
bool CompiledText::compile(const QString &text, ExpressionScope &scope, QString *error)
{
    m_segments.clear();
    m_usesTotalPages = false;
    qsizetype pos = 0;
    QString literal;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), pos);
        const qsizetype close = open < 0 ? -1 : closingBracket(text, open);
        if (open < 0 || close < 0) {
            literal += text.mid(pos);
            break;
        }
        literal += text.mid(pos, open - pos);
        std::shared_ptr<const ExprNode> expr
            = ParseExpression(text.mid(open + 1, close - open - 1).trimmed(), scope, error);
        // On a parse failure the segments already added stay in place; the caller is expected to
        // use the false result rather than the partial text.
        if (!expr)
            return false;
        m_usesTotalPages = m_usesTotalPages || findsTotalPages(*expr);
        m_segments.push_back({literal, expr});
        literal.clear();
        pos = close + 1;
    }
    if (!literal.isEmpty())
        m_segments.push_back({literal, nullptr});
    return true;
}

void CompiledText::setLiteral(const QString &text)
{
    m_segments.clear();
    m_usesTotalPages = false;
    if (!text.isEmpty())
        m_segments.push_back({text, nullptr});
}

bool CompiledText::isConstant() const
{
    for (const Segment &segment : m_segments) {
        if (segment.expr)
            return false;
    }
    return true;
}

QString CompiledText::evaluate(ExpressionContext &context, const ValueFormat &format) const
{
    QString result;
    for (const Segment &segment : m_segments) {
        result += segment.literal;
        if (segment.expr)
            result += ReportValueText(EvaluateExpression(*segment.expr, context), format);
    }
    return result;
}

// Only a text that is exactly one bracket, like "[x]", has a single value; any surrounding
// literal, even a space, gives null.
ReportValue CompiledText::singleValue(ExpressionContext &context) const
{
    if (m_segments.size() != 1 || !m_segments.front().expr || !m_segments.front().literal.isEmpty())
        return {};
    return EvaluateExpression(*m_segments.front().expr, context);
}
