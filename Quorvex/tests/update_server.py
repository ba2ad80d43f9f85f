#!/usr/bin/python3
"""A small HTTP server for the updater's tests: serves a folder on 127.0.0.1.

It answers HEAD and GET, honours a single "Range" in any case of its unit (206 with Content-Range),
sends bodies with sendfile, logs each request's raw head, and on demand misbehaves for chosen
paths. It prints "PORT <n>" once listening and ends when its standard input closes, when it gets
SIGTERM, or after --lifetime seconds.

Rules (--rule PATTERN=MODE, PATTERN a shell pattern over the decoded URL path):
  ignore-range  answer 200 with the whole file even to a range
  cut           announce the whole body, send half of it, close the connection
  other-bytes   send other bytes of the same length
  404           answer 404 Not Found (HEAD too)
  stall         send the head of a GET answer and then nothing
  no-length     answer HEAD without Content-Length
"""
import argparse
import fnmatch
import os
import re
import signal
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

RANGE = re.compile(r"^\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*$", re.IGNORECASE)
STOP = threading.Event()
LOG_LOCK = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TestUpdateServer/1.0"

    def log_message(self, fmt, *args):
        pass

    def log_head(self):
        if not self.server.log_path:
            return
        with LOG_LOCK, open(self.server.log_path, "a", encoding="latin-1") as log:
            log.write(self.requestline + "\n")
            for name, value in self.headers.items():
                log.write("%s: %s\n" % (name, value))
            log.write("\n")

    def mode(self, path):
        for pattern, mode in self.server.rules:
            if fnmatch.fnmatchcase(path, pattern):
                return mode
        return None

    def local_file(self, path):
        root = self.server.root
        full = os.path.realpath(os.path.join(root, path.lstrip("/")))
        if full != root and not full.startswith(root + os.sep):
            return None
        return full if os.path.isfile(full) else None

    def answer_404(self, send_body):
        body = b"not found\n"
        self.send_response(404)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def do_HEAD(self):
        self.serve(False)

    def do_GET(self):
        self.serve(True)

    def serve(self, send_body):
        self.log_head()
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        mode = self.mode(path)
        local = self.local_file(path)
        if local is None or mode == "404":
            self.answer_404(send_body)
            return
        size = os.path.getsize(local)
        if not send_body:
            self.send_response(200)
            if mode != "no-length":
                self.send_header("Content-Length", str(size))
            self.send_header("Accept-Ranges", "bytes")
            self.end_headers()
            return

        first, last, partial = 0, size - 1, False
        asked = self.headers.get("Range")
        if asked is not None and mode != "ignore-range":
            match = RANGE.match(asked)
            if match and (match.group(1) or match.group(2)):
                if match.group(1):
                    first = int(match.group(1))
                    last = int(match.group(2)) if match.group(2) else size - 1
                else:
                    first = max(0, size - int(match.group(2)))
                last = min(last, size - 1)
                if first >= size or last < first:
                    self.send_response(416)
                    self.send_header("Content-Range", "bytes */%d" % size)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                partial = True
        length = last - first + 1 if size else 0
        self.send_response(206 if partial else 200)
        if partial:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (first, last, size))
        self.send_header("Content-Length", str(length))
        self.send_header("Accept-Ranges", "bytes")
        if mode == "cut":
            self.send_header("Connection", "close")
        self.end_headers()

        if mode == "stall":
            self.close_connection = True
            STOP.wait(self.server.lifetime)
            return
        with open(local, "rb") as f:
            if mode == "other-bytes":
                f.seek(first)
                left = length
                while left > 0:
                    chunk = f.read(min(left, 1 << 20))
                    if not chunk:
                        break
                    self.wfile.write(bytes(b ^ 0xFF for b in chunk))
                    left -= len(chunk)
                return
            count = length // 2 if mode == "cut" else length
            if count:
                self.connection.sendfile(f, first, count)
        if mode == "cut":
            self.close_connection = True


class Server(ThreadingHTTPServer):
    # A file of 100 MB arrives as 25 parts at once: the default backlog of 5 would drop connects
    # and cost each dropped one a second of retransmission.
    request_queue_size = 128
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", default="")
    parser.add_argument("--rule", action="append", default=[])
    parser.add_argument("--lifetime", type=float, default=600.0)
    args = parser.parse_args()

    server = Server(("127.0.0.1", 0), Handler)
    server.root = os.path.realpath(args.root)
    server.log_path = args.log
    server.lifetime = args.lifetime
    server.rules = [tuple(rule.split("=", 1)) for rule in args.rule]

    def stop(*_):
        STOP.set()
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    timer = threading.Timer(args.lifetime, stop)
    timer.daemon = True
    timer.start()

    def watch_input():
        try:
            while os.read(0, 4096):
                pass
        except OSError:
            pass
        stop()

    threading.Thread(target=watch_input, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever(poll_interval=0.1)
    server.server_close()
    # Threads may still sit in a stalled answer or on standard input: end without waiting for them.
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()
