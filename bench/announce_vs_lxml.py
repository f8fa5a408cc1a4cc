#!/usr/bin/python3
"""orlavo-cli announce --dry-run on a 50,000-page sitemap the database already
knows (every page received by IndexNow and checked ready), with nothing
changed and with 1,000 pages changed since, side by side with a Python lxml
iterparse reader of the same file: wall time, CPU time and peak memory of
each process (GNU time), as bench/indexnow_vs_lxml.py measures the preview.

The changed pages were checked after their change, so the dry run takes
their kept checks and previews their IndexNow request (the key file on a
loopback server); nothing reaches another host. The command's extra memory
is its peak above its own peak on a one-page sitemap.

Usage: bench/announce_vs_lxml.py BUILD-FOLDER [runs]
"""
import http.server
import os
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from indexnow_vs_lxml import KEY, KeyFile, LXML_READER, PYTHON, median_of  # noqa: E402

PAGES = 50000
CHANGED = 1000
RECEIVED_AT = 1780272000  # 2026-06-01
OLD = "2026-01-01"
NEW = "2026-12-01"


def write_sitemap(path, origin, pages, changed):
    parts = ['<?xml version="1.0" encoding="UTF-8"?>\n',
             '<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">\n']
    urls = []
    for i in range(pages):
        url = "%s/garden/item-%d-seeds-and-tools.html" % (origin, i)
        urls.append(url)
        parts.append("<url><loc>%s</loc><lastmod>%s</lastmod></url>\n" % (url, NEW if i < changed else OLD))
    parts.append("</urlset>\n")
    data = "".join(parts).encode()
    with open(path, "wb") as f:
        f.write(data)
    return urls, len(data)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    cli = os.path.join(build, "tools", "orlavo-cli")
    seed = os.path.join(build, "bench", "announce_seed")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), KeyFile)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    origin = "http://127.0.0.1:%d" % server.server_address[1]

    print("%-26s %9s %9s %11s" % ("run", "wall ms", "CPU ms", "peak MiB"))
    with tempfile.TemporaryDirectory(prefix="orlavo-bench-") as folder:
        results = {}
        for name, pages, changed in (("1 page", 1, 0), ("nothing changed", PAGES, 0),
                                     ("1,000 changed", PAGES, CHANGED)):
            case = os.path.join(folder, name.replace(" ", "-").replace(",", ""))
            os.makedirs(os.path.join(case, "data", "orlavo2000"))
            env = dict(os.environ, XDG_DATA_HOME=os.path.join(case, "data"), LC_ALL="C.UTF-8")
            sitemap = os.path.join(case, "sitemap.xml")
            urls, size = write_sitemap(sitemap, origin, pages, changed)
            listed = os.path.join(case, "urls.txt")
            with open(listed, "w") as f:
                f.write("\n".join(urls) + "\n")
            database = os.path.join(case, "data", "orlavo2000", "orlavo.db")
            os.spawnv(os.P_WAIT, seed, [seed, database, listed, str(RECEIVED_AT), str(int(time.time()))])
            project = os.path.join(case, "p.orl")
            with open(project, "wb") as f:
                f.write(("[User Info]\r\nURL=%s/\r\n[IndexNow]\r\nKey=%s\r\nEndpoint=%s/indexnow\r\nSitemap=%s\r\n"
                         % (origin, KEY, origin, sitemap)).encode())
            command = [cli, "announce", project, "--dry-run", "--engines", "indexnow"]
            results[name] = (median_of(runs, command, env), size, sitemap)
            wall, cpu, peak = results[name][0]
            print("%-26s %9.0f %9.0f %11.1f" % ("announce --dry-run, " + name, wall * 1e3, cpu * 1e3, peak / 1024))
        for name in ("nothing changed", "1,000 changed"):
            (wall, cpu, peak), size, sitemap = results[name]
            lxml = median_of(runs, [PYTHON, "-c", LXML_READER, sitemap], dict(os.environ))
            print("%-26s %9.0f %9.0f %11.1f" % ("lxml iterparse, same file", lxml[0] * 1e3, lxml[1] * 1e3, lxml[2] / 1024))
            extra = (peak - results["1 page"][0][2]) * 1024
            print("%s: CPU announce / lxml = %.2f (goal <= 0.25); extra peak / sitemap = %.2f (goal <= 1.5); "
                  "sitemap %.2f MB, median of %d runs" % (name, cpu / lxml[1], extra / size, size / 1e6, runs))
    server.shutdown()


if __name__ == "__main__":
    main()
