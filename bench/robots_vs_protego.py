#!/usr/bin/python3
"""Times this program's robots.txt reader against Python's protego on the
same input: a 500 KiB robots.txt read, then 10,000 addresses decided for one
crawler. Both sides are timed in-process (best of several runs); the
decisions are compared through `orlavo-cli robots check` when it is built.

    /usr/bin/python3 bench/robots_vs_protego.py [BUILD-DIR]

Needs python3-protego (Debian) and a built BUILD-DIR (default: build).
Everything stays in a temporary folder; nothing touches the network.
"""
import json
import os
import random
import subprocess
import sys
import tempfile
import time

from protego import Protego

AGENT = "Googlebot"
TARGET_BYTES = 500 * 1024
ADDRESSES = 10_000


def robots_text(rng):
    """A large, plausible file: many crawler groups, the checked crawler's
    own group and the catch-all, plain prefixes, '*' and '$' patterns."""
    lines = ["# generated for the benchmark", "Sitemap: https://example.com/sitemap.xml", ""]

    def group(agents, rules):
        lines.extend("User-agent: " + a for a in agents)
        for _ in range(rules):
            kind = "Allow" if rng.random() < 0.3 else "Disallow"
            d, p = rng.randrange(200), rng.randrange(50)
            shape = rng.random()
            if shape < 0.6:
                path = f"/section{d}/page{p}"
            elif shape < 0.8:
                path = f"/section{d}/*.pdf$"
            elif shape < 0.9:
                path = f"/*/archive{p}/"
            else:
                path = f"/section{d}/"
            lines.append(f"{kind}: {path}")
        lines.append("")

    group(["*"], 300)
    group(["googlebot"], 300)
    n = 0
    while sum(len(l) + 1 for l in lines) < TARGET_BYTES:
        group([f"crawler{n}", f"crawler{n}-images"], 100)
        n += 1
    text = "\n".join(lines)
    return text[: text.rfind("\n", 0, TARGET_BYTES) + 1]


def addresses(rng):
    out = []
    for _ in range(ADDRESSES):
        d, p = rng.randrange(220), rng.randrange(60)
        shape = rng.random()
        if shape < 0.5:
            out.append(f"https://example.com/section{d}/page{p}")
        elif shape < 0.7:
            out.append(f"https://example.com/section{d}/doc{p}.pdf")
        elif shape < 0.85:
            out.append(f"https://example.com/x{d}/archive{p}/item?id={p}")
        else:
            out.append(f"https://example.com/other/{d}/{p}.html")
    return out


def time_protego(text, urls, runs=3):
    best = None
    allowed = 0
    for _ in range(runs):
        start = time.perf_counter()
        rp = Protego.parse(text)
        allowed = sum(1 for u in urls if rp.can_fetch(u, AGENT))
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best * 1000.0, allowed


def time_ours(build, robots_file, list_file):
    program = os.path.join(build, "bench", "bench_robots_txt")
    out = subprocess.run(
        [program, robots_file, list_file, AGENT, "--benchmark_format=json",
         "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    results = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            results[b["run_name"]] = b
    match = results["ParseAndMatchAll"]
    return results["ParseOnly"]["real_time"], match["real_time"], int(match["allowed"])


def compare_decisions(build, robots_file, text, urls):
    cli = os.path.join(build, "tools", "orlavo-cli")
    if not os.path.exists(cli):
        return None
    out = subprocess.run([cli, "robots", "check", robots_file, AGENT, *urls],
                         capture_output=True, text=True).stdout.splitlines()
    rp = Protego.parse(text)
    ours = {}
    for line in out:
        fields = line.split("\t")
        if len(fields) >= 2:
            ours[fields[0]] = fields[1] == "allowed"
    differ = [u for u in urls if ours.get(u) != rp.can_fetch(u, AGENT)]
    return differ


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rng = random.Random(21)
    text = robots_text(rng)
    urls = addresses(rng)
    with tempfile.TemporaryDirectory() as folder:
        robots_file = os.path.join(folder, "robots.txt")
        list_file = os.path.join(folder, "addresses.txt")
        with open(robots_file, "w") as f:
            f.write(text)
        with open(list_file, "w") as f:
            f.write("\n".join(urls) + "\n")

        parse_ms, ours_ms, ours_allowed = time_ours(build, robots_file, list_file)
        theirs_ms, theirs_allowed = time_protego(text, urls)
        differ = compare_decisions(build, robots_file, text, urls)

    print(f"robots.txt: {len(text.encode())} bytes, {text.count(chr(10))} lines; "
          f"{len(urls)} addresses for {AGENT}")
    print(f"orlavo (C++):  parse {parse_ms:8.2f} ms; parse + match all {ours_ms:8.2f} ms; "
          f"{ours_allowed} allowed")
    print(f"protego 0.2.1: parse + match all {theirs_ms:8.2f} ms; {theirs_allowed} allowed")
    print(f"speed-up: {theirs_ms / ours_ms:.1f}x (goal: at least 5x)")
    if differ is None:
        print("decisions not compared: orlavo-cli is not built")
    else:
        print(f"decisions that differ: {len(differ)}" + (f" (first: {differ[0]})" if differ else ""))
    return 0 if theirs_ms / ours_ms >= 5 else 1


if __name__ == "__main__":
    sys.exit(main())
