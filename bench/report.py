"""Prints the benchmark's figures from the folder that bench/run filled.

usage: report.py DATA_DIR
"""

import json
import os
import platform
import re
import sys

MIB = 1024 * 1024


def medians(data, name):
    with open(os.path.join(data, name + ".json"), encoding="utf-8") as f:
        results = json.load(f)["results"]
    return {r["command"]: (r["median"], len(r["times"])) for r in results}


def read_int(data, name):
    with open(os.path.join(data, name), encoding="utf-8") as f:
        text = f.read().strip()
    return int(text) if text else None


def cpu_model():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown cpu"


def ms(seconds):
    return f"{seconds * 1000:8.3f} ms"


def verdict(ok):
    return "met" if ok else "NOT MET"


def main():
    data = sys.argv[1]
    print()
    print(f"brund benchmark: {os.cpu_count()} cores, {cpu_model()}")
    print("(hyperfine medians; every timed run on a fresh copy of its project)")

    print("\n0. Start-up: `--version`")
    start = medians(data, "startup")
    for probe, command in [("true", "/bin/true"), ("default", "brund --version (default)"),
                           ("dynamic", "brund --version (dynamic)")]:
        median, n = start[command]
        ir = read_int(data, f"startup-ir-{probe}.txt")
        irs = f"{ir:>10,} instructions" if ir else ""
        print(f"   {command:28} {ms(median)}  ({n} runs)  {irs}")
    true_start = start["/bin/true"][0]
    default_start = start["brund --version (default)"][0]
    dynamic_start = start["brund --version (dynamic)"][0]
    print(f"   default / true = {default_start / true_start:.2f}x, "
          f"dynamic / true = {dynamic_start / true_start:.2f}x, "
          f"dynamic / default = {dynamic_start / default_start:.2f}x")

    print("\n1. Scaffold of a new app with five fields")
    scaffold = medians(data, "scaffold") | medians(data, "startapp")
    for command in ["brund scaffold", "django startapp", "/bin/true", "floor (bench/floor.c)"]:
        median, n = scaffold[command]
        print(f"   {command:28} {ms(median)}  ({n} runs)")
    brund = scaffold["brund scaffold"][0]
    true = scaffold["/bin/true"][0]
    startapp = scaffold["django startapp"][0]
    floor = scaffold["floor (bench/floor.c)"][0]
    print(f"   floor / true     = {floor / true:.2f}x    (the same disk work with bare system calls)")
    print(f"   brund / floor    = {brund / floor:.2f}x")
    print(f"   brund / true     = {brund / true:.2f}x    "
          f"(goal at most 1.5x: {verdict(brund / true <= 1.5)})")
    print(f"   brund / startapp = {brund / startapp:.5f}  "
          f"(startapp takes {startapp / brund:.0f}x as long; goal at least 300x: "
          f"{verdict(startapp / brund >= 300)})")

    print("\n2. Growth: generate into an existing module")
    print(f"   {'classes':>8} {'models.py':>10} {'generate model':>15} {'peak RSS':>10}"
          f" {'views.py':>10} {'generate view':>15} {'peak RSS':>10}")
    rows = {}
    for count in [1, 1000, 10000]:
        row = {}
        for kind in ["model", "view"]:
            median, _ = next(iter(medians(data, f"{kind}-{count}").values()))
            row[kind] = (read_int(data, f"size-{kind}-{count}.txt"), median,
                         read_int(data, f"rss-{kind}-{count}.txt"))
        rows[count] = row
        cells = []
        for kind in ["model", "view"]:
            size, median, rss = row[kind]
            cells.append(f"{size / 1024:8.0f} KiB {ms(median):>15} {rss / 1024:6.1f} MiB")
        print(f"   {count:>8} " + " ".join(cells))
    for kind in ["model", "view"]:
        (s0, t0, _), (s1, t1, _), (s2, t2, _) = (rows[c][kind] for c in [1, 1000, 10000])
        slope_small = (t1 - t0) / ((s1 - s0) / MIB) * 1000
        slope_large = (t2 - t1) / ((s2 - s1) / MIB) * 1000
        print(f"   generate {kind}: {slope_small:.3f} ms per MiB up to 1 MiB, "
              f"{slope_large:.3f} ms per MiB from 1 to 10 MiB (equal slopes: linear)")
    size, median, rss = rows[10000]["model"]
    limit = 3 * size + 4 * MIB
    print(f"   generate model into {size / MIB:.1f} MiB: {median * 1000:.2f} ms "
          f"(goal under 15 ms: {verdict(median < 0.015)}), peak {rss / 1024:.1f} MiB "
          f"(goal under 3x size + 4 MiB = {limit / MIB:.1f} MiB: {verdict(rss * 1024 < limit)})")

    print("\n3. Callgrind, one scaffold: functions by own instruction count")
    with open(os.path.join(data, "callgrind-self.txt"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    total = next((l for l in lines if "PROGRAM TOTALS" in l), None)
    if total:
        print("   " + re.sub(r"\s+", " ", total.strip()))
    start_idx = next((i for i, l in enumerate(lines) if "file:function" in l), None)
    if start_idx is not None:
        shown = 0
        for line in lines[start_idx + 1:]:
            if not line.strip() or set(line.strip()) <= {"-"}:
                if shown:
                    break
                continue
            # Shorter names: no "???:" file, no binary path, no ABI tags.
            name = re.sub(r" \[[^\]]*\]$", "", line.strip()).replace("???:", "")
            name = name.replace("[abi:cxx11]", "").replace("std::__cxx11::", "std::")
            name = name.replace("std::basic_string<char, std::char_traits<char>, "
                                "std::allocator<char> >", "std::string")
            name = name.replace("std::basic_string_view<char, std::char_traits<char> >",
                                "std::string_view")
            print("   " + (name if len(name) <= 110 else name[:107] + "..."))
            shown += 1
            if shown == 15:
                break


if __name__ == "__main__":
    main()
