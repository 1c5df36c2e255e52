// The application's style, keeping the standard icons it has made: every window's page actions
// ask for the same few (back, forward, reload, stop), and making one decodes several images.
// An icon is made when it is first drawn or measured, not when it is asked for: a TV window's
// page actions are never drawn.
#ifndef YVK_ICONCACHINGSTYLE_H
#define YVK_ICONCACHINGSTYLE_H

#include <QHash>
#include <QIcon>
#include <QPair>
#include <QProxyStyle>

#include <memory>

class IconCachingStyle : public QProxyStyle {
public:
    // The same look as the style named key ("fusion", ...).
    explicit IconCachingStyle(const QString& key);

    // Icons asked for without an option or widget are one per layout direction, made on first use.
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    // How many of the icons handed out have been made so far.
    int iconsMade() const;

    struct DeferredIcon;

private:
    mutable QHash<QPair<int, int>, std::shared_ptr<DeferredIcon>> m_deferred;
    mutable QHash<QPair<int, int>, QIcon> m_icons;
};

#endif
