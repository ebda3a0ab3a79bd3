#!/usr/bin/env bash
# Builds the peer comparisons (bench/peer) in the Release build (build/) and runs them once,
# printing for each case our time and the peer's at 1 and 8 threads and the ratios peer / ours
# (above 1: ours is faster). Peers that are not installed are left out. Extra arguments go to
# every benchmark program (e.g. --benchmark_min_time=1). The build uses
# CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVOXIRA_BUILD_TESTS=OFF -DVOXIRA_BUILD_BENCH=ON >/dev/null

targets="$(ninja -C "$build" -t targets all)"
programs=()
for name in VtkMarchingCubesBench ItkFiltersBench OpenCvFiltersBench NanoflannKDTreeBench; do
  if grep -q "^bench_$name:" <<<"$targets"; then
    programs+=("$name")
  else
    echo "bench-peers: bench_$name is not configured (its peer is missing), left out"
  fi
done
[ ${#programs[@]} -gt 0 ] || { echo "bench-peers: no peer is installed"; exit 1; }

bash "$root/scripts/build.sh" "${programs[@]/#/bench_}"

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
echo "load before: $(uptime)"
for name in "${programs[@]}"; do
  echo "running bench_$name"
  "$build/bench/bench_$name" --benchmark_out="$out/$name.json" --benchmark_out_format=json \
    "$@" >"$out/$name.log" 2>&1 || { cat "$out/$name.log"; exit 1; }
done
echo "load after: $(uptime)"

python3 - "$out" <<'EOF'
import json, os, re, sys

out = sys.argv[1]
# case, program, ours, peer (benchmark names without the threads argument)
rows = [
    ("MC33 256^3 sphere + noise, vtkFlyingEdges3D", "VtkMarchingCubesBench",
     "BM_MarchingCubes/volume:0", "BM_VtkFlyingEdges/volume:0"),
    ("MC33 256^3 sphere + noise, vtkMarchingCubes", "VtkMarchingCubesBench",
     "BM_MarchingCubes/volume:0", "BM_VtkMarchingCubes/volume:0"),
    ("MC33 256^3 five blobs, vtkFlyingEdges3D", "VtkMarchingCubesBench",
     "BM_MarchingCubes/volume:1", "BM_VtkFlyingEdges/volume:1"),
    ("MC33 256^3 five blobs, vtkMarchingCubes", "VtkMarchingCubesBench",
     "BM_MarchingCubes/volume:1", "BM_VtkMarchingCubes/volume:1"),
    ("Gaussian 3-D sigma 2, 256^3 float", "ItkFiltersBench", "BM_Gaussian", "BM_GaussianItk"),
    ("median 3-D r 1, 256^3 float", "ItkFiltersBench", "BM_Median3D", "BM_Median3DItk"),
    ("maximum 3-D box r 2, 256^3 float", "ItkFiltersBench", "BM_Max3D", "BM_Max3DItk"),
    ("minimum 3-D box r 2, 256^3 float", "ItkFiltersBench", "BM_Min3D", "BM_Min3DItk"),
    ("labelling 3-D 6-conn, 256^3", "ItkFiltersBench", "BM_Labelling3D", "BM_Labelling3DItk"),
    ("reduce 4096^2 to 1024^2", "OpenCvFiltersBench", "BM_Reduce", "BM_ReduceOpenCv"),
    ("halving chain 4096^2", "OpenCvFiltersBench", "BM_HalvingChain", "BM_HalvingChainOpenCv"),
]
for r in (2, 5):
    rows += [
        (f"maximum 2-D r {r}, 2048^2 8-bit", "OpenCvFiltersBench", f"BM_Max/r:{r}",
         f"BM_MaxOpenCv/r:{r}"),
        (f"minimum 2-D r {r}, 2048^2 8-bit", "OpenCvFiltersBench", f"BM_Min/r:{r}",
         f"BM_MinOpenCv/r:{r}"),
        (f"median 2-D r {r}, 2048^2 8-bit", "OpenCvFiltersBench", f"BM_Median/r:{r}",
         f"BM_MedianOpenCv/r:{r}"),
        (f"mean 2-D r {r}, 2048^2 8-bit", "OpenCvFiltersBench", f"BM_Mean/r:{r}",
         f"BM_MeanOpenCv/r:{r}"),
    ]
for n in (100000, 1000000):
    rows.append((f"k-d tree build {n}", "NanoflannKDTreeBench", f"BM_Build/n:{n}",
                 f"BM_BuildNanoflann/n:{n}"))
    for k in (1, 10):
        rows.append((f"k-d tree query {n} k {k} (one)", "NanoflannKDTreeBench",
                     f"BM_Query/n:{n}/k:{k}", f"BM_QueryNanoflann/n:{n}/k:{k}"))

scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
times, errors, contexts = {}, {}, {}
for file in sorted(os.listdir(out)):
    if not file.endswith(".json"):
        continue
    program = file[:-5]
    with open(os.path.join(out, file)) as f:
        data = json.load(f)
    contexts[program] = {k: v for k, v in data["context"].items()
                         if k in ("vtk_smp_backend", "opencv_parallel_framework")}
    for b in data["benchmarks"]:
        name = b["name"].replace("/real_time", "")
        m = re.fullmatch(r"(.*)/threads:(\d+)", name)
        if not m:
            continue
        key = (program, m.group(1), int(m.group(2)))
        if b.get("error_occurred"):
            errors[key] = b.get("error_message", "error")
        else:
            times[key] = (b["real_time"] * scale[b["time_unit"]], b.get("cores"))

def fmt(t):
    if t is None:
        return "-"
    for unit, s in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if t >= s:
            return f"{t / s:.3g} {unit}"
    return f"{t / 1e-9:.3g} ns"

def ratio(a, b):
    return f"{a / b:.2f}" if a is not None and b is not None and b > 0 else "-"

head = ("case", "ours@1", "ours@8", "peer@1", "peer@8", "peer/ours@1", "peer/ours@8",
        "cores ours@8", "cores peer@8")
table = []
problems = []
for case, program, ours, peer in rows:
    if program not in contexts:
        continue
    cells = {}
    for side, name in (("ours", ours), ("peer", peer)):
        for t in (1, 8):
            key = (program, name, t)
            if key in errors:
                problems.append(f"{name}/threads:{t}: {errors[key]}")
            cells[side, t] = times.get(key, (None, None))
    table.append((case, fmt(cells["ours", 1][0]), fmt(cells["ours", 8][0]),
                  fmt(cells["peer", 1][0]), fmt(cells["peer", 8][0]),
                  ratio(cells["peer", 1][0], cells["ours", 1][0]),
                  ratio(cells["peer", 8][0], cells["ours", 8][0]),
                  f"{cells['ours', 8][1]:.1f}" if cells["ours", 8][1] is not None else "-",
                  f"{cells['peer', 8][1]:.1f}" if cells["peer", 8][1] is not None else "-"))

widths = [max(len(r[i]) for r in table + [head]) for i in range(len(head))]
line = lambda r: "| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |"
print()
print(line(head))
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for r in table:
    print(line(r))
print()
for program, context in sorted(contexts.items()):
    for k, v in context.items():
        print(f"{k}: {v}")
print("k-d tree queries: one query point per iteration; nanoflann 1.4 runs on one thread.")
print("cores: process CPU time over wall time of the timing loop (rough).")
for p in problems:
    print("error:", p)
EOF
