#include "ext/orlixextfactoryconcrete.h"

QObject* OrlixExtFactoryConcrete::createExtObj(QObject*, QWebPage*) const
{
    // Pages get no extension object until the script extension lands.
    return nullptr;
}

OrlixExtFactoryConcrete* getOrlixExtFactoryConcrete()
{
    static OrlixExtFactoryConcrete factory;
    return &factory;
}
