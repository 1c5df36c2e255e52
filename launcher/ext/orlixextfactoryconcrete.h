// The factory of the script extension object that application pages reach.
#ifndef YVK_ORLIXEXTFACTORYCONCRETE_H
#define YVK_ORLIXEXTFACTORYCONCRETE_H

#include "browserservice/orlixextfactory.h"

#include <functional>

class OrlixExtFactoryConcrete : public OrlixExtFactory {
public:
    // The object that starts applications for pages (its slot onLaunchAppFromExt), or null while
    // there is none yet. Given by the start-up code, which knows the manager.
    using LaunchTarget = std::function<QObject*()>;

    // A new orlixExt for page, owned by parent, wired to the launch target when there is one.
    QObject* createExtObj(QObject* parent, QWebPage* page) const override;

    void setLaunchTarget(LaunchTarget target);

private:
    LaunchTarget m_launchTarget;
};

// The one process-wide factory, registered with the browser-service library at start-up.
OrlixExtFactoryConcrete* getOrlixExtFactoryConcrete();

#endif
