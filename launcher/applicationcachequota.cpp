/*
 * Looks up the host of a frame's URL in a table built from the settings on first use and sets the
 * result on the frame's security origin. A null frame is ignored.
 */
#include "applicationcachequota.h"

#include "orlixsettings.h"

#include <QHash>
#include <QUrl>
#include <QWebFrame>
#include <QWebSecurityOrigin>

namespace {

const QHash<QString, qint64>& applicationCacheQuotas()
{
    static const QHash<QString, qint64> quotas = [] {
        QHash<QString, qint64> table;
        const QVariantHash section = orlixSettings::getInstance()->getAppCacheSettings().toHash();
        // An entry of 5 becomes 5242880 bytes; a value that does not convert to a number becomes
        // 0.
        for (auto it = section.constBegin(); it != section.constEnd(); ++it)
            table.insert(it.key(), it.value().toLongLong() * 1048576);
        return table;
    }();
    return quotas;
}

} // namespace

void applyApplicationCacheQuotaTo(QWebFrame* frame)
{
    if (!frame)
        return;
    frame->securityOrigin().setApplicationCacheQuota(applicationCacheQuotas().value(frame->url().host(), 0));
}
