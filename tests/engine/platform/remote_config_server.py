"""Loopback HTTP server for the remote configuration tests.

Binds 127.0.0.1 on a free port, prints the port on the first line of stdout and serves
until its stdin closes, so it ends with the test that started it however that test ends.
"""
import http.server
import sys
import threading
import time

DOCUMENT = b'{"AD_Banner": "http-banner", "InterstitialCounter": 4}'

ROUTES = {
    "/ok": (200, DOCUMENT),
    "/error": (500, b'{"error": "internal"}'),
    "/malformed": (200, b'{"AD_Banner": "cut off'),
    "/wrongtype": (200, b'{"InterstitialCounter": "four"}'),
    "/oversize": (200, b'{"AD_Banner": "' + b"x" * 200000 + b'"}'),
}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/slow":
            time.sleep(5)
            status, body = 200, DOCUMENT
        else:
            status, body = ROUTES.get(self.path, (404, b"{}"))
        try:
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            # No length for the oversize route: the client must stop it while receiving.
            if self.path != "/oversize":
                self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, *args):
        pass


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
