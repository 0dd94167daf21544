#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QListWidget;

// "Liste": a list of items to tick, for the branch box and the mandatory fields. "Tamam" keeps
// the ticks, "Vazgeç" (or Escape) changes nothing. Space ticks the current item.
class TFLCSecim : public QDialog
{
    Q_OBJECT
public:
    explicit TFLCSecim(QWidget *parent = nullptr);

    QListWidget *LCList;

    void setItems(const QStringList &items, const QList<bool> &ticked);
    QList<bool> ticked() const;

    // Shows the dialog modally; the ticks when "Tamam" was pressed, nullopt otherwise.
    static std::optional<QList<bool>> choose(const QString &caption, const QStringList &items,
                                             const QList<bool> &ticked);
};
