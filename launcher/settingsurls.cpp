/*
 * Rebuilds URLs from a settings value that may have been split at commas, holding one entry open
 * until a piece arrives that cannot continue it.
 */
#include "settingsurls.h"

#include <QRegularExpression>

namespace {

bool hasScheme(const QString& piece)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(piece).hasMatch();
}

// Commas that ended an entry belong to no URL.
void appendWithoutTrailingCommas(QStringList* urls, QString entry)
{
    while (entry.endsWith(QLatin1Char(',')))
        entry.chop(1);
    if (!entry.isEmpty())
        urls->append(entry);
}

} // namespace

QStringList SettingsUrls::fromValue(const QVariant& value)
{
    if (value.type() != QVariant::StringList) {
        const QString quoted = value.toString();
        return quoted.isEmpty() ? QStringList() : QStringList{quoted};
    }
    QStringList urls;
    QString entry;
    for (const QString& piece : value.toStringList()) {
        const bool continuesEntry = hasScheme(entry) && !hasScheme(piece);
        if (continuesEntry) {
            entry += QLatin1Char(',') + piece;
            continue;
        }
        appendWithoutTrailingCommas(&urls, entry);
        entry = piece;
    }
    // The loop stores an entry only when the next one begins, so the last is still open here.
    appendWithoutTrailingCommas(&urls, entry);
    return urls;
}
