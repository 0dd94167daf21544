/*
 * Keeps the global FDM pointing at the most recently constructed module.
 */
#include "business/DataModule.h"

TFDM *FDM = nullptr;

TFDM::TFDM(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("FDM"));
    FDM = this;
}

TFDM::~TFDM()
{
    if (FDM == this)
        FDM = nullptr;
}
