#!/usr/bin/python3
"""orlavo-cli indexnow preview --sitemap on a 50,000-address sitemap, plain and
gzip, side by side with a Python lxml iterparse reader of the same file:
wall time, CPU time and peak memory (maximum resident set) of each process.

The command's extra memory is its peak on the big sitemap above its own peak
on a one-address sitemap of the same form. The addresses lie on a loopback
site (a small server in this script) so that the preview's key-file check
reaches nothing else.

Usage: bench/indexnow_vs_lxml.py build/tools/orlavo-cli [runs]
"""
import gzip
import http.server
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

KEY = "k3yK3yk3yK3yk3yK3yk3yK3yk3yK3y00"
PAGES = 50000
# Debian's own Python, where python3-lxml is installed.
PYTHON = "/usr/bin/python3"

LXML_READER = r"""
import gzip, sys
from lxml import etree
path = sys.argv[1]
f = gzip.open(path, "rb") if path.endswith(".gz") else open(path, "rb")
locs = []
tag = "{http://www.sitemaps.org/schemas/sitemap/0.9}loc"
for _, element in etree.iterparse(f, events=("end",), tag=tag):
    locs.append(element.text.strip())
    element.clear()
print(len(locs))
"""


class KeyFile(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = KEY.encode() if self.path == "/" + KEY + ".txt" else b"not found"
        self.send_response(200 if body == KEY.encode() else 404)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def write_sitemap(path, origins, pages):
    parts = ['<?xml version="1.0" encoding="UTF-8"?>\n',
             '<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">\n']
    for i in range(pages):
        origin = origins[0] if i % 5 == 0 else origins[1]
        parts.append("<url><loc>%s/garden/item-%d-seeds-and-tools.html</loc>"
                     "<lastmod>2026-12-%d</lastmod></url>\n" % (origin, i, 10 + i % 18))
    parts.append("</urlset>\n")
    data = "".join(parts).encode()
    with open(path, "wb") as f:
        f.write(data)
    with gzip.open(path + ".gz", "wb") as f:
        f.write(data)
    return len(data)


def measure(command, env):
    """Wall seconds, CPU seconds and peak resident KiB of one run. GNU time
    runs it: a child forked from this (large) script would inherit its
    resident-set high-water mark."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%U %S %M", "-o", report.name] + command,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        wall = time.perf_counter() - start
        if done.returncode != 0:
            sys.exit("failed: %s\n%s" % (" ".join(command), done.stderr.decode(errors="replace")))
        user, system, peak = report.read().split()[-3:]
    return wall, float(user) + float(system), int(peak)


def median_of(runs, command, env):
    results = [measure(command, env) for _ in range(runs)]
    return tuple(statistics.median(r[i] for r in results) for i in range(3))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    cli = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), KeyFile)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]
    origins = ["http://127.0.0.1:%d" % port, "http://localhost:%d" % port]

    with tempfile.TemporaryDirectory(prefix="orlavo-bench-") as folder:
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(folder, "data"), LC_ALL="C.UTF-8")
        project = os.path.join(folder, "p.orl")
        with open(project, "wb") as f:
            f.write(("[User Info]\r\nURL=%s/\r\n[IndexNow]\r\nKey=%s\r\nEndpoint=%s/indexnow\r\n"
                     % (origins[0], KEY, origins[0])).encode())
        big = os.path.join(folder, "sitemap.xml")
        one = os.path.join(folder, "one.xml")
        size = write_sitemap(big, origins, PAGES)
        write_sitemap(one, origins, 1)

        print("sitemap: %d addresses, %.2f MB plain, %.2f MB gzip; median of %d runs"
              % (PAGES, size / 1e6, os.path.getsize(big + ".gz") / 1e6, runs))
        print("%-6s %-22s %9s %9s %11s" % ("form", "reader", "wall ms", "CPU ms", "peak MiB"))
        for suffix, form in (("", "plain"), (".gz", "gzip")):
            preview = lambda path: [cli, "indexnow", "preview", project, "--sitemap", path]
            base = median_of(runs, preview(one + suffix), env)
            mine = median_of(runs, preview(big + suffix), env)
            lxml = median_of(runs, [PYTHON, "-c", LXML_READER, big + suffix], env)
            lxml_base = median_of(runs, [PYTHON, "-c", LXML_READER, one + suffix], env)
            for name, (wall, cpu, peak) in (("orlavo-cli (1 address)", base), ("orlavo-cli", mine),
                                            ("lxml (1 address)", lxml_base), ("lxml iterparse", lxml)):
                print("%-6s %-22s %9.0f %9.0f %11.1f" % (form, name, wall * 1e3, cpu * 1e3, peak / 1024))
            extra = (mine[2] - base[2]) * 1024
            print("%-6s CPU orlavo-cli / lxml = %.2f (goal <= 0.25); extra peak / file = %.2f (goal <= 1.5)"
                  % (form, mine[1] / lxml[1], extra / size))
    server.shutdown()


if __name__ == "__main__":
    main()
