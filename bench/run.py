#!/usr/bin/env python3
"""The benchmark: every system side by side in one run, interleaved (shuffled order each round,
a first round discarded as warm-up), with a fresh HOME and caches for every process started.

Systems: the floor (bench/floor: one bare QtWebKit view), YVKLauncher, and cog (WPE WebKit) when
it is installed. Figures: cold start to the application page's load event, PSS of the process
tree with that page open, the launch into a running process (the launcher over the service with
yvkctl, the floor loading into its running view) on the application page and on a tiny page,
the service's query round trip on an open connection, a burst of commands, the growth of memory
over launch/close cycles and one memory check of the launcher's monitor.

    python3 bench/run.py [--rounds N] [--cycles N] [--no-install]
"""
import argparse
import http.server
import os
import platform
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import pages

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SETTLE_S = 0.5     # after the load event, before memory is read
TIMEOUT_S = 60


class Beacons:
    """The local HTTP server the pages report their load event to."""

    def __init__(self):
        self.arrived = {}
        self.changed = threading.Condition()
        beacons = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                now = time.monotonic()
                run = self.path.partition('run=')[2]
                with beacons.changed:
                    beacons.arrived[run] = now
                    beacons.changed.notify_all()
                self.send_response(204)
                self.send_header('Access-Control-Allow-Origin', '*')
                self.end_headers()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.serial = 0

    def new_run(self):
        self.serial += 1
        return 'r%d' % self.serial

    def wait(self, run, timeout=TIMEOUT_S):
        with self.changed:
            self.changed.wait_for(lambda: run in self.arrived, timeout)
            return self.arrived.get(run)


def pss_of_tree(pid):
    """PSS in KiB of pid and all its descendants."""
    children = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open('/proc/%s/stat' % entry) as f:
                    ppid = int(f.read().rpartition(')')[2].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except (OSError, ValueError, IndexError):
                pass
    total, todo = 0, [pid]
    while todo:
        p = todo.pop()
        todo.extend(children.get(p, []))
        try:
            with open('/proc/%d/smaps_rollup' % p) as f:
                total += sum(int(line.split()[1]) for line in f if line.startswith('Pss:'))
        except OSError:
            pass
    return total


class System:
    """One program under test, started fresh in its own HOME."""
    name = ''

    def __init__(self, bench):
        self.bench = bench
        self.proc = None
        self.home = None

    def environment(self):
        self.home = tempfile.mkdtemp(prefix='yvkbench-home-')
        env = {k: v for k, v in os.environ.items()
               if k not in ('ENABLE_DBG_OUT', 'APPLY_CHANGE_RESOLUTION', 'YVK_SUSPEND_TO_RAM', 'DISPLAY')}
        env.update(HOME=self.home, XDG_CACHE_HOME=self.home + '/cache', XDG_DATA_HOME=self.home + '/data',
                   XDG_CONFIG_HOME=self.home + '/config', QT_QPA_PLATFORM='offscreen')
        return env

    def cold_start(self, url):
        """Seconds from process start to the page's load event, or None."""
        run = self.bench.beacons.new_run()
        start = time.monotonic()
        self.start(self.bench.page_url(url, run))
        loaded = self.bench.beacons.wait(run)
        return None if loaded is None else loaded - start

    def pss(self):
        return pss_of_tree(self.proc.pid)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)


class Floor(System):
    name = 'floor'

    def start(self, url):
        self.proc = subprocess.Popen([self.bench.program('bench/yvkfloor'), url], env=self.environment(),
                                     stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     text=True)

    def tell(self, command):
        self.proc.stdin.write(command + '\n')
        self.proc.stdin.flush()

    def relaunch(self, page):
        """The floor's second load: into its running view."""
        run = self.bench.beacons.new_run()
        start = time.monotonic()
        self.tell('load ' + self.bench.page_url(page, run))
        loaded = self.bench.beacons.wait(run)
        return None if loaded is None else loaded - start

    def relaunch_new_view(self, page):
        """A load into a new view of the running process, as the launcher opens a new window."""
        self.tell('close')
        return self.relaunch(page)

    def cycle(self, page):
        """Opens a view on page, waits for its load event, closes the view."""
        run = self.bench.beacons.new_run()
        self.tell('load ' + self.bench.page_url(page, run))
        self.bench.beacons.wait(run)
        self.tell('close')

    def stop(self):
        if self.proc and self.proc.poll() is None:
            try:
                self.tell('quit')
                self.proc.wait(10)
            except (OSError, subprocess.TimeoutExpired):
                pass
        System.stop(self)


class Launcher(System):
    name = 'YVKLauncher'
    APPS = ('BENCHAPP', 'BENCHIPC')

    def start(self, url, extra_env=None):
        env = self.environment()
        self.runtime = os.path.join(self.home, 'runtime')
        device = os.path.join(self.home, 'device')
        os.makedirs(self.runtime, mode=0o700)
        os.makedirs(os.path.join(device, 'dev/shm'))
        settings = os.path.join(self.home, 'YVKLauncher.ini')
        with open(settings, 'w') as f:
            f.write('[SETTINGS]\n\n')
            for app in self.APPS:
                f.write('[%s]\nURL=%s\nEXIT_KEY_CLOSE_WINDOW=1\n\n' % (app, url))
        env.update(YVK_RUNTIME_DIR=self.runtime, YVK_DEVICE_ROOT=device, YVK_SETTING=settings)
        env.update(extra_env or {})
        self.env = env
        self.log = open(os.path.join(self.home, 'launcher.log'), 'w')
        self.proc = subprocess.Popen([self.bench.program('launcher/YVKLauncher'), '-app', 'BENCHAPP'], env=env,
                                     stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)

    def timeline(self):
        """The launcher's own account of its latest launch: {stage: ms from the first stage}."""
        stages = {}
        for line in self.ctl('timeline').stdout.splitlines():
            name, _, ms = line.rpartition(' ')
            if name and not line.startswith('app '):
                stages[name] = float(ms)
        return stages

    def ctl(self, *args):
        return subprocess.run([self.bench.program('tools/yvkctl')] + list(args), env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=TIMEOUT_S)

    def relaunch(self, page):
        """A launch over the service with yvkctl, to the page's load event; then closed again."""
        run = self.bench.beacons.new_run()
        start = time.monotonic()
        self.ctl('launch', 'BENCHIPC', self.bench.page_url(page, run))
        loaded = self.bench.beacons.wait(run)
        self.close_launched()
        return None if loaded is None else loaded - start

    def close_launched(self):
        self.ctl('close', 'BENCHIPC')
        for _ in range(200):
            if self.ctl('running-app').stdout.strip() != 'BENCHIPC':
                return
            time.sleep(0.01)

    def cycle(self, page):
        run = self.bench.beacons.new_run()
        self.ctl('launch', 'BENCHIPC', self.bench.page_url(page, run))
        self.bench.beacons.wait(run)
        self.close_launched()

    def probe(self, *args):
        out = subprocess.run([self.bench.program('bench/yvkipcprobe')] + list(args), env=self.env,
                             stdout=subprocess.PIPE, text=True, timeout=TIMEOUT_S * 5).stdout.split()
        return {out[i]: float(out[i + 1]) for i in range(0, len(out) - 1, 2)}

    def stop(self):
        if self.proc and self.proc.poll() is None:
            try:
                self.ctl('--timeout', '20', 'terminate')
                self.proc.wait(20)
            except (subprocess.TimeoutExpired, OSError):
                pass
        System.stop(self)
        if getattr(self, 'log', None):
            self.log.close()


class Cog(System):
    name = 'cog'

    def start(self, url):
        self.proc = subprocess.Popen(['cog', '-P', 'headless', url], env=self.environment(),
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Bench:
    def __init__(self, build):
        self.build = build
        self.pages = tempfile.mkdtemp(prefix='yvkbench-pages-')
        self.app_size = pages.generate(self.pages)
        self.beacons = Beacons()

    def program(self, relative):
        return os.path.join(self.build, relative)

    def page_url(self, page, run):
        return 'file://%s/%s?port=%d&run=%s' % (self.pages, page, self.beacons.port, run)


def build_programs(build):
    subprocess.run(['cmake', '-S', ROOT, '-B', build, '-DYVK_BUILD_BENCH=ON',
                    '-DCMAKE_BUILD_TYPE=' + os.environ.get('CMAKE_BUILD_TYPE', 'RelWithDebInfo')],
                   check=True, stdout=subprocess.DEVNULL)
    targets = []
    for t in ('YVKLauncher', 'yvkctl', 'yvkfloor', 'yvkipcprobe', 'yvkmemcheckprobe'):
        targets += ['--target', t]
    subprocess.run(['cmake', '--build', build, '-j', str(min(2, os.cpu_count() or 1))] + targets, check=True,
                   stdout=subprocess.DEVNULL)


def one_round(bench, systems, figures):
    """Every system once, in a shuffled order; figures[name] gets a list per figure."""
    order = list(systems)
    random.shuffle(order)
    running = []
    try:
        for cls in order:
            system = cls(bench)
            running.append(system)
            t = system.cold_start('app.html')
            time.sleep(SETTLE_S)
            if isinstance(system, Launcher):
                for stage, ms in system.timeline().items():
                    figures.setdefault(('timeline cold', stage), []).append(ms)
            figures.setdefault((system.name, 'cold'), []).append(t)
            figures.setdefault((system.name, 'pss'), []).append(system.pss() / 1024.0)
        relaunchers = [s for s in running if hasattr(s, 'relaunch')]
        steps = [(s, page) for s in relaunchers for page in ('app.html', 'tiny.html')]
        steps += [(s, 'new view ' + page) for s in running if isinstance(s, Floor) for page in ('app.html', 'tiny.html')]
        random.shuffle(steps)
        for system, page in steps:
            if page.startswith('new view '):
                figures.setdefault((system.name, page), []).append(system.relaunch_new_view(page[len('new view '):]))
                continue
            figures.setdefault((system.name, 'relaunch ' + page), []).append(system.relaunch(page))
            if isinstance(system, Launcher) and page == 'app.html':
                for stage, ms in system.timeline().items():
                    figures.setdefault(('timeline launch', stage), []).append(ms)
        for system in running:
            if isinstance(system, Launcher):
                rtt = system.probe('query', '2000')
                figures.setdefault((system.name, 'rtt p50'), []).append(rtt['p50'] / 1000.0)
                figures.setdefault((system.name, 'rtt p99'), []).append(rtt['p99'] / 1000.0)
    finally:
        for system in running:
            system.stop()


def burst(bench, count):
    """count commands in one burst: all carried out, in order?"""
    launcher = Launcher(bench)
    try:
        run = bench.beacons.new_run()
        launcher.start(bench.page_url('tiny.html', run), {'ENABLE_DBG_OUT': '1'})
        bench.beacons.wait(run)
        result = launcher.probe('burst', str(count))
        # Each command is logged before its reply leaves: the log is complete once all are answered.
        with open(os.path.join(launcher.home, 'launcher.log'), errors='replace') as f:
            seen = re.findall(r'handle E_WEBAPPMGR_COMMAND_FLINGO_CHANGE_STATE_TO, args=burst-(\d+)', f.read())
        in_order = seen == [str(i) for i in range(count)]
        return '%d of %d answered, %d carried out%s, %.0f ms' % (
            result.get('answered', 0), count, len(seen), ' in order' if in_order else ' OUT OF ORDER',
            result.get('ms', 0))
    finally:
        launcher.stop()


def growth(bench, cls, cycles):
    """PSS growth in KiB over cycles open/close cycles, after a few to warm up."""
    system = cls(bench)
    try:
        system.cold_start('app.html')
        for _ in range(5):
            system.cycle('app.html')
        time.sleep(SETTLE_S)
        before = system.pss()
        for _ in range(cycles):
            system.cycle('app.html')
        time.sleep(SETTLE_S)
        return system.pss() - before
    finally:
        system.stop()


def memory_check(bench):
    out = subprocess.run([bench.program('bench/yvkmemcheckprobe'), '5000'], stdout=subprocess.PIPE, text=True,
                         timeout=TIMEOUT_S).stdout.split()
    values = {out[i]: float(out[i + 1]) for i in range(0, len(out) - 1, 2)}
    return '%.2f heap allocations, %.1f us (median)' % (values.get('allocations', -1), values.get('us', -1))


def spread(values, unit_format):
    values = [v for v in values if v is not None]
    if not values:
        return 'n/a', None
    median = statistics.median(values)
    return '%s (%s-%s)' % (unit_format(median), unit_format(min(values)), unit_format(max(values))), median


def report(figures, systems, rounds, extra):
    ms = lambda v: '%.0f' % (v * 1000)
    mib = lambda v: '%.0f' % v
    rows = [('cold start to the app page\'s load event, ms', 'cold', ms, 'floor', 'cold'),
            ('PSS of the process tree, app page open, MiB', 'pss', mib, 'floor', 'pss'),
            ('launch into the running process, app page, ms', 'relaunch app.html', ms, 'floor', 'relaunch app.html'),
            ('launch into the running process, tiny page, ms', 'relaunch tiny.html', ms, 'floor',
             'relaunch tiny.html'),
            ('for reference: the floor loading into a new view, app page, ms', 'new view app.html', ms, 'floor',
             'new view app.html'),
            ('for reference: the floor loading into a new view, tiny page, ms', 'new view tiny.html', ms, 'floor',
             'new view tiny.html')]
    names = [cls.name for cls in systems]
    print('| figure (median, min-max; ratio to the floor) | ' + ' | '.join(names) + ' |')
    print('|---|' + '---|' * len(names))
    for title, key, fmt, base_name, base_key in rows:
        _, base = spread(figures.get((base_name, base_key), []), fmt)
        cells = []
        for name in names:
            text, median = spread(figures.get((name, key), []), fmt)
            if median is not None and base and name != base_name:
                text += ' %.2fx' % (median / base)
            cells.append(text)
        print('| %s | %s |' % (title, ' | '.join(cells)))
    for title, key in (('query round trip, open connection, p50, ms', 'rtt p50'),
                       ('query round trip, open connection, p99, ms', 'rtt p99')):
        text, _ = spread(figures.get(('YVKLauncher', key), []), lambda v: '%.3f' % v)
        print('| %s | %s |' % (title, ' | '.join(text if n == 'YVKLauncher' else '' for n in names)))
    for title, value in extra:
        print('| %s | %s |' % (title, value))
    print()
    print_timelines(figures)
    print()
    print('%d counted rounds after one warm-up, interleaved; %s, %s, %d cores; %s' % (
        rounds, platform.node(), platform.processor() or platform.machine(), os.cpu_count(),
        time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())))


def print_timelines(figures):
    """The launcher's stages, median ms from the first stage, for its cold start and its launches."""
    print('| YVKLauncher timeline, app page (median ms) | cold start (-app) | launch over the service |')
    print('|---|---|---|')
    order = ('process started', 'program loaded', 'command received', 'window created', 'load started',
             'first layout', 'onload', 'load finished')
    for stage in order:
        cells = []
        for kind in ('timeline cold', 'timeline launch'):
            values = figures.get((kind, stage), [])
            cells.append('%.1f' % statistics.median(values) if values else '')
        print('| %s | %s |' % (stage, ' | '.join(cells)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--rounds', type=int, default=12, help='counted rounds (at least 10 for the table)')
    parser.add_argument('--cycles', type=int, default=1000, help='launch/close cycles for the growth figure')
    parser.add_argument('--burst', type=int, default=10000, help='commands in the burst')
    parser.add_argument('--build', default=os.environ.get('YVK_BUILD_DIR', os.path.join(ROOT, 'build')))
    parser.add_argument('--no-install', action='store_true', help='do not install cog')
    parser.add_argument('--no-build', action='store_true', help='use the programs already built')
    args = parser.parse_args()
    if not args.no_install:
        subprocess.run(['bash', os.path.join(HERE, 'install-deps.sh')])
    if not args.no_build:
        build_programs(args.build)
    bench = Bench(args.build)
    systems = [Floor, Launcher] + ([Cog] if shutil.which('cog') else [])
    print('application page: %d bytes; systems: %s' % (bench.app_size, ', '.join(s.name for s in systems)),
          file=sys.stderr)
    figures = {}
    for r in range(args.rounds + 1):
        counted = figures if r > 0 else {}
        one_round(bench, systems, counted)
        print('round %d of %d done' % (r, args.rounds), file=sys.stderr)
    extra = [('%d commands in a burst' % args.burst, burst(bench, args.burst))]
    if args.cycles > 0:
        floor_growth = growth(bench, Floor, args.cycles)
        launcher_growth = growth(bench, Launcher, args.cycles)
        extra.append(('growth over %d launch/close cycles, KiB: floor / YVKLauncher / beyond the floor'
                      % args.cycles, '%d / %d / %d' % (floor_growth, launcher_growth,
                                                       launcher_growth - floor_growth)))
    extra.append(('one memory check', memory_check(bench)))
    report(figures, systems, args.rounds, extra)
    shutil.rmtree(bench.pages, ignore_errors=True)


if __name__ == '__main__':
    main()
