/*
 * Translates Qt keys into page key codes and lists the names pages know them by. withDomKeyCode()
 * gets the code from domKeyCode() and rebuilds the event around it. The two constant tables are
 * independent: kKeyCodes drives translation and kNamedKeyCodes only supplies names and groups, so
 * a new key may need a row in both.
 */
#include "toolkit/tvkeycodes.h"

#include "toolkit/remotekeys.h"

#include <QObject>

namespace TvKeyCodes {

namespace {

// Several Qt keys may share one domCode, as RemoteKeys::Guide and Qt::Key_Guide do with 458. A
// qtKey should appear once, since the first match wins.
struct KeyCode {
    int qtKey;
    int domCode;
};

// The set's remote first, then the named keys of PC keyboards and USB remotes.
constexpr KeyCode kKeyCodes[] = {
    {RemoteKeys::Exit, Exit},
    {RemoteKeys::Teletext, Teletext},
    {RemoteKeys::Guide, Guide},
    {RemoteKeys::Back, Back},
    {RemoteKeys::Red, Red},
    {RemoteKeys::Green, Green},
    {RemoteKeys::Yellow, Yellow},
    {RemoteKeys::Blue, Blue},
    {RemoteKeys::Info, Info},
    {RemoteKeys::ChannelUp, ChannelUp},
    {RemoteKeys::ChannelDown, ChannelDown},
    {Qt::Key_MediaPlay, Play},
    {Qt::Key_MediaPause, Pause},
    {Qt::Key_MediaTogglePlayPause, PlayPause},
    {Qt::Key_MediaStop, Stop},
    {Qt::Key_MediaRecord, Record},
    {Qt::Key_AudioForward, FastForward},
    {Qt::Key_AudioRewind, Rewind},
    {Qt::Key_MediaNext, TrackNext},
    {Qt::Key_MediaPrevious, TrackPrevious},
    {Qt::Key_VolumeUp, VolumeUp},
    {Qt::Key_VolumeDown, VolumeDown},
    {Qt::Key_VolumeMute, Mute},
    {Qt::Key_Subtitle, Subtitle},
    {Qt::Key_Guide, Guide},
};

// Also names keys that kKeyCodes leaves out, such as VK_ENTER and VK_LEFT, whose codes come from
// the engine itself.
constexpr NamedKeyCode kNamedKeyCodes[] = {
    {"VK_ENTER", Enter, Navigation},
    {"VK_LEFT", Left, Navigation},
    {"VK_UP", Up, Navigation},
    {"VK_RIGHT", Right, Navigation},
    {"VK_DOWN", Down, Navigation},
    {"VK_BACK", Back, Navigation},
    {"VK_RED", Red, RedGroup},
    {"VK_GREEN", Green, GreenGroup},
    {"VK_YELLOW", Yellow, YellowGroup},
    {"VK_BLUE", Blue, BlueGroup},
    {"VK_PLAY", Play, Vcr},
    {"VK_PAUSE", Pause, Vcr},
    {"VK_PLAY_PAUSE", PlayPause, Vcr},
    {"VK_STOP", Stop, Vcr},
    {"VK_RECORD", Record, Vcr},
    {"VK_FAST_FWD", FastForward, Vcr},
    {"VK_REWIND", Rewind, Vcr},
    {"VK_TRACK_NEXT", TrackNext, Vcr},
    {"VK_TRACK_PREV", TrackPrevious, Vcr},
    {"VK_PAGE_UP", PageUp, Scroll},
    {"VK_PAGE_DOWN", PageDown, Scroll},
    {"VK_INFO", Info, InfoGroup},
    {"VK_0", Digit0 + 0, Numeric},
    {"VK_1", Digit0 + 1, Numeric},
    {"VK_2", Digit0 + 2, Numeric},
    {"VK_3", Digit0 + 3, Numeric},
    {"VK_4", Digit0 + 4, Numeric},
    {"VK_5", Digit0 + 5, Numeric},
    {"VK_6", Digit0 + 6, Numeric},
    {"VK_7", Digit0 + 7, Numeric},
    {"VK_8", Digit0 + 8, Numeric},
    {"VK_9", Digit0 + 9, Numeric},
    {"VK_CHANNEL_UP", ChannelUp, Other},
    {"VK_CHANNEL_DOWN", ChannelDown, Other},
    {"VK_GUIDE", Guide, Other},
    {"VK_TELETEXT", Teletext, Other},
    {"VK_SUBTITLE", Subtitle, Other},
    {"VK_VOLUME_UP", VolumeUp, Other},
    {"VK_VOLUME_DOWN", VolumeDown, Other},
    {"VK_MUTE", Mute, Other},
    {"VK_EXIT", Exit, Ungrouped},
};

} // namespace

// count must not be null. The returned array is static: callers neither free it nor look for an
// end marker, and rely on count instead.
const NamedKeyCode* namedKeyCodes(int* count)
{
    *count = int(sizeof(kNamedKeyCodes) / sizeof(kNamedKeyCodes[0]));
    return kNamedKeyCodes;
}

// Keypad 5 gives 48 + 5 = 53. The same key without the keypad modifier matches no table row and
// gives 0.
int domKeyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // The remote's digits arrive as keypad keys; TV applications expect 48 to 57 for them.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9 && (modifiers & Qt::KeypadModifier))
        return Digit0 + (qtKey - Qt::Key_0);
    for (const KeyCode& entry : kKeyCodes) {
        if (entry.qtKey == qtKey)
            return entry.domCode;
    }
    return 0;
}

void enableOn(QObject* page)
{
    // This sets a property by name on any QObject, so a misspelt name would raise no error. page
    // must not be null.
    page->setProperty("_q_useNativeVirtualKeyAsDOMKey", true);
}

QKeyEvent withDomKeyCode(const QKeyEvent& event)
{
    // The native virtual key of the incoming event is always replaced: Red carries 403 whatever
    // the driver sent, and a letter carries 0. The result is a new event, so it does not take over
    // the original's timestamp or accepted state.
    return QKeyEvent(event.type(), event.key(), event.modifiers(), event.nativeScanCode(),
                     quint32(domKeyCode(event.key(), event.modifiers())), event.nativeModifiers(), event.text(),
                     event.isAutoRepeat(), ushort(event.count()));
}

} // namespace TvKeyCodes
