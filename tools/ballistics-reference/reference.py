"""Reference tables and speed figures for the sight's ballistic solver from py-ballisticcalc.

Run through run.sh, which provides the virtual environment. `tables` writes tables/reference.csv:
the drop of a few loads, given in the sight's device units, at every 50 m to 500 m, on level ground
and for three of them at a look angle. `speed` times
the trajectory that the sight's impact-table build computes (zero search, then 0..500 m every
0.5 m) and, given the sight's benchmark program, reports how many times faster our build is.
"""

import argparse
import csv
import json
import logging
import math
import statistics
import subprocess
import sys
import time
from pathlib import Path

import py_ballisticcalc as pbc
from py_ballisticcalc import (Ammo, Angular, Atmo, Calculator, Distance, DragModel, Pressure, Shot, TableG1, TableG7,
                              Temperature, Velocity, Weapon, Weight)

pbc.log.setLevel(logging.WARNING)

MOA_PER_RAD = 10800.0 / math.pi
RANGES_M = [50 * i for i in range(1, 11)]

# Device units, as the sight stores a ballistic profile: m/s, BC in thousandths, m, mm, g, degC,
# tenths of kPa, %.
LOADS = [
    dict(load="g1_supersonic", v0=808, bc=462, model="G1", zero=100, sight_mm=50, weight_g=10.89,
         temp_c=15, pressure=1013, humidity=40),
    dict(load="g7_long_range", v0=826, bc=326, model="G7", zero=100, sight_mm=45, weight_g=9.07,
         temp_c=20, pressure=1011, humidity=30),
    dict(load="g1_transonic", v0=730, bc=193, model="G1", zero=100, sight_mm=40, weight_g=9.72,
         temp_c=15, pressure=1013, humidity=0),
    dict(load="g1_cold_high_pressure", v0=808, bc=462, model="G1", zero=100, sight_mm=50, weight_g=10.89,
         temp_c=-25, pressure=1050, humidity=20),
    dict(load="g7_hot_low_pressure", v0=826, bc=326, model="G7", zero=100, sight_mm=45, weight_g=9.07,
         temp_c=45, pressure=870, humidity=80),
    dict(load="device_default_subsonic", v0=280, bc=80, model="G1", zero=50, sight_mm=50, weight_g=20.0,
         temp_c=20, pressure=1011, humidity=0),
]

# Shots at a look angle (degrees, positive uphill) with a load zeroed on level ground: the drop is
# measured across the slanted line of sight at each distance along it.
SLOPED = [("g1_supersonic", -30), ("g7_long_range", 25), ("g1_transonic", 15)]

COLUMNS = ["load", "v0", "bc", "model", "zero", "sight_mm", "weight_g", "temp_c", "pressure", "humidity",
           "range_m", "drop_cm", "drop_moa", "velocity_mps", "mach", "time_s", "look_deg", "zero_moa"]


def shot_for(load):
    table = TableG7 if load["model"] == "G7" else TableG1
    drag = DragModel(load["bc"] / 1000.0, table, Weight.Gram(load["weight_g"]), Distance.Inch(0.308))
    ammo = Ammo(drag, Velocity.MPS(load["v0"]))
    weapon = Weapon(sight_height=Distance.Millimeter(load["sight_mm"]))
    # The stored tenths of a kilopascal are hectopascals.
    atmo = Atmo(altitude=Distance.Meter(0), pressure=Pressure.hPa(load["pressure"]),
                temperature=Temperature.Celsius(load["temp_c"]), humidity=load["humidity"])
    return Shot(weapon=weapon, ammo=ammo, atmo=atmo)


def zeroed(calc, load):
    shot = shot_for(load)
    calc.set_weapon_zero(shot, Distance.Meter(load["zero"]))
    return shot


def row_for(load, r, point, look_deg, zero_moa, height_m):
    return {**load,
            "range_m": round(r),
            "drop_cm": f"{-height_m * 100.0:.4f}",
            "drop_moa": f"{math.atan(-height_m / r) * MOA_PER_RAD:.4f}",
            "velocity_mps": f"{point.velocity >> Velocity.MPS:.3f}",
            "mach": f"{point.mach:.4f}",
            "time_s": f"{point.time:.5f}",
            "look_deg": look_deg,
            "zero_moa": f"{zero_moa:.4f}"}


def write_tables(path):
    calc = Calculator()
    rows = []
    for load in LOADS:
        shot = zeroed(calc, load)
        zero_moa = shot.weapon.zero_elevation >> Angular.MOA
        result = calc.fire(shot, Distance.Meter(RANGES_M[-1]), Distance.Meter(50))
        for point in result.samples:
            r = point.distance >> Distance.Meter
            nearest = round(r)
            if nearest not in RANGES_M or abs(r - nearest) > 1e-6:
                continue
            rows.append(row_for(load, r, point, 0, zero_moa, point.height >> Distance.Meter))
        missing = set(RANGES_M) - {row["range_m"] for row in rows if row["load"] == load["load"]}
        if missing:
            sys.exit(f"{load['load']}: no reference point at {sorted(missing)} m")
    for name, look_deg in SLOPED:
        load = next(load for load in LOADS if load["load"] == name)
        shot = zeroed(calc, load)
        zero_moa = shot.weapon.zero_elevation >> Angular.MOA
        shot.look_angle = Angular.Degree(look_deg)
        result = calc.fire(shot, Distance.Meter(RANGES_M[-1] + 50), Distance.Meter(10), dense_output=True)
        for r in RANGES_M:
            point = result.get_at("slant_distance", Distance.Meter(r))
            rows.append(row_for(load, r, point, look_deg, zero_moa, point.slant_height >> Distance.Meter))
    path.parent.mkdir(parents=True, exist_ok=True)
    with path.open("w", newline="") as f:
        f.write(f"# py-ballisticcalc {pbc.__version__}, default RK4 engine; written by tools/ballistics-reference\n")
        writer = csv.DictWriter(f, fieldnames=COLUMNS, lineterminator="\n")
        writer.writeheader()
        writer.writerows(rows)
    print(f"wrote {len(rows)} rows to {path}")


def time_build(calc, load, repeats):
    """Median seconds of one zero search plus the 0..500 m trajectory every 0.5 m."""
    samples = []
    for _ in range(repeats):
        start = time.perf_counter()
        shot = zeroed(calc, load)
        calc.fire(shot, Distance.Meter(500), Distance.Meter(0.5), raise_range_error=False)
        samples.append(time.perf_counter() - start)
    return statistics.median(samples)


def bench_seconds(bench, name_filter):
    out = subprocess.run([bench, f"--benchmark_filter={name_filter}", "--benchmark_format=json",
                          "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
            return b["real_time"] * scale
    raise SystemExit(f"benchmark {name_filter} not found in {bench}")


def speed(bench, repeats):
    cases = [("default profile", LOADS[-1], "BM_ImpactTableBuild/default_profile$"),
             ("slow transonic load", LOADS[2], "BM_ImpactTableBuild/slow_transonic$")]
    # Their RK4 steps 2.5 ms by default; a multiplier of 0.2 gives our 0.5 ms step.
    setups = [(engine, config, label) for engine in ("python+rk4", "cython+rk4") if _engine_available(engine)
              for config, label in ((None, "its 2.5 ms step"), ({"cStepMultiplier": 0.2}, "our 0.5 ms step"))]
    for label, load, bench_name in cases:
        ours = bench_seconds(bench, bench_name) if bench else None
        if ours:
            print(f"{label}: ours {ours * 1e3:.2f} ms per build")
        for engine, config, step in setups:
            theirs = time_build(Calculator(config=config, engine=engine), load, repeats)
            line = f"{label}: py-ballisticcalc {engine} at {step} {theirs * 1e3:.1f} ms"
            if ours:
                line += f", ratio {theirs / ours:.1f}"
            print(line)


def _engine_available(name):
    try:
        Calculator(engine=name)
        return True
    except Exception:  # the compiled engines come with an optional package
        return False


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    t = sub.add_parser("tables")
    t.add_argument("--out", type=Path, default=Path(__file__).parent / "tables" / "reference.csv")
    s = sub.add_parser("speed")
    s.add_argument("--bench", help="the sight's benchmark program (build/release/bench/bench)")
    s.add_argument("--repeats", type=int, default=20)
    args = parser.parse_args()
    if args.command == "tables":
        write_tables(args.out)
    else:
        speed(args.bench, args.repeats)


if __name__ == "__main__":
    main()
