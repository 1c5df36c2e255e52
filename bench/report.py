"""The benchmark's tables: the figures (median, min-max, ratio to the floor), the launcher's
timelines and the issue's targets, each with this run's value and whether it is met.

figures maps (system name, figure key) to the list of values of the counted rounds; growth maps a
system's name to its anonymous memory growth in KiB."""
import os
import platform
import statistics
import time

FLOOR = 'floor'
LAUNCHER = 'YVKLauncher'
COLD_STARTS = [(page, scheme) for page in ('app.html', 'tiny.html') for scheme in ('file', 'http')]


def ms(seconds):
    return '%.0f' % (seconds * 1000)


def mib(kib):
    return '%.1f' % (kib / 1024.0)


def plain_ms(value):
    return '%.1f' % value


def cold_key(page, scheme):
    return 'cold %s %s' % (page, scheme)


def page_title(page):
    return page.split('.')[0]


def ratio(median, base):
    return ' %.2fx' % (median / base)


def difference(median, base):
    return ' %+.1f' % (median - base)


# (title, figure key, format, comparison with the floor's figure of the same key).
ROWS = [('cold start to the load event, %s page, %s://, ms' % (page_title(page), scheme), cold_key(page, scheme), ms,
         ratio) for page, scheme in COLD_STARTS] + [
    ('PSS of the process tree, app page open, measured alone, MiB', 'pss', mib, ratio),
    ('anonymous memory of the process tree, app page open, MiB', 'anonymous', mib, ratio),
    ('CPU in the 2 s after the first load event, ms (difference to the floor)', 'cpu after load', plain_ms,
     difference),
    ('launch into the running process, app page, ms', 'relaunch app.html', ms, ratio),
    ('launch into the running process, tiny page, ms', 'relaunch tiny.html', ms, ratio),
    ('for reference: the floor loading into a new view, app page, ms', 'new view app.html', ms, ratio),
    ('for reference: the floor loading into a new view, tiny page, ms', 'new view tiny.html', ms, ratio)]

TIMELINE_STAGES = ('process started', 'program loaded', 'command received', 'window created', 'load started',
                   'first layout', 'onload', 'load finished')


def median_of(figures, name, key):
    values = [v for v in figures.get((name, key), []) if v is not None]
    return statistics.median(values) if values else None


def spread(values, unit_format):
    """'median (min-max)' and the median; 'n/a' and None without values."""
    values = [v for v in values if v is not None]
    if not values:
        return 'n/a', None
    median = statistics.median(values)
    return '%s (%s-%s)' % (unit_format(median), unit_format(min(values)), unit_format(max(values))), median


def foreign_mark(figures, names, key):
    """' *' when a reading of key was taken while another process mapped the engine."""
    return ' *' if any(figures.get((name, key + ' foreign')) for name in names) else ''


def figure_cell(figures, name, key, fmt, compare):
    text, median = spread(figures.get((name, key), []), fmt)
    base = median_of(figures, FLOOR, key)
    if median is not None and base and name != FLOOR:
        text += compare(median, base)
    return text + foreign_mark(figures, [name], key)


def print_figures(figures, names, extra):
    print('| figure (median, min-max; ratio or difference to the floor) | ' + ' | '.join(names) + ' |')
    print('|---|' + '---|' * len(names))
    for title, key, fmt, compare in ROWS:
        print('| %s | %s |' % (title, ' | '.join(figure_cell(figures, name, key, fmt, compare) for name in names)))
    for title, key, fmt in (('query round trip, open connection, p50, ms', 'rtt p50', lambda v: '%.3f' % v),
                            ('query round trip, open connection, p99, ms', 'rtt p99', lambda v: '%.3f' % v),
                            ('a close\'s main-thread time, ms', 'close main thread', lambda v: '%.2f' % v)):
        text, _ = spread(figures.get((LAUNCHER, key), []), fmt)
        print('| %s | %s |' % (title, ' | '.join(text if n == LAUNCHER else '' for n in names)))
    for title, value in extra:
        print('| %s | %s |' % (title, value))
    print_foreign_notes(figures, names)


def print_foreign_notes(figures, names):
    for name in names:
        marked = figures.get((name, 'pss foreign'), [])
        if marked:
            print('\n* %s: %d of %d PSS readings taken while another process mapped the engine (pids %s)' % (
                name, len(marked), len(figures.get((name, 'pss'), [])),
                ', '.join(str(p) for p in sorted(set(sum(marked, []))))))


def print_timelines(figures):
    """The launcher's stages, median ms from the first stage, for its cold start and its launches."""
    print('| YVKLauncher timeline, app page (median ms) | cold start (-app) | launch over the service |')
    print('|---|---|---|')
    for stage in TIMELINE_STAGES:
        cells = []
        for kind in ('timeline cold', 'timeline launch'):
            values = figures.get((kind, stage), [])
            cells.append('%.1f' % statistics.median(values) if values else '')
        print('| %s | %s |' % (stage, ' | '.join(cells)))


def ratio_target(figures, title, key, limit, fmt):
    """A target on the launcher's median over the floor's."""
    launcher, floor = median_of(figures, LAUNCHER, key), median_of(figures, FLOOR, key)
    if launcher is None or not floor:
        return title, 'n/a', '≤ %.2fx' % limit, None
    value = '%.2fx (%s against %s)%s' % (launcher / floor, fmt(launcher), fmt(floor),
                                         foreign_mark(figures, (LAUNCHER, FLOOR), key))
    return title, value, '≤ %.2fx' % limit, launcher / floor <= limit


def targets(figures, growth, cycles):
    """(title, this run's value, limit, met: True, False or None when not measured)."""
    rows = [ratio_target(figures, 'cold start, %s page, %s://' % (page_title(page), scheme), cold_key(page, scheme),
                         1.03, ms) for page, scheme in COLD_STARTS]
    rows.append(ratio_target(figures, 'PSS measured alone', 'pss', 1.02, mib))
    rows.append(ratio_target(figures, 'launch into the running process, app page (floor: warm view)',
                             'relaunch app.html', 1.0, ms))
    rows.append(ratio_target(figures, 'launch into the running process, tiny page (floor: warm view)',
                             'relaunch tiny.html', 1.2, ms))
    closes = [v for v in figures.get((LAUNCHER, 'close main thread'), []) if v is not None]
    rows.append(('a close\'s main-thread time, median (max)',
                 '%.2f (%.2f) ms' % (statistics.median(closes), max(closes)) if closes else 'n/a', '≤ 1 ms',
                 statistics.median(closes) <= 1.0 if closes else None))
    if LAUNCHER in growth and FLOOR in growth:
        beyond = growth[LAUNCHER] - growth[FLOOR]
        rows.append(('anonymous memory growth over %d launch/close cycles beyond the floor\'s' % cycles,
                     '%d KiB (%d against %d)' % (beyond, growth[LAUNCHER], growth[FLOOR]), '≤ 1024 KiB',
                     beyond <= 1024))
    else:
        rows.append(('anonymous memory growth over launch/close cycles beyond the floor\'s', 'n/a', '≤ 1024 KiB',
                     None))
    launcher, floor = median_of(figures, LAUNCHER, 'cpu after load'), median_of(figures, FLOOR, 'cpu after load')
    rows.append(('CPU in the 2 s after the first load event, beyond the floor\'s',
                 'n/a' if None in (launcher, floor) else '%+.1f ms (%.1f against %.1f)' % (
                     launcher - floor, launcher, floor), '≤ +3 ms',
                 None if None in (launcher, floor) else launcher - floor <= 3.0))
    return rows


def print_targets(figures, growth, cycles):
    print('| target | this run | limit | |')
    print('|---|---|---|---|')
    for title, value, limit, met in targets(figures, growth, cycles):
        print('| %s | %s | %s | %s |' % (title, value, limit, {True: 'met', False: 'NOT met', None: 'n/a'}[met]))


def report(figures, names, rounds, extra, growth, cycles):
    print_figures(figures, names, extra)
    print()
    print_timelines(figures)
    print()
    print_targets(figures, growth, cycles)
    print()
    print('%d counted rounds after one warm-up, interleaved; %s, %s, %d cores; %s' % (
        rounds, platform.node(), platform.processor() or platform.machine(), os.cpu_count(),
        time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())))
