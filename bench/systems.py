"""The programs under test, each started fresh in its own HOME and caches: the floor (one bare
QtWebKit view), YVKLauncher and cog (WPE WebKit)."""
import os
import shutil
import subprocess
import tempfile
import time
from collections import namedtuple

import procfs

TIMEOUT_S = 60
CLOSE_REPORT_WAIT_S = 0.5   # how long a close's main-thread figure may lag the application's end

# seconds: from the process's start to the load event (None: none came); loaded_at: the load
# event's monotonic time; cpu: the tree's CPU reading (procfs.cpu_of_tree) as the event arrived.
ColdStart = namedtuple('ColdStart', 'seconds loaded_at cpu')


class System:
    """One program under test."""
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

    def cold_start(self, page, scheme='file'):
        """Starts the program on page over scheme and waits for the page's load event."""
        server = self.bench.server
        run = server.new_run(lambda: procfs.cpu_of_tree(self.proc.pid))
        start = time.monotonic()
        self.start(server.url(page, run, scheme))
        loaded, cpu = server.wait(run, TIMEOUT_S)
        return ColdStart(None if loaded is None else loaded - start, loaded, cpu)

    def memory(self):
        return procfs.memory_of_tree(self.proc.pid)

    def cpu(self):
        return procfs.cpu_of_tree(self.proc.pid)

    def load_and_wait(self, page, send):
        """Seconds from send(url) to the page's load event, or None."""
        run = self.bench.server.new_run()
        start = time.monotonic()
        send(self.bench.server.url(page, run))
        loaded, _ = self.bench.server.wait(run, TIMEOUT_S)
        return None if loaded is None else loaded - start

    def stop(self):
        """Ends the program and waits until every process of its tree has gone, so that the next
        system's memory is read alone."""
        if self.proc and self.proc.poll() is None:
            tree = procfs.process_tree(self.proc.pid)
            self.quit()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
            wait_until_gone(tree)
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)

    def quit(self):
        """Asks the program to end."""
        self.proc.terminate()


def wait_until_gone(pids, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and any(os.path.exists('/proc/%d' % p) for p in pids):
        time.sleep(0.02)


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
        """The floor's second load: into its running, warm view."""
        return self.load_and_wait(page, lambda url: self.tell('load ' + url))

    def relaunch_new_view(self, page):
        """A load into a new view of the running process, as the launcher opens a new window."""
        self.tell('close')
        return self.relaunch(page)

    def cycle(self, page):
        """Opens a view on page, waits for its load event, closes the view."""
        self.relaunch(page)
        self.tell('close')

    def quit(self):
        try:
            self.tell('quit')
        except OSError:
            self.proc.terminate()


class Launcher(System):
    name = 'YVKLauncher'
    APPS = ('BENCHAPP', 'BENCHIPC')
    CLOSE_LINE = 'close main thread'
    reports_close = True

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
        """The launcher's own account of its latest launch: {stage: ms from the first stage}, with
        CLOSE_LINE's figure when the launcher reports one."""
        stages = {}
        for line in self.middleware('query 3').splitlines():
            name, _, ms = line.rpartition(' ')
            if name and not line.startswith('app '):
                try:
                    stages[name] = float(ms)
                except ValueError:
                    pass
        return stages

    def middleware(self, line):
        """One request over the open connection the middleware keeps to the service (as the
        floor takes its commands on its open standard input): "ok", a query's answer, or
        "failed"."""
        if getattr(self, 'middleware_proc', None) is None:
            self.middleware_proc = subprocess.Popen([self.bench.program('bench/yvkipcprobe'), 'serve'], env=self.env,
                                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                                    stderr=subprocess.DEVNULL, text=True)
        self.middleware_proc.stdin.write(line + '\n')
        self.middleware_proc.stdin.flush()
        if not line.startswith('query'):
            return self.middleware_proc.stdout.readline().strip()
        answer = []
        for reply in iter(self.middleware_proc.stdout.readline, ''):
            if reply in ('.\n', 'failed\n'):
                break
            answer.append(reply)
        return ''.join(answer).rstrip('\n')

    def connect_middleware(self):
        """Opens the middleware's connection now, as the middleware does once the launcher is up:
        the first launch must not pay for starting the client."""
        self.middleware('query 1')

    def ctl(self, *args):
        return subprocess.run([self.bench.program('tools/yvkctl')] + list(args), env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=TIMEOUT_S)

    def relaunch(self, page):
        """A launch over the service with yvkctl, to the page's load event; then closed again:
        (seconds to the load event or None, the close's main-thread ms or None)."""
        seconds = self.load_and_wait(page, lambda url: self.middleware('launch BENCHIPC ' + url))
        return seconds, self.close_launched()

    def close_launched(self):
        """Closes the launched application and waits until it has gone; the launcher's figure of
        the close's main-thread ms, or None when it reports none."""
        before = self.timeline().get(self.CLOSE_LINE)
        self.close_and_wait()
        return self.close_report(before)

    def close_and_wait(self):
        self.middleware('close BENCHIPC')
        for _ in range(200):
            if self.middleware('query 1').strip('\0 \n') != 'BENCHIPC':
                return
            time.sleep(0.01)

    def close_report(self, before):
        """The close figure once it differs from before (the previous close's); None when none
        comes in time. A launcher that has not reported its first close is not waited for again."""
        deadline = time.monotonic() + (CLOSE_REPORT_WAIT_S if self.reports_close else 0)
        while True:
            figure = self.timeline().get(self.CLOSE_LINE)
            if figure is not None and figure != before:
                return figure
            if time.monotonic() >= deadline:
                self.reports_close = False
                return None
            time.sleep(0.01)

    def cycle(self, page):
        self.load_and_wait(page, lambda url: self.middleware('launch BENCHIPC ' + url))
        self.close_and_wait()

    def probe(self, *args):
        out = subprocess.run([self.bench.program('bench/yvkipcprobe')] + list(args), env=self.env,
                             stdout=subprocess.PIPE, text=True, timeout=TIMEOUT_S * 5).stdout.split()
        return {out[i]: float(out[i + 1]) for i in range(0, len(out) - 1, 2)}

    def quit(self):
        try:
            self.ctl('--timeout', '20', 'terminate')
        except (subprocess.TimeoutExpired, OSError):
            self.proc.terminate()

    def stop(self):
        if getattr(self, 'middleware_proc', None) is not None:
            self.middleware_proc.stdin.close()
            self.middleware_proc.wait()
            self.middleware_proc = None
        System.stop(self)
        if getattr(self, 'log', None):
            self.log.close()


class Cog(System):
    name = 'cog'

    def start(self, url):
        self.proc = subprocess.Popen(['cog', '-P', 'headless', url], env=self.environment(),
                                     stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
