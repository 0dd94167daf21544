#pragma once

#include <QObject>

// The business data module: creates and upgrades the business schema and holds the values
// the business windows share.
class TFDM : public QObject
{
    Q_OBJECT
public:
    explicit TFDM(QObject *parent = nullptr);
    ~TFDM() override;
};

extern TFDM *FDM;
