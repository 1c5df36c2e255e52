// The application's style, keeping the standard icons it has made: every window's page actions
// ask for the same few (back, forward, reload, stop), and making one decodes several images.
#ifndef YVK_ICONCACHINGSTYLE_H
#define YVK_ICONCACHINGSTYLE_H

#include <QHash>
#include <QIcon>
#include <QPair>
#include <QProxyStyle>

class IconCachingStyle : public QProxyStyle {
public:
    // The same look as the style named key ("fusion", ...).
    explicit IconCachingStyle(const QString& key);

    // Icons asked for without an option or widget are made once per layout direction.
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    mutable QHash<QPair<int, int>, QIcon> m_icons;
};

#endif
