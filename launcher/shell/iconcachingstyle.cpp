#include "shell/iconcachingstyle.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>

// One standard icon of the base style, made the first time it is needed.
struct IconCachingStyle::DeferredIcon {
    QPointer<QStyle> base;
    StandardPixmap pixmap;
    Qt::LayoutDirection direction;
    QIcon icon;
    bool made = false;

    const QIcon& get()
    {
        if (!made && base) {
            QStyleOption option;
            option.direction = direction; // as asked, whatever the direction when it is drawn
            icon = base->standardIcon(pixmap, &option);
            made = true;
        }
        return icon;
    }
};

namespace {

// Stands for an icon and hands every use on to it; copies share the one icon.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::shared_ptr<IconCachingStyle::DeferredIcon> icon)
        : m_icon(std::move(icon))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_icon->get().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon->get().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon->get().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        return m_icon->get().availableSizes(mode, state);
    }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    QIconEngine* clone() const override { return new DeferredIconEngine(m_icon); }
    void virtual_hook(int id, void* data) override
    {
        // A standard icon is there to be made: asking whether it is null makes nothing yet.
        if (id == QIconEngine::IsNullHook)
            *static_cast<bool*>(data) = m_icon->made && m_icon->icon.isNull();
        else
            QIconEngine::virtual_hook(id, data);
    }

private:
    std::shared_ptr<IconCachingStyle::DeferredIcon> m_icon;
};

} // namespace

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
    const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    const QPair<int, int> key(standardIcon, direction);
    auto cached = m_icons.constFind(key);
    if (cached == m_icons.constEnd()) {
        auto deferred = std::make_shared<DeferredIcon>();
        deferred->base = baseStyle();
        deferred->pixmap = standardIcon;
        deferred->direction = direction;
        m_deferred.insert(key, deferred);
        cached = m_icons.insert(key, QIcon(new DeferredIconEngine(deferred)));
    }
    return *cached;
}

int IconCachingStyle::iconsMade() const
{
    int made = 0;
    for (const auto& deferred : m_deferred)
        made += deferred->made ? 1 : 0;
    return made;
}
