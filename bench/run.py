#!/usr/bin/env python3
"""The benchmark: every system in one run, interleaved (shuffled order each round, a first round
discarded as warm-up), with a fresh HOME and caches for every process started.

Systems: the floor (bench/floor: one bare QtWebKit view), YVKLauncher, and cog (WPE WebKit) when
it is installed. A round has two phases, each in a shuffled order:
  alone:   each system started on its own, once per page (a tiny page and an application page)
           and scheme (file:// and http:// from 127.0.0.1), and ended before the next starts. On
           the application page over file:// its CPU time in the 2 s after the load event and
           then its memory (PSS and anonymous) are read, with no other engine process alive.
  launch:  the floor and the launcher side by side: the launch into the running process (the
           launcher over the service, on the middleware's open connection, once it has been idle
           a few seconds; the floor loading into its running view) on
           both pages, the close's main-thread time the launcher reports, and the service's query
           round trip on an open connection.
After the rounds: a burst of commands, the growth of anonymous memory over launch/close cycles,
one memory check of the launcher's monitor; then the tables and the issue's targets.

    python3 bench/run.py [--rounds N] [--cycles N] [--burst N] [--quick] [--no-install] [--no-build]
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True   # no __pycache__ in the tree
import pages  # noqa: E402
import procfs  # noqa: E402
import report  # noqa: E402
from pageserver import PageServer  # noqa: E402
from systems import Cog, Floor, Launcher  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CPU_WINDOW_S = 2.0   # the CPU figure's window after the first load event; memory is read after it
SETTLE_S = 0.5       # after the last load event, before the growth's memory is read
IDLE_S = 4.0         # before the launch phase: the launcher prepares the next launch's window while idle
TIMEOUT_S = 60


class Bench:
    def __init__(self, build):
        self.build = build
        self.pages = tempfile.mkdtemp(prefix='yvkbench-pages-')
        self.app_size = pages.generate(self.pages)
        self.server = PageServer(self.pages)

    def program(self, relative):
        return os.path.join(self.build, relative)


def build_programs(build):
    subprocess.run(['cmake', '-S', ROOT, '-B', build, '-DYVK_BUILD_BENCH=ON',
                    '-DCMAKE_BUILD_TYPE=' + os.environ.get('CMAKE_BUILD_TYPE', 'RelWithDebInfo')],
                   check=True, stdout=subprocess.DEVNULL)
    targets = []
    for t in ('YVKLauncher', 'yvkctl', 'yvkfloor', 'yvkipcprobe', 'yvkmemcheckprobe'):
        targets += ['--target', t]
    subprocess.run(['cmake', '--build', build, '-j', str(min(2, os.cpu_count() or 1))] + targets, check=True,
                   stdout=subprocess.DEVNULL)


def add(figures, name, key, value):
    figures.setdefault((name, key), []).append(value)


def add_timeline(figures, kind, stages):
    for stage, ms in stages.items():
        add(figures, kind, stage, ms)


def cpu_and_memory(system, started, figures):
    """The CPU time of the 2 s after the load event, then the memory, read alone."""
    time.sleep(max(0.0, started.loaded_at + CPU_WINDOW_S - time.monotonic()))
    add(figures, system.name, 'cpu after load', procfs.cpu_between(started.cpu, system.cpu()))
    memory = system.memory()
    if memory.foreign:
        print('warning: %s\'s memory read while other processes map the engine: pids %s' % (
            system.name, ', '.join(map(str, memory.foreign))), file=sys.stderr)
        add(figures, system.name, 'pss foreign', memory.foreign)
    add(figures, system.name, 'pss', memory.pss)
    add(figures, system.name, 'anonymous', memory.anonymous)


def alone(bench, cls, page, scheme, figures):
    """One cold start of cls on page over scheme, with nothing else of the benchmark running; on
    the application page over file:// also its CPU and memory."""
    system = cls(bench)
    try:
        started = system.cold_start(page, scheme)
        add(figures, system.name, report.cold_key(page, scheme), started.seconds)
        if started.seconds is None or (page, scheme) != ('app.html', 'file'):
            return
        cpu_and_memory(system, started, figures)
        if isinstance(system, Launcher):
            add_timeline(figures, 'timeline cold', system.timeline())
    finally:
        system.stop()


def alone_phase(bench, systems, figures):
    jobs = [(cls, page, scheme) for cls in systems for page, scheme in report.COLD_STARTS]
    random.shuffle(jobs)
    for job in jobs:
        alone(bench, *job, figures)


def launch_step(system, step, figures):
    """One load into a running process: 'relaunch PAGE' or, for the floor, 'new view PAGE'."""
    kind, _, page = step.rpartition(' ')
    if kind == 'new view':
        add(figures, system.name, step, system.relaunch_new_view(page))
    elif isinstance(system, Launcher):
        seconds, close_ms = system.relaunch(page)
        add(figures, system.name, step, seconds)
        add(figures, system.name, 'close main thread', close_ms)
        if page == 'app.html':
            add_timeline(figures, 'timeline launch', system.timeline())
    else:
        add(figures, system.name, step, system.relaunch(page))


def launch_phase(bench, figures):
    """The floor and the launcher side by side, each loading into its running process."""
    running = []
    try:
        for cls in random.sample([Floor, Launcher], 2):
            system = cls(bench)
            running.append(system)
            system.cold_start('app.html')
            if isinstance(system, Launcher):
                system.connect_middleware()
        # Past the work each does after its first load, and the launcher's idle preparation of
        # the next launch's window (three seconds after a load), as a set that has been on a while.
        time.sleep(IDLE_S)
        steps = [(s, 'relaunch ' + page) for s in running for page in ('app.html', 'tiny.html')]
        steps += [(s, 'new view ' + page) for s in running if isinstance(s, Floor) for page in ('app.html', 'tiny.html')]
        random.shuffle(steps)
        for system, step in steps:
            launch_step(system, step, figures)
        for system in running:
            if isinstance(system, Launcher):
                rtt = system.probe('query', '2000')
                add(figures, system.name, 'rtt p50', rtt['p50'] / 1000.0)
                add(figures, system.name, 'rtt p99', rtt['p99'] / 1000.0)
    finally:
        for system in running:
            system.stop()


def one_round(bench, systems, figures):
    alone_phase(bench, systems, figures)
    launch_phase(bench, figures)


def burst(bench, count):
    """count commands in one burst: all carried out, in order?"""
    launcher = Launcher(bench)
    try:
        run = bench.server.new_run()
        launcher.start(bench.server.url('tiny.html', run), {'ENABLE_DBG_OUT': '1'})
        bench.server.wait(run, TIMEOUT_S)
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
    """Anonymous memory growth in KiB over cycles launch/close cycles, after a few to warm up."""
    system = cls(bench)
    try:
        system.cold_start('app.html')
        for _ in range(5):
            system.cycle('app.html')
        time.sleep(SETTLE_S)
        before = system.memory().anonymous
        for _ in range(cycles):
            system.cycle('app.html')
        time.sleep(SETTLE_S)
        return system.memory().anonymous - before
    finally:
        system.stop()


def memory_check(bench):
    out = subprocess.run([bench.program('bench/yvkmemcheckprobe'), '5000'], stdout=subprocess.PIPE, text=True,
                         timeout=TIMEOUT_S).stdout.split()
    values = {out[i]: float(out[i + 1]) for i in range(0, len(out) - 1, 2)}
    return '%.2f heap allocations, %.1f us (median)' % (values.get('allocations', -1), values.get('us', -1))


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--rounds', type=int, default=12, help='counted rounds (at least 10 for the table)')
    parser.add_argument('--cycles', type=int, default=1000, help='launch/close cycles for the growth figure')
    parser.add_argument('--burst', type=int, default=10000, help='commands in the burst')
    parser.add_argument('--quick', action='store_true',
                        help='a check that everything runs: 2 rounds, 50 cycles, a burst of 1000')
    parser.add_argument('--build', default=os.environ.get('YVK_BUILD_DIR', os.path.join(ROOT, 'build')))
    parser.add_argument('--no-install', action='store_true', help='do not install cog')
    parser.add_argument('--no-build', action='store_true', help='use the programs already built')
    args = parser.parse_args()
    if args.quick:
        args.rounds, args.cycles, args.burst = 2, 50, 1000
    return args


def main():
    args = parse_arguments()
    began = time.monotonic()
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
        one_round(bench, systems, figures if r > 0 else {})
        print('round %d of %d done, %.0f s' % (r, args.rounds, time.monotonic() - began), file=sys.stderr)
    extra = [('%d commands in a burst' % args.burst, burst(bench, args.burst))]
    grown = {}
    if args.cycles > 0:
        for cls in (Floor, Launcher):
            grown[cls.name] = growth(bench, cls, args.cycles)
            print('%s: %d cycles done, %.0f s' % (cls.name, args.cycles, time.monotonic() - began), file=sys.stderr)
        extra.append(('anonymous memory growth over %d launch/close cycles, KiB: floor / YVKLauncher / beyond '
                      'the floor' % args.cycles, '%d / %d / %d' % (grown['floor'], grown['YVKLauncher'],
                                                                   grown['YVKLauncher'] - grown['floor'])))
    extra.append(('one memory check', memory_check(bench)))
    report.report(figures, [cls.name for cls in systems], args.rounds, extra, grown, args.cycles)
    print('the whole run took %.0f s' % (time.monotonic() - began), file=sys.stderr)
    shutil.rmtree(bench.pages, ignore_errors=True)


if __name__ == '__main__':
    main()
