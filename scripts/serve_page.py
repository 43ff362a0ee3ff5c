#!/usr/bin/env python3
"""Serves the browser build's page on this machine only (127.0.0.1).

    serve_page.py DIR [PORT]

PORT 0 (the default) takes a free one. The first line printed is the page's
address, once the server listens (so that whoever reads it can go there at
once); then the server runs until it is stopped (Ctrl+C, SIGTERM).
"""
import functools
import http.server
import signal
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".txt": "text/plain; charset=utf-8",
    }

    def do_GET(self):
        # Browsers ask for an icon the page does not have.
        if self.path == "/favicon.ico":
            self.send_response(204)
            self.end_headers()
            return
        super().do_GET()

    def end_headers(self):
        # A rebuilt page is what the next load gets.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip())
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 0
    handler = functools.partial(PageHandler, directory=sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
