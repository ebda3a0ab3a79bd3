#!/usr/bin/python3
"""Times scikit-image's marching_cubes (Lewiner's Marching Cubes 33 tables) on the volumes of
BM_ExtractPeerVolume: a noisy sphere (0) and five Gaussian blobs (1), 256^3 float32 nodes.
Run with the system Python, which has python3-skimage: taskset -c N /usr/bin/python3 <this>."""
import time

import numpy as np
from skimage.measure import marching_cubes

n = 256


def sphere():
    # The benchmark's linear congruential noise, node by node with columns innermost.
    count = n * n * n
    state = np.empty(count, dtype=np.uint64)
    s = 12345
    a, c, m = 1664525, 1013904223, 1 << 32
    # Closed form of the recurrence in blocks.
    block = 1 << 16
    powers = np.empty(block, dtype=np.uint64)
    offsets = np.empty(block, dtype=np.uint64)
    p, o = 1, 0
    for i in range(block):
        p, o = (p * a) % m, (o * a + c) % m
        powers[i], offsets[i] = p, o
    for start in range(0, count, block):
        state[start:start + block] = (powers * np.uint64(s) + offsets) % np.uint64(m)
        s = int(state[start + block - 1])
    noise = (state >> np.uint64(8)).astype(np.float64) / float(1 << 24) - 0.5
    noise = noise.reshape(n, n, n)  # (plane, row, column)
    k, i, j = np.meshgrid(np.arange(n), np.arange(n), np.arange(n), indexing="ij")
    d = np.sqrt((i - 127.5) ** 2 + (j - 127.5) ** 2 + (k - 127.5) ** 2)
    v = (100 - d + noise).astype(np.float32)
    return np.ascontiguousarray(np.transpose(v, (1, 2, 0))), 0.0  # (row, column, plane)


def blobs():
    blobs = [(90, 100, 120, 30, 1.0), (160, 150, 110, 22, 0.8), (128, 60, 180, 18, 0.9),
             (70, 190, 60, 26, 0.7), (190, 80, 70, 14, 1.1)]
    i, j, k = np.meshgrid(np.arange(n), np.arange(n), np.arange(n), indexing="ij")
    total = np.zeros((n, n, n))
    for x, y, z, sigma, h in blobs:
        total += h * np.exp(-((i - x) ** 2 + (j - y) ** 2 + (k - z) ** 2) / (2 * sigma * sigma))
    v = total.astype(np.float32)
    return v, float(v.max()) / 2


for name, (volume, level) in (("sphere", sphere()), ("blobs", blobs())):
    best = None
    for _ in range(3):
        start = time.perf_counter()
        verts, faces, normals, values = marching_cubes(volume, level=level, method="lewiner")
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print(f"skimage marching_cubes {name}: {best * 1000:.0f} ms, {len(faces)} triangles")
