"""The benchmark's local HTTP server on 127.0.0.1: it serves the generated pages (for the http://
figures) and receives the pages' beacons, where every timed figure ends.

Serving costs every system the same: the files are read into memory once before the first run,
each answer leaves in one write with Nagle's algorithm off (no wait for a delayed ack), and
connections may be kept alive (HTTP/1.1) by any engine that wants to."""
import http.server
import os
import sys
import threading
import time

TYPES = {'.html': 'text/html; charset=utf-8', '.css': 'text/css', '.js': 'application/javascript',
         '.png': 'image/png'}


def read_tree(folder):
    """{'/relative/path': bytes} of every file under folder."""
    files = {}
    for directory, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(directory, name)
            with open(path, 'rb') as f:
                files['/' + os.path.relpath(path, folder)] = f.read()
    return files


class QuietServer(http.server.ThreadingHTTPServer):
    """Says nothing when a program under test ends with a connection open."""
    daemon_threads = True

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class PageServer:
    def __init__(self, folder):
        self.folder = folder
        self.files = read_tree(folder)
        self.arrived = {}
        self.on_arrival = {}
        self.changed = threading.Condition()
        self.serial = 0
        self.server = QuietServer(('127.0.0.1', 0), self._handler_class())
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def _handler_class(self):
        pages = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = 'HTTP/1.1'
            disable_nagle_algorithm = True

            def do_GET(self):
                path, _, query = self.path.partition('?')
                if path == '/loaded':
                    pages.beacon(query.partition('run=')[2])
                    self.answer(204, b'', None)
                elif path in pages.files:
                    self.answer(200, pages.files[path], TYPES.get(os.path.splitext(path)[1], 'application/octet-stream'))
                else:
                    self.answer(404, b'', None)

            def answer(self, status, body, content_type):
                head = ['HTTP/1.1 %d %s' % (status, self.responses[status][0]), 'Content-Length: %d' % len(body),
                        'Access-Control-Allow-Origin: *']
                if content_type:
                    head.append('Content-Type: ' + content_type)
                self.wfile.write(('\r\n'.join(head) + '\r\n\r\n').encode() + body)

            def log_message(self, *args):
                pass

        return Handler

    def beacon(self, run):
        """A page's load event: its time, and what the run asked to read at that moment."""
        now = time.monotonic()
        with self.changed:
            action = self.on_arrival.pop(run, None)
        reading = action() if action else None
        with self.changed:
            self.arrived[run] = (now, reading)
            self.changed.notify_all()

    def new_run(self, on_arrival=None):
        """A new run's id; on_arrival() is called as its beacon arrives and its result kept."""
        with self.changed:
            self.serial += 1
            run = 'r%d' % self.serial
            if on_arrival:
                self.on_arrival[run] = on_arrival
        return run

    def wait(self, run, timeout):
        """(monotonic time of run's beacon, the on_arrival reading), or (None, None) on timeout."""
        with self.changed:
            self.changed.wait_for(lambda: run in self.arrived, timeout)
            return self.arrived.pop(run, (None, None))

    def url(self, page, run, scheme='file'):
        """The page's URL over scheme ('file' from the folder, or 'http' from this server), carrying
        the beacon's port and the run."""
        query = '?port=%d&run=%s' % (self.port, run)
        if scheme == 'http':
            return 'http://127.0.0.1:%d/%s%s' % (self.port, page, query)
        return 'file://%s/%s%s' % (self.folder, page, query)
