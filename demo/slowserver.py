#!/usr/bin/env python3
"""The demo's slow web server: serves a folder on 127.0.0.1 and answers a request whose query
holds "delay=N" N seconds late (at most 120), so that the launcher's loading icon and its
load time-out page can be seen. It writes the port it got to --port-file once it listens."""
import argparse
import functools
import http.server
import os
import time
import urllib.parse

MAX_DELAY_SECONDS = 120


def requested_delay(path):
    query = urllib.parse.parse_qs(urllib.parse.urlsplit(path).query)
    try:
        return max(0, min(MAX_DELAY_SECONDS, int(query.get("delay", ["0"])[0])))
    except ValueError:
        return 0


class SlowHandler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        time.sleep(requested_delay(self.path))
        try:
            super().do_GET()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the launcher gave up waiting and stopped the load

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--directory", required=True, help="folder to serve")
    parser.add_argument("--port", type=int, default=0, help="port to listen on (0: any free one)")
    parser.add_argument("--port-file", help="file that receives the port once the server listens")
    args = parser.parse_args()
    handler = functools.partial(SlowHandler, directory=args.directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    server.daemon_threads = True
    if args.port_file:
        partial = args.port_file + ".part"
        with open(partial, "w") as out:
            out.write("%d\n" % server.server_address[1])
        os.replace(partial, args.port_file)  # readers never see a half-written port
    server.serve_forever()


if __name__ == "__main__":
    main()
