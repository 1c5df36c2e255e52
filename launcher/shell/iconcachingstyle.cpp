#include "shell/iconcachingstyle.h"

#include <QGuiApplication>

IconCachingStyle::IconCachingStyle(const QString& key)
    : QProxyStyle(key)
{
}

QIcon IconCachingStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                     const QWidget* widget) const
{
    // What an option or a widget says (direction, state, palette) can change the icon.
    if (option || widget)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    const QPair<int, int> key(standardIcon, QGuiApplication::layoutDirection());
    auto cached = m_icons.constFind(key);
    if (cached == m_icons.constEnd())
        cached = m_icons.insert(key, QProxyStyle::standardIcon(standardIcon, option, widget));
    return *cached;
}
