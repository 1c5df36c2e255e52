/*
 * Builds the script extension object for a page and connects its launch signal to whatever object
 * the stored callback returns.
 */
#include "ext/orlixextfactoryconcrete.h"

#include "ext/orlixext.h"

QObject* OrlixExtFactoryConcrete::createExtObj(QObject* parent, QWebPage* page) const
{
    // The callback is asked anew for each object; one made while it yields null gets no connection
    // here.
    orlixExt* extension = new orlixExt(parent, page);
    if (QObject* target = m_launchTarget ? m_launchTarget() : nullptr)
        // Unique: the manager connects a portal's object again itself.
        QObject::connect(extension, SIGNAL(launchAppFromExt(QString, QString)), target,
                         SLOT(onLaunchAppFromExt(QString, QString)), Qt::UniqueConnection);
    return extension;
}

void OrlixExtFactoryConcrete::setLaunchTarget(LaunchTarget target)
{
    m_launchTarget = std::move(target);
}

OrlixExtFactoryConcrete* getOrlixExtFactoryConcrete()
{
    static OrlixExtFactoryConcrete factory;
    return &factory;
}
