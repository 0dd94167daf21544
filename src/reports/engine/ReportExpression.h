#pragma once

#include "reports/engine/ReportValue.h"

#include <QString>

#include <memory>
#include <vector>

// The expressions of text objects, between square brackets: "Tutar : [frDB."TUTAR"]". There
// is no scripting; an expression is one of
//   - a field: frDB."TUTAR", <frDB."TUTAR">, frDB.TUTAR, or a bare TUTAR of the band's data set;
//   - a variable of the design or of the run (Baslik, Kosullar, UNVAN2...);
//   - Page#, TotalPages#, Line# (the row's number in its band), Date, Time;
//   - numbers, 'texts', + - * / and parentheses;
//   - SUM(expr, Band[, flags]), COUNT(Band[, flags]), AVG, MIN, MAX over the rows of the data
//     band named: in a footer the band's total since that footer last printed, in the data band
//     itself the running total; flags 2 never resets (a running total in a footer);
//   - YAZIYLA(amount): the amount in Turkish words; BA(amount): the balance with (B) / (A);
//     ABS(number).

enum class SpecialValue { Page, TotalPages, Line, Date, Time };
enum class AggregateKind { Sum, Count, Avg, Min, Max };
constexpr int AggregateRunningFlag = 2;

struct ExprNode;

struct AggregateDefinition
{
    AggregateKind kind = AggregateKind::Sum;
    std::shared_ptr<const ExprNode> expr; // null for COUNT
    QString band;                         // the data band whose rows count
    int flags = 0;
};

// What the compiler asks about names.
class ExpressionScope
{
public:
    virtual ~ExpressionScope() = default;
    // The data set of that name; -1 when the run has none.
    virtual int sourceIndex(const QString &name) const = 0;
    // The data set of the band being compiled (bare field names); -1 outside data bands.
    virtual int bandSource() const = 0;
    virtual bool isVariable(const QString &name) const = 0;
    // Keeps an aggregate of the band being compiled; its slot.
    virtual int addAggregate(const AggregateDefinition &definition) = 0;
    // Told of every field an expression reads.
    virtual void fieldUsed(int source, const QString &name) {}
};

// What evaluation reads.
class ExpressionContext
{
public:
    virtual ~ExpressionContext() = default;
    // `cache` keeps the field's index between rows (-2 until it is looked up).
    virtual ReportValue field(int source, const QString &name, int *cache) = 0;
    virtual ReportValue variable(const QString &name) = 0;
    virtual ReportValue aggregate(int slot) = 0;
    virtual ReportValue special(SpecialValue which) = 0;
};

struct ExprNode
{
    enum class Op { Constant, Field, Variable, Special, Aggregate, Negate, Binary, Function };
    Op op = Op::Constant;
    ReportValue constant;
    int source = -1;
    QString name; // field, variable or function name
    mutable int fieldIndex = -2;
    SpecialValue special = SpecialValue::Page;
    int slot = -1;
    QChar binary;
    std::vector<std::shared_ptr<const ExprNode>> args;
};

ReportValue EvaluateExpression(const ExprNode &node, ExpressionContext &context);

// A text object's text, split into literal parts and expressions.
class CompiledText
{
public:
    // False with a message naming the expression when one cannot be read.
    bool compile(const QString &text, ExpressionScope &scope, QString *error);
    // A text shown as it is, brackets and all.
    void setLiteral(const QString &text);
    bool isConstant() const;
    bool usesTotalPages() const { return m_usesTotalPages; }
    QString evaluate(ExpressionContext &context, const ValueFormat &format) const;
    // The value of a text that is one expression and nothing else (null otherwise).
    ReportValue singleValue(ExpressionContext &context) const;

private:
    struct Segment
    {
        QString literal;
        std::shared_ptr<const ExprNode> expr;
    };
    std::vector<Segment> m_segments;
    bool m_usesTotalPages = false;
};

// Parses one expression (without its brackets); nullptr with a message when it cannot.
std::shared_ptr<const ExprNode> ParseExpression(const QString &text, ExpressionScope &scope,
                                                QString *error);
