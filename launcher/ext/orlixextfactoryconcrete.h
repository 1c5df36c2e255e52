// The factory of the script extension object that application pages reach.
#ifndef YVK_ORLIXEXTFACTORYCONCRETE_H
#define YVK_ORLIXEXTFACTORYCONCRETE_H

#include "browserservice/orlixextfactory.h"

class OrlixExtFactoryConcrete : public OrlixExtFactory {
public:
    QObject* createExtObj(QObject* parent, QWebPage* page) const override;
};

// The one process-wide factory, registered with the browser-service library at start-up.
OrlixExtFactoryConcrete* getOrlixExtFactoryConcrete();

#endif
