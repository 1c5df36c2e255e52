#!/usr/bin/env python3
"""Pages for scripts/soak.sh and scripts/killtest.sh on 127.0.0.1, with a log of every request.

/page/NAME.html is a still page; /nav/N.html moves on to /nav/N+1.html after a short while, so
an application keeps navigating; /hang/N.html never gives the launcher's main thread back. Every request is logged as "<milliseconds since the epoch> <path>".
Usage: pageserver.py PORTFILE LOGFILE (the chosen port is written to PORTFILE).
"""
import http.server
import re
import sys
import time

NAV = re.compile(r"^/nav/(\d+)\.html$")


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(sys.argv[2], "a") as log:
            log.write("%d %s\n" % (time.time() * 1000, self.path))
        match = NAV.match(self.path)
        if match:
            following = int(match.group(1)) + 1
            body = ("<html><body><p>%s</p><script>setTimeout(function(){location.href='/nav/%d.html';},"
                    "300);</script></body></html>" % (self.path, following))
        elif self.path.startswith("/hang/"):
            body = "<html><body><p>%s</p><script>while (true) {}</script></body></html>" % self.path
        elif self.path.startswith("/page/"):
            body = "<html><body><p>%s</p></body></html>" % self.path
        else:
            self.send_error(404)
            return
        data = body.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Cache-Control", "no-store")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A killed launcher leaves its connections half-way: not an error of the server.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


server = Server(("127.0.0.1", 0), Handler)
with open(sys.argv[1], "w") as portfile:
    portfile.write(str(server.server_address[1]))
server.serve_forever()
